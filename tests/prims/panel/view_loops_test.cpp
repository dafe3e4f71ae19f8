// Panels whose View output leads back into their own View input: every type
// of the catalogue with a View input and a View output fed by itself, the
// same through a module and through a wireless pair. Each walk of the view
// road (draw, mouse message, mouse query, cursor query, window-area and
// view-area requests, repaint, capture, the panel and wireless collections)
// returns; what lies below gets what it gets without the loop; the design
// says so at most once, and a loop closed by a module's own output or
// entered at a wireless output is said where the same loop closed by a link
// is. A panel reached by several paths still draws each time, without a
// message.
#include <gtest/gtest.h>

#include <iterator>
#include <memory>
#include <span>
#include <string>
#include <utility>
#include <vector>

#include "catalogue/component_factory.h"
#include "components/component_classes.h"
#include "core/walk_cut.h"
#include "platform/msgbox.h"
#include "platform/thread_sanitizer.h"
#include "prims/panel/mod_start.h"
#include "tests/prims/panel/panel_fixture.h"
#include "tests/support/loop_shapes.h"
#include "tests/support/module_round_trip.h"

namespace kn::test {
namespace {

// The first connector of that kind on the type's descriptor, or -1.
int FirstOfKind(CSymbol* symbol, bool input, int kind) {
  const int count = input ? symbol->InputCount() : symbol->OutputCount();
  for (int i = 0; i < count; ++i) {
    if ((input ? symbol->GetInput(i)->m_nKind : symbol->GetOutput(i)->m_nKind) == kind) return i;
  }
  return -1;
}

struct ViewType {
  short type;
  int in;
  int out;
};

// Every type the factory makes whose catalogue entry has a View input and
// a View output (the fixture's probe left out).
std::vector<ViewType> ViewTypes(short probeType) {
  std::vector<ViewType> types;
  for (int type : CreatableTypes()) {
    if (type == probeType) continue;
    CSymbol* symbol = GetSymbolByType(static_cast<short>(type));
    if (symbol == nullptr) continue;
    const int in = FirstOfKind(symbol, true, kKindView);
    const int out = FirstOfKind(symbol, false, kKindView);
    if (in >= 0 && out >= 0) types.push_back({static_cast<short>(type), in, out});
  }
  return types;
}

// What reached the probe below, as counts.
struct Reached {
  std::size_t draws, mice, queries;
  bool operator==(const Reached&) const = default;
};

std::ostream& operator<<(std::ostream& os, const Reached& r) {
  return os << r.draws << " draws, " << r.mice << " mouse messages, " << r.queries << " queries";
}

// One walk of the view road started at the root probe above or at the leaf
// probe below, under the name the loop message gives it.
struct ViewWalk {
  const char* name;
  void (*start)(CSynth* synth, ViewProbe* top, ViewProbe* leaf);
};

int NextId(CSynth* synth) { return synth->m_nNextId.fetch_add(1); }

const ViewWalk kViewWalks[] = {
    {walks::kDraw,
     [](CSynth* synth, ViewProbe* top, ViewProbe*) {
       Surface s;
       top->OutputAt(0)->L2R_Draw(NextId(synth), s.g.get(), 0.0f, 0.0f, 8.0f, 0, nullptr, nullptr);
       top->OutputAt(0)->L2R_Draw(NextId(synth), nullptr, 0.0f, 0.0f, 8.0f, 0, nullptr, nullptr);
     }},
    {walks::kMouse,
     [](CSynth* synth, ViewProbe* top, ViewProbe*) {
       for (int kind : {CMouseMsg::LButtonDown, CMouseMsg::MouseOver, CMouseMsg::LButtonUp}) {
         CMouseMsg msg;
         msg.m_nKind = kind;
         msg.m_fX = msg.m_fY = 1.0f;
         top->OutputAt(0)->L2R_MouseEvent(NextId(synth), &msg, 0);
       }
     }},
    {walks::kMouseQuery,
     [](CSynth* synth, ViewProbe* top, ViewProbe*) {
       top->OutputAt(0)->L2R_MouseQuery(1, NextId(synth), 1.0f, 1.0f, 0);
     }},
    {walks::kCursor,
     [](CSynth* synth, ViewProbe* top, ViewProbe*) {
       top->OutputAt(0)->L2R_GetMouseCursor(NextId(synth), 0, 1.0f, 1.0f);
     }},
    {walks::kPanelWalk,
     [](CSynth* synth, ViewProbe* top, ViewProbe*) {
       CObArray list;
       top->OutputAt(0)->L2R_GetGuiInsts(NextId(synth), &list, 0);
     }},
    {walks::kWirelessWalk,
     [](CSynth* synth, ViewProbe* top, ViewProbe*) {
       CObArray list;
       top->OutputAt(0)->L2R_GetWirelessOuts(NextId(synth), &list, 0);
     }},
    {walks::kViewAreaChange,
     [](CSynth* synth, ViewProbe* top, ViewProbe*) { top->OutputAt(0)->L2R_ViewAreaChanged(NextId(synth), 0); }},
    {walks::kWindowArea,
     [](CSynth* synth, ViewProbe*, ViewProbe* leaf) {
       float x = 1.0f, y = 1.0f, w = 2.0f, h = 2.0f;
       leaf->InputAt(0)->R2L_GetWndArea(NextId(synth), &x, &y, &w, &h, 0);
     }},
    {walks::kViewArea,
     [](CSynth* synth, ViewProbe*, ViewProbe* leaf) { leaf->InputAt(0)->R2L_GetViewArea(NextId(synth), 0); }},
    {walks::kRepaint,
     [](CSynth* synth, ViewProbe*, ViewProbe* leaf) {
       leaf->Repaint(NextId(synth), Gdiplus::RectF(0.0f, 0.0f, 1.0f, 1.0f));
       leaf->InputAt(0)->R2L_Invalidate(NextId(synth), 0);
     }},
    {walks::kCapture,
     [](CSynth* synth, ViewProbe*, ViewProbe* leaf) {
       leaf->InputAt(0)->R2L_SetCapture(NextId(synth), nullptr, 0);
       leaf->InputAt(0)->R2L_ReleaseCapture(NextId(synth), 0);
     }},
};

// How a component's View output is led back into its View input: not at
// all, by a link, by the output of the module around it linked to the
// module's input (the component one or three modules deep), or through a
// wireless pair whose output the walks down enter first.
enum class Closure { kNone, kLink, kModule, kThreeModules, kWirelessOutput };

std::string Describe(Closure c) {
  const char* names[] = {"no loop", "a link", "a module", "three modules", "a wireless output"};
  return names[static_cast<int>(c)];
}

// One engine with its top module: the message of a loop is said once a
// design, so each case has its own.
struct Design {
  Design() : root(std::make_unique<CInstCustom>(synth.get(), nullptr, GetSymbolByType(1), 0, 0)) {}
  ~Design() {
    root.reset();
    synth.reset();
  }
  std::unique_ptr<CSynth> synth = std::make_unique<CSynth>();
  std::unique_ptr<CInstCustom> root;
};

class ViewLoops : public PanelTest {
 protected:
  static void SetUpTestSuite() {
    PanelTest::SetUpTestSuite();
    RegisterComponentClasses();
  }

  static CInst* MakeIn(Design& d, CInstCustom* module, short type, const char* label = "") {
    return MakeLabelled(d.synth.get(), module, type, label);
  }
  CLink* LinkIn(CInstCustom* module, CInst* from, int out, CInst* to, int in) {
    return PanelTest::LinkIn(module, from, out, to, in);
  }

  // Every walk of the view road once: the root's walks down, the leaf's up.
  Reached WalkAll(Design& d, ViewProbe* top, ViewProbe* leaf) {
    for (const ViewWalk& walk : kViewWalks) walk.start(d.synth.get(), top, leaf);
    return {leaf->m_draws.size(), leaf->m_mice.size(), leaf->m_queries.size()};
  }

  // The component of the type between a root probe and a leaf probe, its
  // View output led back into its View input as `closure` says; answers the
  // probes (null when a part could not be made).
  std::pair<ViewProbe*, ViewProbe*> Build(Design& d, const ViewType& t, Closure closure) {
    CInstCustom* root = d.root.get();
    auto* top = static_cast<ViewProbe*>(MakeIn(d, root, kProbeType));
    auto* leaf = static_cast<ViewProbe*>(MakeIn(d, root, kProbeType));
    if (top == nullptr || leaf == nullptr) return {nullptr, nullptr};
    leaf->m_bQuery = false;
    if (closure == Closure::kNone || closure == Closure::kLink) {
      CInst* c = MakeIn(d, root, t.type, "looped");
      if (c == nullptr) return {nullptr, nullptr};
      LinkIn(root, top, 0, c, t.in);
      LinkIn(root, c, t.out, leaf, 0);
      if (closure == Closure::kLink) LinkIn(root, c, t.out, c, t.in);
      return {top, leaf};
    }
    const int levels = closure == Closure::kThreeModules ? 3 : 1;
    const ModuleAround around = MakeModuleAround(d.synth.get(), root, kKindView, t.type, t.in, t.out, "looped", levels);
    if (around.inner == nullptr) return {nullptr, nullptr};
    LinkIn(root, around.module, 0, leaf, 0);
    if (closure == Closure::kWirelessOutput) {
      // The root probe feeds the wireless output, so every walk down enters
      // the loop there.
      if (CloseThroughWireless(d.synth.get(), root, around, kKindView, t.in, "x", top) == nullptr) {
        return {nullptr, nullptr};
      }
    } else {
      LinkIn(root, top, 0, around.module, 0);
      LinkIn(root, around.module, 0, around.module, 0);
    }
    return {top, leaf};
  }

  // The walks `walks` in a fresh design closed as `closure` says; what was
  // said is appended to `said`, a message a line.
  Reached Walk(const ViewType& t, Closure closure, std::span<const ViewWalk> walks, std::string* said) {
    ScriptedMessageBoxes boxes;
    Reached reached{};
    {
      Design d;
      const auto [top, leaf] = Build(d, t, closure);
      if (top == nullptr) {
        ADD_FAILURE() << "type " << t.type << " not built";
        return reached;
      }
      for (const ViewWalk& walk : walks) walk.start(d.synth.get(), top, leaf);
      reached = {leaf->m_draws.size(), leaf->m_mice.size(), leaf->m_queries.size()};
    }
    for (const MessageBoxRequest& box : boxes.Asked()) *said += std::string(box.text.GetString()) + "\n";
    EXPECT_LE(boxes.Asked().size(), 1u) << *said;
    return reached;
  }
  Reached Walk(const ViewType& t, bool looped, std::string* said) {
    return Walk(t, looped ? Closure::kLink : Closure::kNone, kViewWalks, said);
  }
};

TEST_F(ViewLoops, EveryTypeWithAViewInputAndOutputFedByItselfEndsEveryWalk) {
  const std::vector<ViewType> types = ViewTypes(kProbeType);
  EXPECT_GE(types.size(), 35u);
  int said = 0;
  for (const ViewType& t : types) {
    SCOPED_TRACE(t.type);
    std::string plain, looped;
    const Reached without = Walk(t, false, &plain);
    EXPECT_EQ(plain, "") << "no loop, no message";
    const Reached with = Walk(t, true, &looped);
    EXPECT_EQ(with, without) << "the loop ends at its first lap";
    if (!looped.empty()) {
      ++said;
      EXPECT_NE(looped.find("\"looped\""), std::string::npos) << looped;
    }
  }
  RecordProperty("types", static_cast<int>(types.size()));
  RecordProperty("said", said);
  EXPECT_GE(said, 30) << "a loop is said where the walk passes the component";
}

// The Select and the Multiplexer take the kind of what is linked to them:
// carrying a View, fed by their own output, they end every walk as well.
TEST_F(ViewLoops, TheRoutersCarryingAViewAndFedByThemselvesEndEveryWalk) {
  for (const ViewType& t : {ViewType{137, 1, 0}, ViewType{149, 1, 0}}) {
    SCOPED_TRACE(t.type);
    std::string plain, looped;
    const Reached without = Walk(t, false, &plain);
    EXPECT_EQ(without.draws, 2u);
    EXPECT_EQ(plain, "");
    EXPECT_EQ(Walk(t, true, &looped), without);
    EXPECT_NE(looped.find("\"looped\""), std::string::npos) << looped;
  }
}

// Each walk alone, in a design of its own, for every type that hands the
// view road on and for the routers carrying a View: a loop closed by the
// output of the module around the component (one or three modules deep)
// and a loop entered at a wireless output are said where the same loop
// closed by a link is, once, naming the component or the module by its
// type.
TEST_F(ViewLoops, ALoopClosedByAModuleOrEnteredAtAWirelessOutputIsSaidAsOneClosedByALink) {
  std::vector<ViewType> types = ViewTypes(kProbeType);
  types.push_back({137, 1, 0});
  types.push_back({149, 1, 0});
  int said = 0;
  for (const ViewType& t : types) {
    for (const ViewWalk& walk : kViewWalks) {
      SCOPED_TRACE(std::to_string(t.type) + ": " + walk.name);
      std::string byLink;
      Walk(t, Closure::kLink, {&walk, 1}, &byLink);
      said += byLink.empty() ? 0 : 1;
      for (Closure closure : {Closure::kModule, Closure::kThreeModules, Closure::kWirelessOutput}) {
        // A wireless output hands no collection of wireless outputs on.
        if (closure == Closure::kWirelessOutput && walk.name == walks::kWirelessWalk) continue;
        // A Trigger, a Select and a Multiplexer send a trigger round their
        // loop when it is linked, which the links' repeat guard lets lap
        // 1,102 times: through three modules that nests deeper than the
        // thread checker's stack span lets a crossing go, so that build
        // closes every type's loop through one module only.
        if (kThreadSanitizerBuild && closure == Closure::kThreeModules) continue;
        std::string text;
        Walk(t, closure, {&walk, 1}, &text);
        EXPECT_EQ(text.empty(), byLink.empty()) << Describe(closure) << " says \"" << text << "\", a link \""
                                                << byLink << "\"";
        EXPECT_EQ(text.find("a component"), std::string::npos) << text;
      }
    }
  }
  RecordProperty("said", said);
  EXPECT_GT(said, static_cast<int>(types.size() * std::size(kViewWalks)) / 2) << "most types hand most walks on";
}

// A component reached by two paths, and a leaf below both: each path draws,
// each mouse message and query reaches it along both, and nothing is said.
TEST_F(ViewLoops, APanelReachedBySeveralPathsStillDrawsEachTime) {
  constexpr short kTranslate = 84, kRect = 219;
  ScriptedMessageBoxes boxes;
  Design d;
  CInstCustom* root = d.root.get();
  auto* top = static_cast<ViewProbe*>(MakeIn(d, root, kProbeType));
  CInst* a = MakeIn(d, root, kTranslate);
  CInst* b = MakeIn(d, root, kTranslate);
  CInst* shared = MakeIn(d, root, kRect);
  auto* leaf = static_cast<ViewProbe*>(MakeIn(d, root, kProbeType));
  ASSERT_NE(shared, nullptr);
  LinkIn(root, top, 0, a, 0);
  LinkIn(root, top, 0, b, 0);
  LinkIn(root, a, 0, shared, 0);
  LinkIn(root, b, 0, shared, 0);
  LinkIn(root, shared, 0, leaf, 0);
  const Reached reached = WalkAll(d, top, leaf);
  EXPECT_EQ(reached, (Reached{4, 6, 2}));
  EXPECT_EQ(top->m_regions.size(), 2u) << "the repaint climbs both ways";
  EXPECT_TRUE(boxes.Asked().empty());
}

// A module whose View output is linked back into its View input, a
// Translate between the module's View input and output inside; and the same
// closed through a wireless pair instead of a link.
TEST_F(ViewLoops, ALoopThroughAModuleOrAWirelessPairEndsEveryWalk) {
  constexpr short kTranslate = 84;
  for (bool wireless : {false, true}) {
    SCOPED_TRACE(wireless ? "wireless" : "module");
    ScriptedMessageBoxes boxes;
    Reached reached{};
    {
      Design d;
      CInstCustom* root = d.root.get();
      const ModuleAround around = MakeModuleAround(d.synth.get(), root, kKindView, kTranslate, 0, 0, "inner");
      ASSERT_NE(around.inner, nullptr);
      auto* top = static_cast<ViewProbe*>(MakeIn(d, root, kProbeType));
      auto* leaf = static_cast<ViewProbe*>(MakeIn(d, root, kProbeType));
      LinkIn(root, top, 0, around.module, 0);
      LinkIn(root, around.module, 0, leaf, 0);
      if (wireless) {
        CloseThroughWireless(d.synth.get(), root, around, kKindView, 0, "x");
      } else {
        LinkIn(root, around.module, 0, around.module, 0);
      }
      reached = WalkAll(d, top, leaf);
    }
    EXPECT_EQ(reached.draws, 2u);
    EXPECT_EQ(reached.mice, 3u);
    std::string said;
    for (const MessageBoxRequest& box : boxes.Asked()) said += std::string(box.text.GetString()) + "\n";
    EXPECT_EQ(boxes.Asked().size(), 1u) << said;
  }
}

// A module whose panel root feeds a Translate fed by itself, saved and
// loaded back through the module stream: the module opens, draws its
// panel, takes a press and answers a query, and says so at most once.
TEST_F(ViewLoops, ALoopedPanelComesBackThroughTheModuleStreamAndOpens) {
  constexpr short kFrontRoot = 16, kTranslate = 84, kRect = 219;
  ScriptedMessageBoxes boxes;
  {
    Design d;
    CInstCustom* root = d.root.get();
    auto* m = static_cast<CInstCustom*>(MakeIn(d, root, 1));
    ASSERT_NE(m, nullptr);
    auto* front = static_cast<CInstModStart*>(MakeIn(d, m, kFrontRoot));
    CInst* translate = MakeIn(d, m, kTranslate, "looped");
    CInst* rect = MakeIn(d, m, kRect);
    ASSERT_NE(front, nullptr);
    LinkIn(m, front, 0, translate, 0);
    LinkIn(m, translate, 0, translate, 0);
    LinkIn(m, translate, 0, rect, 0);

    CInstCustom* loaded = ModuleThroughStream(m, d.synth.get(), root);
    ASSERT_NE(loaded->m_pPanel, nullptr);
    Surface s;
    loaded->Draw(s.g.get(), 8.0f, 0, 0);
    CMouseMsg msg;
    msg.m_nKind = CMouseMsg::LButtonDown;
    msg.m_fX = msg.m_fPanelX = static_cast<float>(loaded->m_x) + 2.0f;
    msg.m_fY = msg.m_fPanelY = static_cast<float>(loaded->m_y) + 2.0f;
    loaded->OnBodyMouse(&msg);
    auto* loadedFront = dynamic_cast<CInstModStart*>(loaded->m_pPanel);
    ASSERT_NE(loadedFront, nullptr);
    EXPECT_FALSE(loadedFront->QueryMouse(2.0f, 2.0f));
    CObArray list;
    loadedFront->OutputAt(0)->L2R_GetGuiInsts(d.synth->m_nNextId.fetch_add(1), &list, 0);
  }
  std::string said;
  for (const MessageBoxRequest& box : boxes.Asked()) said += std::string(box.text.GetString()) + "\n";
  EXPECT_LE(boxes.Asked().size(), 1u) << said;
}

}  // namespace
}  // namespace kn::test
