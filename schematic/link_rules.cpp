// CSchematicModifier: which connectors the editor lets the user link, and
// the searches that propose links by themselves (components dragged next to
// each other, "Link Selected").
#include <algorithm>
#include <initializer_list>

#include "core/conn_kinds.h"
#include "core/inst.h"
#include "editing/link_handle.h"
#include "modules/contents_order.h"
#include "modules/inst_custom.h"
#include "platform/app_settings.h"
#include "platform/ui/keys.h"
#include "schematic/schematic_modifier.h"

namespace {

// The double-precision family: "Stream to Double" (520), "Double to Stream"
// (521) and the double arithmetic (522 to 525).
constexpr short kStreamToDouble = 520;
constexpr short kDoubleToStream = 521;
constexpr short kDoubleLast = 525;

bool In(int kind, std::initializer_list<int> kinds) {
  return std::find(kinds.begin(), kinds.end(), kind) != kinds.end();
}

// The outputs of 520, every connector of 522 to 525, the inputs of 521.
bool IsDoubleConnector(const CInstHandle& h, int k) {
  const short type = h.GetTypeNumber();
  if (type == kStreamToDouble) return h.IsOutputIndex(k);
  if (type == kDoubleToStream) return h.IsInputIndex(k);
  // Covers 522 to 525. The inputs of 520 and the outputs of 521 are ordinary connectors, and types
  // outside the family have no double connectors.
  return type > kDoubleToStream && type <= kDoubleLast;
}

bool KeyDown(int key) { return (GetKeyState(key) & 0x8000) != 0; }

// The kind rules: a source connector of kind a (a stream connector of its
// component when stream) may feed an input of kind b.
bool KindsMatch(int a, int b, bool sourceIsStream) {
  const std::initializer_list<int> streamOrMem = {kKindStream, kKindPoly, kKindMono,
                                                  kKindMono4, kKindPolyBoolean, kKindMonoBoolean,
                                                  kKindPolyInt, kKindMonoInt, kKindMem,
                                                  kKindMemArray, kKindMemMono, kKindMemStereo};
  const std::initializer_list<int> streams = {kKindStream, kKindPoly, kKindMono, kKindMono4};
  const std::initializer_list<int> values = {kKindString, kKindFloat, kKindInt, kKindBoolean,
                                             kKindTrigger};
  const std::initializer_list<int> arrays = {kKindFloatArray, kKindStringArray, kKindIntArray};
  const std::initializer_list<int> mems = {kKindMem, kKindMemMono, kKindMemStereo};
  // A template connector on either side matches every kind.
  if (a == b || b == kKindTemplate || a == kKindTemplate) return true;
  if (In(a, values) && In(b, values)) return true;
  // One way only: a float may feed a poly input, but no rule below lets a poly connector feed a
  // float input.
  if (In(a, {kKindFloat, kKindInt, kKindBoolean}) &&
      In(b, {kKindStream, kKindPoly, kKindMono, kKindStreamBoolean, kKindPolyBoolean,
             kKindMonoBoolean, kKindMono4})) {
    return true;
  }
  if (sourceIsStream && In(b, streams)) return true;
  // Poly, mono and mono4 each match the plain stream kind in both directions, but not one another.
  // Poly into mono passes only through the test above, when the source is a stream connector.
  if (a == kKindStream && In(b, {kKindPoly, kKindMono, kKindMono4})) return true;
  if (In(a, {kKindPoly, kKindMono, kKindMono4}) && b == kKindStream) return true;
  if (a == kKindStreamBoolean && In(b, {kKindPolyBoolean, kKindMonoBoolean})) return true;
  if (In(a, {kKindPolyBoolean, kKindMonoBoolean}) && b == kKindStreamBoolean) return true;
  if (In(a, {kKindPreset, kKindMidi, kKindPoly, kKindFloatArray, kKindStringArray, kKindIntArray,
             kKindGraph}) &&
      b == kKindString) {
    return true;
  }
  // An array may feed a single number, but a number may not feed an array.
  if (In(a, arrays) && In(b, {kKindFloat, kKindInt})) return true;
  if (a == kKindString && In(b, {kKindArea, kKindPen, kKindColour, kKindFont, kKindStringFormat,
                                 kKindGraph, kKindFloatArray, kKindIntArray, kKindStringArray})) {
    return true;
  }
  // Triggers go to and come from anything outside the stream and memory kinds, so a MIDI connector
  // can feed a trigger input while a memory one cannot.
  if (a == kKindTrigger && !In(b, streamOrMem)) return true;
  if (!In(a, streamOrMem) && b == kKindTrigger) return true;
  if (In(a, mems) && In(b, mems)) return true;
  if (a == kKindCode && b == kKindString) return true;
  if (a == kKindFloatArray && b == kKindGraph) return true;
  if (a == kKindGraph && b == kKindFloatArray) return true;
  // Pairs that no rule names are refused, so a new kind connects only to itself, templates and
  // triggers until it is added above.
  return false;
}

struct GridBox {
  int x = 0, y = 0, w = 0, h = 0;
  int Right() const { return x + w; }
  int Bottom() const { return y + h; }
};

GridBox BoxOf(const CInstHandle& h) {
  GridBox b;
  h.GetRect(&b.x, &b.y, &b.w, &b.h);
  return b;
}

// The children of the component's module below it within the distance that
// overlap it horizontally, nearest first (equal distance: left first).
std::vector<CInst*> FindInstsBelow(const CInstHandle& component, int maxDistance) {
  std::vector<CInst*> found;
  CInstCustom* parent = component.GetParent().AsModule();
  // A component outside any module has no neighbours to search and gives an empty list.
  if (parent == nullptr || parent->m_pContents == nullptr) return found;
  const GridBox r = BoxOf(component);
  std::vector<std::pair<GridBox, CInst*>> entries;
  for (int i = 0; i < parent->m_pContents->GetChildCount(); ++i) {
    CInst* c = parent->m_pContents->GetChild(i);
    if (c == nullptr || c == component.Inst()) continue;
    const GridBox b = BoxOf(CInstHandle(c));
    // Boxes whose sides merely touch still count as overlapping.
    if (b.Right() < r.x || b.x > r.Right()) continue;
    // The gap may be 0 but must stay under the limit: with a limit of 4, gaps of 0 to 3 are
    // accepted. Anything starting above the component's lower edge is not below it.
    if (b.y < r.Bottom() || b.y - r.Bottom() >= maxDistance) continue;
    entries.emplace_back(b, c);
  }
  std::stable_sort(entries.begin(), entries.end(), [](const auto& l, const auto& m) {
    return l.first.y != m.first.y ? l.first.y < m.first.y : l.first.x < m.first.x;
  });
  for (const auto& e : entries) found.push_back(e.second);
  return found;
}

}  // namespace

bool CSchematicModifier::CanConnect(CInstHandle source, int sourceIndex, CInstHandle target,
                                    int targetIndex) const {
  // Only an existing connector may feed an existing input, whatever keys are
  // held.
  if (source.IsEmpty() || !target.IsInputIndex(targetIndex)) return false;
  if (sourceIndex < 0 || sourceIndex >= source.GetConnectorCount()) return false;
  // Holding Shift and Control overrides all the rules that follow, the kinds as well as the
  // section checks, but not the existence checks above.
  if (KeyDown(VK_SHIFT) && KeyDown(VK_CONTROL)) return true;
  const short targetType = target.GetTypeNumber();
  const short sourceType = source.GetTypeNumber();
  bool checked = false;
  // Inputs of 521 to 525 take double connectors only. Once the source has proved to be one, the
  // comparison of kinds is skipped.
  if (targetType >= kDoubleToStream && targetType <= kDoubleLast) {
    if (!IsDoubleConnector(source, sourceIndex)) return false;
    checked = true;
  } else if (sourceType == kStreamToDouble ||
             (sourceType > kDoubleToStream && sourceType <= kDoubleLast) ||
             (sourceType == kDoubleToStream && source.IsInputIndex(sourceIndex))) {
    // The target is an ordinary input here, and a double connector may not feed it. A component of
    // type 520 is refused as a source whichever connector is given.
    return false;
  }
  if (!checked) {
    const int a = source.GetConnectorType(sourceIndex);
    const int b = target.GetInputType(targetIndex);
    if (!KindsMatch(a, b, source.IsStreamConnector(sourceIndex))) return false;
  }
  // The link must not join sections that cannot share one compile.
  if (source.PolyLinkMixesAnalyser(sourceIndex, target, targetIndex)) return false;
  if (source.MonoLinkReachesPolyToMono(sourceIndex, target, targetIndex)) return false;
  return true;
}

bool CSchematicModifier::CanLinkAt(int x1, int y1, int x2, int y2, bool allowDuplicate) const {
  const float zoom = GetZoom();
  CInstHandle first, second;
  if (!HitTest(x1, y1, &first)) return false;
  // The order of the points matters: the first must hit the source connector and the second the
  // target, which CanConnect then requires to be an input.
  const int k = first.HitTestConnector(x1, y1, zoom);
  if (k < 0 || !HitTest(x2, y2, &second)) return false;
  const int i = second.HitTestConnector(x2, y2, zoom);
  if (i < 0) return false;
  // FindInputLinkFrom gives a position among the input's links, negative when the two connectors
  // are not yet linked.
  if (!allowDuplicate && second.FindInputLinkFrom(i, first, k) >= 0) return false;
  return CanConnect(first, k, second, i);
}

std::vector<CLinkEnds> CSchematicModifier::FindAutoLinksLeft(CInstHandle component) const {
  std::vector<CLinkEnds> found;
  CInstCustom* parent = component.GetParent().AsModule();
  // Without a parent module or an input there is nothing a neighbour on the left could feed.
  if (parent == nullptr || component.GetInputCount() == 0) return found;
  std::vector<CInst*> candidates;
  kn::FindInstsLeft(parent->m_pContents, component.Inst(), candidates,
                    GetSettings()->m_nAutoLinkProximity);
  const float zoom = GetZoom();
  for (CInst* c : candidates) {
    const CInstHandle s(c);
    // Connectors are numbered with the inputs first, so the outputs run from the input count up to
    // the connector count.
    const int nIn = s.GetInputCount();
    for (int k = 0; k < component.GetInputCount(); ++k) {
      for (int j = nIn; j < s.GetConnectorCount(); ++j) {
        // Only connectors at exactly the same height are paired, so the components must be lined
        // up and not just close together.
        if (s.GetConnectorRect(j, zoom).Y != component.GetConnectorRect(k, zoom).Y) continue;
        if (component.FindInputLinkFrom(k, s, j) >= 0 || !CanConnect(s, j, component, k)) continue;
        found.push_back({s, component, j, k});
        // At most one link is proposed. The candidates' order comes first, then the component's
        // inputs, then the neighbour's outputs.
        return found;
      }
    }
  }
  return found;
}

std::vector<CLinkEnds> CSchematicModifier::FindAutoLinksBelow(CInstHandle component) const {
  std::vector<CLinkEnds> found;
  if (component.GetOutputCount() == 0) return found;
  const float zoom = GetZoom();
  const int nIn = component.GetInputCount();
  // Here the component is the source and its neighbours the targets, the reverse of
  // FindAutoLinksLeft. The nearest neighbour is tried first, and the first pair that fits ends the
  // search.
  for (CInst* c : FindInstsBelow(component, GetSettings()->m_nAutoLinkProximity)) {
    const CInstHandle s(c);
    for (int j = nIn; j < component.GetConnectorCount(); ++j) {
      for (int k = 0; k < s.GetInputCount(); ++k) {
        if (component.GetConnectorRect(j, zoom).Y != s.GetConnectorRect(k, zoom).Y) continue;
        if (s.FindInputLinkFrom(k, component, j) >= 0 || !CanConnect(component, j, s, k)) continue;
        found.push_back({component, s, j, k});
        return found;
      }
    }
  }
  return found;
}

// Each component adds at most two proposals, one from each search, and the left-hand ones of the
// whole list come first. A pair found by both searches is not filtered out.
std::vector<CLinkEnds> CSchematicModifier::AutoLinks(const std::vector<CInstHandle>& list) const {
  std::vector<CLinkEnds> found;
  for (const CInstHandle& h : list) {
    for (const CLinkEnds& e : FindAutoLinksLeft(h)) found.push_back(e);
  }
  for (const CInstHandle& h : list) {
    for (const CLinkEnds& e : FindAutoLinksBelow(h)) found.push_back(e);
  }
  return found;
}

std::vector<CLinkEnds> CSchematicModifier::LinkSelectedProposals() const {
  // Sorting a copy leaves the selection's own order as it was. The loops below rely on this order:
  // left to right, and top to bottom within a column.
  std::vector<CInstHandle> sorted = m_selection;
  std::stable_sort(sorted.begin(), sorted.end(), [](const CInstHandle& a, const CInstHandle& b) {
    const GridBox ra = BoxOf(a), rb = BoxOf(b);
    return ra.x != rb.x ? ra.x < rb.x : ra.y < rb.y;
  });
  std::vector<CLinkEnds> found;
  auto propose = [&found](const CInstHandle& from, const CInstHandle& to) {
    if (from.GetOutputCount() == 0 || to.GetInputCount() == 0) return;
    for (int k = 0; k < to.GetInputCount(); ++k) {
      // An input that is already linked, or promised to an earlier proposal, is passed over, so
      // several sources feeding one component spread over its free inputs.
      if (to.IsInputLinked(k)) continue;
      const bool taken = std::any_of(found.begin(), found.end(), [&](const CLinkEnds& e) {
        return e.end == to && e.endConnector == k;
      });
      if (taken) continue;
      // The source index is the input count, which is the first output. CanConnect is not asked
      // here, so a proposal says nothing about whether the kinds match.
      found.push_back({from, to, from.GetInputCount(), k});
      return;
    }
  };
  for (size_t i = 0; i < sorted.size(); ++i) {
    const GridBox ri = BoxOf(sorted[i]);
    // Stays 0 until the first component wholly to the right is found, then holds that component's
    // x. Only components starting at the same x are linked as well.
    int column = 0;
    for (size_t j = i + 1; j < sorted.size(); ++j) {
      const GridBox rj = BoxOf(sorted[j]);
      if (column > 0) {
        // The order by x means the first different x ends the column. A component at x 0 of width
        // 4, with others at 10, 10 and 20, is proposed to both at 10 and not to the one at 20.
        if (rj.x != column) break;
        if (i + 1 < sorted.size()) {
          const GridBox rn = BoxOf(sorted[i + 1]);
          // The next component shares this one's horizontal span and ends before the column, so
          // the rest of the column is left to it. With two components of width 4 stacked at x 0
          // and two at x 10, the upper left one is proposed only to the upper right one, the lower
          // left one to both.
          if (rn.x < ri.Right() && rn.Right() < rj.x) break;
        }
        propose(sorted[i], sorted[j]);
      } else if (ri.Right() < rj.x) {
        propose(sorted[i], sorted[j]);
        column = rj.x;
      }
    }
  }
  return found;
}
