/*
 * Reads and writes a property's panel flag and item layout, and draws the badge for it.
 * PropertyRecord handles the two leading bytes and passes the rest to PanelItemLayout only when an
 * item exists. Loading adapts to the file version, whereas saving has a single form with explicit
 * counts.
 */
#include "prims/panel/property_record.h"

namespace kn::panel {

namespace {
constexpr int kTriggerButtonType = 17;

int ImpliedCount(int ownerType) { return ownerType == kTriggerButtonType ? 1 : 2; }
}  // namespace

void PanelItemLayout::LoadBin(CArchive& ar, short version, int ownerType) {
  // Cleared before the version checks, so an early return leaves empty lists and not those of an
  // earlier load.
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
    // Without this pair the view size stays 0.
    if (version >= 55) ar >> r.viewWidth >> r.viewHeight;
    layout.push_back(r);
  }
  // For example, version 56 with owner type 17 reads one record with its view size and stops here,
  // leaving order empty.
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
  // Counts are written in every case, so the result can only be read back as version 61 or later.
  // Two records and two positions take 4 + 48 + 4 + 4 = 60 bytes.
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
  // Resets the item so that a record without one does not keep an old layout.
  item = PanelItemLayout();
  if (hasItem) item.LoadBin(ar, version, ownerType);
}

void PropertyRecord::Save(CArchive& ar) const {
  ar << static_cast<BYTE>(shown ? 1 : 0) << static_cast<BYTE>(hasItem ? 1 : 0);
  // A layout held while hasItem is false is not written.
  if (hasItem) item.SaveBin(ar);
}

void DrawPropertyBadge(Gdiplus::Graphics* g, float x, float y, float z) {
  if (g == nullptr) return;
  // The shadow comes first and lies 0.4 z right of and below the disc, which then covers most of
  // it.
  Gdiplus::SolidBrush shadow{Gdiplus::Color(0x80808080)};
  g->FillEllipse(&shadow, x + 2.6f * z, y + 4.15f * z, 2.8f * z, 2.5f * z);
  Gdiplus::SolidBrush disc{Gdiplus::Color(0xFF606060)};
  g->FillEllipse(&disc, x + 2.2f * z, y + 3.75f * z, 2.8f * z, 2.5f * z);
  g->FillRectangle(&disc, x + 2.2f * z, y + 4.375f * z, 2.8f * z, 0.625f * z);
  Gdiplus::GraphicsPath letter;
  // The stem runs upwards, the bar goes right, and the half circle turns clockwise from (3.775,
  // 5.125) to (3.775, 5.5), where the last line starts. Each piece begins where the one before
  // ends, so the path is one continuous stroke.
  letter.AddLine(x + 3.46f * z, y + 5.875f * z, x + 3.46f * z, y + 5.125f * z);
  letter.AddLine(x + 3.46f * z, y + 5.125f * z, x + 3.775f * z, y + 5.125f * z);
  letter.AddArc(x + 3.67f * z, y + 5.125f * z, 0.21f * z, 0.375f * z, -90.0f, 180.0f);
  letter.AddLine(x + 3.775f * z, y + 5.5f * z, x + 3.46f * z, y + 5.5f * z);
  Gdiplus::Pen pen(Gdiplus::Color(0xFFE6E6E6), 0.18f * z);
  g->DrawPath(&pen, &letter);
}

}  // namespace kn::panel
