/*
 * Keeps a Boolean, int or float both as a typed value and as the text its box shows. Triggers,
 * panel changes, clicks and drags go through SetValue, which rebuilds the text; an edit runs the
 * other way, with SendChange parsing the text into the value. A change sent out carries an event
 * id kept as the last trigger, so the getters and the panel path can tell a change the box already
 * holds. The number boxes share one drag handle and differ in step size and rounding. Slots also
 * copy a value into a sound process's data block, at the offset Allocate reserved before Init.
 */
#include "prims/panel/edit_value_boxes.h"

#include <cmath>
#include <cstring>

#include "core/component_registry.h"
#include "core/connectors.h"
#include "core/conversions.h"
#include "core/mouse_msg.h"
#include "core/sound_process.h"
#include "core/symbol.h"
#include "core/synth.h"
#include "core/ui_services.h"
#include "modules/inst_custom.h"
#include "modules/panel_item.h"
#include "platform/archive.h"
#include "platform/ui/keys.h"
#include "platform/ui/wnd.h"
#include "prims/panel/mouse_drag.h"

namespace {

// The high bit means the key is down; the mask drops the low toggle bit.
bool KeyDown(int vk) { return (GetKeyState(vk) & 0x8000) != 0; }

float ModuleZoom(CInst* inst) {
  CInstCustom* module = kn::AsModule(inst->m_pParent);
  return module ? module->GetZoom() : 1.0f;
}

// CInstEditBool::SendChange compares with exactly "True", so the two spellings must stay in step.
CString BoolText(bool v) { return v ? "True" : "False"; }

CString IntText(int v) {
  CString s;
  s.Format("%d", v);
  return s;
}

CString FloatText(float v) { return kn::FormatC("%g", static_cast<double>(v)); }

// The getter convention of the data components: a request with a new id
// during a fan-out of someone else's trigger re-reads the linked input.
bool ShouldReread(CInstEditBase* box, int id) {
  // The id is recorded before the input is read, so a request that comes back round a loop with
  // the same id gets the stored value instead of recursing.
  if (id == box->m_nLastGetId) return false;
  box->m_nLastGetId = id;
  if (id == box->m_nLastTriggerId || !box->InMultiLinkSend()) return false;
  CInstInput* in = box->InputAt(0);
  return in != nullptr && in->GetLinkCount() > 0;
}

}  // namespace

// --- Data-block slot ---------------------------------------------------------------

void EditBoxSlot::Allocate(int id, int* offset) {
  // A section id seen last time keeps its offset; taking another 16 bytes would move the slot away
  // from where it was first placed.
  if (offset == nullptr || id == m_pSection) return;
  m_pSection = id;
  m_nOffset = *offset;
  *offset += 16;
}

// Writes one 4-byte float per voice: with an offset of 64, voice 2 fills bytes 72 to 75. The id
// and voice are remembered before the range checks, so a rejected call is not tried again for the
// same pair.
void EditBoxSlot::Init(int id, CSoundProcess* process, int voice, float value) {
  if (id == m_nLastInitId && voice == m_nInitVoice) return;
  m_nLastInitId = id;
  m_nInitVoice = voice;
  if (process == nullptr || voice < 0 || voice >= CSoundProcess::kLanes) return;
  const int at = m_nOffset + 4 * voice;
  if (m_nOffset < CSoundProcess::kFirstComponentData || at + 4 > process->m_nDataSize) return;
  std::memcpy(process->m_pData + at, &value, sizeof value);
}

void CInstEditSlotted::R2L_AllocateOffsets(int id, int* offset, int /*k*/) { m_slot.Allocate(id, offset); }

void CInstEditSlotted::R2L_InitData(int id, CSoundProcess* process, int voice, int /*k*/) {
  m_slot.Init(id, process, voice, SlotValue());
}

// --- Boolean -----------------------------------------------------------------------

CInstEditBool::CInstEditBool(CSynth* synth, CInstContainer* parent, CSymbol* symbol, BYTE x, BYTE y)
    : CInstEditSlotted(synth, parent, symbol, x, y) {
  m_sText = "False";
  m_fWidth = 6.0f;
}

CString CInstEditBool::GetHelpText() {
  return "Boolean data component taking values that are either True or False. Just click to "
         "switch between values";
}

void CInstEditBool::SetValue(bool value) {
  m_bValue = value ? 1 : 0;
  m_sText = BoolText(value);
}

// Without an input the value becomes false. TakeTrigger stores the id first, so a request with
// that id arriving during the read gets the current value and does not read the input again.
void CInstEditBool::L2R_TriggerId(int id, int /*k*/) {
  TakeTrigger(id, [this, id] {
    CInstInput* in = InputAt(0);
    SetValue(in ? in->R2L_GetBoolean(id, 0) : false);
  });
}

bool CInstEditBool::R2L_GetBoolean(int id, int /*k*/) {
  // InputAt(0) needs no null check here: ShouldReread is true only when that input exists and has
  // a link.
  if (ShouldReread(this, id)) SetValue(InputAt(0)->R2L_GetBoolean(id, 0));
  return m_bValue != 0;
}

void CInstEditBool::SendChange() {
  // Sets the field directly, since SetValue would rewrite the text being edited. Any text other
  // than "True", "true" included, counts as false.
  SendTextChange([this] { m_bValue = m_sText == "True" ? 1 : 0; });
}

void CInstEditBool::SyncWinCtrl(int id, int /*value*/) {
  TakePanelChange(id, [this, id] { SetValue(m_pPanelItem->GetBoolean(id)); });
}

void CInstEditBool::OnBodyMouse(CMouseMsg* msg) {
  if (msg == nullptr || msg->m_nKind != CMouseMsg::LButtonDown) return;
  const CString oldText = m_sText;
  SetValue(!m_bValue);
  const int id = NewEventId();
  // Kept before SendOut, so that a downstream request with this id returns the clicked value
  // instead of re-reading the input over it.
  m_nLastTriggerId = id;
  SendOut(id);
  TriggerPanel(id);
  SendEditEnded(nullptr, oldText, m_sText, false, false);
}

void CInstEditBool::SaveData(CArchive& ar) {
  CInstEditBase::SaveData(ar);
  ar << m_bValue;
}

void CInstEditBool::LoadData(CArchive& ar, short version) {
  CInstEditBase::LoadData(ar, version);
  BYTE value = 0;
  ar >> value;
  // Turns any non-zero byte into 1 and rebuilds the text from the value.
  SetValue(value != 0);
}

// --- Int and Float: the drag handle ----------------------------------------------

void CInstEditNumber::OnBodyMouse(CMouseMsg* msg) {
  if (msg == nullptr) return;
  switch (msg->m_nKind) {
    case CMouseMsg::LButtonDown: {
      if (m_bDragging) return;
      CSynth* synth = GetSynth();
      if (synth && synth->m_pCaptureOwner != nullptr) return;
      const float zoom = ModuleZoom(this);
      // Message coordinates are unzoomed, while GetDragRect answers in schematic pixels.
      const CPoint at(static_cast<int>(msg->m_fX * zoom), static_cast<int>(msg->m_fY * zoom));
      if (!GetDragRect().PtInRect(at)) {
        CInstEditBase::OnBodyMouse(msg);
        return;
      }
      kn::panel::TakeDrag(this);
      // Starts at zero, so Shift held from the first move keeps a step of 0 and the value stays
      // put.
      m_fDragStep = 0.0f;
      m_bDragging = 1;
      KeepDragStart();
      m_fDragStartX = msg->m_fX;
      m_fDragStartY = msg->m_fY;
      return;
    }
    case CMouseMsg::MouseDrag:
      if (m_bDragging) DragUpdate(msg);
      return;
    case CMouseMsg::CaptureEnd:
      if (!m_bDragging) return;
      // Cleared before the drag is given back, so a nested CaptureEnd returns at once, and the
      // last DragUpdate repaints the handle in its idle colour.
      m_bDragging = 0;
      kn::panel::GiveBackDrag(this);
      DragUpdate(msg);
      return;
    default: return;
  }
}

// Distances are measured from the press, in units of 8 pixels: at zoom 8, a move of 3 gives 3. The
// value is recomputed from the one kept at the start, so rounding does not build up over the
// moves.
void CInstEditNumber::DragUpdate(const CMouseMsg* msg) {
  const float z = ModuleZoom(this) / 8.0f;
  const float dx = (msg->m_fX - m_fDragStartX) * z;
  const float dy = (msg->m_fY - m_fDragStartY) * z;
  float step = DragStep(dx, dy, KeyDown(VK_CONTROL));
  // Shift freezes the last step, so sideways movement no longer changes it while vertical movement
  // still counts.
  if (KeyDown(VK_SHIFT)) step = m_fDragStep;
  m_fDragStep = step;
  ApplyDrag(dy, step);
  CSynth* synth = GetSynth();
  if (synth) synth->InvalidateInst(this, false, 0, 0, 0, 0, false);
  const int id = NewEventId();
  m_nLastTriggerId = id;
  SendOut(id);
  TriggerPanel(id);
  if (synth && synth->m_pSchematicWnd) synth->m_pSchematicWnd->UpdateNavigator(true);
}

int CInstEditNumber::GetBodyCursor(int x, int y) {
  return GetDragRect().PtInRect(CPoint(x, y)) ? 0 : 1;
}

void CInstEditNumber::DrawAt(Gdiplus::Graphics* g, float x, float y, float zoom) {
  CInstEditBase::DrawAt(g, x, y, zoom);
  const CNamedArea* area = FindEditArea();
  // A zero zoom must stop here, as the position is divided by it below.
  if (g == nullptr || area == nullptr || zoom == 0.0f) return;
  // The handle fills the last grid unit of the field.
  const Gdiplus::RectF r =
      GetDragHandleRect(zoom, area->m_x + x / zoom - 1.0f, area->m_y + y / zoom + 1.0f);
  const float w = r.Width;
  const float h = r.Height;
  const float cx = r.X + w / 2.0f;
  const float top = r.Y;
  const float bottom = r.Y + h;

  Gdiplus::LinearGradientBrush fill(r, Gdiplus::Color(0xFF808080), Gdiplus::Color(0xFFE7E7E7), 270.0f);
  g->FillRectangle(&fill, r);
  Gdiplus::Pen outline(Gdiplus::Color(0xFF808080), zoom / 8.0f);
  g->DrawRectangle(&outline, r);

  const DWORD darkColour = m_bDragging ? DragColour() : 0xFF404040;
  Gdiplus::Pen dark(Gdiplus::Color(darkColour), 0.3f * zoom);
  Gdiplus::Pen white(Gdiplus::Color(0xFFFFFFFF), 0.3f * zoom);
  Gdiplus::Pen light(Gdiplus::Color(0xFFE1E1E1), 0.3f * zoom);
  for (Gdiplus::Pen* p : {&dark, &white, &light}) p->SetEndCap(Gdiplus::LineCapArrowAnchor);
  // Recoloured only after the frame is drawn, because the same pen then draws the shaft.
  outline.SetColor(Gdiplus::Color(darkColour));

  // Above zoom 5 the lines run towards the top and bottom edges so their end caps point outwards;
  // smaller handles get a plain line.
  if (zoom > 5.0f) {
    g->DrawLine(&white, cx - 1.0f, top + h / 5.0f, cx - 1.0f, top + h / 10.0f);
    g->DrawLine(&light, cx - 1.0f, bottom - h / 5.0f, cx - 1.0f, bottom - h / 10.0f);
    g->DrawLine(&outline, cx, top + h / 5.0f, cx, bottom - h / 5.0f);
    g->DrawLine(&dark, cx, top + h / 5.0f, cx, top + h / 10.0f);
    g->DrawLine(&dark, cx, bottom - h / 5.0f, cx, bottom - h / 10.0f);
  } else {
    g->DrawLine(&outline, cx, top + h / 10.0f, cx, bottom - h / 10.0f);
  }
}

// --- Int ---------------------------------------------------------------------------

void CInstEditInt::SetValue(int value) {
  m_nValue = value;
  m_sText = IntText(value);
}

void CInstEditInt::L2R_TriggerId(int id, int /*k*/) {
  TakeTrigger(id, [this, id] {
    CInstInput* in = InputAt(0);
    SetValue(in ? in->R2L_GetInt(id, 0) : 0);
  });
}

int CInstEditInt::R2L_GetInt(int id, int /*k*/) {
  if (ShouldReread(this, id)) SetValue(InputAt(0)->R2L_GetInt(id, 0));
  return m_nValue;
}

void CInstEditInt::SendChange() {
  // The number is parsed into the field alone, leaving the typed text as it is.
  SendTextChange([this] { m_nValue = kn::ParseIntPrefix(m_sText.GetString()); });
}

void CInstEditInt::SyncWinCtrl(int id, int /*value*/) {
  TakePanelChange(id, [this, id] { SetValue(m_pPanelItem->GetInt(id)); });
}

// Moving right raises the step by powers of ten, up to 100000. With Ctrl it uses whole powers: dx
// 9 gives 9 / 4 = 2, so 100. Without Ctrl the exponent is fractional: dx 2 gives about 3.16. A
// vertical move of at most 1 gives 0, which restores the start value.
float CInstEditInt::DragStep(float dx, float dy, bool ctrl) const {
  if (std::fabs(dy) <= 1.0f) return 0.0f;
  if (dx <= 0.0f) return 1.0f;
  if (ctrl) {
    const int n = static_cast<int>(std::trunc(dx)) / 4;
    return std::min(std::pow(10.0f, static_cast<float>(n)), 100000.0f);
  }
  return std::min(std::pow(10.0f, dx / 4.0f), 100000.0f);
}

void CInstEditInt::ApplyDrag(float dy, float step) {
  // A negative dy raises the value: dy -3 with step 2.5 gives -7.5 - 0.5 = -8, so 8 is added.
  const double moved = std::trunc(static_cast<double>(std::trunc(dy)) * step - 0.5);
  const double value = static_cast<double>(m_nDragStartValue) - moved;
  // Clamped as a double first, because converting an out-of-range double to int is undefined; dy
  // -30000 at step 100000 already exceeds the int range.
  SetValue(static_cast<int>(std::clamp(value, -2147483648.0, 2147483647.0)));
}

void CInstEditInt::SaveData(CArchive& ar) {
  CInstEditBase::SaveData(ar);
  ar << m_nValue;
}

void CInstEditInt::LoadData(CArchive& ar, short version) {
  CInstEditBase::LoadData(ar, version);
  int value = 0;
  ar >> value;
  SetValue(value);
}

// --- Float -------------------------------------------------------------------------

void CInstEditFloat::SetValue(float value) {
  m_fValue = value;
  // The text holds six significant digits, so 1234567 shows as 1.23457e+06 while m_fValue keeps
  // the full value until the text is parsed.
  m_sText = FloatText(value);
}

void CInstEditFloat::L2R_TriggerId(int id, int /*k*/) {
  TakeTrigger(id, [this, id] {
    CInstInput* in = InputAt(0);
    SetValue(in ? in->R2L_GetFloat(id, 0) : 0.0f);
  });
}

float CInstEditFloat::R2L_GetFloat(int id, int /*k*/) {
  if (ShouldReread(this, id)) SetValue(InputAt(0)->R2L_GetFloat(id, 0));
  return m_fValue;
}

void CInstEditFloat::SendChange() {
  SendTextChange(
      [this] { m_fValue = static_cast<float>(kn::ParseFloatPrefix(m_sText.GetString())); });
}

void CInstEditFloat::SyncWinCtrl(int id, int /*value*/) {
  TakePanelChange(id, [this, id] { SetValue(m_pPanelItem->GetFloat(id)); });
}

// Left of the start the step becomes a fraction. With Ctrl, dx -9 gives n = -2 and a step of 0.01,
// no smaller than 0.000001; without Ctrl, dx -10 gives 0.1. To the right, the plain step is dx
// itself.
float CInstEditFloat::DragStep(float dx, float dy, bool ctrl) const {
  if (std::fabs(dy) <= 1.0f) return 0.0f;
  const int n = static_cast<int>(std::trunc(dx)) / 4;
  if (ctrl) {
    if (dx > 0.0f) return std::min(std::pow(10.0f, static_cast<float>(n)), 100000.0f);
    if (dx == 0.0f) return 1.0f;
    return 1.0f / std::min(std::pow(10.0f, static_cast<float>(-n)), 1000000.0f);
  }
  if (dx > 0.0f) return dx;
  if (dx == 0.0f) return 0.0f;
  return 1.0f / std::pow(10.0f, std::fabs(dx) / 10.0f);
}

void CInstEditFloat::ApplyDrag(float dy, float step) {
  SetValue(m_fDragStartValue - std::trunc(dy) * step);
}

void CInstEditFloat::SaveData(CArchive& ar) {
  CInstEditBase::SaveData(ar);
  // Saves the float, not its text, so reloading does not lose digits to the six-digit format.
  ar << m_fValue;
}

void CInstEditFloat::LoadData(CArchive& ar, short version) {
  CInstEditBase::LoadData(ar, version);
  float value = 0.0f;
  ar >> value;
  SetValue(value);
}

namespace kn {

// Int and Float each register one class under two ids, the second creating the box with m_bRefVar
// set; Boolean has a single id here.
void RegisterEditValueClasses() {
  RegisterComponentClass(406, &CreateComponentOf<CInstEditBool>);
  RegisterComponentClass(29, &CreateComponentOf<CInstEditInt>);
  RegisterComponentClass(119, &CreateRefVarBox<CInstEditInt>);
  RegisterComponentClass(11, &CreateComponentOf<CInstEditFloat>);
  RegisterComponentClass(118, &CreateRefVarBox<CInstEditFloat>);
}

}  // namespace kn
