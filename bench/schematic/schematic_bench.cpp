// The schematic window's repaints: the full picture of a 1000 x 600 window
// showing a module with 500 components, the direct repaint of one
// component that a value change asks for, a move of the editor's
// selection drag, and how long a sending thread (a MIDI message's entry
// into the design) waits while a 200-component window repaints without
// pause, each paint an event under the design lock.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QWidget>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <memory>
#include <thread>
#include <vector>

#include "bench/common/spread.h"
#include "catalogue/catalogue_build.h"
#include "core/design_lock.h"
#include "core/inst.h"
#include "core/statics.h"
#include "core/symbol.h"
#include "core/synth.h"
#include "modules/inst_custom.h"
#include "modules/module_io.h"
#include "platform/ui/frame.h"
#include "platform/ui/wnd.h"
#include "schematic/schematic_wnd.h"

namespace {

constexpr int kWidth = 1000;
constexpr int kHeight = 600;
constexpr int kComponents = 500;

struct Scene {
  explicit Scene(int count) {
    g_bExportedBuild = false;
    g_bStandalone = false;
    if (g_symbolTypeCount == 0) BuildCatalogue();
    synth = std::make_unique<CSynth>();
    shown = kn::AsModule(synth->m_pRootModule);
    shown->SetZoom(8.0f);
    synth->m_pCurrentModule = shown;
    // Catalogue types with bodies, drawn from their symbols.
    const short types[] = {2, 3, 4, 5, 7, 9, 10, 11};
    int made = 0;
    for (int i = 0; made < count; ++i) {
      CSymbol* symbol = GetSymbolByType(types[i % 8]);
      if (symbol == nullptr) continue;
      const BYTE x = static_cast<BYTE>(2 + (made % 25) * 5);
      const BYTE y = static_cast<BYTE>(2 + (made / 25) * 3);
      auto* inst = new CInst(synth.get(), shown, symbol, x, y);
      shown->m_pContents->AddChild(inst);
      if (made == 0) first = inst;
      ++made;
    }
    view.CreateEx(0, nullptr, "view", WS_POPUP | WS_VISIBLE, 0, 0, kWidth, kHeight, nullptr, 0);
    wnd = std::make_unique<CSchematicWnd>();
    wnd->m_modifier.SetSynth(synth.get());
    wnd->Create(nullptr, nullptr, WS_CHILD | WS_VISIBLE, CRect(0, 0, kWidth, kHeight), &view, 1);
    wnd->m_bEditable = false;
    wnd->SendMessage(WM_SIZE, 0, MAKELPARAM(kWidth, kHeight));
  }
  ~Scene() {
    wnd.reset();
    view.DestroyWindow();
    synth.reset();
  }
  std::unique_ptr<CSynth> synth;
  CInstCustom* shown = nullptr;
  CInst* first = nullptr;
  CWnd view;
  std::unique_ptr<CSchematicWnd> wnd;
};

// Made on first use, deleted by main after the benchmarks.
Scene* g_scene = nullptr;
Scene* g_panelScene = nullptr;

Scene& GetScene() {
  if (g_scene == nullptr) g_scene = new Scene(kComponents);
  return *g_scene;
}

void BM_FullRepaint(benchmark::State& state) {
  Scene& s = GetScene();
  for (auto _ : state) {
    s.wnd->RedrawAll();
    benchmark::DoNotOptimize(s.wnd->m_frontBuffer.GetBitmap());
  }
}
BENCHMARK(BM_FullRepaint)->Unit(benchmark::kMillisecond);

// The same window picture while the module area is empty: what the buffers,
// the background and the grid cost without components.
void BM_FullRepaintEmptyModule(benchmark::State& state) {
  Scene& s = GetScene();
  CInstCustom* empty = new CInstCustom(s.synth.get(), s.shown, GetSymbolByType(1), 200, 200);
  empty->SetZoom(8.0f);
  s.synth->m_pCurrentModule = empty;
  for (auto _ : state) {
    s.wnd->RedrawAll();
    benchmark::DoNotOptimize(s.wnd->m_frontBuffer.GetBitmap());
  }
  s.synth->m_pCurrentModule = s.shown;
  delete empty;
}
BENCHMARK(BM_FullRepaintEmptyModule)->Unit(benchmark::kMillisecond);

void BM_ComponentRepaint(benchmark::State& state) {
  Scene& s = GetScene();
  const CInstHandle component(s.first);
  for (auto _ : state) benchmark::DoNotOptimize(s.wnd->RedrawInst(component));
}
BENCHMARK(BM_ComponentRepaint)->Unit(benchmark::kMicrosecond);

// One mouse move of an editor drag of 200 selected components across the
// 500-component module: the selection moves and the changed region is
// repainted.
void BM_SelectionDragMove(benchmark::State& state) {
  Scene& s = GetScene();
  s.wnd->m_bEditable = true;
  std::vector<CInstHandle> selection;
  for (int i = 0; i < 200; ++i) selection.emplace_back(s.shown->m_pContents->GetChild(i));
  s.wnd->m_modifier.SetSelection(selection);
  s.wnd->RedrawAll();
  const RectF body = CInstHandle(s.first).GetPixelRect(8.0f);
  const CPoint press(static_cast<int>(body.X + body.Width / 2), static_cast<int>(body.Y + body.Height / 2));
  s.wnd->SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(press.x, press.y));
  if (!s.wnd->m_bSelectionDrag) state.SkipWithError("the press started no selection drag");
  int step = 0;
  for (auto _ : state) {
    step = (step + 1) % 8;
    const int x = press.x + 16 * step, y = press.y + 8 * step;
    s.wnd->SendMessage(WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(x, y));
  }
  s.wnd->SendMessage(WM_LBUTTONUP, 0, MAKELPARAM(press.x, press.y));
  s.wnd->m_modifier.ClearSelection(false);
  s.wnd->m_bEditable = false;
}
BENCHMARK(BM_SelectionDragMove)->Unit(benchmark::kMillisecond);

// A thread enters the design as a MIDI message does (DesignEntry), one
// entry every 200 us, while the window's thread repaints a 200-component
// window without pause, each paint a whole one posted to the loop as a
// repaint request is (an event under the design lock). Counters: the
// longest and the mean wait of an entry, and the mean paint, in
// milliseconds; with a lock that hands itself to the thread that waits,
// the longest wait stays within one paint.
void BM_MidiWaitDuringRepaints(benchmark::State& state) {
  if (g_panelScene == nullptr) g_panelScene = new Scene(200);
  Scene& s = *g_panelScene;
  using Clock = std::chrono::steady_clock;
  std::atomic<long long> longestNs{0};
  std::atomic<long long> totalNs{0};
  std::atomic<long long> entries{0};
  std::jthread sender([&](std::stop_token stop) {
    while (!stop.stop_requested()) {
      std::this_thread::sleep_for(std::chrono::microseconds(200));
      const auto asked = Clock::now();
      const kn::DesignEntry entry(stop);
      if (!entry) break;
      const long long waited = std::chrono::duration_cast<std::chrono::nanoseconds>(Clock::now() - asked).count();
      longestNs.store(std::max(longestNs.load(), waited));
      totalNs.fetch_add(waited);
      entries.fetch_add(1);
    }
  });
  long long paints = 0;
  const auto start = Clock::now();
  for (auto _ : state) {
    // A whole repaint as a posted event, run by the loop under the gate.
    bool painted = false;
    kn::PostToUiLoop([&] {
      s.wnd->RedrawAll();
      painted = true;
    });
    while (!painted) kn::ProcessPendingEvents();
    ++paints;
  }
  const double paintMs =
      std::chrono::duration<double, std::milli>(Clock::now() - start).count() / static_cast<double>(std::max(paints, 1LL));
  sender.request_stop();
  sender.join();
  state.counters["longest_wait_ms"] = static_cast<double>(longestNs.load()) / 1e6;
  state.counters["mean_wait_ms"] = static_cast<double>(totalNs.load()) / 1e6 / static_cast<double>(std::max(entries.load(), 1LL));
  state.counters["paint_ms"] = paintMs;
  state.counters["entries"] = static_cast<double>(entries.load());
}
BENCHMARK(BM_MidiWaitDuringRepaints)->Unit(benchmark::kMillisecond)->MinTime(2.0);

}  // namespace

int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  kn::InitUi();
  kn::RegisterModuleClasses();
  kn::bench::Initialize(&argc, argv);
  kn::bench::RunSpecified();
  benchmark::Shutdown();
  delete g_scene;
  delete g_panelScene;
  return 0;
}
