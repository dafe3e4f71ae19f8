#include "core/connectors.h"

#include <algorithm>

#include "core/conn_kinds.h"
#include "core/inst.h"
#include "core/link.h"
#include "core/symbol.h"

namespace {

CLink* LinkAt(const CObArray& links, int i) { return static_cast<CLink*>(links[i]); }

// Order keys are single bytes: the position in the list, as a byte.
template <typename KeyOf>
void Renumber(CObArray& links, KeyOf key) {
  for (int i = 0; i < links.GetSize(); ++i) key(LinkAt(links, i)) = static_cast<BYTE>(i);
}

template <typename KeyOf>
int AddLinkTo(CObArray& links, CLink* link, bool renumber, bool sort, KeyOf key) {
  const int p = links.Add(link);
  if (renumber) {
    Renumber(links, key);
  } else if (sort) {
    // Ascending by key; equal keys keep their order.
    std::stable_sort(links.begin(), links.end(), [&](CObject* a, CObject* b) {
      return key(static_cast<CLink*>(a)) < key(static_cast<CLink*>(b));
    });
  } else {
    key(link) = static_cast<BYTE>(p);
  }
  return p;
}

template <typename KeyOf>
int RemoveLinkFrom(CObArray& links, CLink* link, KeyOf key) {
  auto& v = links.vec();
  auto it = std::find(v.begin(), v.end(), link);
  if (it != v.end()) v.erase(it);
  Renumber(links, key);
  return links.GetSize();
}

template <typename KeyOf>
void ReinsertLinkInto(CObArray& links, CLink* link, KeyOf key) {
  const int k = key(link);
  if (k >= links.GetSize()) {
    links.Add(link);
  } else if (links[k] != link) {
    links.InsertAt(k, link);
  }
  Renumber(links, key);
}

BYTE& OutKey(CLink* l) { return l->m_nOutPos; }
BYTE& InKey(CLink* l) { return l->m_nInPos; }

// Every link in list order, on a copy: the visit may change the list.
template <typename Fn>
void ForEachLink(const CObArray& links, Fn fn) {
  const std::vector<CObject*> copy = links.vec();
  for (CObject* l : copy) fn(static_cast<CLink*>(l));
}

}  // namespace

// ---------------------------------------------------------------------------
// CInstOutput

CInstOutput::CInstOutput(CInst* owner, BYTE xOffset, BYTE yOffset)
    : m_pOwner(owner), m_xOffset(xOffset), m_yOffset(yOffset) {}

CInstOutput::~CInstOutput() {
  while (!m_links.IsEmpty()) {
    CLink* link = LinkAt(m_links, m_links.GetUpperBound());
    m_links.RemoveAt(m_links.GetUpperBound());
    link->m_pStart = nullptr;
    link->RemoveFromEndAndModule();
  }
}

int CInstOutput::SetType(int code) {
  m_nPrevType = static_cast<short>(GetType());
  m_pSymbOutput = code >= 0 && code < kTemplateSlots ? g_outputTemplates[code] : nullptr;
  return code;
}

int CInstOutput::GetType() const { return m_pSymbOutput ? m_pSymbOutput->m_nKind : 0; }

CString CInstOutput::GetName() const {
  if (!m_sName.IsEmpty()) return m_sName;
  if (m_pOwner && m_pOwner->m_pSymbol) {
    if (CSymbOutput* d = m_pOwner->m_pSymbol->GetOutput(m_outIndex)) return d->m_sName;
  }
  return CString();
}

int CInstOutput::GetX() const { return (m_pOwner ? m_pOwner->m_x : 0) + m_xOffset; }
int CInstOutput::GetY() const { return (m_pOwner ? m_pOwner->m_y : 0) + m_yOffset; }

void CInstOutput::Draw(Gdiplus::Graphics* g, float zoom, float x, float y) {
  if (m_pSymbOutput) {
    m_pSymbOutput->Draw(g, zoom, static_cast<int>(x + m_xOffset), static_cast<int>(y + m_yOffset));
  }
}

void CInstOutput::DrawShadow(Gdiplus::Graphics* g, float zoom, float x, float y) {
  if (m_pSymbOutput) {
    m_pSymbOutput->DrawShadow(g, zoom, static_cast<int>(x + 0.5f) + m_xOffset,
                              static_cast<int>(y + 0.5f) + m_yOffset);
  }
}

bool CInstOutput::GetColour(int* a, int* r, int* g, int* b) const {
  if (!m_pSymbOutput || !m_pSymbOutput->m_pGlyph) return false;
  const CSymbolConnector* glyph = m_pSymbOutput->m_pGlyph;
  *a = glyph->m_penA;
  *r = glyph->m_penR;
  *g = glyph->m_penG;
  *b = glyph->m_penB;
  return true;
}

CLink* CInstOutput::GetLink(int i) const {
  return i >= 0 && i < m_links.GetSize() ? LinkAt(m_links, i) : nullptr;
}

int CInstOutput::AddLink(CLink* link, bool renumber, bool sort) {
  return AddLinkTo(m_links, link, renumber, sort, OutKey);
}
int CInstOutput::RemoveLink(CLink* link) { return RemoveLinkFrom(m_links, link, OutKey); }
void CInstOutput::ReinsertLink(CLink* link) { ReinsertLinkInto(m_links, link, OutKey); }
void CInstOutput::RenumberKeys() { Renumber(m_links, OutKey); }

void CInstOutput::SortLinks() {
  std::stable_sort(m_links.begin(), m_links.end(), [](CObject* a, CObject* b) {
    return static_cast<CLink*>(a)->m_nOutPos < static_cast<CLink*>(b)->m_nOutPos;
  });
}

void CInstOutput::DeactivateLinks() {
  ForEachLink(m_links, [](CLink* l) { l->DetachFromEnd(); });
}

void CInstOutput::ActivateLinks() {
  ForEachLink(m_links, [](CLink* l) { l->ReattachToEnd(); });
}

void CInstOutput::OnLinksChanged() {
  if (!m_pOwner) return;
  m_pOwner->OutLinksChanged(m_outIndex);
  L2R_ResolveStreamType(m_pOwner->NewEventId());
  L2R_RelinkInLinksChanged(m_pOwner->NewEventId());
}

void CInstOutput::R2L_SetInOutType(int id, int kind) {
  if (m_pOwner && !m_links.IsEmpty()) m_pOwner->R2L_SetInOutType(id, kind, m_outIndex);
}

void CInstOutput::L2R_ResolveStreamType(int id) {
  ForEachLink(m_links, [id](CLink* l) { l->L2R_ResolveStreamType(id); });
}

void CInstOutput::L2R_RelinkInLinksChanged(int id) {
  switch (GetType()) {
    case kKindStream:
    case kKindPoly:
    case kKindMono:
    case kKindMono4:
    case kKindPolyInt:
      ForEachLink(m_links, [id](CLink* l) { l->L2R_RelinkInLinksChanged(id); });
      break;
    default:
      break;
  }
}

// ---------------------------------------------------------------------------
// CInstInput

CInstInput::CInstInput(CInst* owner, short xOffset, short yOffset)
    : m_pOwner(owner), m_xOffset(xOffset), m_yOffset(yOffset) {}

CInstInput::~CInstInput() {
  while (!m_links.IsEmpty()) {
    CLink* link = LinkAt(m_links, m_links.GetUpperBound());
    m_links.RemoveAt(m_links.GetUpperBound());
    link->m_pEnd = nullptr;
    link->RemoveEverywhere();
  }
}

int CInstInput::SetType(int code) {
  m_nPrevType = static_cast<short>(GetType());
  m_pSymbInput = code >= 0 && code < kTemplateSlots ? g_inputTemplates[code] : nullptr;
  return code;
}

int CInstInput::GetType() const { return m_pSymbInput ? m_pSymbInput->m_nKind : 0; }

CString CInstInput::GetName() const {
  if (!m_sName.IsEmpty()) return m_sName;
  if (m_pOwner && m_pOwner->m_pSymbol) {
    if (CSymbInput* d = m_pOwner->m_pSymbol->GetInput(m_inIndex)) return d->m_sName;
  }
  return CString();
}

int CInstInput::GetX() const { return (m_pOwner ? m_pOwner->m_x : 0) + m_xOffset; }
int CInstInput::GetY() const { return (m_pOwner ? m_pOwner->m_y : 0) + m_yOffset; }

void CInstInput::Draw(Gdiplus::Graphics* g, float zoom, float x, float y) {
  if (m_pSymbInput) {
    m_pSymbInput->Draw(g, zoom, static_cast<int>(x + m_xOffset), static_cast<int>(y + m_yOffset));
  }
}

void CInstInput::DrawShadow(Gdiplus::Graphics* g, float zoom, float x, float y) {
  if (m_pSymbInput) {
    m_pSymbInput->DrawShadow(g, zoom, static_cast<int>(x + 0.5f) + m_xOffset,
                             static_cast<int>(y + 0.5f) + m_yOffset);
  }
}

bool CInstInput::GetColour(int* a, int* r, int* g, int* b) const {
  if (!m_pSymbInput || !m_pSymbInput->m_pGlyph) return false;
  const CSymbolConnector* glyph = m_pSymbInput->m_pGlyph;
  *a = glyph->m_penA;
  *r = glyph->m_penR;
  *g = glyph->m_penG;
  *b = glyph->m_penB;
  return true;
}

CLink* CInstInput::GetLink(int i) const {
  return i >= 0 && i < m_links.GetSize() ? LinkAt(m_links, i) : nullptr;
}

int CInstInput::AddLink(CLink* link, bool renumber, bool sort) {
  return AddLinkTo(m_links, link, renumber, sort, InKey);
}
int CInstInput::RemoveLink(CLink* link) { return RemoveLinkFrom(m_links, link, InKey); }
void CInstInput::ReinsertLink(CLink* link) { ReinsertLinkInto(m_links, link, InKey); }
void CInstInput::RenumberKeys() { Renumber(m_links, InKey); }

void CInstInput::SortLinks() {
  std::stable_sort(m_links.begin(), m_links.end(), [](CObject* a, CObject* b) {
    return static_cast<CLink*>(a)->m_nInPos < static_cast<CLink*>(b)->m_nInPos;
  });
}

void CInstInput::DeactivateLinks() {
  ForEachLink(m_links, [](CLink* l) { l->DetachFromStart(); });
}

void CInstInput::ActivateLinks() {
  ForEachLink(m_links, [](CLink* l) { l->ReattachToStart(); });
}

void CInstInput::OnLinksChanged() {
  if (!m_pOwner || !m_pOwner->GetSynth()) return;
  if (m_pOwner->TriggerOnConnect(m_inIndex) && !m_links.IsEmpty()) {
    m_pOwner->L2R_TriggerId(m_pOwner->NewEventId(), m_inIndex);
  }
  m_pOwner->InLinksChanged(m_inIndex);
  m_pOwner->L2R_ResolveStreamType(m_pOwner->NewEventId(), m_inIndex);
  m_pOwner->L2R_RelinkInLinksChanged(m_pOwner->NewEventId(), m_inIndex);
}

void CInstInput::R2L_SetInOutType(int id, int kind) {
  ForEachLink(m_links, [id, kind](CLink* l) { l->R2L_SetInOutType(id, kind); });
}

void CInstInput::L2R_TriggerId(int id) {
  if (m_pOwner) m_pOwner->L2R_TriggerId(id, m_inIndex);
}

void CInstInput::L2R_ResolveStreamType(int id) {
  if (m_pOwner) m_pOwner->L2R_ResolveStreamType(id, m_inIndex);
}

void CInstInput::L2R_RelinkInLinksChanged(int id) {
  if (m_pOwner) m_pOwner->L2R_RelinkInLinksChanged(id, m_inIndex);
}
