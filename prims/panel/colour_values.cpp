/*
 * Supplies the colours, pens, fonts and string formats used for drawing, and converts between a
 * colour and its four channels. Triggers are passed on to the outputs under the same id; the
 * values themselves are made on request, when a component reads its own inputs with the id it was
 * given. Colours, pens, fonts and formats are answered as pointers to what the component holds. A
 * pen, font or format is deleted and rebuilt at the next request, so a caller must not keep the
 * pointer. The editable colour is also changed by its dialog, its panel control, undo data and
 * loading.
 */
#include "prims/panel/colour_values.h"

#include <cstdint>

#include "core/connectors.h"
#include "core/helpers.h"
#include "core/mouse_msg.h"
#include "core/symbol.h"
#include "core/synth.h"
#include "platform/msgbox.h"
#include "platform/codepage.h"
#include "platform/ui/controls.h"
#include "core/ui_services.h"
#include "prims/panel/round_rect.h"
#include "modules/builtin_modules.h"
#include "modules/panel_item.h"

namespace kn::panel {

namespace {

CString ReadString(CInst* c, int id, int k) {
  CInstInput* in = c->InputAt(k);
  return in ? in->R2L_GetString(id, k, nullptr) : CString();
}

float ReadFloat(CInst* c, int id, int k) {
  CInstInput* in = c->InputAt(k);
  return in ? in->R2L_GetFloat(id, k) : 0.0f;
}

// Fires outputs 0 to outputs - 1 in ascending order, all with the caller's id; a missing output is
// skipped.
void PassTrigger(CInst* c, int id, int outputs) {
  for (int k = 0; k < outputs; ++k) {
    if (CInstOutput* out = c->OutputAt(k)) out->L2R_TriggerId(id, k);
  }
}

}  // namespace

// Channels wrap rather than clamp: only the low 8 bits count, so 256 gives 0 and -1 gives 255.
// Alpha needs no mask, since the shift by 24 pushes its higher bits out.
DWORD ComposeArgb(int a, int r, int g, int b) {
  return (static_cast<DWORD>(a) << 24) | ((static_cast<DWORD>(r) & 255u) << 16) |
         ((static_cast<DWORD>(g) & 255u) << 8) | (static_cast<DWORD>(b) & 255u);
}

// COLORREF has red in the low byte and no alpha, so 0x80203040 becomes 0x00403020 and the 0x80 is
// lost.
COLORREF ToColorRef(DWORD argb) {
  return ((argb >> 16) & 0xFFu) | (argb & 0xFF00u) | ((argb & 0xFFu) << 16);
}

}  // namespace kn::panel

using kn::panel::PassTrigger;
using kn::panel::ReadFloat;
using kn::panel::ReadString;
using kn::panel::ToColorRef;

// Colour.

namespace {
// The reverse of ToColorRef, except that alpha is set to 255: a colour that has gone through a
// COLORREF comes back opaque.
DWORD FromColorRef(COLORREF c) {
  return 0xFF000000u | ((c & 0xFFu) << 16) | (c & 0xFF00u) | ((c >> 16) & 0xFFu);
}
}  // namespace

CInstColour::CInstColour(CSynth* synth, CInstContainer* parent, CSymbol* symbol, BYTE x, BYTE y)
    : CInstProperty(synth, parent, symbol, x, y) {}

DWORD* CInstColour::R2L_GetColor(int, int) { return &m_nColour; }

void CInstColour::L2R_TriggerId(int id, int) { PassTrigger(this, id, 1); }

CString CInstColour::GetHelpText() {
  return "Defines a colour. Click on the colour swatch to change it";
}

void CInstColour::Draw(Gdiplus::Graphics* g, float zoom, int offsetX, int offsetY) {
  CInstProperty::Draw(g, zoom, offsetX, offsetY);
  DrawSwatch(g, m_x * zoom, m_y * zoom, zoom);
}

void CInstColour::DrawAt(Gdiplus::Graphics* g, float x, float y, float scale) {
  CInstProperty::DrawAt(g, x, y, scale);
  DrawSwatch(g, x, y, scale);
}

void CInstColour::DrawSwatch(Gdiplus::Graphics* g, float x, float y, float zoom) {
  if (g == nullptr) return;
  // The swatch covers 1.25 to 3.75 across and 2 to 4 down in unzoomed units. HitTestBody repeats
  // these bounds, so both must change together.
  kn::panel::FillRoundRectColour(g, &m_nColour, x + 1.25f * zoom, y + 2.0f * zoom, 2.5f * zoom,
                                 2.0f * zoom, zoom);
}

bool CInstColour::HitTestBody(float x, float y) {
  return x >= 1.25f && x < 3.75f && y >= 2.0f && y < 4.0f;
}

void CInstColour::OnBodyMouse(CMouseMsg* msg) {
  // Only a left press opens the dialog, and Cancel leaves the colour, the outputs and the undo
  // record untouched.
  if (msg == nullptr || msg->m_nKind != CMouseMsg::LButtonDown) return;
  CColorDialog dialog(ToColorRef(m_nColour), 0, nullptr);
  if (dialog.DoModal() != IDOK) return;
  ChooseColour(dialog.GetColor());
}

void CInstColour::RepaintIfShown() {
  if (CSynth* synth = GetSynth()) synth->RepaintIfShown(this);
}

void CInstColour::ChooseColour(COLORREF colour) {
  // Taken before the new colour overwrites the field, since the change record needs both values.
  const COLORREF before = ToColorRef(m_nColour);
  m_nColour = FromColorRef(colour);
  // Sent after the field is set, so a receiver that asks for the colour during the trigger gets
  // the new one.
  PassTrigger(this, NewEventId(), 1);
  CSynth* synth = GetSynth();
  if (synth && synth->m_pSchematicWnd) synth->m_pSchematicWnd->RecordColourChange(this, before, colour);
  RepaintIfShown();
}

void CInstColour::SetData(CPtrArray* data) {
  if (data == nullptr || data->GetSize() == 0) return;
  // The slot carries the COLORREF itself cast to a pointer, not an address, so it must not be
  // dereferenced.
  const auto word = reinterpret_cast<std::uintptr_t>(data->GetAt(0));
  m_nColour = FromColorRef(static_cast<COLORREF>(word));
  CInstProperty::SetData(data);
}

void CInstColour::CreatePanelItem() {
  // An existing item is kept, which lets loading and other callers ask for one repeatedly.
  if (m_pPanelItem == nullptr) m_pPanelItem = new CPanelItem(this, nullptr);
}

void CInstColour::CreateWinCtrl() {
  LoadControl(m_pPanelItem, kn::kBuiltinColourControl, GetSynth());
}

void CInstColour::SyncWinCtrl(int id, int) {
  // Does nothing until the panel item has its control module. Each event id is handled once in a
  // row, and the id is noted before the colour is read and the trigger sent, so a call coming back
  // with the same id stops here.
  if (m_pPanelItem == nullptr || m_pPanelItem->m_pModule == nullptr || id == m_lastSyncId) return;
  m_lastSyncId = id;
  m_nColour = m_pPanelItem->GetColor(id);
  PassTrigger(this, id, 1);
  RepaintIfShown();
}

void CInstColour::SaveData(CArchive& ar) {
  CInstProperty::SaveData(ar);
  // Alpha, red, green, blue, after the base class's data; this is the layout LoadData expects from
  // version 59 on.
  ar << static_cast<BYTE>(m_nColour >> 24) << static_cast<BYTE>(m_nColour >> 16)
     << static_cast<BYTE>(m_nColour >> 8) << static_cast<BYTE>(m_nColour);
}

void CInstColour::LoadData(CArchive& ar, short version) {
  // Three layouts are read. From version 59 the base data comes first and the colour ends the
  // record. Older records start with the shown flag, then the colour; versions 54 to 58 add a byte
  // telling whether a panel item follows, and earlier ones have no item data at all.
  if (version >= 59) {
    CInstProperty::LoadData(ar, version);
  } else {
    BYTE shown = 0;
    ar >> shown;
    m_bShowOnPanel = shown != 0;
  }
  BYTE a = 0, r = 0, g = 0, b = 0;
  ar >> a >> r >> g >> b;
  m_nColour = kn::panel::ComposeArgb(a, r, g, b);
  if (version >= 59) return;
  if (version >= 54) {
    BYTE hasItem = 0;
    ar >> hasItem;
    if (hasItem != 0) {
      CreatePanelItem();
      m_pPanelItem->LoadBin(ar, version);
    }
  } else if (m_bShowOnPanel) {
    CreatePanelItem();  // an item without a layout
  }
}

// Colour To Int.

CString CInstColourToInt::GetHelpText() {
  return "Splits a colour into alpha (transparenecy level), red, green and blue components";
}

void CInstColourToInt::L2R_TriggerId(int id, int) { PassTrigger(this, id, 4); }

int CInstColourToInt::R2L_GetInt(int id, int k) {
  CInstInput* in = InputAt(0);
  const DWORD* colour = in ? in->R2L_GetColor(id, 0) : nullptr;
  if (colour == nullptr) return 0;
  // The low 16 bits of k, read as signed, are the output index.
  const int index = static_cast<short>(k & 0xFFFF);
  if (index < 0 || index > 3) return 0;
  // Output 0 is alpha (shift 24) and output 3 is blue (shift 0). For 0xFF203040, output 1 shifts
  // by 16 and gives 0x20, or 32.
  return static_cast<int>((*colour >> (24 - 8 * index)) & 0xFFu);
}

// Int to Colour.

CString CInstIntToColour::GetHelpText() {
  return "Specifies a colour by providing alpha (transparenecy level), red, green and blue "
         "components";
}

void CInstIntToColour::L2R_TriggerId(int id, int) { PassTrigger(this, id, 1); }

DWORD* CInstIntToColour::R2L_GetColor(int id, int) {
  // A missing input counts as 0, alpha included, so without input 0 the colour is fully
  // transparent.
  int v[4] = {0, 0, 0, 0};
  for (int k = 0; k < 4; ++k) {
    if (CInstInput* in = InputAt(k)) v[k] = in->R2L_GetInt(id, k);
  }
  m_nColour = kn::panel::ComposeArgb(v[0], v[1], v[2], v[3]);
  return &m_nColour;
}

// Pen.

CInstPen::~CInstPen() { delete m_pPen; }

CString CInstPen::GetHelpText() {
  return "Creates a Pen of a particular colour, thickness and style.\nStyles can be "
         "solid,dash,dot,dashdot and dashdotdot. If you don't provide a style a solid line will "
         "be assumed";
}

void CInstPen::L2R_TriggerId(int id, int) { PassTrigger(this, id, 1); }

Gdiplus::Pen* CInstPen::R2L_GetPen(int id, float zoom, int) {
  CInstInput* colourIn = InputAt(0);
  const DWORD* colour = colourIn ? colourIn->R2L_GetColor(id, 0) : nullptr;
  const DWORD argb = colour ? *colour : 0xFF000000u;
  float width = ReadFloat(this, id, 1) * zoom;
  // Written as a negated test so that NaN also falls back to the default width, as zero and
  // negative widths do. At zoom 10 the default is 2.
  if (!(width > 0.0f)) width = 0.2f * zoom;
  const auto style =
      static_cast<Gdiplus::DashStyle>(kn::panel::ParsePenStyle(ReadString(this, id, 2)));
  delete m_pPen;
  m_pPen = new Gdiplus::Pen(Gdiplus::Color(argb), width, Gdiplus::UnitWorld);
  m_pPen->SetDashStyle(style);
  return m_pPen;
}

// Font.

CInstFont::~CInstFont() { delete m_pFont; }

CString CInstFont::GetHelpText() {
  return "Creates a Font. Typeface is the name of the font eg. \"Arial\".\nStyles can be any "
         "combination of bold,italic,underline,strike. If you don't provide a style a Normal "
         "style will be assumed";
}

void CInstFont::L2R_TriggerId(int id, int) { PassTrigger(this, id, 1); }

// Gives the face if it is installed, otherwise the first installed name in the comma-separated
// alternatives, otherwise Arial. Names must match an installed family exactly as CString compares
// them.
CString CInstFont::ResolveTypeface(const CString& face, const CString& alternatives) {
  Gdiplus::InstalledFontCollection installed;
  const int count = installed.GetFamilyCount();
  std::vector<Gdiplus::FontFamily> families(count > 0 ? count : 0);
  int found = 0;
  // The vector must be sized beforehand, because GetFamilies fills existing elements; found tells
  // how many it really wrote.
  if (count > 0) installed.GetFamilies(count, families.data(), &found);
  std::vector<CString> names;
  for (int i = 0; i < found; ++i) {
    WCHAR name[32] = {};
    families[i].GetFamilyName(name, 0);
    names.emplace_back(kn::Utf16ToCp1252(name));
  }
  auto installedName = [&](const CString& n) {
    for (const CString& s : names) {
      if (s == n) return true;
    }
    return false;
  };
  if (installedName(face)) return face;
  if (!alternatives.IsEmpty()) {
    CStringArray parts;
    SplitStringList(alternatives, &parts, ",");
    for (int i = 0; i < parts.GetSize(); ++i) {
      if (installedName(parts[i])) return parts[i];
    }
  }
  return "Arial";
}

Gdiplus::Font* CInstFont::R2L_GetFont(int id, float zoom, int) {
  CString face = ReadString(this, id, 0);
  // An empty name keeps the typeface resolved last, which also skips the search below.
  if (face.IsEmpty()) face = m_sTypeface;
  float em = ReadFloat(this, id, 1) * zoom;
  if (!(em > 0.0f)) em = zoom;
  // Listing the installed fonts is needed only when the name differs from the stored one; the
  // stored name is the result of the search, which may be a substitute.
  if (!(face == m_sTypeface)) {
    m_sTypeface = ResolveTypeface(face, ReadString(this, id, 3));
    face = m_sTypeface;
  }
  const int style = kn::panel::ParseFontStyle(ReadString(this, id, 2));
  delete m_pFont;
  // Cleared at once, so that the destructor does not delete the old font again if building the new
  // one throws.
  m_pFont = nullptr;
  Gdiplus::FontFamily family(kn::Cp1252ToUtf16(face.GetString()).c_str());
  m_pFont = new Gdiplus::Font(&family, em, style, Gdiplus::UnitPixel);
  return m_pFont;
}

// StringFormat.

CInstStringFormat::~CInstStringFormat() { delete m_pFormat; }

CString CInstStringFormat::GetHelpText() {
  return "Creates a StringFormat. This determines alignment options when drawing "
         "text.\nStyle flags can be combinations of righttoleft,nowrap and vertical. If you "
         "don't provide any style flags then left to right horizontal text with wrapping is "
         "assumed.\nAlignment can be left,center or right for horizontal and top,center or "
         "bottom for vertical";
}

void CInstStringFormat::L2R_TriggerId(int id, int) { PassTrigger(this, id, 1); }

// All three strings are read before the old format is deleted. The new one starts from flags 0 and
// language 0, and flags and alignments are then set from the text, so nothing carries over from
// the previous request.
Gdiplus::StringFormat* CInstStringFormat::R2L_GetStringFormat(int id, int) {
  const CString flags = ReadString(this, id, 0);
  const CString horizontal = ReadString(this, id, 1);
  const CString vertical = ReadString(this, id, 2);
  delete m_pFormat;
  m_pFormat = new Gdiplus::StringFormat(0, 0);
  m_pFormat->SetFormatFlags(kn::panel::ParseFormatFlags(flags));
  m_pFormat->SetAlignment(
      static_cast<Gdiplus::StringAlignment>(kn::panel::ParseHorizontalAlignment(horizontal)));
  m_pFormat->SetLineAlignment(
      static_cast<Gdiplus::StringAlignment>(kn::panel::ParseVerticalAlignment(vertical)));
  return m_pFormat;
}
