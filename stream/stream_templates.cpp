/*
 * Appends assembler fragments to a text under construction; the caller declares the variables and
 * the "end" label that they name.
 */
#include "stream/stream_templates.h"

namespace kn {

// The lane briefly holds the rounded integer, and eax is overwritten. The mask also wraps
// negatives: -1 AND 65535 is 65535.
void AppendLaneLookup(CString& text, const char* cell, int lane, const char* table, int mask) {
  text += FormatString(
      "fld %s[%d];\r\nfistp %s[%d];\r\nmov eax,%s[%d];\r\nand eax,%d;\r\nshl eax,2;\r\nadd eax,%s;\r\n"
      "fld [eax];\r\nfstp %s[%d];\r\n",
      cell, lane, cell, lane, cell, lane, mask, table, cell, lane);
}

void AppendLookup(CString& text, const char* cell, const char* table, int mask) {
  for (int lane = 0; lane < 4; ++lane) AppendLaneLookup(text, cell, lane, table, mask);
}

// Predicate 5 is "not less than": 1.25 becomes 0.25, but 2.5 only 1.5.
void AppendWrapOnce(CString& text, int value, int scratch) {
  text += FormatString("movaps xmm%d,xmm%d;\r\ncmpps xmm%d,one,5;\r\nandps xmm%d,one;\r\nsubps xmm%d,xmm%d;\r\n", scratch,
                       value, scratch, scratch, value, scratch);
}

void AppendSyncPhase(CString& text, const char* sync) {
  text += FormatString(
      "movaps xmm0,%s;\r\nmovaps xmm2,prev;\r\nmovaps prev,xmm0;\r\nandnps xmm2,xmm0;\r\n"
      "movaps xmm1,var;\r\nandnps xmm2,xmm1;\r\nmovaps xmm1,xmm2;\r\n",
      sync);
}

void AppendEveryFourthFrame(CString& text) { text += "mov eax,ecx;\r\nand eax,3;\r\ncmp eax,0;\r\njnz end;\r\n"; }

}  // namespace kn
