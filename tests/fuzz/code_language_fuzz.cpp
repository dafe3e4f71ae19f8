// Fuzz target of the DSP code language: the input is a program (its first
// byte chooses the index conversion, SSE2 or x87), up to kMostInput bytes,
// past every limit a text meets (expressions nested 200 deep, 255 inputs,
// 255 wave-table references, the code a section holds); the keywords are in
// tests/fuzz/dicts/code_language.dict. The compiler's promises:
// a text either translates or is refused with a report; a translation never
// names a register outside xmm0 to xmm7 (not even when a statement runs out
// of registers); and what a code component compiles
// from it runs. Every translated text is handed to a code component in a
// running section: a refused text leaves the code that ran before, a text
// that compiles runs some frames of its section.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>

#include "core/conn_kinds.h"
#include "core/connectors.h"
#include "core/link.h"
#include "core/synth.h"
#include "devices/offline_runner.h"
#include "lang/code_component.h"
#include "lang/code_language.h"
#include "platform/msgbox.h"

namespace {

// Loops of more than this many passes a frame are not run (the language
// allows up to 2^31).
constexpr int kMostLoopPasses = 64;
constexpr size_t kMostInput = 1 << 20;

// Every "xmm" of a translation is a register the compiler named, unless the
// source has one (inside a name, where the skipper may have let it in).
bool NamesOnlyTheEightRegisters(const CString& source, const CString& text) {
  if (source.Find("xmm") >= 0) return true;
  for (const char* p = std::strstr(text.GetString(), "xmm"); p; p = std::strstr(p + 3, "xmm")) {
    if (p[3] < '0' || p[3] > '7' || (p[4] >= '0' && p[4] <= '9')) return false;
  }
  return true;
}

// The loop headers' counts ("mov eax,N;" after "push eax;") are small.
bool LoopsAreShort(const CString& text) {
  for (const char* p = std::strstr(text.GetString(), "push eax;\r\nmov eax,"); p;
       p = std::strstr(p + 1, "push eax;\r\nmov eax,")) {
    if (std::atoll(p + std::strlen("push eax;\r\nmov eax,")) > kMostLoopPasses) return false;
  }
  return true;
}

struct Bench {
  Bench() : runner(1) {
    CSymbol* symbol = runner.MakeSymbol({}, {kKindString});
    code = runner.Add<CInstCodeEdit>(symbol);
    code->m_nMode = CInstCodeEdit::kModeCode;
    code->SetText("streamout y; y = 1;");
    runner.LinkToChannel(code, 1, 0);
  }
  kn::ScriptedMessageBoxes boxes;
  kn::OfflineRunner runner;
  CInstCodeEdit* code;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 1 || size > kMostInput) return 0;
  const bool sse2 = (data[0] & 1) != 0;
  const CString text(reinterpret_cast<const char*>(data + 1), static_cast<int>(size - 1));
  const kn::CodeTranslation translation = TranslateCodeText(text, sse2);
  if (!NamesOnlyTheEightRegisters(text, translation.text)) std::abort();
  if (translation.ok() != translation.Message().IsEmpty()) std::abort();
  if (!translation.ok() || !LoopsAreShort(translation.text)) return 0;

  // A fresh engine each time: components live in the low arena, which the
  // leak checker does not scan, so nothing may outlive the input.
  Bench bench;
  CInstCodeEdit* code = bench.code;
  const CCode* before = code->GetCode();
  const BYTE saved = g_bHasSSE2;
  g_bHasSSE2 = sse2 ? 1 : 0;
  code->SetText(text);
  g_bHasSSE2 = saved;
  if (!code->GetCompileError().IsEmpty()) {
    if (code->GetCode() != before) std::abort();  // refused code is never installed
    return 0;
  }
  if (bench.runner.Compile()) bench.runner.Run(8, 4);
  return 0;
}
