// The stored half of a property component's properties-panel link: the
// shown-on-panel flag and the panel item's layout (the positions and sizes
// of the item's GUI objects and the order of its "Properties" inputs), read
// and written in the module stream's form so that a design keeps its
// properties panel through a load and a save.
//
// Record (all little-endian):
//   BYTE shown | BYTE has item | [item record when has item]
// Item record, file version 61 on:
//   int32 n | n x (float ox, float oy, int32 aw, int32 ah, float vw, float vh)
//   | int32 m | m x int16 position
// Older files imply the counts (1 for the trigger button, type 17, else 2);
// version 54 records lack the view size, versions below 58 the positions,
// versions below 54 hold no item record at all.
//
// Fields belong to the user-interface thread (loading, saving, editing).
#pragma once

#include <vector>

#include "platform/archive.h"
#include "platform/draw/gdiplus.h"
#include "platform/types.h"

namespace kn::panel {

struct PanelLayoutRecord {
  float originX = 0.0f, originY = 0.0f;
  int areaWidth = 0, areaHeight = 0;
  float viewWidth = 0.0f, viewHeight = 0.0f;
};

struct PanelItemLayout {
  std::vector<PanelLayoutRecord> layout;
  std::vector<short> order;

  // Reads the item record of file version v for an owner of the type.
  void LoadBin(CArchive& ar, short version, int ownerType);
  // Writes it in the current form.
  void SaveBin(CArchive& ar) const;
};

struct PropertyRecord {
  bool shown = false;
  bool hasItem = false;
  PanelItemLayout item;

  void Load(CArchive& ar, short version, int ownerType);
  void Save(CArchive& ar) const;
};

// The badge on the schematic body of a property component shown on the
// properties panel: a grey disc with a shadow and the letter P, for the
// component's top-left (x, y) in pixels and zoom z.
void DrawPropertyBadge(Gdiplus::Graphics* g, float x, float y, float z);

}  // namespace kn::panel
