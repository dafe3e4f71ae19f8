// Fixture of the schematic window tests: an engine whose shown module holds
// a design module with a front-panel root, probe components behind the
// root's view output, and the window created as the child of a view that
// records what the window tells it.
#pragma once

#include <gtest/gtest.h>

#include <QImage>

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "core/connectors.h"
#include "core/link.h"
#include "core/mouse_msg.h"
#include "core/statics.h"
#include "modules/panel_root.h"
#include "platform/ui/wnd.h"
#include "schematic/schematic_wnd.h"
#include "tests/modules/module_fixture.h"

// One delivery as a receiver saw it.
struct MouseRecord {
  std::string who;
  int kind;
  float x, y, panelX, panelY;
  bool operator==(const MouseRecord&) const = default;
};

// A view-side receiver: logs every record, reacts as it is told, and owns a
// frame when it has an origin (it passes the record on along its output 0
// in its own frame and restores it afterwards).
class MouseProbe : public CInst {
 public:
  using CInst::CInst;
  void L2R_MouseEvent(int id, CMouseMsg* msg, int /*k*/) override {
    if (m_log) m_log->push_back({m_name, msg->m_nKind, msg->m_fX, msg->m_fY, msg->m_fPanelX, msg->m_fPanelY});
    if (msg->m_nKind == CMouseMsg::LButtonDown && m_bCaptures) {
      // Takes the capture: the link into it carries the mark, the engine
      // lists it.
      InputAt(0)->R2L_SetCapture(id, nullptr, 0);
      GetSynth()->m_captureInsts.push_back(this);
      GetSynth()->m_pCaptureOwner = this;
    }
    if (m_bHandles) msg->m_bHandled = 1;
    if (m_bStops) msg->m_bStop = 1;
    if (m_bFrame) {
      msg->m_fX -= m_originX;
      msg->m_fY -= m_originY;
      OutputAt(0)->L2R_MouseEvent(id, msg, 0);
      msg->m_fX += m_originX;
      msg->m_fY += m_originY;
    }
  }
  bool L2R_MouseQuery(int, int, float, float, int) override { return m_bReacts; }
  void Draw(Graphics* g, float zoom, int, int) override {
    if (!m_bPaints) return;
    int x, y, w, h;
    GetRect(&x, &y, &w, &h, zoom);
    SolidBrush brush{Color(m_colour)};
    g->FillRectangle(&brush, REAL(x), REAL(y), REAL(w), REAL(h));
  }
  static CInst* Create(CSynth* s, CInstCustom* p, CSymbol* sym, BYTE x, BYTE y) {
    return new MouseProbe(s, p, sym, x, y);
  }

  std::vector<MouseRecord>* m_log = nullptr;
  std::string m_name;
  bool m_bReacts = true, m_bHandles = false, m_bStops = false, m_bCaptures = false;
  bool m_bFrame = false;
  float m_originX = 0, m_originY = 0;
  bool m_bPaints = false;
  ARGB m_colour = 0xFF2040C0;
};

// The front-panel root of a module: as the module's panel it shifts the
// record into its frame (module position and panel origin), marks itself
// as the panel root, sends the record along output 0 with a new id and
// restores it.
class PanelRootProbe : public CInst, public kn::PanelRoot {
 public:
  PanelRootProbe(CSynth* s, CInstCustom* p, CSymbol* sym, BYTE x, BYTE y)
      : CInst(s, p, sym, x, y), m_bProperties(std::exchange(s_bMakeProperties, false)) {
    if (m_pParent) kn::AsModule(m_pParent)->AddFrontPanel(this);
  }
  ~PanelRootProbe() override {
    if (m_pParent) kn::AsModule(m_pParent)->RemoveFrontPanel(this);
  }
  static CInst* Create(CSynth* s, CInstCustom* p, CSymbol* sym, BYTE x, BYTE y) {
    return new PanelRootProbe(s, p, sym, x, y);
  }
  void OnBodyMouse(CMouseMsg* msg) override {
    if (m_log) m_log->push_back({"panel", msg->m_nKind, msg->m_fX, msg->m_fY, msg->m_fPanelX, msg->m_fPanelY});
    if (msg->m_nKind == CMouseMsg::MouseOver && !m_bMoves) return;
    const float dx = m_pParent->m_x + m_view.x;
    const float dy = m_pParent->m_y + m_view.y;
    msg->m_fX -= dx;
    msg->m_fY -= dy;
    msg->m_fPanelX -= dx;
    msg->m_fPanelY -= dy;
    msg->m_pPanelRoot = reinterpret_cast<CInstModStart*>(this);
    OutputAt(0)->L2R_MouseEvent(NewEventId(), msg, 0);
    msg->m_fX += dx;
    msg->m_fY += dy;
    msg->m_fPanelX += dx;
    msg->m_fPanelY += dy;
  }
  CInst* Inst() override { return this; }
  bool IsPropertiesPanel() override { return m_bProperties; }
  int GetAreaWidth() override { return m_area[0]; }
  int GetAreaHeight() override { return m_area[1]; }
  void SetAreaWidth(int w) override { m_area[0] = w; }
  void SetAreaHeight(int h) override { m_area[1] = h; }
  kn::PanelRect GetViewRect() override { return m_view; }
  void SetArea(float x, float y, float w, float h, bool) override { m_view = {x, y, w, h}; }
  void ApplyEdgeAnchors() override {}
  BYTE GetFlags() override { return 15; }
  bool HasNoBitmapInput() override { return true; }
  bool IsInParent() override { return true; }
  void SetInParent(bool) override {}
  CLink* GetCaptureLink() override { return nullptr; }
  int GetMouseCursorAt(float, float) override { return m_nCursor; }
  bool CollectGuiInsts(CObArray& c) override {
    c.Add(this);
    return true;
  }
  bool CollectGuiInstsViaWireless(CObArray&, CInstWirelessOut** out) override {
    *out = nullptr;
    return false;
  }
  void SetMouseMovesDefault(bool) override {}
  void DrawPanel(float, float, Gdiplus::Graphics*, float, CInstReference*, const Gdiplus::RectF*,
                 bool) override {}

  // The next root made is a properties panel (read once by the constructor,
  // which registers the root with its module).
  static inline bool s_bMakeProperties = false;
  const bool m_bProperties;
  std::vector<MouseRecord>* m_log = nullptr;
  int m_area[2] = {20, 12};
  kn::PanelRect m_view{0, 0, 20, 12};
  bool m_bMoves = true;
  int m_nCursor = -1;
};

// The document view: records the notifications and right presses the
// window sends it.
class ViewProbe : public CWnd {
 public:
  BOOL OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* result) override {
    notes.push_back({static_cast<int>(wParam), *reinterpret_cast<std::int32_t*>(lParam)});
    *result = 0;
    return TRUE;
  }
  void OnRButtonDown(UINT flags, CPoint point) override {
    rightPresses.push_back({static_cast<int>(flags), point});
  }
  struct Note {
    int code;
    int value;
    bool operator==(const Note&) const = default;
  };
  struct Press {
    int flags;
    CPoint point;
  };
  std::vector<Note> notes;
  std::vector<Press> rightPresses;
};

class SchematicFixture : public ModuleFixture {
 protected:
  static constexpr short kProbe = 610;   // one Float input, one Float output
  static constexpr short kPanel = 611;   // front-panel root: one output
  static constexpr int kWidth = 400;
  static constexpr int kHeight = 300;

  // The opaque colour that `over`, drawn with its alpha over the opaque
  // `under`, leaves on the screen.
  static QRgb Blend(QRgb over, QRgb under) {
    const int a = qAlpha(over);
    auto mix = [a](int o, int u) { return (o * a + u * (255 - a) + 127) / 255; };
    return qRgb(mix(qRed(over), qRed(under)), mix(qGreen(over), qGreen(under)),
                mix(qBlue(over), qBlue(under)));
  }

  void SetUp() override {
    ModuleFixture::SetUp();
    m_savedExported = g_bExportedBuild;
    m_savedStandalone = g_bStandalone;
    g_bExportedBuild = true;  // this program: an exported, standalone build
    g_bStandalone = true;
    MakeSymbol(kProbe, {kKindFloat}, {kKindFloat});
    kn::RegisterComponentClass(kProbe, &MouseProbe::Create);
    MakeSymbol(kPanel, {}, {kKindFloat});
    kn::RegisterComponentClass(kPanel, &PanelRootProbe::Create);
    m_root->SetZoom(8.0f);
    m_synth.m_pCurrentModule = m_root.get();
    // The design: module A at grid (2, 3) with a panel root whose view
    // output feeds two probes.
    m_design = AddModule(m_root.get(), 2, 3, "");
    m_panel = static_cast<PanelRootProbe*>(AddTo(m_design, kPanel, 1, 1));
    m_first = static_cast<MouseProbe*>(AddTo(m_design, kProbe, 5, 5));
    m_second = static_cast<MouseProbe*>(AddTo(m_design, kProbe, 5, 9));
    m_first->m_name = "first";
    m_second->m_name = "second";
    m_first->m_log = m_second->m_log = m_panel->m_log = &m_log;
    m_design->CreateLink(m_panel, m_first, 0, 0);
    m_design->CreateLink(m_panel, m_second, 0, 0);

    ASSERT_TRUE(m_view.CreateEx(0, nullptr, "view", WS_POPUP | WS_VISIBLE, 0, 0, kWidth, kHeight,
                                nullptr, 0));
    m_wnd = std::make_unique<CSchematicWnd>();
    m_wnd->m_modifier.SetSynth(&m_synth);
    ASSERT_TRUE(m_wnd->Create(nullptr, nullptr, WS_CHILD | WS_VISIBLE, CRect(0, 0, kWidth, kHeight),
                              &m_view, 1));
    m_synth.m_pSchematicWnd = m_wnd.get();
    m_wnd->m_bEditable = false;
  }

  void TearDown() override {
    m_wnd.reset();
    m_view.DestroyWindow();
    g_bExportedBuild = m_savedExported;
    g_bStandalone = m_savedStandalone;
    m_synth.m_pCurrentModule = nullptr;
    m_synth.m_captureInsts.clear();
    m_synth.m_pCaptureOwner = nullptr;
    ModuleFixture::TearDown();
  }

  CInst* AddTo(CInstCustom* module, short type, int x, int y) {
    CInst* inst = module->CreateInst(&m_synth, module, type, x, y);
    module->m_pContents->AddChild(inst);
    return inst;
  }

  // Client pixel of a point in the design's panel frame (grid units).
  CPoint PanelPoint(float gx, float gy) const {
    const float z = m_root->GetZoom();
    return CPoint(static_cast<int>((m_design->m_x + m_panel->m_view.x + gx) * z),
                  static_cast<int>((m_design->m_y + m_panel->m_view.y + gy) * z));
  }

  // The picture the window paints, in premultiplied ARGB; the buffers take
  // the window's size for the build flags now in force first.
  QImage Paint() {
    m_wnd->SendMessage(WM_SIZE, 0, MAKELPARAM(kWidth, kHeight));
    m_wnd->RedrawAll();
    QImage image(kWidth, kHeight, QImage::Format_ARGB32_Premultiplied);
    image.fill(0);
    Graphics g(&image);
    m_wnd->PaintToBuffer(&g, nullptr);
    return image;
  }

  LRESULT Send(UINT message, CPoint p, WPARAM flags = 0) {
    return m_wnd->SendMessage(message, flags, MAKELPARAM(p.x, p.y));
  }

  std::vector<int> Kinds(const std::string& who) const {
    std::vector<int> out;
    for (const MouseRecord& r : m_log) {
      if (r.who == who) out.push_back(r.kind);
    }
    return out;
  }

  bool m_savedExported = false;
  bool m_savedStandalone = false;
  CInstCustom* m_design = nullptr;
  PanelRootProbe* m_panel = nullptr;
  MouseProbe* m_first = nullptr;
  MouseProbe* m_second = nullptr;
  std::vector<MouseRecord> m_log;
  ViewProbe m_view;
  std::unique_ptr<CSchematicWnd> m_wnd;
};
