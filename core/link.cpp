#include "core/link.h"

#include "core/connectors.h"
#include "modules/inst_custom.h"
#include "platform/msgbox.h"

CLink::CLink(CInstCustom* parent) : m_pParent(parent) {
  if (parent == nullptr) AfxMessageBox("CLink::CLink>pParentInstCustom==NULL");
}

CLink::~CLink() { delete m_pPoints; }

void CLink::SetStart(CInstOutput* output) {
  if (m_pStart) m_pStart->RemoveLink(this);
  m_pStart = output;
  if (output) m_nOutPos = static_cast<BYTE>(output->AddLink(this, true, false));
}

void CLink::SetEnd(CInstInput* input) {
  if (m_pEnd) m_pEnd->RemoveLink(this);
  m_pEnd = input;
  if (input) m_nInPos = static_cast<BYTE>(input->AddLink(this, true, false));
}

void CLink::RemoveEverywhere() {
  if (m_pStart && !(m_flags & kDetachedFromStart)) m_pStart->RemoveLink(this);
  if (m_pParent) {
    m_pParent->m_pContents->RemoveLink(this);
  } else {
    AfxMessageBox("CLink::RemoveEverywhere>m_pParentInstCustom==NULL");
  }
  delete this;
}

void CLink::RemoveFromEndAndModule() {
  if (m_pEnd && !(m_flags & kDetachedFromEnd)) m_pEnd->RemoveLink(this);
  if (m_pParent) m_pParent->m_pContents->RemoveLink(this);
  delete this;
}

void CLink::NotifyBothEnds() {
  if (m_pStart) m_pStart->OnLinksChanged();
  if (m_pEnd) m_pEnd->OnLinksChanged();
}

void CLink::DetachFromStart() {
  if (m_pStart) m_pStart->RemoveLink(this);
  if (m_pParent) m_pParent->m_pContents->RemoveLink(this);
  m_flags |= kDetachedFromStart;
  NotifyBothEnds();
}

void CLink::DetachFromEnd() {
  if (m_pEnd) m_pEnd->RemoveLink(this);
  if (m_pParent) m_pParent->m_pContents->RemoveLink(this);
  m_flags |= kDetachedFromEnd;
  NotifyBothEnds();
}

void CLink::ReattachToStart() {
  if (m_pStart) m_pStart->ReinsertLink(this);
  if (m_pParent && (m_flags & (kDetachedFromStart | kDetachedFromEnd))) {
    m_pParent->m_pContents->AddLink(this);
  }
  m_flags &= static_cast<BYTE>(~(kDetachedFromStart | kDetachedFromEnd | kLoop | kCapture));
  NotifyBothEnds();
}

void CLink::ReattachToEnd() {
  if (m_pEnd) m_pEnd->ReinsertLink(this);
  if (m_pParent && (m_flags & (kDetachedFromStart | kDetachedFromEnd))) {
    m_pParent->m_pContents->AddLink(this);
  }
  m_flags &= static_cast<BYTE>(~(kDetachedFromStart | kDetachedFromEnd | kLoop | kCapture));
  NotifyBothEnds();
}

void CLink::R2L_SetInOutType(int id, int kind) {
  if (m_pStart) m_pStart->R2L_SetInOutType(id, kind);
}

void CLink::L2R_ResolveStreamType(int id) {
  if (m_pEnd) m_pEnd->L2R_ResolveStreamType(id);
}

void CLink::L2R_RelinkInLinksChanged(int id) {
  if (m_pEnd) m_pEnd->L2R_RelinkInLinksChanged(id);
}
