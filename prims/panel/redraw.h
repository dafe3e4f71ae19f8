// Redraw control: "Redraw" (132) and "Redraw Area" (131) ask for repaints of
// the view they hang on, "Suspend Redraws" (477) tells whether the engine
// suppresses repaints, and the "Draw Loop" (116) draws its view output once
// per value of a counter.
//
// A request made while MIDI input or a preset parameter change is being
// routed (g_bMidiInActive), or on any thread other than the user-interface
// thread (a MIDI input's worker, a Note Event's thread), is deferred to the
// next tick of the shared 10 ms redraw ticker, so automation and sending
// threads repaint at most 100 times a second, and the repaint runs on the
// user-interface thread, where the ticker runs.
#pragma once

#include <atomic>
#include <memory>
#include <mutex>

#include "platform/draw/gdiplus.h"
#include "prims/panel/area_value.h"
#include "prims/panel/draw_base.h"

// The base of Redraw and Redraw Area. It is in the shared ticker list from
// construction or activation until deactivation or destruction.
class CInstDrawRedraw : public CInstDrawBase {
 public:
  CInstDrawRedraw(CSynth* synth, CInstCustom* parent, CSymbol* symbol, BYTE x, BYTE y);
  ~CInstDrawRedraw() override;

  void Activate() override;
  void Deactivate() override;
  // Also inside a module taken out of the design and put back: the
  // ticker's registration.
  void UnregisterFromSynth() override;
  void RegisterWithSynth() override;

  // Every 10 ms on the user-interface thread: runs a pending redraw when the
  // engine exists and is not busy; clears the pending mark in every case.
  void OnTick();
  virtual void Redraw() {}
  // Redraws now, or marks the redraw pending while MIDI input is routed or
  // on a thread other than the user-interface thread; a request without an
  // engine or while it is busy is dropped.
  virtual void RequestRedraw();

  bool IsPending() const { return m_bPending.load(); }

 protected:
  bool ReadBool(int id, int k);

  // Set by a deferred request (any thread), cleared by every request that
  // runs or is dropped and by every tick (user-interface thread).
  std::atomic<bool> m_bPending{false};
};

// Inputs: 0 View, 1 "Do the redraw", 2 the hi-res flag; output 0 View.
class CInstDrawInvalidate final : public CInstDrawRedraw {
 public:
  using CInstDrawRedraw::CInstDrawRedraw;

  void Redraw() override;
  void L2R_TriggerId(int id, int k) override;
  void InitAfterLoad() override;
  void InLinksChanged(int k) override;
  bool TriggerOnConnect(int) override { return false; }

  // Input 2's value: every trigger repaints at once. Written on the thread
  // that delivers its trigger or link change.
  std::atomic<bool> m_bHiRes{false};
};

// Inputs: 0 View, 1 "Area to redraw", 2 "Do the redraw", 3 the hi-res flag;
// output 0 View.
class CInstDrawInvalidateArea final : public CInstDrawRedraw {
 public:
  using CInstDrawRedraw::CInstDrawRedraw;

  void Redraw() override;
  void L2R_TriggerId(int id, int k) override;
  void InitAfterLoad() override;
  void InLinksChanged(int k) override;
  bool TriggerOnConnect(int) override { return false; }

  // The region last sent up; rebuilt before each send, since the hops above
  // move it in place. User-interface thread (the redraw runs there, or on
  // the thread of a trigger outside MIDI routing).
  std::unique_ptr<Gdiplus::Region> m_pRegion;
  // The union of the areas of the requests deferred since the last redraw.
  // Guarded by m_pendingLock: deferred triggers write it on a sending
  // thread, the tick reads it on the user-interface thread.
  CAreaValue m_pendingArea;
  bool m_bAreaPending = false;
  std::mutex m_pendingLock;
  std::atomic<bool> m_bHiRes{false};
};

// Output 0: true while the engine is busy (loading, program changes).
class CInstSuspendRedraws final : public CInst {
 public:
  using CInst::CInst;
  bool R2L_GetBoolean(int id, int k) override;
  bool TriggerOnConnect(int) override { return false; }
};

// Inputs: 0 View, 1 "Start Value", 2 "Step Value", 3 "End Value"; outputs:
// 0 View, 1 "Current value". At most kMaxPasses draws in one pass, whatever
// the step.
class CInstDrawLoop final : public CInstDrawBase {
 public:
  static constexpr int kMaxPasses = 1001;

  using CInstDrawBase::CInstDrawBase;

  void DrawStep(int id, Gdiplus::Graphics* g, float x, float y, float zoom, int k,
                CInstReference* ref, const Gdiplus::RectF* clip) override;
  float R2L_GetFloat(int, int) override { return m_fCurrent; }
  bool TriggerOnConnect(int) override { return false; }

  // The loop value of the current pass; user-interface thread.
  float m_fCurrent = 0.0f;
};
