// A relink writes exactly the bytes of the full compile it follows, in both
// routines, and those are the bytes of a walk per stage (the one walk that
// writes all four stages changes nothing), over designs that reach the
// different ways components add code: a long chain of shared templates, a
// fan of stream maths summed at a multi-link input, init-stage code, the
// older base that assembles its stage texts per compile, a loop that
// compiles its input by stages, and a voice section summed into the mono
// one. A walk keeps what it found behind each input for the next one, and
// along a long chain a record of the chain and its code; after every kind
// of edit the next relink still writes a walk per stage's bytes.
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "asm/code.h"
#include "core/audio_lock.h"
#include "core/connectors.h"
#include "core/link.h"
#include "core/section_code.h"
#include "core/symbol.h"
#include "core/synth.h"
#include "platform/code_buffer.h"
#include "platform/thread_sanitizer.h"
#include "stream/dyn_base.h"
#include "stream/stream_maths.h"
#include "stream/stream_taps.h"
#include "tests/stream/stream_fixture.h"
#include "tests/stream/poly_fixture.h"

namespace {

class OldCopy : public CInstDynBase {
 public:
  OldCopy(CSynth* synth, CInstCustom* parent, CSymbol* symbol, BYTE x, BYTE y)
      : CInstDynBase(synth, parent, symbol, x, y) {
    m_sStage1 = "movaps xmm0,in0;\nmovaps out0,xmm0;\n";
    m_sStage3 = "movaps xmm1,out0;\naddps xmm1,xmm1;\nmovaps out0,xmm1;\n";
  }
};

constexpr const char* kStep = "float step=0.5;\nmovaps xmm0,in0;\naddps xmm0,step;\nmovaps out0,xmm0;\n";
constexpr const char* kWithInit =
    "float c=3.0;\nfloat w=0.0;\nstage 0;\nmovaps xmm0,c;\nmovaps w,xmm0;\n"
    "stage 1;\nmovaps xmm0,w;\nmovaps out0,xmm0;\nstage 2;\nmovaps xmm1,out0;\nmovaps w,xmm1;\n";

struct Routines {
  std::vector<BYTE> main;
  std::vector<BYTE> init;
  bool operator==(const Routines&) const = default;
};

Routines Installed(kn::OfflineRunner& runner) {
  kn::SectionDriver& driver = runner.Driver();
  const BYTE* main = driver.MainBuffer().Data();
  const BYTE* init = driver.InitBuffer().Data();
  return {std::vector<BYTE>(main, main + driver.GetCodeLength()),
          std::vector<BYTE>(init, init + driver.GetInitCodeLength())};
}

std::vector<BYTE> Bytes(const kn::SectionRoutine& routine) {
  const auto* bytes = reinterpret_cast<const BYTE*>(routine.code.GetString());
  return std::vector<BYTE>(bytes, bytes + routine.length);
}

// The routines of a walk per stage over the section's inputs: stages 1, 2
// and 3 into the main routine, then stage 0 into the init routine.
Routines WalkPerStage(kn::OfflineRunner& runner) {
  CInst* owner = runner.Output();
  const int id = runner.Synth().m_nNextId++;
  CCode* data = kn::SectionDataArg(runner.Driver().GetData());
  auto stages = [&](int first, int last) {
    return kn::BuildRoutine([&](CString* buffer, int* position) {
      for (int stage = first; stage <= last; ++stage) {
        for (int i = 0; i < owner->GetInputCount(); ++i) {
          owner->InputAt(i)->R2L_Compile(id, data, stage, buffer, position, 0);
        }
      }
    });
  };
  const kn::SectionRoutine main = stages(1, 3);
  const kn::SectionRoutine init = stages(0, 0);
  return {Bytes(main), Bytes(init)};
}

// Compiles in full, then relinks twice; each relink must install the full
// compile's bytes into the same block, and those must be a walk per stage's.
void ExpectRelinksEqualTheFullCompile(kn::OfflineRunner& runner) {
  ASSERT_TRUE(runner.Compile());
  const Routines full = Installed(runner);
  EXPECT_EQ(WalkPerStage(runner), full);
  CSoundProcess* block = runner.Driver().GetSoundProcess();
  for (int i = 0; i < 2; ++i) {
    ASSERT_TRUE(runner.Relink());
    EXPECT_EQ(runner.Driver().GetSoundProcess(), block);
    EXPECT_EQ(Installed(runner), full) << "relink " << i + 1;
  }
}

class RelinkBytesTest : public StreamFixture {
 protected:
  RelinkBytesTest() : StreamFixture(2) {}
  void ExpectRelinksEqualTheFullCompile() { ::ExpectRelinksEqualTheFullCompile(m_runner); }
};

TEST_F(RelinkBytesTest, LongChainOfSharedTemplates) {
  CInst* previous = Source(ConstText(1.0f));
  for (int i = 0; i < 200; ++i) {
    TextPrim* prim = Prim(kStep);
    m_runner.Link(previous, 0, prim, 0);
    previous = prim;
  }
  m_runner.LinkToChannel(previous, 0, 0);
  ExpectRelinksEqualTheFullCompile();
}

TEST_F(RelinkBytesTest, FanOfStreamMathsSummedAtAMultiLinkInput) {
  CSymbol* twoIn = m_runner.MakeSymbol({kKindStream, kKindStream}, {kKindStream});
  TextPrim* a = Source(ConstText(2.0f));
  TextPrim* b = Source(kWithInit);
  CInst* sums[] = {m_runner.Add<CInstDynAdd>(twoIn), m_runner.Add<CInstDynMult>(twoIn),
                   m_runner.Add<CInstDynDiv>(twoIn)};
  for (CInst* s : sums) {
    m_runner.Link(a, 0, s, 0);
    m_runner.Link(b, 0, s, 1);
    m_runner.LinkToChannel(s, 0, 0);
  }
  m_runner.LinkToChannel(sums[2], 0, 1);
  ExpectRelinksEqualTheFullCompile();
}

TEST_F(RelinkBytesTest, InitStageCodeTheOlderBaseAndALoopOverItsInput) {
  TextPrim* withInit = Source(kWithInit);
  auto* old = m_runner.Add<OldCopy>(m_oneInOneOut);
  auto* down = m_runner.Add<CInstOSdown>(m_oneInOneOut);
  TextPrim* step = Prim(kStep);
  m_runner.Link(withInit, 0, old, 0);
  m_runner.Link(old, 0, down, 0);
  m_runner.Link(down, 0, step, 0);
  m_runner.LinkToChannel(step, 0, 0);
  m_runner.LinkToChannel(withInit, 0, 1);
  ExpectRelinksEqualTheFullCompile();
  EXPECT_GT(m_runner.Driver().GetInitCodeLength(), 5);  // the bare frame and stage 0's code
}

// A chain long enough that a walk along it as a recursion would be as deep;
// cut in the middle, its halves are walked from their new ends.
class LargeRelinkBytesTest : public StreamFixture {
 protected:
  LargeRelinkBytesTest() : StreamFixture(2, LargeCodeConfig()) {}
};

TEST_F(LargeRelinkBytesTest, AChainCutInTheMiddle) {
  // The walk per stage recurses along the chain: under the thread checker
  // the link guard's stack span holds half the chain.
  const int length = kn::kThreadSanitizerBuild ? 3000 : 6000;
  const int middle = length / 2;
  std::vector<CLink*> links;
  CInst* previous = Source(ConstText(1.0f));
  std::vector<CInst*> chain;
  for (int i = 0; i < length; ++i) {
    TextPrim* prim = Prim(kStep);
    links.push_back(m_runner.Link(previous, 0, prim, 0));
    chain.push_back(prim);
    previous = prim;
  }
  m_runner.LinkToChannel(previous, 0, 0);
  ExpectRelinksEqualTheFullCompile(m_runner);
  // Its second half now starts from the source and its first half ends at
  // the other channel.
  m_runner.Unlink(links[middle]);
  m_runner.Link(chain[0], 0, chain[middle], 0);
  m_runner.LinkToChannel(chain[middle - 1], 0, 1);
  for (int i = 0; i < 2; ++i) {
    ASSERT_TRUE(m_runner.Relink());
    EXPECT_EQ(Installed(m_runner), WalkPerStage(m_runner)) << "relink " << i + 1;
  }
}

// Two sources; a chain from the first, into an adder with the second; the
// adder to channel 0 and the chain's third to channel 1. The short chain's
// walk goes by the kept shortcuts; the long one's is long enough that the
// walk along it also keeps a record of the chain, which the next walk takes
// instead of the shortcuts while nothing is edited.
struct EditedDesign {
  CInst* sources[2];
  std::vector<CInst*> chain;
  std::vector<CLink*> chainLinks;
  CInst* adder;
  CInst* spare;  // a primitive of other code, linked nowhere
};

struct Edit {
  const char* name;
  std::function<void(EditedDesign&, kn::OfflineRunner&)> apply;
};

template <int kLength>
class EditedDesignTest : public StreamFixture, public ::testing::WithParamInterface<Edit> {
 protected:
  EditedDesignTest() : StreamFixture(2) {
    CSymbol* twoIn = m_runner.MakeSymbol({kKindStream, kKindStream}, {kKindStream});
    m_design.sources[0] = Source(ConstText(1.0f));
    m_design.sources[1] = Source(kWithInit);
    CInst* previous = m_design.sources[0];
    for (int i = 0; i < kLength; ++i) {
      m_design.chain.push_back(Prim(kStep));
      m_design.chainLinks.push_back(m_runner.Link(previous, 0, m_design.chain.back(), 0));
      previous = m_design.chain.back();
    }
    m_design.adder = m_runner.Add<CInstDynAdd>(twoIn);
    m_runner.Link(previous, 0, m_design.adder, 0);
    m_runner.Link(m_design.sources[1], 0, m_design.adder, 1);
    m_runner.LinkToChannel(m_design.adder, 0, 0);
    m_runner.LinkToChannel(m_design.chain[2], 0, 1);
    m_design.spare = Prim(kWithInit);
  }
  // After the edit, the next relinks write a walk per stage's bytes.
  void ExpectTheNextRelinksToWriteAWalkPerStagesBytes() {
    ExpectRelinksEqualTheFullCompile(m_runner);
    GetParam().apply(m_design, m_runner);
    for (int i = 0; i < 2; ++i) {
      ASSERT_TRUE(m_runner.Relink());
      EXPECT_EQ(Installed(m_runner), WalkPerStage(m_runner)) << "relink " << i + 1;
    }
  }
  EditedDesign m_design;
};

using RelinkAfterEditTest = EditedDesignTest<6>;
using RelinkAfterEditOfALongChainTest = EditedDesignTest<40>;

TEST_P(RelinkAfterEditTest, TheNextRelinksWriteAWalkPerStagesBytes) { ExpectTheNextRelinksToWriteAWalkPerStagesBytes(); }
TEST_P(RelinkAfterEditOfALongChainTest, TheNextRelinksWriteAWalkPerStagesBytes) {
  ExpectTheNextRelinksToWriteAWalkPerStagesBytes();
}

const auto kEdits = ::testing::Values(
    Edit{"ALinkCutAndJoinedElsewhere",
         [](EditedDesign& d, kn::OfflineRunner& r) {
           r.Unlink(d.chainLinks[3]);
           r.Link(d.sources[1], 0, d.chain[3], 0);
         }},
    Edit{"ALinksStartMoved",
         [](EditedDesign& d, kn::OfflineRunner&) { d.chainLinks[4]->SetStart(d.sources[1]->OutputAt(0)); }},
    Edit{"ASecondLinkAtAnInput", [](EditedDesign& d, kn::OfflineRunner& r) { r.Link(d.sources[1], 0, d.chain[1], 0); }},
    Edit{"TheLinksOfAnInputReordered",
         [](EditedDesign& d, kn::OfflineRunner& r) {
           r.Link(d.sources[1], 0, d.chain[1], 0);
           ASSERT_TRUE(r.Relink());
           d.chain[1]->InputAt(0)->MoveLink(0, 1);
         }},
    Edit{"ASecondLinkTakenOutAgain",
         [](EditedDesign& d, kn::OfflineRunner& r) {
           CLink* second = r.Link(d.sources[1], 0, d.chain[1], 0);
           ASSERT_TRUE(r.Relink());
           r.Unlink(second);
         }},
    Edit{"AnInputNoLongerOfAStreamKind",
         [](EditedDesign& d, kn::OfflineRunner&) { d.chain[4]->InputAt(0)->SetType(kKindFloat); }},
    Edit{"AnOutputNowMirroringAValue",
         [](EditedDesign& d, kn::OfflineRunner&) { d.chain[4]->OutputAt(0)->SetType(kKindFloat); }},
    Edit{"AnInputsLinkTakenOut", [](EditedDesign& d, kn::OfflineRunner& r) { r.Unlink(d.chainLinks[5]); }},
    Edit{"APrimitivesCodeChanged",
         [](EditedDesign& d, kn::OfflineRunner&) {
           auto* prim = static_cast<TextPrim*>(d.chain[3]);
           prim->m_sCode = ConstText(4.0f);
           prim->Recompile();
         }},
    Edit{"ACodeObjectSwappedWithAnotherPrimitives",
         [](EditedDesign& d, kn::OfflineRunner&) {
           kn::AudioLock lock;
           std::swap(static_cast<TextPrim*>(d.chain[3])->m_pCode, static_cast<TextPrim*>(d.spare)->m_pCode);
         }},
    Edit{"AVariablesOffsetPatchedIntoTheCode",
         [](EditedDesign& d, kn::OfflineRunner&) {
           kn::AudioLock lock;
           CCode* code = static_cast<TextPrim*>(d.chain[3])->GetCode();
           code->SetVarAddress("step", code->FindVar("step")->m_nAddress + 16);
         }});

auto EditName(const ::testing::TestParamInfo<Edit>& info) { return std::string(info.param.name); }
INSTANTIATE_TEST_SUITE_P(Edits, RelinkAfterEditTest, kEdits, EditName);
INSTANTIATE_TEST_SUITE_P(Edits, RelinkAfterEditOfALongChainTest, kEdits, EditName);

// A walk that reaches part of the long chain before the walk along it: the
// walk along the chain stops where the other one has been, as a walk per
// stage in the same order does.
using ChainWalkedInPartFirstTest = EditedDesignTest<40>;

TEST_F(ChainWalkedInPartFirstTest, TheWalkAlongItStopsThere) {
  ExpectRelinksEqualTheFullCompile(m_runner);
  CInst* owner = m_runner.Output();
  CInst* middle = m_design.chain[20];
  CCode* data = kn::SectionDataArg(m_runner.Driver().GetData());
  int id = m_runner.Synth().m_nNextId++;
  kn::SectionRoutine main, init;
  kn::BuildSectionRoutines(main, init, [&](const kn::StageOutputs& out) {
    middle->R2L_CompileStages(id, data, out, 0);
    for (int i = 0; i < owner->GetInputCount(); ++i) owner->InputAt(i)->R2L_CompileStages(id, data, out, 0);
  });
  id = m_runner.Synth().m_nNextId++;
  auto stages = [&](int first, int last) {
    return kn::BuildRoutine([&](CString* buffer, int* position) {
      for (int stage = first; stage <= last; ++stage) {
        middle->R2L_Compile(id, data, stage, buffer, position, 0);
        for (int i = 0; i < owner->GetInputCount(); ++i) {
          owner->InputAt(i)->R2L_Compile(id, data, stage, buffer, position, 0);
        }
      }
    });
  };
  EXPECT_EQ(Bytes(main), Bytes(stages(1, 3)));
  EXPECT_EQ(Bytes(init), Bytes(stages(0, 0)));
  // The walk along the whole chain again.
  ASSERT_TRUE(m_runner.Relink());
  EXPECT_EQ(Installed(m_runner), WalkPerStage(m_runner));
}

using PolyRelinkBytesTest = PolyFixture;

TEST_F(PolyRelinkBytesTest, VoiceSectionSummedIntoTheMonoSection) {
  PitchSection();
  On(60);
  Run(64);
  ExpectRelinksEqualTheFullCompile(m_runner);
}

}  // namespace
