// Repaints asked for without pause by a thread other than the window's (a
// Note Event's, a MIDI input's): the window paints them merged, at most once
// a display frame, takes its other events meanwhile, and shows the latest
// value once the thread stops.
#include <QCoreApplication>

#include <atomic>
#include <chrono>
#include <thread>
#include <vector>

#include "core/repaint_merge.h"
#include "platform/ui/frame.h"
#include "tests/schematic/schematic_fixture.h"

namespace {

using namespace std::chrono_literals;

// A display whose value a sending thread sets; each paint records the value
// it drew.
class ValueDisplay : public CInst {
 public:
  using CInst::CInst;
  static CInst* Create(CSynth* s, CInstCustom* p, CSymbol* sym, BYTE x, BYTE y) {
    return new ValueDisplay(s, p, sym, x, y);
  }
  void Draw(Graphics* g, float zoom, int, int) override {
    const int shown = value.load();
    drawn.push_back(shown);
    int x, y, w, h;
    GetRect(&x, &y, &w, &h, zoom);
    SolidBrush brush{Color(0xFF000000u | static_cast<ARGB>(shown & 0xFFFFFF))};
    g->FillRectangle(&brush, REAL(x), REAL(y), REAL(w), REAL(h));
  }
  // Written by the sending thread, read by the paint.
  std::atomic<int> value{0};
  // The window's thread only.
  std::vector<int> drawn;
};

class SendingThreadRepaintTest : public SchematicFixture {
 protected:
  static constexpr short kDisplay = 614;
  void SetUp() override {
    SchematicFixture::SetUp();
    // The editor's picture, which draws every component (this program's
    // draws modules only).
    g_bExportedBuild = false;
    g_bStandalone = false;
    MakeSymbol(kDisplay, {kKindFloat}, {});
    kn::RegisterComponentClass(kDisplay, &ValueDisplay::Create);
    CInstCustom* top = kn::AsModule(m_synth.m_pRootModule);
    top->SetZoom(8.0f);
    m_synth.m_pCurrentModule = top;
    m_display = static_cast<ValueDisplay*>(AddTo(top, kDisplay, 30, 20));
    m_wnd->RedrawAll();
    m_display->drawn.clear();
  }
  ValueDisplay* m_display = nullptr;
};

TEST_F(SendingThreadRepaintTest, TheWindowPaintsAtMostOnceAFrameAndShowsTheLatestValue) {
  std::atomic<bool> sending{true};
  std::atomic<bool> otherEventTaken{false};
  std::atomic<long long> requests{0};
  const auto start = std::chrono::steady_clock::now();
  std::thread sender([&] {
    int n = 0;
    while (sending.load()) {
      m_display->value = ++n;
      // The two ways a display asks: plainly, and only while it is shown.
      if (n % 2 == 0) {
        m_synth.InvalidateInst(m_display, false, 0, 0, 0, 0, false);
      } else {
        m_synth.RepaintIfShown(m_display);
      }
      // Halfway, something else for the window's thread, behind the
      // repaints asked so far.
      if (n == 20000) kn::PostToUiLoop([&] { otherEventTaken = true; });
    }
    requests = n;
  });
  // The window's loop runs while the thread asks, for 400 ms after the
  // other event was taken (or 20 s without it).
  const auto give_up = start + 20s;
  auto stop = give_up;
  while (std::chrono::steady_clock::now() < stop) {
    QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    if (otherEventTaken.load() && stop == give_up) stop = std::chrono::steady_clock::now() + 400ms;
  }
  sending = false;
  sender.join();
  const auto stopped = std::chrono::steady_clock::now();
  // What the thread asked last is painted within a frame or two.
  while (std::chrono::steady_clock::now() < stopped + 200ms) QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
  const auto elapsed = std::chrono::steady_clock::now() - start;

  EXPECT_TRUE(otherEventTaken.load()) << "the window's thread took nothing behind the repaints";
  ASSERT_FALSE(m_display->drawn.empty());
  EXPECT_EQ(m_display->drawn.back(), requests.load());
  const auto frames = elapsed / kn::RepaintMerge::DisplayFrame() + 1;
  EXPECT_LE(static_cast<long long>(m_display->drawn.size()), frames)
      << requests.load() << " requests in " << std::chrono::duration<double>(elapsed).count() << " s";
  EXPECT_GT(requests.load(), static_cast<long long>(m_display->drawn.size()) * 10);
  EXPECT_GE(m_display->drawn.size(), 2u) << "painted while the thread asked";
}

}  // namespace
