// The set operations that edits of several components share: the links
// inside a set of components, the links across its border, membership, and
// copying a set with its inner links. A set is a vector of CInstHandle in
// the caller's order (the selection order); a link is inside the set when
// both its ends are, across the border when exactly one is.
//
// User-interface thread only.
#pragma once

#include <vector>

#include "editing/inst_handle.h"
#include "editing/link_handle.h"

namespace kn {

// The links inside the set, each once: in set order, then by the end
// component's inputs, then by each input's links.
std::vector<CLinkHandle> CollectSelectionLinks(const std::vector<CInstHandle>& set);
// The links across the border: the incoming ones (by component, input and
// link order), then the outgoing ones grouped by the outside component that
// receives them (in order of first appearance), its inputs and their links.
std::vector<CLinkHandle> CollectBoundaryLinks(const std::vector<CInstHandle>& set);
// Whether the link's start and end components are in the set; the result is
// both.
bool GetLinkEndsInSet(const CLinkHandle& link, const std::vector<CInstHandle>& set, bool* startIn,
                      bool* endIn);
// The first entry of the set that holds the component; -1 when none.
int IndexOfComponent(const CInstHandle& component, const std::vector<CInstHandle>& set);
// Copies every component of the set into the target module (CloneInto), then
// the links among them. A copy that cannot be made leaves an empty handle in
// its place, so copies[n] stays the copy of set[n]; links that need it are
// not made.
std::vector<CInstHandle> CloneComponentsInto(const std::vector<CInstHandle>& set,
                                             const CInstHandle& target);
// Makes every link inside sources again between the copies (copies[n] the
// copy of sources[n]): same connectors, same places among the output's and
// the input's links, same bend points.
void RecreateLinks(const std::vector<CInstHandle>& sources, const std::vector<CInstHandle>& copies);

}  // namespace kn
