// Code components built through the factory in an offline runner's top
// module, with stream sources (TextPrim) whose samples the tests know.
#pragma once

#include <gtest/gtest.h>

#include <vector>

#include "catalogue/catalogue_build.h"
#include "core/connectors.h"
#include "core/synth.h"
#include "devices/offline_runner.h"
#include "lang/code_component.h"
#include "modules/inst_custom.h"
#include "platform/msgbox.h"
#include "tests/stream/stream_fixture.h"
#include "tests/support/test_classes.h"

namespace kn::test {

// Frame n of the ramp source: start + (n + 1) x step, summed in single
// precision as the code sums it, in every lane.
inline CString RampText(float start, float step) {
  return FormatString("float v=%.9g;\nfloat d=%.9g;\nmovaps xmm0,v;\naddps xmm0,d;\nmovaps v,xmm0;\nmovaps out0,xmm0;\n",
                      static_cast<double>(start), static_cast<double>(step));
}
inline std::vector<float> Ramp(float start, float step, int frames) {
  std::vector<float> values;
  float v = start;
  for (int n = 0; n < frames; ++n) values.push_back(v += step);
  return values;
}

class CodeFixture : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { BuildCatalogue(); }

  CodeFixture() {
    m_classes.Register(22, &CreateCodeComponent<CInstCodeEdit::kModeAssembler>);
    m_classes.Register(69, &CreateCodeComponent<CInstCodeEdit::kModeCodeGEdit>);
    m_classes.Register(154, &CreateCodeComponent<CInstCodeEdit::kModeCode>);
    m_classes.Register(155, &CreateCodeComponent<CInstCodeEdit::kModeEvents>);
    m_source = m_runner.MakeSymbol({}, {kKindStream});
  }

  // A code component of catalogue type 22, 69, 154 or 155 with the text.
  CInstCodeEdit* Make(short type, const char* text = nullptr) {
    CInst* inst = m_runner.Root()->CreateInst(&m_runner.Synth(), m_runner.Root(), type, 10, 5);
    auto* code = dynamic_cast<CInstCodeEdit*>(inst);
    EXPECT_NE(code, nullptr) << type;
    if (code == nullptr) return nullptr;
    m_runner.Adopt(code);
    if (text) code->SetText(text);
    return code;
  }
  TextPrim* Source(const CString& text) { return m_runner.Add<TextPrim>(m_source, text.GetString()); }

  // Output `output` of `inst` on channel 0, compiled and run for `frames`.
  const std::vector<float>& Render(CInst* inst, int frames, int output = 1) {
    m_runner.LinkToChannel(inst, output, 0);
    EXPECT_TRUE(m_runner.Compile());
    m_runner.Run(frames, 64);
    return m_runner.Channel(0);
  }

  TestClasses m_classes;
  ScriptedMessageBoxes m_boxes;
  OfflineRunner m_runner{1};
  CSymbol* m_source;
};

}  // namespace kn::test
