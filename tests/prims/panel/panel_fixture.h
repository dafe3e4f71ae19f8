// Fixture of the front-panel tests: the built catalogue with the panel
// classes, a module with an engine, and a view probe that stands for a
// panel root above the components under test and for the primitives below
// them. It records what reaches it, answers area, float, int and boolean
// requests on its outputs 1 to 4, and paints one grid rectangle when drawn.
#pragma once

#include <gtest/gtest.h>
#include <QImage>

#include <functional>
#include <memory>
#include <utility>
#include <vector>

#include "catalogue/catalogue_build.h"
#include "core/conn_kinds.h"
#include "core/connectors.h"
#include "core/inst.h"
#include "core/link.h"
#include "core/mouse_msg.h"
#include "core/symbol.h"
#include "core/synth.h"
#include "core/ui_services.h"
#include "modules/inst_custom.h"
#include "modules/module_view_hooks.h"
#include "platform/draw/gdiplus.h"
#include "prims/panel/area_value.h"
#include "prims/panel/panel_classes.h"
#include "tests/support/stored_data.h"

namespace kn::test {

struct DrawCall {
  float x, y, zoom;
  bool hasClip;
  Gdiplus::RectF clip;
  Gdiplus::RectF deviceClip;  // the graphics' clip bounds while drawn
};

inline bool SameRect(const Gdiplus::RectF& a, const Gdiplus::RectF& b) {
  return a.X == b.X && a.Y == b.Y && a.Width == b.Width && a.Height == b.Height;
}

struct MouseCall {
  float x, y;
  int kind;
};

class ViewProbe : public CInst {
 public:
  using CInst::CInst;
  static CInst* Create(CSynth* s, CInstCustom* p, CSymbol* sym, BYTE x, BYTE y) {
    return new ViewProbe(s, p, sym, x, y);
  }

  // As a leaf: records and paints.
  void L2R_Draw(int, Gdiplus::Graphics* g, float x, float y, float zoom, int, CInstReference* ref,
                const Gdiplus::RectF* clip) override {
    if (m_onDraw) m_onDraw();
    m_lastRef = ref;
    DrawCall c{x, y, zoom, clip != nullptr, clip ? *clip : Gdiplus::RectF(), {}};
    if (g) {
      g->GetClipBounds(&c.deviceClip);
      Gdiplus::SolidBrush brush{Gdiplus::Color(m_colour)};
      g->FillRectangle(&brush, m_paint.X * zoom - x, m_paint.Y * zoom - y, m_paint.Width * zoom,
                       m_paint.Height * zoom);
    }
    m_draws.push_back(c);
  }
  void L2R_MouseEvent(int id, CMouseMsg* msg, int) override {
    m_mice.push_back({msg->m_fX, msg->m_fY, msg->m_nKind});
    if (m_bHandle) msg->m_bHandled = msg->m_bStop = 1;
    if (m_bCapture && msg->m_nKind == CMouseMsg::LButtonDown) InputAt(0)->R2L_SetCapture(id, nullptr, 0);
    if (m_bCapture && msg->m_nKind == CMouseMsg::CaptureEnd) InputAt(0)->R2L_ReleaseCapture(id, 0);
  }
  bool L2R_MouseQuery(int, int, float x, float y, int) override {
    m_queries.push_back({x, y, -1});
    return m_bQuery;
  }
  // As a root.
  void R2L_Invalidate(int, int) override { ++m_nInvalidates; }
  void R2L_InvalidateRegion(int, Gdiplus::Region* region, int) override {
    if (region == nullptr) {
      ++m_nNullRegions;
      return;
    }
    Gdiplus::RectF b;
    region->GetBounds(&b);
    m_regions.push_back(b);
  }
  void R2L_SetCapture(int, CLink* path, int) override { m_pCapturePath = path; ++m_nCaptures; }
  void R2L_ReleaseCapture(int, int) override { m_pCapturePath = nullptr; }
  bool R2L_GetWndArea(int, float* x, float* y, float* w, float* h, int) override {
    m_wndAsked = {*x, *y, *w, *h};
    if (!m_bWndArea) return false;
    *x += 1000.0f;
    *y += 2000.0f;
    return true;
  }
  // As a source on outputs 1 (Area), 2 (Float) and 3 (Int).
  CArea* R2L_GetArea(int, int) override { return m_bHasArea ? &m_area : nullptr; }
  float R2L_GetFloat(int, int) override { return m_float; }
  int R2L_GetInt(int, int) override { return m_int; }
  bool R2L_GetBoolean(int, int) override { return m_bool; }
  bool TriggerOnConnect(int) override { return false; }

  // Sends a repaint of a grid rectangle up its View input; the sender's
  // region afterwards.
  Gdiplus::RectF Repaint(int id, Gdiplus::RectF r) {
    Gdiplus::Region region(r);
    InputAt(0)->R2L_InvalidateRegion(id, &region, 0);
    Gdiplus::RectF after;
    region.GetBounds(&after);
    return after;
  }

  Gdiplus::RectF m_paint{0.0f, 0.0f, 1.0f, 1.0f};
  DWORD m_colour = 0xFFFF0000;
  bool m_bHandle = false;
  bool m_bCapture = false;
  bool m_bQuery = false;
  bool m_bWndArea = true;
  bool m_bHasArea = false;
  CAreaValue m_area;
  float m_float = 0.0f;
  int m_int = 0;
  bool m_bool = false;
  std::function<void()> m_onDraw;

  std::vector<DrawCall> m_draws;
  std::vector<MouseCall> m_mice;
  std::vector<MouseCall> m_queries;
  std::vector<Gdiplus::RectF> m_regions;
  CLink* m_pCapturePath = nullptr;
  int m_nCaptures = 0;
  int m_nInvalidates = 0;
  int m_nNullRegions = 0;
  CInstReference* m_lastRef = nullptr;
  Gdiplus::RectF m_wndAsked;
};

// The schematic window as the panel roots see it: records the rectangles
// they ask it to repaint.
class CountingView : public kn::SchematicView {
 public:
  bool IsVisible() override { return true; }
  void RedrawComponent(CInst*) override {}
  void RedrawComponentRect(CInst* inst, const CRect& rect) override {
    m_insts.push_back(inst);
    m_rects.push_back(rect);
  }
  void Refresh() override {}
  int NavigatorMode() override { return 2; }
  void UpdateNavigator(bool) override {}
  std::vector<CInst*> m_insts;
  std::vector<CRect> m_rects;
};

class PanelTest : public ::testing::Test {
 protected:
  static constexpr short kProbeType = 710;

  static void SetUpTestSuite() {
    BuildCatalogue();
    RegisterPanelClasses();
    // As the program has them once module classes are registered: the engine
    // reads a module's zoom and view offset through them.
    kn::InstallModuleViewHooks();
    if (g_symbolsByType[kProbeType] == nullptr) {
      auto* s = new CSymbol(&g_catalogue);
      s->m_nType = kProbeType;
      s->SetRect(-1, 0, 4, 6);
      s->AddInput(kKindView, 0.0f, 1.0f, "view");
      s->AddOutput(kKindView, 3.0f, 1.0f, "view");
      s->AddOutput(kKindArea, 3.0f, 2.0f, "area");
      s->AddOutput(kKindFloat, 3.0f, 3.0f, "float");
      s->AddOutput(kKindInt, 3.0f, 4.0f, "int");
      s->AddOutput(kKindBoolean, 3.0f, 5.0f, "bool");
      g_symbolsByType[kProbeType] = s;
      RegisterComponentClass(kProbeType, &ViewProbe::Create);
    }
  }

  PanelTest() : m_savedTypeCount(g_symbolTypeCount) { g_symbolTypeCount = kSymbolSlots; }
  ~PanelTest() override { g_symbolTypeCount = m_savedTypeCount; }

  void SetUp() override { m_root = std::make_unique<CInstCustom>(&m_synth, nullptr, nullptr, 0, 0); }
  void TearDown() override { m_root.reset(); }

  // A component of the type made in the module, and a link there.
  template <typename T = CInst>
  T* MakeIn(CInstCustom* module, short type) {
    CInst* inst = module->CreateInst(&m_synth, module, type, 0, 0);
    EXPECT_NE(inst, nullptr) << type;
    if (inst) module->m_pContents->AddChild(inst);
    return static_cast<T*>(inst);
  }
  CLink* LinkIn(CInstCustom* module, CInst* from, int out, CInst* to, int in) {
    CLink* link = module->CreateLink(from, to, out, in);
    EXPECT_NE(link, nullptr);
    if (link) {
      link->m_pStart->OnLinksChanged();
      link->m_pEnd->OnLinksChanged();
    }
    return link;
  }
  template <typename T = CInst>
  T* Make(short type) {
    return MakeIn<T>(m_root.get(), type);
  }
  ViewProbe* Probe() { return Make<ViewProbe>(kProbeType); }
  CLink* Link(CInst* from, int out, CInst* to, int in) { return LinkIn(m_root.get(), from, out, to, in); }
  // A probe below the component's View output.
  ViewProbe* Below(CInst* c) {
    ViewProbe* p = Probe();
    Link(c, 0, p, 0);
    return p;
  }
  // A probe above the component's View input.
  ViewProbe* Above(CInst* c) {
    ViewProbe* p = Probe();
    Link(p, 0, c, 0);
    return p;
  }
  // Sources answering on the component's input k.
  ViewProbe* FloatInto(CInst* c, int k, float v) {
    ViewProbe* p = Probe();
    p->m_float = v;
    Link(p, 2, c, k);
    return p;
  }
  ViewProbe* IntInto(CInst* c, int k, int v) {
    ViewProbe* p = Probe();
    p->m_int = v;
    Link(p, 3, c, k);
    return p;
  }
  ViewProbe* BoolInto(CInst* c, int k, bool v) {
    ViewProbe* p = Probe();
    p->m_bool = v;
    Link(p, 4, c, k);
    return p;
  }
  ViewProbe* AreaInto(CInst* c, int k, CAreaValue a) {
    ViewProbe* p = Probe();
    p->m_area = a;
    p->m_bHasArea = true;
    Link(p, 1, c, k);
    return p;
  }

  // A component's stored data, and a load of it at a stream version.
  static std::vector<BYTE> Saved(CInst* c) { return SavedData(c); }
  static void Load(CInst* c, std::vector<BYTE> bytes, short version) {
    LoadSavedData(c, std::move(bytes), version);
  }

  int NewId() { return m_synth.m_nNextId.fetch_add(1); }
  // A mouse message of the kind at (x, y), sent down from the root's output.
  CMouseMsg Mouse(ViewProbe* root, int kind, float x, float y) {
    CMouseMsg msg;
    msg.m_nKind = kind;
    msg.m_fX = x;
    msg.m_fY = y;
    root->OutputAt(0)->L2R_MouseEvent(NewId(), &msg, 0);
    return msg;
  }
  void Draw(ViewProbe* root, Gdiplus::Graphics* g, float zoom, const Gdiplus::RectF* clip,
            float x = 0.0f, float y = 0.0f) {
    root->OutputAt(0)->L2R_Draw(NewId(), g, x, y, zoom, 0, nullptr, clip);
  }

  CSynth m_synth;
  std::unique_ptr<CInstCustom> m_root;
  int m_savedTypeCount;
};

// A white off-screen surface to draw on; pixels are read once the
// graphics is gone.
struct Surface {
  Surface() : image(100, 100, QImage::Format_ARGB32_Premultiplied) {
    image.fill(Qt::white);
    g = std::make_unique<Gdiplus::Graphics>(&image);
  }
  bool Painted(int x, int y) {
    g.reset();
    return image.pixel(x, y) != 0xFFFFFFFFu;
  }
  QImage image;
  std::unique_ptr<Gdiplus::Graphics> g;
};

// How many pixels of r are darker than the grey level below (0 to 255).
inline int DarkPixels(const QImage& image, QRect r, int below = 96) {
  int dark = 0;
  for (int y = r.top(); y <= r.bottom(); ++y) {
    for (int x = r.left(); x <= r.right(); ++x) dark += qGray(image.pixel(x, y)) < below ? 1 : 0;
  }
  return dark;
}
inline bool HasDarkPixel(const QImage& image, QRect r) { return DarkPixels(image, r) > 0; }

}  // namespace kn::test
