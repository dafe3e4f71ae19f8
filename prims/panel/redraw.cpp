#include "prims/panel/redraw.h"

#include <algorithm>
#include <vector>

#include "core/connectors.h"
#include "core/midi_message.h"
#include "core/synth.h"
#include "core/ui_services.h"
#include "modules/inst_custom.h"
#include "platform/draw/gdiplus.h"
#include "platform/ui/frame.h"
#include "platform/ui/wnd.h"

namespace {

// The shared 10 ms redraw ticker: one window-less timer on the
// user-interface thread, started by the first deferred redraw and stopped
// when the last listed component goes. The list is changed and walked on
// the user-interface thread only; m_timerLock guards the timer id and the
// mark of a start handed to that thread, since a deferral on a sending
// thread asks for the start.
class RedrawTicker {
 public:
  static RedrawTicker& Get() {
    static RedrawTicker ticker;
    return ticker;
  }
  void Add(CInstDrawRedraw* c) {
    if (std::find(m_list.begin(), m_list.end(), c) == m_list.end()) m_list.push_back(c);
  }
  void Remove(CInstDrawRedraw* c) {
    m_list.erase(std::remove(m_list.begin(), m_list.end(), c), m_list.end());
    if (!m_list.empty()) return;
    std::lock_guard<std::mutex> hold(m_timerLock);
    if (m_nTimer != 0) {
      KillTimer(nullptr, m_nTimer);
      m_nTimer = 0;
    }
  }
  // Makes sure the timer runs. On another thread the start is handed to the
  // user-interface thread, and the caller does not wait for it: a sending
  // thread holds the design lock, which that thread may be waiting for.
  void Arm() {
    if (kn::OnUiThreadOrNone()) {
      Start();
      return;
    }
    if (!kn::WindowsAvailable()) return;
    {
      std::lock_guard<std::mutex> hold(m_timerLock);
      if (m_nTimer != 0 || m_bStartHandedOver) return;
      m_bStartHandedOver = true;
    }
    kn::PostToUiLoop([this] {
      {
        std::lock_guard<std::mutex> hold(m_timerLock);
        m_bStartHandedOver = false;
      }
      // Not for a list emptied meanwhile: nothing would stop the timer.
      if (!m_list.empty()) Start();
    });
  }

 private:
  // User-interface thread.
  void Start() {
    std::lock_guard<std::mutex> hold(m_timerLock);
    if (m_nTimer == 0) m_nTimer = SetTimer(nullptr, 0, 10, [this](UINT_PTR) { Tick(); });
  }
  void Tick() {
    // A redraw may add or remove components: walk by position.
    for (size_t i = 0; i < m_list.size(); ++i) m_list[i]->OnTick();
  }
  std::vector<CInstDrawRedraw*> m_list;
  std::mutex m_timerLock;
  UINT_PTR m_nTimer = 0;
  bool m_bStartHandedOver = false;
};

// A request waits for the next tick while MIDI input or a preset change is
// routed, and whenever it comes on a thread other than the user-interface
// thread: a sending thread's redraw is painted there, at most once a tick.
bool DefersRedraws() { return g_bMidiInActive.load() != 0 || !kn::OnUiThreadOrNone(); }

}  // namespace

// Redraw base.

CInstDrawRedraw::CInstDrawRedraw(CSynth* synth, CInstCustom* parent, CSymbol* symbol, BYTE x,
                                 BYTE y)
    : CInstDrawBase(synth, parent, symbol, x, y) {
  RedrawTicker::Get().Add(this);
}

CInstDrawRedraw::~CInstDrawRedraw() { RedrawTicker::Get().Remove(this); }

void CInstDrawRedraw::Activate() {
  CInstDrawBase::Activate();
  RegisterWithSynth();
}

void CInstDrawRedraw::Deactivate() {
  UnregisterFromSynth();
  CInstDrawBase::Deactivate();
}

void CInstDrawRedraw::RegisterWithSynth() { RedrawTicker::Get().Add(this); }

void CInstDrawRedraw::UnregisterFromSynth() { RedrawTicker::Get().Remove(this); }

void CInstDrawRedraw::OnTick() {
  if (!m_bPending.load()) return;
  // This program is always the standalone application, for which the
  // engine's presence and idleness are the whole condition.
  CSynth* synth = GetSynth();
  m_bPending = false;
  if (synth != nullptr && synth->m_nBusy == 0) Redraw();
}

void CInstDrawRedraw::RequestRedraw() {
  CSynth* synth = GetSynth();
  if (synth == nullptr || synth->m_nBusy != 0) {
    m_bPending = false;
    return;
  }
  if (DefersRedraws()) {
    m_bPending = true;
    RedrawTicker::Get().Arm();
    return;
  }
  m_bPending = false;
  Redraw();
}

bool CInstDrawRedraw::ReadBool(int id, int k) {
  CInstInput* in = InputAt(k);
  return in != nullptr && in->R2L_GetBoolean(id, k);
}

// Redraw.

void CInstDrawInvalidate::Redraw() {
  if (CInstInput* in = InputAt(0)) in->R2L_Invalidate(NewEventId(), 0);
}

void CInstDrawInvalidate::L2R_TriggerId(int id, int k) {
  switch (kn::ConnIndex(k)) {
    case 1:
      if (m_bHiRes.load()) {
        Redraw();
      } else {
        RequestRedraw();
      }
      break;
    case 2: m_bHiRes = ReadBool(id, 2); break;
    default: break;
  }
}

void CInstDrawInvalidate::InitAfterLoad() { m_bHiRes = ReadBool(NewEventId(), 2); }

void CInstDrawInvalidate::InLinksChanged(int k) {
  if (kn::ConnIndex(k) == 2) m_bHiRes = ReadBool(NewEventId(), 2);
}

// Redraw Area.

void CInstDrawInvalidateArea::Redraw() {
  const int id = NewEventId();
  const CAreaValue* area = kn::AsAreaValue(ReadArea(id, 1));
  bool build = true;
  CAreaValue rect;
  {
    std::lock_guard<std::mutex> hold(m_pendingLock);
    if (area != nullptr && m_bAreaPending) {
      rect = kn::UnionArea(m_pendingArea, *area);
    } else if (area != nullptr) {
      rect = *area;
    } else if (m_bAreaPending) {
      rect = m_pendingArea;
    } else {
      build = false;
    }
    if (build) m_bAreaPending = false;
  }
  if (build) {
    m_pRegion = std::make_unique<Gdiplus::Region>(
        Gdiplus::RectF(rect.x, rect.y, rect.width, rect.height));
  }
  if (CInstInput* in = InputAt(0)) in->R2L_InvalidateRegion(id, m_pRegion.get(), 0);
}

void CInstDrawInvalidateArea::L2R_TriggerId(int id, int k) {
  switch (kn::ConnIndex(k)) {
    case 2: {
      if (m_bHiRes.load()) {
        Redraw();
        break;
      }
      const bool deferring = DefersRedraws();
      if (deferring) {
        // Every deferred area joins the pending one, so none is lost when
        // several requests come before the tick.
        if (const CAreaValue* area = kn::AsAreaValue(ReadArea(id, 1))) {
          std::lock_guard<std::mutex> hold(m_pendingLock);
          m_pendingArea = m_bAreaPending ? kn::UnionArea(m_pendingArea, *area) : *area;
          m_bAreaPending = true;
        }
      }
      if (!m_bPending.load()) RequestRedraw();
      break;
    }
    case 3: m_bHiRes = ReadBool(id, 3); break;
    default: break;
  }
}

void CInstDrawInvalidateArea::InitAfterLoad() { m_bHiRes = ReadBool(NewEventId(), 3); }

void CInstDrawInvalidateArea::InLinksChanged(int k) {
  if (kn::ConnIndex(k) == 3) m_bHiRes = ReadBool(NewEventId(), 3);
}

// Suspend Redraws.

bool CInstSuspendRedraws::R2L_GetBoolean(int, int) {
  CSynth* synth = GetSynth();
  return synth != nullptr && synth->m_nBusy > 0;
}

// Draw Loop.

void CInstDrawLoop::DrawStep(int id, Gdiplus::Graphics* g, float x, float y, float zoom, int,
                             CInstReference*, const Gdiplus::RectF* clip) {
  const float start = ReadFloat(NewEventId(), 1);
  const float step = ReadFloat(NewEventId(), 2);
  const float end = ReadFloat(NewEventId(), 3);
  if (!(end > start)) return;
  float v = start;
  for (int n = 0; n < kMaxPasses && v < end; ++n) {
    m_fCurrent = v;
    if (CInstOutput* out = OutputAt(1)) out->L2R_TriggerId(NewEventId(), 1);
    DrawBelow(id, g, x, y, zoom, nullptr, clip);
    v = static_cast<float>(v + step);
  }
}
