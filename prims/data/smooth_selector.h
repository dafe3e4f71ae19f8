// The Smooth Selector (444): a selector for audio-rate streams that switches
// without recompiling the section. It compiles every data input into stage
// code of its own, one routine per input (the input's upstream code, then a
// copy of its value into the selector's slot, then ret), and the section
// calls that code through a trampoline, `mov eax,target; call eax; ret`,
// whose target an index change re-aims at the selected routine. For
// event-rate kinds it behaves like the selector, without repaint requests.
//
// The trampolines live in a process-wide set of code pages that is never
// freed: a section compiled earlier may still call one, so a destroyed
// selector leaves its trampolines aimed at a bare ret.
//
// Fields: as the selector's (selector.h). The stage code, the entry tables
// and the trampoline targets are read by the audio thread at every frame
// (through the trampolines) and change only under the audio lock (the
// compile holds it; re-aiming and destruction take it); a target is one
// aligned 32-bit store.
#pragma once

#include <array>
#include <memory>
#include <vector>

#include "prims/data/selector.h"

namespace kn {
class CodeBuffer;
}

namespace kn::data {

class CInstNSelInSmooth final : public CInstSelectBase {
 public:
  // The routines of one stage may take at most this many bytes; a larger
  // build is refused and the stage runs a bare ret.
  static constexpr int kStageCodeLimit = 200000;

  CInstNSelInSmooth(CSynth* synth, CInstContainer* parent, CSymbol* symbol, BYTE x, BYTE y);
  ~CInstNSelInSmooth() override;

  int SelectIndex(int id) override;
  bool IsStreamKindHere(int kind) const override;

  CString R2L_GetString(int id, int k, CInstReference* ref) override;
  void L2R_TriggerId(int id, int k) override;
  void L2R_ReLink(int id, int k) override;
  void L2R_BusTriggerId(CString bus, int id, int k) override;
  void L2R_GetCompileInsts(int id, CObArray* list, int k) override;
  void R2L_Compile(int id, CCode* code, int stage, CString* buffer, int* position, int k) override;
  void R2L_InitSound(int id, CPolySection* section, int k) override;
  CInstInput* GetOrAddInput(int k) override;
  void InLinksChanged(int k) override;

  // Builds stage `stage` (1 to 3) of every data input but the spare into
  // `buffer`, recording where each routine starts; answers the length (1
  // when nothing was written: the buffer holds a single ret). `code` is the
  // compile request's code argument, which the inputs' compiles receive.
  int BuildStageCode(int stage, CCode* code, CString* buffer);
  // Builds stage 1 and installs it (refused beyond kStageCodeLimit).
  void RebuildCode(CCode* code);
  // Holding the audio lock: replaces the stage's code with the built bytes
  // and aims its trampoline at the routine of the current index.
  void InstallStageCode(int stage, const CString& built);
  CString DescribeStageFlags() const;
  CString DescribeEntryTables() const;

  // The 32-bit address of a stage's trampoline (stage 1 to 3), as the
  // section's code calls it.
  std::uint32_t TrampolineAddress(int stage) const;
  // The address a stage's trampoline jumps to now.
  std::uint32_t TrampolineTarget(int stage) const;
  // The 32-bit address of a stage's code.
  std::uint32_t StageCodeAddress(int stage) const;

  std::array<int, 3> m_nStageCodeSize = {-1, -1, -1};
  std::array<std::vector<int>, 3> m_stageEntries;

 // One trampoline in the shared code pages.
  struct Slot;

 private:
  // Aims the stage's trampoline at its routine for the index, else at the
  // stage's code itself.
  void AimTrampoline(int stage, int index);

  std::array<Slot*, 3> m_pTrampoline = {};
  std::array<std::unique_ptr<kn::CodeBuffer>, 3> m_pStageCode;
  bool m_bTooLargeLogged = false;
};

}  // namespace kn::data
