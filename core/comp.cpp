#include "core/comp.h"

#include <algorithm>
#include <vector>

#include "core/connectors.h"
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

void CComp::CompileInputsStage(int passId, const CObArray& inputs, BYTE* data, int stage, CString* buffer,
                               int* position) {
  for (CObject* o : inputs) {
    static_cast<CInstInput*>(o)->R2L_Compile(passId, kn::SectionDataArg(data), stage, buffer, position, 0);
  }
}

kn::SectionRoutine CComp::CompileInit(int passId, const CObArray& inputs, BYTE* data) {
  return kn::BuildRoutine(
      [&](CString* buffer, int* position) { CompileInputsStage(passId, inputs, data, 0, buffer, position); });
}

bool CComp::CompileAll(int passId, const CObArray& inputs, kn::CodeBuffer* initBuffer, kn::CodeBuffer* codeBuffer,
                       CSoundProcess* process) {
  kn::MakeReturnAtOnce(*codeBuffer);
  kn::MakeReturnAtOnce(*initBuffer);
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
