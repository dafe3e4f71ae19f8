// kn::GuiLayout: what a panel item reads and restores of the GUI objects on
// a properties panel (their place in the containing view, their area size
// and the size of their view rectangle). The front-panel classes implement
// it next to their component base, as they do kn::GuiArea.
#pragma once

namespace kn {

struct GuiLayoutRecord {
  float originX = 0.0f;
  float originY = 0.0f;
  int areaWidth = 0;
  int areaHeight = 0;
  // A negative or non-finite size stands for "not known" (records of old
  // files carry none): restoring keeps the object's own view size then.
  float viewWidth = -1.0f;
  float viewHeight = -1.0f;
  bool HasViewSize() const;
};

class GuiLayout {
 public:
  virtual ~GuiLayout() = default;
  virtual GuiLayoutRecord GetLayout() = 0;
  // Sets the origin and the area size from the record, then the view
  // rectangle to the record's size at its present x and y (the object's own
  // size when the record has none), recomputing the anchored edges.
  virtual void ApplyLayout(const GuiLayoutRecord& record) = 0;
};

}  // namespace kn
