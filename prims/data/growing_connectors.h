// Connector lists that grow as they are linked: the selectors' inputs and
// the multiplexer's outputs. The list ends in exactly one unlinked spare of
// kind Template; linking the spare turns it into a data connector and adds
// a new spare below it. Connectors trimmed away when their links go are kept
// in a pool of the component's own and come back first (a link restored by
// undo may still point at one of them).
//
// A link names its connector by one byte, so a list never grows beyond 256
// connectors: the growth simply stops there.
//
// Used on the user-interface thread only (editing, loading).
#pragma once

#include "core/conn_kinds.h"
#include "core/connectors.h"
#include "platform/collections.h"

namespace kn::data {

// The most connectors one side of a component may have.
inline constexpr int kMaxConnectors = 256;

inline void SetConnectorIndex(CInstInput* c, int index) { c->m_inIndex = static_cast<BYTE>(index); }
inline void SetConnectorIndex(CInstOutput* c, int index) { c->m_outIndex = static_cast<BYTE>(index); }

template <class Conn>
Conn* ConnectorIn(const CObArray& list, int i) {
  return i >= 0 && i < list.GetSize() ? static_cast<Conn*>(list[i]) : nullptr;
}

template <class Conn>
bool HasLinks(const CObArray& list, int i) {
  const Conn* c = ConnectorIn<Conn>(list, i);
  return c != nullptr && c->GetLinkCount() > 0;
}

// Grows the list: pooled connectors up to the last one that has links again
// (all of them when forced) come back with the data kind; then, when the
// last connector has links (or forced), a spare of kind Template is added:
// the front pooled one, or a new one from make(index). Answers whether the
// list grew.
template <class Conn, class Make>
bool GrowConnectors(CObArray& list, CObArray& pool, int kind, bool forced, Make make) {
  const int before = list.GetSize();
  auto append = [&list](Conn* c, int connKind) {
    c->SetType(connKind);
    SetConnectorIndex(c, list.GetSize());
    list.Add(c);
  };
  auto takeFront = [&pool]() {
    auto* c = static_cast<Conn*>(pool[0]);
    pool.RemoveAt(0);
    return c;
  };
  if (!pool.IsEmpty()) {
    int upTo = forced ? pool.GetSize() - 1 : -1;
    for (int i = pool.GetSize() - 1; i >= 0 && upTo < 0; --i) {
      if (static_cast<Conn*>(pool[i])->GetLinkCount() > 0) upTo = i;
    }
    for (int i = 0; i <= upTo && list.GetSize() < kMaxConnectors; ++i) append(takeFront(), kind);
  }
  const int last = list.GetSize() - 1;
  if ((HasLinks<Conn>(list, last) || forced) && list.GetSize() < kMaxConnectors) {
    if (pool.IsEmpty()) {
      if (Conn* c = ConnectorIn<Conn>(list, last)) c->SetType(kind);
      append(make(list.GetSize()), kKindTemplate);
    } else {
      append(takeFront(), kKindTemplate);
    }
  }
  return list.GetSize() > before;
}

// Trims unlinked connectors from the end while the last two are both
// unlinked, keeping at least `keep`; they go to the front of the pool. The
// last connector becomes the Template spare.
template <class Conn>
void TrimConnectors(CObArray& list, CObArray& pool, int keep) {
  while (list.GetSize() > keep) {
    const int n = list.GetSize();
    if (HasLinks<Conn>(list, n - 2) || HasLinks<Conn>(list, n - 1)) break;
    pool.InsertAt(0, list[n - 1]);
    list.RemoveAt(n - 1);
  }
  if (Conn* last = ConnectorIn<Conn>(list, list.GetSize() - 1)) last->SetType(kKindTemplate);
}

// Deletes the pooled connectors.
template <class Conn>
void DeletePool(CObArray& pool) {
  for (CObject* c : pool) delete static_cast<Conn*>(c);
  pool.RemoveAll();
}

}  // namespace kn::data
