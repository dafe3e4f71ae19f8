// Which section's data block each stream component's offsets belong to.
//
// A component's offsets are handed out by the allocation pass of a section's
// full compile, inside that section's block. A component that several
// sections reach (a source feeding two outputs, the engine's Mono to Float
// and Mono to Graph components, which every section compiles) holds the
// offsets of whichever section laid it out last. A section that re-emits
// its code into its own block with the offsets the components hold (a
// relink) may do so only while no other section's compile has laid out
// one of its components since its own compile: the code would otherwise
// address another block's layout in its own, possibly smaller, block.
//
// Each section driver owns a SectionLayout. Its full compile runs the
// allocation pass inside a SectionLayoutScope; the pass notes every
// component it places (NoteLaidOut), and a component that another layout
// placed before marks that layout as moved. An allocation pass outside
// every scope (the engine's own section, the poly sections' voice blocks, a
// signal analyser's block) places components in no section's layout, which
// counts as moving them for the section that had them.
//
// Threads: layouts are made, scoped and ended, and allocation passes run,
// under the audio lock (on the thread of a compile); every field here is
// written and read under it.
#pragma once

#include <cstdint>

#include "core/inst.h"

namespace kn {

class SectionLayout {
 public:
  SectionLayout();
  ~SectionLayout();
  SectionLayout(const SectionLayout&) = delete;
  SectionLayout& operator=(const SectionLayout&) = delete;

  std::uint32_t Id() const { return m_id; }
  // Whether another layout has placed a component that this one placed
  // since this one's last scope began.
  bool Moved() const { return m_bMoved; }

 private:
  friend class SectionLayoutScope;
  friend void NoteLaidOutElsewhere(CInst& inst);
  std::uint32_t m_id = 0;
  bool m_bMoved = false;
};

// While it lives, allocation passes place components in `layout`, which
// starts afresh (not moved). Scopes nest; the previous one comes back.
class SectionLayoutScope {
 public:
  explicit SectionLayoutScope(SectionLayout& layout);
  ~SectionLayoutScope();
  SectionLayoutScope(const SectionLayoutScope&) = delete;
  SectionLayoutScope& operator=(const SectionLayoutScope&) = delete;

 private:
  std::uint32_t m_previous;
};

// The layout allocation passes place components in now (0: none).
std::uint32_t CurrentSectionLayout();
// NoteLaidOut's slow half: the component changes layout.
void NoteLaidOutElsewhere(CInst& inst);

namespace detail {
// CurrentSectionLayout's value (under the audio lock).
extern std::uint32_t g_currentSectionLayout;
}  // namespace detail

// Called by an allocation pass for every component it gives offsets.
inline void NoteLaidOut(CInst& inst) {
  if (inst.m_nLayoutOwner != detail::g_currentSectionLayout) NoteLaidOutElsewhere(inst);
}

}  // namespace kn
