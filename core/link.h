// CLink: joins one output of a component to one input of another inside the
// same module. The module owns its links; each link is also entered in the
// link lists of its start output and its end input.
#pragma once

#include "core/draw_fwd.h"
#include "core/inst_ops.h"
#include "core/link_guard.h"
#include "platform/archive.h"
#include "platform/collections.h"
#include "platform/types.h"

#include <string_view>
#include <vector>

class CInstContainer;
class CInstInput;
class CInstOutput;
struct CLinkPoints;

namespace kn {

// The neutral answer of an operation whose far end is missing: 0, 0.0,
// false, null or an empty string (and nothing for void).
template <typename T>
T Neutral() {
  return T();
}

// The column of the guard an operation of the table belongs to.
constexpr GuardColumn ColumnOf(OpThread thread) {
  return thread == OpThread::kEvent ? GuardColumn::kEvent : GuardColumn::kWalk;
}

// A crossing past the stack floor (core/link_guard.h): says so and answers
// nothing. Reached in tail position, as the crossing itself goes on, so
// that a crossing keeps no frame of its own: with the call in its body the
// compiler saved registers on every crossing for it.
template <typename R>
[[gnu::cold, gnu::noinline]] R RefusedAtStackFloor(const CLink* link, LinkWay way, GuardColumn column) {
  guard_detail::CutAtStackFloor(link, way, column);
  return Neutral<R>();
}

// The walks that a link lets pass once per id (CLink's own forms below): a
// walk that comes back along any link of its way ends at that link, so the
// components that only hand walks on need no mark of their own for them.
inline constexpr std::string_view kOncePerIdWalks[] = {"L2R_GetCompileInsts", "R2L_GetCompileInsts"};

constexpr bool LinksPassOncePerId(std::string_view name) {
  for (std::string_view s : kOncePerIdWalks) {
    if (s == name) return true;
  }
  return false;
}

// Every R2L operation of the component interface, passed unchanged to the
// start output, and every L2R operation, passed unchanged to the end input;
// generated from the operation table. Every crossing of every column checks
// the thread's stack floor (core/link_guard.h) and otherwise ends in a tail
// call into the far connector. CLink declares its own form of the few
// operations that it guards or filters, which hides the plain one here.
template <typename Link>
class LinkForwards : public CObject {
 public:
#define KN_LINK_FWD(DIR, THREAD, RET, NAME, PARAMS, ARGS, BASE) \
  KN_LINK_FWD_##DIR(KN_OP_THREAD_##THREAD, RET, NAME, PARAMS, ARGS)
#define KN_LINK_FWD_LOCAL(...)
#define KN_LINK_FWD_R2L(THREAD, RET, NAME, PARAMS, ARGS)                                               \
  RET NAME PARAMS {                                                                                    \
    auto* self = static_cast<Link*>(this);                                                             \
    auto* start = self->m_pStart;                                                                      \
    if (!start) return kn::Neutral<RET>();                                                             \
    if (kn::BelowStackFloor()) [[unlikely]] {                                                          \
      return kn::RefusedAtStackFloor<RET>(self, kn::LinkWay::kRequest, kn::ColumnOf(THREAD));          \
    }                                                                                                  \
    return start->NAME ARGS;                                                                           \
  }
#define KN_LINK_FWD_L2R(THREAD, RET, NAME, PARAMS, ARGS)                                               \
  RET NAME PARAMS {                                                                                    \
    auto* self = static_cast<Link*>(this);                                                             \
    auto* end = self->m_pEnd;                                                                          \
    if (!end) return kn::Neutral<RET>();                                                               \
    if (kn::BelowStackFloor()) [[unlikely]] {                                                          \
      return kn::RefusedAtStackFloor<RET>(self, kn::LinkWay::kEvent, kn::ColumnOf(THREAD));            \
    }                                                                                                  \
    return end->NAME ARGS;                                                                             \
  }
  KN_INST_OPS(KN_LINK_FWD)
#undef KN_LINK_FWD
#undef KN_LINK_FWD_LOCAL
#undef KN_LINK_FWD_R2L
#undef KN_LINK_FWD_L2R
};

// Where the parts of a drawn link go, in pixels (link_draw.cpp).
struct LinkGeometry {
  struct Point {
    float x = 0.0f;
    float y = 0.0f;
  };
  struct Segment {
    Point from;
    Point to;
  };
  bool visible = false;    // both ends set and apart
  Point start, end;        // S and E
  Point afterStart;        // A: the next point of the line after S
  Point beforeEnd;         // B: the point of the line before E
  std::vector<Point> bends;  // z times each bend point
  bool hasArrow = false;
  Segment arrow;
  std::vector<Segment> startMarks, endMarks;
};

}  // namespace kn

class CLink : public kn::LinkForwards<CLink> {
 public:
  // Marks of m_flags.
  static constexpr BYTE kDetachedFromEnd = 1;
  static constexpr BYTE kDetachedFromStart = 2;
  static constexpr BYTE kLoop = 4;
  static constexpr BYTE kCapture = 8;

  // A trigger or guarded request with one id passes the first arrival and
  // this many repeats; the loop mark is set from repeat kLoopMarkRepeats + 1.
  static constexpr short kLoopMarkRepeats = 1000;
  static constexpr short kMaxRepeats = 1100;

  explicit CLink(CInstContainer* parent);
  // Frees the bend points; connectors and module are left to the removal
  // operations.
  ~CLink() override;
  CLink(const CLink&) = delete;
  CLink& operator=(const CLink&) = delete;

  void SetStart(CInstOutput* output);
  void SetEnd(CInstInput* input);

  // Used by the destructor of the end input: leaves the start output's list
  // (unless detached from it) and the module's list, and deletes the link.
  void RemoveEverywhere();
  // Used by the destructor of the start output: the same on the end side.
  void RemoveFromEndAndModule();

  // Takes the link out of both connectors' lists and the module's list.
  void Detach(bool notify);
  // Puts it back at the positions of its order keys and at the place it
  // had in the module's list. Links taken out one after the other come back
  // to their places when they are put back in the reverse order.
  void Reattach();
  void DetachFromStart();
  void DetachFromEnd();
  void ReattachToStart();
  void ReattachToEnd();

  void SetLoopFlag(bool on);
  bool IsLoop() const { return (m_flags & kLoop) != 0; }
  // True when the owner of the end input, or else of the start output, is a
  // module left out of exported designs.
  bool TouchesFlaggedModule();

  // Paints the link: the line (a cardinal spline through the bend points),
  // the arrow before the end and the order marks. With dragging and both
  // drag values above 0 the end is the pixel position (dragX, dragY).
  void Draw(Gdiplus::Graphics* g, float zoom, bool dragging, float dragX, float dragY);
  // The pixel geometry Draw paints; tension is the spline tension.
  kn::LinkGeometry ComputeGeometry(float zoom, bool dragging, float dragX, float dragY,
                                   float tension) const;

  // The link record of the module stream. LoadBin connects the link when
  // both ends exist and shows a message for a record that names missing
  // components; SaveBin needs both ends.
  void LoadBin(CArchive& ar, short version);
  void SaveBin(CArchive& ar);

  // The operations the link handles itself; all others are the plain
  // forwards of kn::LinkForwards.
  int R2L_GetInt(int id, int k);                       // repeat guard
  bool R2L_GetBoolean(int id, int k);                  // repeat guard
  CString R2L_GetString(int id, int k, CInstReference* ref);     // repeat guard
  void R2L_SetCapture(int id, CLink* path, int k);     // sets the capture mark
  void R2L_ReleaseCapture(int id, int k);              // clears it
  void R2L_GetCompileInsts(int id, CObArray* list, int k);  // once per id
  void R2L_CompileStages(int id, CCode* code, const kn::StageOutputs& out, int k);  // plain
  void L2R_TriggerId(int id, int k);                   // repeat guard
  void L2R_GetCompileInsts(int id, CObArray* list, int k);  // once per id
  void L2R_MouseEvent(int id, CMouseMsg* msg, int k);  // capture filter
  // The start output's value cells as debug text; empty without a start.
  CString DumpMemFloats() const;

  CInstContainer* m_pParent;
  CInstInput* m_pEnd = nullptr;
  CInstOutput* m_pStart = nullptr;
  CLinkPoints* m_pPoints = nullptr;
  short m_nTriggerRepeats = 0;
  short m_nRequestRepeats = 0;
  int m_nLastTriggerId = -1;
  int m_nLastRequestId = -1;
  BYTE m_nOutPos = 0;
  BYTE m_nInPos = 0;
  BYTE m_flags = 0;
  // The link's place in its module's list when it was taken out of it
  // (detached), where putting it back returns it; -1 while it is listed.
  int m_nModulePos = -1;

 private:
  void NotifyBothEnds();
  // Out of the module's list, remembering the place; back into it there.
  void LeaveModule();
  void ReturnToModule();
  // One step of the loop guard for an arrival of id: true when it passes.
  bool PassesGuard(int id, int& lastId, short& repeats);
};

// Bend points of a link: (x, y) grid-byte pairs.
struct CLinkPoints {
  BYTE* data = nullptr;
  short length = 0;  // bytes, two per point; at most kMaxLength

  static constexpr short kMaxLength = 32766;

  CLinkPoints() = default;
  ~CLinkPoints() { delete[] data; }
  CLinkPoints(const CLinkPoints&) = delete;
  CLinkPoints& operator=(const CLinkPoints&) = delete;

  int GetCount() const { return length / 2; }
  BYTE GetX(int i) const;
  BYTE GetY(int i) const;
  void Add(BYTE x, BYTE y);
  void SetAt(int i, BYTE x, BYTE y);
  void InsertAt(int i, BYTE x, BYTE y);
  void RemoveAt(int i);
  void RemoveAll();
  // Adds dx to every x byte and dy to every y byte, modulo 256.
  void Offset(int dx, int dy);

 private:
  // Replaces the array by one of newLength bytes: the first keep bytes of
  // the old array, a gap of gap bytes at position at, then the rest.
  void Resize(short newLength, int at, int gap);
};
