/*
 * Turns the inputs of a run-once section into machine code in two buffers, one for the
 * initialisation and one for the main routine. The inputs emit their stages into two section
 * routines, which are then installed together, and messages gathered on the way are shown last.
 */
#include "core/comp.h"

#include <vector>

#include "core/connectors.h"
#include "core/section_code.h"
#include "core/sound_process.h"
#include "platform/code_buffer.h"
#include "platform/msgbox.h"

namespace {

constexpr kn::SectionMessages kRunOnceMessages = {
    "CComp::CompileAll> error: code>40000",
    "CInstDirectSoundOut::CompileInit> error: codeInit>40000",
    "CComp::CompileAll> error: the stream code does not assemble:",
};

}  // namespace

bool CComp::CompileAll(int passId, const CObArray& inputs, kn::CodeBuffer* initBuffer, kn::CodeBuffer* codeBuffer,
                       CSoundProcess* process) {
  kn::MakeReturnAtOnce(*codeBuffer);
  kn::MakeReturnAtOnce(*initBuffer);
  // Without a process the inputs are compiled against a null data block.
  BYTE* data = process ? process->m_pData : nullptr;
  kn::SectionRoutine main, init;
  kn::BuildSectionRoutines(main, init, [&](const kn::StageOutputs& out) {
    for (CObject* o : inputs) {
      static_cast<CInstInput*>(o)->R2L_CompileStages(passId, kn::SectionDataArg(data), out, 0);
    }
  });
  std::vector<CString> messages;
  const bool installed =
      kn::InstallSection(*codeBuffer, *initBuffer, main, init, kCodeLimit, kRunOnceMessages, messages);
  for (const CString& m : messages) AfxMessageBox(m);
  return installed;
}
