// The file a component's path text names. Inside an engine the path
// resolves against the engine's base folder (CSynth::GetBaseFolder): a
// relative path is made absolute against it, and a bare file name is put
// into it; a component without an engine uses the path as written (quotes
// removed, separators made "/").
#pragma once

#include "core/inst.h"
#include "core/synth.h"
#include "platform/parse_path.h"

namespace kn {

inline CString ComponentFilePath(CInst* inst, const CString& text) {
  if (CSynth* synth = inst->GetSynth()) return ResolvePath(text, synth->GetBaseFolder());
  return CParsePath(text).GetFullPath();
}

}  // namespace kn
