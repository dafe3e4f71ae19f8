// The picture of a dragged selection. While the editor drags the selection,
// every mouse move repaints the selection overlay (the selected components
// over their fill, their outlines and texts) at a new place, and all of it
// moves as one. So it is drawn once into a picture when the drag first
// paints, and each move copies that picture to where the move put the
// selection; only the links touching the selection, whose shapes change,
// are drawn again each time, under the picture.
//
// The picture is made again whenever what it shows may have changed:
// another selection, zoom or overlay flags, a component no longer where the
// others put it, links or components added or removed. Where a copy could
// not show the same pixels (a move by a fraction of a pixel, a turned or
// scaled graphics, links drawn over the components, a picture larger than
// the budget) the overlay is drawn directly.
#pragma once

#include <memory>
#include <vector>

#include "platform/draw/gdiplus.h"

class CInst;
class CSchematicModifier;

class CLiftedSelection {
 public:
  CLiftedSelection() = default;
  CLiftedSelection(const CLiftedSelection&) = delete;
  CLiftedSelection& operator=(const CLiftedSelection&) = delete;

  // Draws the overlay of the dragged selection (as DrawSelectionOverlay
  // with the client rectangle, the two flags and no label tabs).
  void Draw(Graphics* g, CSchematicModifier& modifier, const RectF& client, bool frames,
            bool modulesApart);
  // Forgets the picture (the drag ended).
  void Drop();
  bool HasPicture() const { return m_pPicture != nullptr; }
  // How many pictures were made so far.
  int GetPicturesMade() const { return m_nMade; }

 private:
  // What the picture shows, apart from the components' places.
  struct Key {
    std::vector<CInst*> selection;
    const void* module = nullptr;
    int links = 0;
    int children = 0;
    float zoom = 0.0f;
    bool frames = false;
    bool modulesApart = false;
    bool plain = false;
    bool white = false;
    bool blink = false;
    bool operator==(const Key&) const = default;
  };

  Key MakeKey(CSchematicModifier& modifier, bool frames, bool modulesApart) const;
  // Draws the picture of the overlay; false when it cannot be made.
  bool Make(CSchematicModifier& modifier, const RectF& client, bool frames, bool modulesApart);
  // The whole pixels by which every selected component moved (on the
  // window) since the picture was made; false when they did not all move
  // by the same whole pixels.
  bool Shift(CSchematicModifier& modifier, int* dx, int* dy) const;

  // User-interface thread only, as the window that owns it.
  std::unique_ptr<Bitmap> m_pPicture;
  Key m_key;
  // Where the picture's top-left was drawn (window pixels), and each
  // selected component's rectangle on the window then.
  int m_nLeft = 0;
  int m_nTop = 0;
  std::vector<RectF> m_places;
  int m_nMade = 0;
};
