// End to end: a design whose sound comes from code components (a Code
// oscillator into an Assembler gain) is written with the program's own
// writers, appended to a copy of the real program, and played on the
// default sound output, which writes a WAV file.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "app/self_extractor.h"
#include "catalogue/catalogue_build.h"
#include "components/component_classes.h"
#include "core/synth.h"
#include "lang/code_component.h"
#include "modules/inst_custom.h"
#include "platform/archive.h"
#include "platform/file.h"
#include "app/design_header.h"
#include "tests/support/program_run.h"

namespace {

constexpr short kCode = 154;
constexpr short kAssembler = 22;
constexpr short kMonoOut = 76;

// A 441 Hz sine at half scale: the phase moves 0.01 a frame at 44,100 Hz.
constexpr const char* kOscillator =
    "streamout y;\n"
    "float ph;\n"
    "ph = ph + 0.01;\n"
    "ph = ph - int(ph);  // back into -0.5 .. 0.5\n"
    "y = sin1(ph) * 0.5;\n";
constexpr const char* kGain = "streamin x;\nstreamout y;\nfloat g=0.5;\nmovaps xmm0,x;\nmulps xmm0,g;\nmovaps y,xmm0;\n";

// Writes the design into a copy of the program at `path`.
bool WriteProgram(const std::string& path) {
  BuildCatalogue();
  kn::RegisterComponentClasses();
  CMemFile entry(100000);
  {
    CSynth synth;
    auto* root = new CInstCustom(&synth, kn::AsModule(synth.m_pRootModule), nullptr, 10, 10);
    synth.m_pRootModule->m_pContents->AddChild(root);
    auto add = [&](short type, int x, int y) {
      CInst* inst = root->CreateInst(&synth, root, type, x, y);
      if (inst) root->m_pContents->AddChild(inst);
      return inst;
    };
    auto* oscillator = dynamic_cast<CInstCodeEdit*>(add(kCode, 4, 4));
    auto* gain = dynamic_cast<CInstCodeEdit*>(add(kAssembler, 40, 4));
    CInst* left = add(kMonoOut, 80, 4);
    CInst* right = add(kMonoOut, 80, 14);
    if (!oscillator || !gain || !left || !right) return false;
    oscillator->SetText(kOscillator);
    gain->SetText(kGain);
    if (!oscillator->GetCompileError().IsEmpty() || !gain->GetCompileError().IsEmpty()) return false;
    root->CreateLink(oscillator, gain, 1, 0);
    root->CreateLink(gain, left, 1, 0);
    root->CreateLink(gain, right, 1, 0);

    kn::DesignHeader header;
    CArchive ar(&entry, CArchive::store, 4096);
    header.Write(ar);
    synth.m_bitmapStore.Save(ar);
    root->SaveBin(ar);
    ar.Close();
  }
  entry.SeekToBegin();
  CSelfExtractor extractor;
  return extractor.AddEntry(&entry, "design.kqe") && extractor.Create(KN_RUNTIME_PROGRAM, path.c_str()) == 1002 &&
         chmod(path.c_str(), 0755) == 0;
}

TEST(CodeProgram, TheRealProgramPlaysADesignMadeOfCodeComponents) {
  const std::string stem = (std::filesystem::temp_directory_path() / ("kn_code_" + std::to_string(getpid()))).string();
  const std::string program = stem + ".bin";
  ASSERT_TRUE(WriteProgram(program));
  const kn::test::PlayedSound played = kn::test::PlayHalfASecond(program, stem);
  std::filesystem::remove(program);
  ASSERT_TRUE(played.started);
  EXPECT_EQ(played.exitCode, 0);
  const std::vector<std::int16_t>& samples = played.samples;

  // Past the silence before the first block: a steady 441 Hz tone on both
  // channels at a quarter of full scale.
  const std::size_t first = kn::test::FirstSoundFrame(samples) + 441;
  const std::size_t frames = 11025;  // a quarter of a second
  ASSERT_GT(samples.size(), 2 * (first + frames)) << "too little sound was played";
  const kn::test::Tone tone = kn::test::MeasureTone(samples, first, frames);
  EXPECT_TRUE(tone.sameOnBothChannels);
  RecordProperty("hz", std::to_string(tone.hz));
  RecordProperty("peak", tone.peak);
  EXPECT_NEAR(tone.hz, 441.0, 8.0);
  EXPECT_NEAR(tone.peak, 32767 / 4, 32767 / 40);
}

}  // namespace
