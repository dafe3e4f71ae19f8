// The connector objects of a component: CInstOutput (one per output) and
// CInstInput (one per input). Each keeps its links in the order of the
// links' order keys, knows its kind through its descriptor and passes the
// requests and events of the component interface between its owner and its
// links.
#pragma once

#include "core/draw_fwd.h"
#include "platform/collections.h"
#include "platform/cstring.h"

class CInst;
class CLink;
class CSymbInput;
class CSymbOutput;
class CValueRecord;
class CBusData;
struct CMultiLinkData;

class CInstOutput : public CObject {
 public:
  CInstOutput(CInst* owner, BYTE xOffset, BYTE yOffset);
  // Deletes every link of the output everywhere.
  ~CInstOutput() override;
  CInstOutput(const CInstOutput&) = delete;
  CInstOutput& operator=(const CInstOutput&) = delete;

  // Points the descriptor at the template of the kind; answers the kind.
  int SetType(int code);
  void SetSymbOutput(CSymbOutput* descriptor) { m_pSymbOutput = descriptor; }
  int GetType() const;
  CString GetName() const;
  int GetX() const;
  int GetY() const;

  void Draw(Gdiplus::Graphics* g, float zoom, float x, float y);
  void DrawShadow(Gdiplus::Graphics* g, float zoom, float x, float y);
  bool GetColour(int* a, int* r, int* g, int* b) const;

  // Link list, in the order of the links' keys (CLink::m_nOutPos).
  int GetLinkCount() const { return m_links.GetSize(); }
  CLink* GetLink(int i) const;
  int AddLink(CLink* link, bool renumber, bool sort);
  int RemoveLink(CLink* link);
  void ReinsertLink(CLink* link);
  void SortLinks();
  // Detach every link from (re-attach it to) its input side.
  void DeactivateLinks();
  void ActivateLinks();
  void OnLinksChanged();

  // Requests answered by the owner with this output's index.
  void R2L_SetInOutType(int id, int kind);
  // Events sent along every link.
  void L2R_ResolveStreamType(int id);
  // Sent only for the kinds Stream, Poly, Mono, Mono4 and PolyInt.
  void L2R_RelinkInLinksChanged(int id);

  CObArray m_links;  // CLink*
  CInst* m_pOwner;
  CValueRecord* m_pValueRecord = nullptr;
  CString m_sName;
  CSymbOutput* m_pSymbOutput = nullptr;
  short m_nPrevType = -1;
  BYTE m_xOffset;
  BYTE m_yOffset;
  BYTE m_outIndex = 0;

 private:
  void RenumberKeys();
};

class CInstInput : public CObject {
 public:
  CInstInput(CInst* owner, short xOffset, short yOffset);
  // Deletes every link of the input everywhere.
  ~CInstInput() override;
  CInstInput(const CInstInput&) = delete;
  CInstInput& operator=(const CInstInput&) = delete;

  int SetType(int code);
  void SetSymbInput(CSymbInput* descriptor) { m_pSymbInput = descriptor; }
  int GetType() const;
  CString GetName() const;
  int GetX() const;
  int GetY() const;

  void Draw(Gdiplus::Graphics* g, float zoom, float x, float y);
  void DrawShadow(Gdiplus::Graphics* g, float zoom, float x, float y);
  bool GetColour(int* a, int* r, int* g, int* b) const;

  int GetLinkCount() const { return m_links.GetSize(); }
  CLink* GetLink(int i) const;
  int AddLink(CLink* link, bool renumber, bool sort);
  int RemoveLink(CLink* link);
  void ReinsertLink(CLink* link);
  void SortLinks();
  // Detach every link from (re-attach it to) its output side.
  void DeactivateLinks();
  void ActivateLinks();
  void OnLinksChanged();

  // Requests made by the owner, sent over every link to the outputs.
  void R2L_SetInOutType(int id, int kind);
  // Events arriving from a link, handed to the owner with this index.
  void L2R_TriggerId(int id);
  void L2R_ResolveStreamType(int id);
  void L2R_RelinkInLinksChanged(int id);

  CObArray m_links;  // CLink*
  CInst* m_pOwner;
  CBusData* m_pBusData = nullptr;
  CMultiLinkData* m_pMultiLinkData = nullptr;
  CString m_sName;
  CSymbInput* m_pSymbInput = nullptr;
  short m_nPrevType = -1;
  short m_xOffset;
  short m_yOffset;
  BYTE m_inIndex = 0;

 private:
  void RenumberKeys();
};
