// CLink: joins one output of a component to one input of another inside the
// same module. The module owns its links; each link is also entered in the
// link lists of its start output and its end input.
#pragma once

#include "platform/collections.h"
#include "platform/types.h"

class CInstCustom;
class CInstInput;
class CInstOutput;
struct CLinkPoints;

class CLink : public CObject {
 public:
  // Marks of m_flags.
  static constexpr BYTE kDetachedFromEnd = 1;
  static constexpr BYTE kDetachedFromStart = 2;
  static constexpr BYTE kLoop = 4;
  static constexpr BYTE kCapture = 8;

  explicit CLink(CInstCustom* parent);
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

  void DetachFromStart();
  void DetachFromEnd();
  void ReattachToStart();
  void ReattachToEnd();

  // Forwarding to the start output (R2L) or end input (L2R).
  void R2L_SetInOutType(int id, int kind);
  void L2R_ResolveStreamType(int id);
  void L2R_RelinkInLinksChanged(int id);

  CInstCustom* m_pParent;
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

 private:
  void NotifyBothEnds();
};

// Bend points of a link: (x, y) grid-byte pairs.
struct CLinkPoints {
  BYTE* data = nullptr;
  short length = 0;  // bytes, two per point

  ~CLinkPoints() { delete[] data; }
};
