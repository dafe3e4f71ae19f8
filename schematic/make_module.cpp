// CSchematicModifier::MakeModule: a new module made of copies of a group of
// components, wired through module pins to what the group was linked to.
#include <algorithm>
#include <cmath>

#include "core/component_registry.h"
#include "core/inst.h"
#include "core/symbol.h"
#include "editing/selection_links.h"
#include "modules/inst_custom.h"
#include "modules/module_io.h"
#include "canvas/drawing_helpers.h"
#include "schematic/schematic_modifier.h"
#include "schematic/toolbox_item.h"

namespace {

constexpr short kModuleType = 1;

// Pins stand in columns: inputs 32 grid units left of the group (at least at
// x = 1), outputs 16 right of it (at most at x = 100), 4 grid units apart
// from y = 4.
class PinColumns {
 public:
  PinColumns(const RectF& group, float zoom)
      : m_fZoom(zoom),
        m_fInX(std::max(zoom, group.X - 32 * zoom)),
        m_fOutX(std::min(100 * zoom, group.GetRight() + 16 * zoom)) {}

  // The next pin of the side, made in the module; null when none was made.
  CInst* Next(CInstCustom* module, bool input) {
    int& count = input ? m_nInputs : m_nOutputs;
    const float y = std::trunc(4 * m_fZoom) + 4 * count * m_fZoom;
    const float x = input ? m_fInX : m_fOutX;
    CInst* pin = module->CreateInstAt(static_cast<int>(x), static_cast<int>(y),
                                      input ? CInstAllIn::kGenericType : CInstAllOut::kGenericType,
                                      m_fZoom);
    if (pin) ++count;
    return pin;
  }
  int Inputs() const { return m_nInputs; }
  int Outputs() const { return m_nOutputs; }

 private:
  float m_fZoom;
  float m_fInX;
  float m_fOutX;
  int m_nInputs = 0;
  int m_nOutputs = 0;
};

}  // namespace

CInstHandle CSchematicModifier::MakeModule(std::vector<CInstHandle> list) {
  if (list.empty() || list.front().IsEmpty()) return CInstHandle();
  const CInstHandle parent = list.front().GetParent();
  CInstCustom* p = parent.AsModule();
  if (p == nullptr) return CInstHandle();
  // A module or pin that does not fit is said once for the whole edit.
  const kn::OutOfRoomNotice notice;
  // The group's rectangle and the new module's place at the module's own
  // zoom (its copies in synchronised modules use theirs).
  const float z = p->GetZoom();
  RectF group;
  for (size_t i = 0; i < list.size(); ++i) {
    const RectF r = list[i].GetPixelRect(z);
    group = i == 0 ? r : kn::UnionRect(group, r);
  }
  const float cx = group.X + group.Width / 2;
  const float cy = group.Y + group.Height / 2;
  kn::ToolboxItem item;
  item.m_pSymbol = GetSymbolByType(kModuleType);
  CInst* made = CreateFromToolboxItem(parent, static_cast<int>(cx - 4 * z),
                                      static_cast<int>(cy - 1.5f * z), item)
                    .Inst();
  if (made == nullptr || !made->IsModule()) return CInstHandle();
  auto* m = static_cast<CInstCustom*>(made);
  const CInstHandle module(m);

  // The copies keep the places of their components in the list; links
  // that need a copy that could not be made are not made.
  std::vector<CInstHandle> copies;
  copies.reserve(list.size());
  for (const CInstHandle& h : list) copies.push_back(h.CloneInto(module));
  kn::RecreateLinks(list, copies);

  PinColumns pins(group, z);
  auto copyOf = [&](const CInstHandle& h) {
    const int i = kn::IndexOfComponent(h, list);
    return i < 0 ? CInstHandle() : copies[static_cast<size_t>(i)];
  };
  for (const CLinkHandle& link : kn::CollectBoundaryLinks(list)) {
    const CLinkEnds ends = link.GetEnds();
    if (kn::IndexOfComponent(ends.start, list) < 0) {
      // From outside: through a new module input.
      const int index = pins.Inputs();
      const CInstHandle pin(pins.Next(m, true));
      if (pin.IsEmpty()) continue;
      const CInstHandle inner = copyOf(ends.end);
      if (!inner.IsEmpty()) pin.CreateLink(pin.GetInputCount(), inner, ends.endConnector, true, -1, -1);
      ends.start.CreateLink(ends.startConnector, module, index, true, -1, -1);
    } else {
      // To outside: through a new module output.
      const int index = pins.Outputs();
      const CInstHandle pin(pins.Next(m, false));
      if (pin.IsEmpty()) continue;
      const CInstHandle inner = copyOf(ends.start);
      if (!inner.IsEmpty()) inner.CreateLink(ends.startConnector, pin, 0, true, -1, -1);
      module.CreateLink(module.GetInputCount() + index, ends.end, ends.endConnector, true, -1, -1);
    }
  }
  m->Resize(static_cast<float>(m->GetBodyWidth() + 2), 0.0f);
  return module;
}
