#include "core/section_layout.h"

#include <algorithm>
#include <vector>

#include "core/audio_lock.h"

namespace kn {
namespace detail {
std::uint32_t g_currentSectionLayout = 0;
std::uint32_t g_checkedSectionLayout = 0;
bool g_addressedElsewhere = false;
}  // namespace detail

namespace {

// The layouts alive (under the audio lock). A component names its layout
// by id, so a layout that has gone is simply not found.
std::vector<SectionLayout*>& Layouts() {
  static std::vector<SectionLayout*> layouts;
  return layouts;
}

// Ids are never given twice (0 is no layout): one for each layout made and
// one for each scope.
std::uint32_t g_nextLayoutId = 1;

std::uint64_t g_layoutPlacements = 0;

}  // namespace

SectionLayout::SectionLayout() {
  AudioLock lock;
  m_id = g_nextLayoutId++;
  Layouts().push_back(this);
}

SectionLayout::~SectionLayout() {
  AudioLock lock;
  auto& layouts = Layouts();
  layouts.erase(std::remove(layouts.begin(), layouts.end(), this), layouts.end());
}

SectionLayoutScope::SectionLayoutScope(SectionLayout& layout) : m_previous(detail::g_currentSectionLayout) {
  // A new id: what the layout placed before and this compile does not
  // place again belongs to no layout alive.
  layout.m_id = g_nextLayoutId++;
  layout.m_bMoved = false;
  detail::g_currentSectionLayout = layout.m_id;
}

SectionLayoutScope::~SectionLayoutScope() { detail::g_currentSectionLayout = m_previous; }

std::uint32_t CurrentSectionLayout() { return detail::g_currentSectionLayout; }

SectionAddressCheck::SectionAddressCheck(const SectionLayout& layout) {
  detail::g_checkedSectionLayout = layout.Id();
  detail::g_addressedElsewhere = false;
}

SectionAddressCheck::~SectionAddressCheck() {
  detail::g_checkedSectionLayout = 0;
  detail::g_addressedElsewhere = false;
}

bool SectionAddressCheck::Holds() const { return !detail::g_addressedElsewhere; }

std::uint64_t LayoutPlacements() { return g_layoutPlacements; }

void detail::NoteAddressedElsewhere(CInst& inst) {
  if (!inst.IsModule()) g_addressedElsewhere = true;
}

void NoteLaidOutElsewhere(CInst& inst) {
  const std::uint32_t previous = inst.m_nLayoutOwner;
  inst.m_nLayoutOwner = detail::g_currentSectionLayout;
  ++g_layoutPlacements;
  if (previous == 0) return;
  for (SectionLayout* layout : Layouts()) {
    if (layout->m_id == previous) layout->m_bMoved = true;
  }
}

}  // namespace kn
