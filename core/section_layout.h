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
// allocation pass inside a SectionLayoutScope, which gives the layout a new
// id; the pass notes every component it places (NoteLaidOut), and a
// component that another layout placed before marks that layout as moved.
// An allocation pass outside every scope (the engine's own section, the poly
// sections' voice blocks, a signal analyser's block) places components in
// no section's layout, which counts as moving them for the section that
// had them.
//
// A relink also reaches parts that joined the section after its compile (a
// link made since, a selector switched to another input): they hold no
// offsets, or those of another block. A relink therefore runs its compile
// pass inside a SectionAddressCheck, and the pass notes every component and
// every cell of its own that it addresses (NoteAddressed,
// NoteCellAddressed): whatever the layout's last full compile did not place
// fails the check, and the relink compiles in full instead. Since every
// full compile takes a new id, a part placed by an earlier compile of the
// same section, and left out since, fails it too.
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

  // The id of the last full compile's placements (a new one with every
  // scope).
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
// starts afresh (a new id, not moved). Scopes nest; the previous one comes
// back.
class SectionLayoutScope {
 public:
  explicit SectionLayoutScope(SectionLayout& layout);
  ~SectionLayoutScope();
  SectionLayoutScope(const SectionLayoutScope&) = delete;
  SectionLayoutScope& operator=(const SectionLayoutScope&) = delete;

 private:
  std::uint32_t m_previous;
};

// While it lives, compile passes check what they address against the
// placements of `layout`'s last full compile. Checks do not nest.
class SectionAddressCheck {
 public:
  explicit SectionAddressCheck(const SectionLayout& layout);
  ~SectionAddressCheck();
  SectionAddressCheck(const SectionAddressCheck&) = delete;
  SectionAddressCheck& operator=(const SectionAddressCheck&) = delete;

  // Whether everything addressed so far was placed by that compile.
  bool Holds() const;
};

// The layout allocation passes place components in now (0: none).
std::uint32_t CurrentSectionLayout();
// NoteLaidOut's slow half: the component changes layout.
void NoteLaidOutElsewhere(CInst& inst);
// How many times a component has changed layout, ever: while it has not
// moved, every component keeps the layout it had.
std::uint64_t LayoutPlacements();

namespace detail {
// CurrentSectionLayout's value (under the audio lock).
extern std::uint32_t g_currentSectionLayout;
// The layout id a SectionAddressCheck checks against (0: no check), and
// whether the check has met a part placed elsewhere (under the audio lock).
extern std::uint32_t g_checkedSectionLayout;
extern bool g_addressedElsewhere;
// NoteAddressed's slow half: a module holds no data of its own, and is
// never placed.
void NoteAddressedElsewhere(CInst& inst);
}  // namespace detail

// Called by an allocation pass for every component it gives offsets.
inline void NoteLaidOut(CInst& inst) {
  if (inst.m_nLayoutOwner != detail::g_currentSectionLayout) NoteLaidOutElsewhere(inst);
}

// The layout id that the check in force checks against (0: none).
inline std::uint32_t CheckedSectionLayout() { return detail::g_checkedSectionLayout; }

// Called by a compile pass for every component whose offsets its code
// addresses.
inline void NoteAddressed(CInst& inst) {
  if (detail::g_checkedSectionLayout != 0 && inst.m_nLayoutOwner != detail::g_checkedSectionLayout) {
    detail::NoteAddressedElsewhere(inst);
  }
}

// Called by a compile pass for a cell that a connector or component keeps
// apart from its components' own offsets (the sum of an input's links, a
// bus slot), with the layout that placed it: CurrentSectionLayout() when
// its allocation pass ran, 0 for a cell that no pass has placed.
inline void NoteCellAddressed(std::uint32_t layout) {
  if (detail::g_checkedSectionLayout != 0 && layout != detail::g_checkedSectionLayout) {
    detail::g_addressedElsewhere = true;
  }
}

}  // namespace kn
