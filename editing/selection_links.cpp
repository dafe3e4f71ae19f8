/*
 * Sorts the links of a component set into those inside it and those crossing its border, and
 * copies components together with their inner links. Membership is looked up in a hash index built
 * once per call, except in the two functions that answer a single query by scanning the set.
 * Copying relies on position: the copy at an index belongs to the source at the same index, and
 * all copies must exist before links are made.
 */
#include "editing/selection_links.h"

#include <unordered_map>
#include <unordered_set>

#include "core/connectors.h"
#include "core/inst.h"
#include "core/link.h"

namespace kn {

namespace {

// The set's components for membership tests, and each one's first index.
class SetIndex {
 public:
  // emplace keeps the first entry, so in the set A, B, A the component A has index 0.
  explicit SetIndex(const std::vector<CInstHandle>& set) {
    for (size_t i = 0; i < set.size(); ++i) m_first.emplace(set[i].Inst(), static_cast<int>(i));
  }
  // Empty handles are refused before the lookup, so a link's missing end counts as outside even if
  // the set contains an empty handle.
  bool Holds(const CInstHandle& h) const { return !h.IsEmpty() && m_first.count(h.Inst()) != 0; }
  int IndexOf(const CInstHandle& h) const {
    const auto it = h.IsEmpty() ? m_first.end() : m_first.find(h.Inst());
    return it == m_first.end() ? -1 : it->second;
  }

 private:
  std::unordered_map<CInst*, int> m_first;
};

void Ends(const CLinkHandle& link, const SetIndex& index, bool* startIn, bool* endIn) {
  CInstHandle start, end;
  link.GetComponents(&start, &end);
  *startIn = index.Holds(start);
  *endIn = index.Holds(end);
}

}  // namespace

// Looking at inputs alone is enough, since a link with both ends in the set arrives at an input of
// one of its components.
std::vector<CLinkHandle> CollectSelectionLinks(const std::vector<CInstHandle>& set) {
  const SetIndex index(set);
  std::vector<CLinkHandle> result;
  std::unordered_set<CLink*> seen;
  for (const CInstHandle& component : set) {
    for (const CLinkHandle& link : component.CollectLinks(true, false)) {
      // A component listed twice would otherwise yield its links twice.
      if (seen.count(link.Link())) continue;
      bool startIn = false, endIn = false;
      Ends(link, index, &startIn, &endIn);
      if (startIn && endIn) {
        seen.insert(link.Link());
        result.push_back(link);
      }
    }
  }
  return result;
}

std::vector<CLinkHandle> CollectBoundaryLinks(const std::vector<CInstHandle>& set) {
  const SetIndex index(set);
  std::vector<CLinkHandle> incoming;
  std::vector<CLinkHandle> outgoing;
  std::unordered_set<CLink*> incomingSeen;
  for (const CInstHandle& component : set) {
    for (int side = 0; side < 2; ++side) {
      const bool inputs = side == 0;
      for (const CLinkHandle& link : component.CollectLinks(inputs, !inputs)) {
        if (incomingSeen.count(link.Link())) continue;
        bool startIn = false, endIn = false;
        Ends(link, index, &startIn, &endIn);
        // Inner links are met from both sides and dropped each time; what remains has one end
        // outside or missing.
        if (startIn && endIn) continue;
        if (inputs) {
          incomingSeen.insert(link.Link());
          incoming.push_back(link);
        } else {
          outgoing.push_back(link);
        }
      }
    }
  }
  if (outgoing.empty()) return incoming;

  // The outgoing links regrouped by the outside components that receive
  // them, in order of first appearance, then by their inputs and links.
  std::vector<CInstHandle> receivers;
  // If outgoing links go to X, Y and X in turn, the receivers are X, Y, and both links into X come
  // before the one into Y. Duplicates in the outgoing list vanish here too.
  std::unordered_set<CInst*> receiverSeen;
  std::unordered_set<CLink*> outgoingSet;
  for (const CLinkHandle& link : outgoing) {
    outgoingSet.insert(link.Link());
    CInstHandle start, end;
    link.GetComponents(&start, &end);
    if (receiverSeen.insert(end.Inst()).second) receivers.push_back(end);
  }
  for (const CInstHandle& receiver : receivers) {
    for (const CLinkHandle& link : receiver.CollectLinks(true, false)) {
      // A receiver may also be fed by components outside the set; those links are not in
      // outgoingSet and are left out.
      if (outgoingSet.count(link.Link())) incoming.push_back(link);
    }
  }
  return incoming;
}

bool GetLinkEndsInSet(const CLinkHandle& link, const std::vector<CInstHandle>& set, bool* startIn,
                      bool* endIn) {
  CInstHandle start, end;
  link.GetComponents(&start, &end);
  *startIn = false;
  *endIn = false;
  for (const CInstHandle& h : set) {
    if (!*startIn && !start.IsEmpty() && h == start) *startIn = true;
    if (!*endIn && !end.IsEmpty() && h == end) *endIn = true;
    if (*startIn && *endIn) break;
  }
  return *startIn && *endIn;
}

int IndexOfComponent(const CInstHandle& component, const std::vector<CInstHandle>& set) {
  for (size_t i = 0; i < set.size(); ++i) {
    if (set[i] == component) return static_cast<int>(i);
  }
  return -1;
}

std::vector<CInstHandle> CloneComponentsInto(const std::vector<CInstHandle>& set,
                                             const CInstHandle& target) {
  std::vector<CInstHandle> copies;
  copies.reserve(set.size());
  // A copy is pushed for each component, even if it came back empty, because dropping one would
  // shift the indexes that RecreateLinks pairs up.
  for (const CInstHandle& component : set) copies.push_back(component.CloneInto(target));
  RecreateLinks(set, copies);
  return copies;
}

// A link from sources[0] to sources[2] is made again from copies[0] to copies[2], with the same
// connector numbers. Links whose copies are absent or empty are skipped. For a source listed
// twice, only the copy at its first index gets links.
void RecreateLinks(const std::vector<CInstHandle>& sources, const std::vector<CInstHandle>& copies) {
  const SetIndex index(sources);
  for (const CLinkHandle& link : CollectSelectionLinks(sources)) {
    const CLinkEnds ends = link.GetEnds();
    const int s = index.IndexOf(ends.start);
    const int e = index.IndexOf(ends.end);
    if (s < 0 || e < 0 || static_cast<size_t>(s) >= copies.size() ||
        static_cast<size_t>(e) >= copies.size() || copies[s].IsEmpty() || copies[e].IsEmpty()) {
      continue;
    }
    CLink* made = copies[s].CreateLink(ends.startConnector, copies[e], ends.endConnector, true,
                                       link.GetOutPos(), link.GetInPos());
    // Reading and writing at zoom 1 keeps bend points exact: grid value 37 is stored as
    // trunc(37.5), again 37.
    if (made) CLinkHandle(made).SetPoints(link.GetBendPoints(1.0f), 1.0f);
  }
}

}  // namespace kn
