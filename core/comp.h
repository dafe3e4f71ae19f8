// CComp: compiles a run-once section whose stream inputs are given as an
// array of input connectors (the Run Once component).
#pragma once

#include "platform/collections.h"

class CSoundProcess;

namespace kn {
class CodeBuffer;
}  // namespace kn

class CComp {
 public:
  // Most bytes of each routine of a run-once section.
  static constexpr int kCodeLimit = 40000;

  // Makes both buffers return at once, builds the main routine (stages 1 to
  // 3 of every input, in order) and the init routine (stage 0) in one walk
  // of the inputs (kn::BuildSectionRoutines), and installs both when both
  // assembled and fit the limit; otherwise both buffers keep a bare return
  // and a message box says why. The caller holds the audio lock. `inputs`
  // holds CInstInput*. Answers whether both were installed.
  static bool CompileAll(int passId, const CObArray& inputs, kn::CodeBuffer* initBuffer,
                         kn::CodeBuffer* codeBuffer, CSoundProcess* process);
};
