// Test primitives over the stream bases, and a fixture that runs them
// through the offline runner.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <vector>

#include "asm/code.h"
#include "core/conn_kinds.h"
#include "core/connectors.h"
#include "devices/offline_runner.h"
#include "platform/msgbox.h"
#include "stream/dyn_base2.h"

// A primitive whose template is given at construction, with the base's
// InitVoiceData.
class PlainTextPrim : public CInstDynBase2 {
 public:
  PlainTextPrim(CSynth* synth, CInstCustom* parent, CSymbol* symbol, BYTE x, BYTE y, const char* text)
      : CInstDynBase2(synth, parent, symbol, x, y) {
    m_sCode = text;
    Recompile();
  }
};

// The same, recording the lanes of its init passes.
class TextPrim : public PlainTextPrim {
 public:
  using PlainTextPrim::PlainTextPrim;
  void InitVoiceData(int id, CSoundProcess*, int lane, int) override { m_initLanes.push_back({id, lane}); }

  CVar* Var(const char* name) const { return m_pCode ? m_pCode->FindVar(name) : nullptr; }

  std::vector<std::pair<int, int>> m_initLanes;  // (id, lane) of each init pass
};

// Templates of the tests.
namespace texts {
// out0 = the previous sample's in0 + 1 (lane 0).
inline constexpr const char* kAddOne = "float one=1.0;\nfld in0[0];\nfld one[0];\nfadd;\nfstp out0[0];\n";
// out0 = in0, all four lanes.
inline constexpr const char* kCopy = "movaps xmm0,in0;\nmovaps out0,xmm0;\n";
// out0 = the sample frame's counter (ecx), as an int in lane 0.
inline constexpr const char* kCounter = "mov eax,ecx;\nmov out0[0],eax;\n";
}  // namespace texts

// A constant in all four lanes: "float c=<value>;" copied to out0.
inline CString ConstText(float value) {
  return FormatString("float c=%g;\nmovaps xmm0,c;\nmovaps out0,xmm0;\n", static_cast<double>(value));
}

// Room in the section for the code of a chain of thousands of sections.
inline kn::SectionDriverConfig LargeCodeConfig() {
  kn::SectionDriverConfig config;
  config.codeLimit = 400000;
  config.codeBufferSize = 410000;
  return config;
}

class StreamFixture : public ::testing::Test {
 protected:
  explicit StreamFixture(int channels = 1, const kn::SectionDriverConfig& config = kn::SectionDriverConfig())
      : m_runner(channels, config) {
    m_oneInOneOut = m_runner.MakeSymbol({kKindStream}, {kKindStream});
    m_source = m_runner.MakeSymbol({}, {kKindStream});
  }

  TextPrim* Prim(const char* text, CSymbol* symbol = nullptr) {
    return m_runner.Add<TextPrim>(symbol ? symbol : m_oneInOneOut, text);
  }
  TextPrim* Source(const CString& text) { return m_runner.Add<TextPrim>(m_source, text.GetString()); }

  static std::int32_t Bits(float f) {
    std::int32_t i;
    std::memcpy(&i, &f, 4);
    return i;
  }

  kn::ScriptedMessageBoxes m_boxes;
  kn::OfflineRunner m_runner;
  CSymbol* m_oneInOneOut;
  CSymbol* m_source;
};
