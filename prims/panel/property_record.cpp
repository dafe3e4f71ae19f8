#include "prims/panel/property_record.h"

namespace kn::panel {

namespace {
constexpr int kTriggerButtonType = 17;

int ImpliedCount(int ownerType) { return ownerType == kTriggerButtonType ? 1 : 2; }
}  // namespace

void PanelItemLayout::LoadBin(CArchive& ar, short version, int ownerType) {
  layout.clear();
  order.clear();
  if (version < 54) return;
  LONG count = ImpliedCount(ownerType);
  if (version >= 61) ar >> count;
  // A negative count reads nothing; a huge one stops at the archive's end.
  for (LONG i = 0; i < count; ++i) {
    PanelLayoutRecord r;
    LONG w = 0;
    LONG h = 0;
    ar >> r.originX >> r.originY >> w >> h;
    r.areaWidth = w;
    r.areaHeight = h;
    if (version >= 55) ar >> r.viewWidth >> r.viewHeight;
    layout.push_back(r);
  }
  if (version < 58) return;
  count = ImpliedCount(ownerType);
  if (version >= 61) ar >> count;
  for (LONG i = 0; i < count; ++i) {
    short position = 0;
    ar >> position;
    order.push_back(position);
  }
}

void PanelItemLayout::SaveBin(CArchive& ar) const {
  ar << static_cast<LONG>(layout.size());
  for (const PanelLayoutRecord& r : layout) {
    ar << r.originX << r.originY << static_cast<LONG>(r.areaWidth)
       << static_cast<LONG>(r.areaHeight) << r.viewWidth << r.viewHeight;
  }
  ar << static_cast<LONG>(order.size());
  for (short position : order) ar << position;
}

void PropertyRecord::Load(CArchive& ar, short version, int ownerType) {
  BYTE shownByte = 0;
  BYTE itemByte = 0;
  ar >> shownByte >> itemByte;
  shown = shownByte != 0;
  hasItem = itemByte != 0;
  item = PanelItemLayout();
  if (hasItem) item.LoadBin(ar, version, ownerType);
}

void PropertyRecord::Save(CArchive& ar) const {
  ar << static_cast<BYTE>(shown ? 1 : 0) << static_cast<BYTE>(hasItem ? 1 : 0);
  if (hasItem) item.SaveBin(ar);
}

}  // namespace kn::panel
