#include "prims/panel/builtin_controls.h"

#include <utility>

#include "core/conn_kinds.h"
#include "core/symbol.h"
#include "modules/builtin_modules.h"
#include "modules/inst_custom.h"
#include "modules/module_io.h"
#include "modules/panel_item.h"
#include "modules/wireless_in.h"
#include "prims/panel/colour_values.h"
#include "prims/panel/gui_object.h"

namespace kn::panel {

namespace {

// Catalogue types of the parts.
constexpr short kModule = 1;
constexpr short kGuiObject = 146, kViewArea = 420, kMouseArea = 65, kLeftDown = 89;
constexpr short kFilledRect = 218, kText = 96, kColour = 403, kColourDialog = 171;
constexpr short kTriggerStop = 67, kBoolNot = 256, kIntMult = 289, kColourToInt = 223, kIntToColour = 64;
constexpr short kRedraw = 132;

// Outputs and inputs used by the wiring.
constexpr int kGuiArea = 1;          // "Set Position and Area"
constexpr int kLeftDownClick = 2;     // "Trigger on Click"
constexpr int kShapeArea = 1, kShapeColour = 2;
constexpr int kTextArea = 1, kTextColour = 2, kTextString = 3;
constexpr int kDialogOpen = 0, kDialogSetColour = 2;
constexpr int kRedrawDoIt = 1;

constexpr DWORD kLabelColour = 0xFF000000;
constexpr DWORD kButtonFace = 0xFFC0C0C0;
constexpr DWORD kBoxColour = 0xFFFFFFFF;
constexpr DWORD kCheckColour = 0xFF203040;

class Builder {
 public:
  Builder(CSynth* synth, const char* label)
      : m_pModule(new CInstCustom(synth, nullptr, GetSymbolByType(kModule), 0, 0)) {
    m_pModule->m_sLabel = label;
  }

  CInst* Add(short type, int x, int y) {
    CInst* c = m_pModule->CreateInst(m_pModule->GetSynth(), m_pModule, type, x, y);
    if (c == nullptr) return nullptr;
    m_pModule->m_pContents->AddChild(c);
    return c;
  }
  void Link(CInst* from, int out, CInst* to, int in) {
    if (from && to) m_pModule->CreateLink(from, to, out, in);
  }
  // A module input or output of a kind chosen and stored with it, so that
  // an input nothing inside reads keeps its kind too.
  CInst* In(int kind, int y) {
    CInst* c = Add(CInstAllIn::kGenericType, 0, y);
    if (c) c->SetOutType(0, kind);
    return c;
  }
  CInst* Out(int kind, int y) {
    CInst* c = Add(CInstAllOut::kGenericType, 80, y);
    if (c) c->SetInType(0, kind);
    return c;
  }
  CInst* Colour(DWORD argb, int x, int y) {
    auto* c = static_cast<CInstColour*>(Add(kColour, x, y));
    if (c) c->m_nColour = argb;
    return c;
  }

  // A "Properties" wireless input at panel position `position` feeding a GUI
  // object of w x h grid units at (ox, oy); gives the GUI object and a View
  // Area of its client rectangle.
  CInstGuiObject* PanelView(int position, int row, float ox, float oy, int w, int h,
                            CInst** area) {
    auto* in = static_cast<CInstWirelessIn*>(Add(CInstWirelessIn::kType, 10, row));
    in->m_sLabel = CPanelItem::kPropertiesLabel;
    in->SetOutType(0, kKindView);
    in->m_nPosition = static_cast<short>(position);
    auto* gui = static_cast<CInstGuiObject*>(Add(kGuiObject, 20, row));
    gui->m_fOriginX = ox;
    gui->m_fOriginY = oy;
    gui->m_nAreaWidth = w;
    gui->m_nAreaHeight = h;
    gui->m_viewRect = CAreaValue(0.0f, 0.0f, static_cast<float>(w), static_cast<float>(h));
    // No edge anchored: the view is exactly this rectangle, stored as such.
    gui->m_flags = static_cast<BYTE>(gui->m_flags & ~CInstGuiObject::kAnchorAll);
    Link(in, 0, gui, 0);
    // The object's area is its own client size: View Area back into its
    // "Set Position and Area" input.
    *area = Add(kViewArea, 30, row);
    Link(gui, 0, *area, 0);
    Link(*area, 0, gui, kGuiArea);
    return gui;
  }

  // Text of the string on `text`'s output in the area, in the colour.
  void Text(CInst* view, CInst* area, CInst* text, DWORD colour, int row) {
    CInst* t = Add(kText, 40, row);
    Link(view, 0, t, 0);
    Link(area, 0, t, kTextArea);
    Link(Colour(colour, 30, row + 4), 0, t, kTextColour);
    Link(text, 0, t, kTextString);
  }

  // The three module inputs: the value of the kind, the label and the empty
  // string; gives the value and the label.
  std::pair<CInst*, CInst*> Inputs(int valueKind) {
    CInst* value = In(valueKind, 0);
    CInst* label = In(kKindString, 4);
    In(kKindString, 8);
    return {value, label};
  }

  // The label as the panel's first view, 10 x 2 at the left.
  void LabelView(CInst* label) {
    CInst* area = nullptr;
    CInstGuiObject* view = PanelView(0, 0, 0.0f, 0.0f, 10, 2, &area);
    Text(view, area, label, kLabelColour, 0);
  }

  // A Filled Rect over the whole view in the colour on `colour`'s output.
  void Fill(CInst* view, CInst* area, CInst* colour, int row) {
    CInst* rect = Add(kFilledRect, 40, row);
    Link(view, 0, rect, 0);
    Link(area, 0, rect, kShapeArea);
    Link(colour, 0, rect, kShapeColour);
  }

  // A Mouse Area over the view; gives the left press's trigger source.
  CInst* Click(CInst* view, CInst* area, int row) {
    CInst* mouse = Add(kMouseArea, 50, row);
    Link(view, 0, mouse, 0);
    Link(area, 0, mouse, 1);
    CInst* down = Add(kLeftDown, 60, row);
    Link(mouse, 0, down, 0);
    return down;
  }

  CInstCustom* Finish() {
    m_pModule->ArrangeConnectors();
    return m_pModule;
  }

  CInstCustom* m_pModule;
};

}  // namespace

CInstCustom* AuthorColourControl(CSynth* synth) {
  Builder b(synth, "ColourControl");
  auto [value, label] = b.Inputs(kKindColour);
  b.LabelView(label);

  CInst* swatchArea = nullptr;
  CInstGuiObject* swatch = b.PanelView(1, 12, 10.0f, 0.0f, 4, 2, &swatchArea);
  b.Fill(swatch, swatchArea, value, 12);
  CInst* press = b.Click(swatch, swatchArea, 12);
  CInst* dialog = b.Add(kColourDialog, 70, 12);
  b.Link(press, kLeftDownClick, dialog, kDialogOpen);
  b.Link(value, 0, dialog, kDialogSetColour);
  b.Link(dialog, 0, b.Out(kKindColour, 12), 0);
  return b.Finish();
}

CInstCustom* AuthorPushButton(CSynth* synth) {
  Builder b(synth, "PushButton");
  CInst* label = b.Inputs(kKindTrigger).second;

  CInst* area = nullptr;
  CInstGuiObject* view = b.PanelView(0, 0, 0.0f, 0.0f, 10, 2, &area);
  b.Fill(view, area, b.Colour(kButtonFace, 30, 8), 8);
  b.Text(view, area, label, kLabelColour, 0);
  CInst* press = b.Click(view, area, 12);
  b.Link(press, kLeftDownClick, b.Out(kKindTrigger, 12), 0);
  return b.Finish();
}

CInstCustom* AuthorCheckBox(CSynth* synth) {
  Builder b(synth, "CheckBox");
  auto [value, label] = b.Inputs(kKindBoolean);
  b.LabelView(label);

  // The box, white; over it the check colour with alpha value x 255.
  CInst* boxArea = nullptr;
  CInstGuiObject* box = b.PanelView(1, 12, 10.0f, 0.0f, 2, 2, &boxArea);
  b.Fill(box, boxArea, b.Colour(kBoxColour, 30, 16), 12);
  CInst* checkRgb = b.Add(kColourToInt, 50, 24);
  b.Link(b.Colour(kCheckColour, 40, 24), 0, checkRgb, 0);
  CInst* alpha = b.Add(kIntMult, 60, 20);
  b.Link(value, 0, alpha, 0);
  b.Link(checkRgb, 0, alpha, 1);  // the check colour's alpha, 255
  CInst* checkColour = b.Add(kIntToColour, 70, 20);
  b.Link(alpha, 0, checkColour, 0);
  for (int part = 1; part <= 3; ++part) b.Link(checkRgb, part, checkColour, part);
  b.Fill(box, boxArea, checkColour, 20);

  // A press sets the opposite of the value; the value's own trigger stops
  // before it, so that showing the value does not change it.
  CInst* press = b.Click(box, boxArea, 12);
  CInst* stop = b.Add(kTriggerStop, 60, 8);
  b.Link(value, 0, stop, 0);
  CInst* opposite = b.Add(kBoolNot, 70, 12);
  b.Link(stop, 0, opposite, 0);
  b.Link(press, kLeftDownClick, opposite, 0);
  b.Link(opposite, 0, b.Out(kKindBoolean, 12), 0);
  return b.Finish();
}

CInstCustom* AuthorEditControl(CSynth* synth) {
  // The Edit Control's connectors.
  constexpr short kEditControl = 193;
  constexpr int kEditArea = 1, kEditTextColour = 3, kEditBackColour = 4, kEditSet = 5, kEditTrig = 6;
  constexpr int kEditCurrentText = 1;

  Builder b(synth, "EditControl");
  auto [value, label] = b.Inputs(kKindString);
  b.LabelView(label);

  // A white field with the value's text; a press in it opens the edit.
  CInst* fieldArea = nullptr;
  CInstGuiObject* field = b.PanelView(1, 12, 10.0f, 0.0f, 8, 2, &fieldArea);
  b.Fill(field, fieldArea, b.Colour(kBoxColour, 30, 16), 12);
  CInst* edit = b.Add(kEditControl, 40, 20);
  b.Link(field, 0, edit, 0);
  b.Link(fieldArea, 0, edit, kEditArea);
  b.Link(b.Colour(kLabelColour, 30, 20), 0, edit, kEditTextColour);
  b.Link(b.Colour(kBoxColour, 30, 24), 0, edit, kEditBackColour);
  // The value's trigger sets the text first and then repaints the field.
  b.Link(value, 0, edit, kEditSet);
  CInst* redraw = b.Add(kRedraw, 50, 28);
  b.Link(field, 0, redraw, 0);
  b.Link(value, 0, redraw, kRedrawDoIt);
  // "Trig" reads true (a Not of nothing): the owner hears the text once,
  // when the edit ends, rather than at every key.
  b.Link(b.Add(kBoolNot, 30, 28), 0, edit, kEditTrig);
  b.Link(edit, kEditCurrentText, b.Out(kKindString, 12), 0);
  return b.Finish();
}

// 188 "Drop List": the label, and a box showing the selected option; a
// press on the box opens a Drop List Control (237) under it with the options
// of input 3 and the value of input 0 checked, and the chosen index leaves
// output 0. The value and the options repaint the box.
CInstCustom* AuthorDropList(CSynth* synth) {
  constexpr short kDropList = 237, kAreaToFloat = 130;
  constexpr int kListX = 1, kListY = 2, kListOptions = 3, kListOpen = 4, kListCheck = 5;
  constexpr int kListSelectedIndex = 1;  // the text shown is output 0, the selected string
  constexpr int kAreaX = 0, kAreaHeight = 3;

  Builder b(synth, "Drop List");
  auto [value, label] = b.Inputs(kKindInt);
  CInst* options = b.In(kKindString, 12);
  b.LabelView(label);

  CInst* boxArea = nullptr;
  CInstGuiObject* box = b.PanelView(1, 16, 10.0f, 0.0f, 10, 2, &boxArea);
  b.Fill(box, boxArea, b.Colour(kBoxColour, 30, 20), 16);
  CInst* press = b.Click(box, boxArea, 24);
  CInst* list = b.Add(kDropList, 70, 24);
  b.Link(box, 0, list, 0);
  b.Link(options, 0, list, kListOptions);
  b.Link(value, 0, list, kListCheck);
  b.Link(press, kLeftDownClick, list, kListOpen);
  // The menu opens at the box's bottom-left corner.
  CInst* corner = b.Add(kAreaToFloat, 50, 32);
  b.Link(boxArea, 0, corner, 0);
  b.Link(corner, kAreaX, list, kListX);
  b.Link(corner, kAreaHeight, list, kListY);
  b.Text(box, boxArea, list, kLabelColour, 36);
  // After the list has taken them, the value and the options repaint.
  CInst* redraw = b.Add(kRedraw, 60, 40);
  b.Link(box, 0, redraw, 0);
  b.Link(value, 0, redraw, kRedrawDoIt);
  b.Link(options, 0, redraw, kRedrawDoIt);
  b.Link(list, kListSelectedIndex, b.Out(kKindInt, 12), 0);
  return b.Finish();
}

const std::vector<BuiltinControl>& BuiltinControls() {
  static const std::vector<BuiltinControl> controls = {
      {kBuiltinEditControl, "EditControl", &AuthorEditControl},
      {kBuiltinColourControl, "ColourControl", &AuthorColourControl},
      {kBuiltinPushButton, "PushButton", &AuthorPushButton},
      {kBuiltinCheckBox, "CheckBox", &AuthorCheckBox},
      {kBuiltinDropList, "Drop List", &AuthorDropList},
  };
  return controls;
}

void RegisterBuiltinControls() {
  for (const BuiltinControlBlob& blob : BuiltinControlBlobs()) {
    RegisterBuiltinModule(blob.id, blob.data, blob.size);
  }
}

}  // namespace kn::panel
