// The stream recompilation driver: the engine's own section built from the
// stage texts of a test component, assembled and run for real.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "core/audio_lock.h"
#include "core/comp.h"
#include "core/engine_components.h"
#include "core/section_code.h"
#include "core/sound_process.h"
#include "platform/code_buffer.h"
#include "platform/low_arena.h"
#include "platform/msgbox.h"
#include "platform/thunks.h"
#include "tests/core/links_fixture.h"
#include "modules/inst_custom.h"

namespace {

// A stream component that supplies a text for each stage: its one 16-byte
// slot is bound to the name "cell"; `nops` pads a stage with that many
// one-byte instructions written straight into the buffer.
class StageInst : public CInst {
 public:
  // Builds a component without engine, parent or symbol, so that tests can hold one as a plain
  // object. The inherited constructors serve Create, which the class registration calls.
  StageInst() : CInst(nullptr, nullptr, nullptr, 0, 0) {}
  using CInst::CInst;
  static CInst* Create(CSynth* synth, CInstCustom* parent, CSymbol* symbol, BYTE x, BYTE y) {
    return new StageInst(synth, parent, symbol, x, y);
  }

  void R2L_AllocateOffsets(int id, int* offset, int) override {
    // The slot is reserved once per pass id, however often the pass asks. With id 1 and *offset at
    // 4176, m_nOffset becomes 4176 and *offset 4192; a second call with id 1 leaves both alone.
    if (id == m_nAllocId) return;
    m_nAllocId = id;
    m_nOffset = *offset;
    *offset += 16;
  }
  int R2L_GetOffset(int) override { return m_nOffset; }
  void R2L_Compile(int id, CCode* data, int stage, CString* buffer, int* position, int) override {
    // Logged before anything is produced, so the list shows the order of the stages even where a
    // stage has neither text nor padding.
    m_compiles.push_back({id, stage});
    m_pData = kn::SectionDataOf(data);
    CStringArray names;
    names.Add("cell");
    // Runs parallel to names: entry 0 gives "cell" its offset. The offset must therefore be set
    // before the compile, by R2L_AllocateOffsets or by the test itself.
    const std::vector<std::int32_t> values{m_nOffset};
    if (!m_texts[stage].IsEmpty()) kn::AppendSectionCode(buffer, position, m_texts[stage], &names, &values);
    if (m_nops[stage] > 0) {
      // The string is lengthened first because SetAt may write only inside its length. Each byte
      // moves *position on, so whatever is appended next lands behind the padding.
      buffer->GetBufferSetLength(*position + m_nops[stage]);
      for (int i = 0; i < m_nops[stage]; ++i) buffer->SetAt((*position)++, '\x90');
    }
  }
  void R2L_InitData(int id, CSoundProcess* process, int lane, int) override {
    m_inits.push_back({id, lane});
    // Lanes lie 4 bytes apart, so four lanes fill the 16-byte slot. The 3 is the seed that the
    // tests' numbers start from: 3 doubled by the init text is 6, and times four in the main
    // routine is 24.
    reinterpret_cast<std::int32_t*>(process->m_pData + m_nOffset)[lane] = 3;
  }
  void vCompile(int id, int data) override { m_voiceCompiles.push_back({id, data}); }
  void Reload() override { ++m_nReloads; }
  void vAllocateOffsets(int id, int* offset) override {
    // The start is logged before *offset moves on by 32, so a second component in the same space
    // logs a value 32 higher.
    m_polyAllocs.push_back({id, *offset});
    *offset += 32;
  }

  std::int32_t Cell(CSoundProcess* process, int lane = 0) const {
    return reinterpret_cast<std::int32_t*>(process->m_pData + m_nOffset)[lane];
  }

  // Indexed by stage: 0 goes into the init routine, 1 to 3 into the main routine. m_nops uses the
  // same index.
  CString m_texts[4];
  int m_nops[4] = {};
  // No pass in these tests has the id -1, so the first allocation is not mistaken for a repeat.
  int m_nAllocId = -1;
  int m_nReloads = 0;
  int m_nOffset = -1;
  BYTE* m_pData = nullptr;
  std::vector<std::pair<int, int>> m_compiles;  // (id, stage)
  std::vector<std::pair<int, int>> m_inits;     // (id, lane)
  std::vector<std::pair<int, int>> m_voiceCompiles;
  std::vector<std::pair<int, int>> m_polyAllocs;  // (id, offset)
};

// Copies the bytes out, so a snapshot stays as it was when the buffer is written again.
std::vector<BYTE> Bytes(const kn::CodeBuffer& buffer, int count) {
  return std::vector<BYTE>(buffer.Data(), buffer.Data() + count);
}

const std::vector<BYTE> kBareFrame = {0x55, 0x8B, 0xEF, 0x5D, 0xC3};  // push ebp; mov ebp,edi; pop ebp; ret

class RecompileTest : public ::testing::Test {
 protected:
  // A component that doubles its cell once at init and multiplies it by
  // four per run of the main routine, one stage at a time.
  void Register() {
    // A shift left by 1 doubles the cell. The main routine is split over three stages that hand
    // the value on in eax: stage 1 loads it, stage 2 shifts it by 2 and stage 3 stores it. It
    // gives the right result only if the stages are joined in the order 1, 2, 3.
    m_stage.m_texts[0] = "mov eax,cell[0];\nshl eax,1;\nmov cell[0],eax;\n";
    m_stage.m_texts[1] = "mov eax,cell[0];\n";
    m_stage.m_texts[2] = "shl eax,2;\n";
    m_stage.m_texts[3] = "mov cell[0],eax;\n";
    m_synth.AddMonoToFloat(&m_stage);
  }
  void RunMain() {
    // m_pCodeBuffer holds the main routine and m_pCodeBuffer2 the init routine. The data block is
    // looked up at each run, because a recompile may have installed another process.
    kn::RunCode(m_synth.m_pCodeBuffer->Address(), kn::Addr32(m_synth.m_pSoundProcess->m_pData), 0);
  }

  CSynth m_synth;
  StageInst m_stage;
};

}  // namespace

// Without any component the block is 4176 bytes long, so the first slot handed out later starts at
// 4176. The engine already has a routine that can run, and the next pass takes id 1.
TEST_F(RecompileTest, ConstructionCompilesTheBareFrameAndA4176ByteBlock) {
  EXPECT_EQ(Bytes(*m_synth.m_pCodeBuffer, 5), kBareFrame);
  EXPECT_EQ(Bytes(*m_synth.m_pCodeBuffer2, 5), kBareFrame);
  EXPECT_EQ(m_synth.m_pSoundProcess->m_nDataSize, 4176);
  EXPECT_EQ(m_synth.m_pSoundProcess->VoiceAlive()[0], -1);
  EXPECT_EQ(m_synth.m_nNextId, 1);
  RunMain();  // returns
}

TEST_F(RecompileTest, NothingWhileHeldOff) {
  Register();
  m_synth.m_bNoRecompile = 1;
  CSoundProcess* before = m_synth.m_pSoundProcess;
  // The flag wins even over an argument of true: the call returns 0, uses up no pass id, keeps the
  // process and asks no component for code.
  EXPECT_EQ(m_synth.Recompile(true), 0);
  EXPECT_EQ(m_synth.m_nNextId, 1);
  EXPECT_EQ(m_synth.m_pSoundProcess, before);
  EXPECT_TRUE(m_stage.m_compiles.empty());
}

TEST_F(RecompileTest, StageTextsAssembleInstallAndRunTheInitOnce) {
  Register();
  StageInst voices;
  m_synth.AddVoiceSource(&voices);
  EXPECT_EQ(m_synth.Recompile(false), 1);
  CSoundProcess* process = m_synth.m_pSoundProcess;
  EXPECT_EQ(m_stage.m_nOffset, 4176);
  // 4176 bytes plus the component's one 16-byte slot.
  EXPECT_EQ(process->m_nDataSize, 4192);
  EXPECT_EQ(m_stage.m_pData, process->m_pData);
  // One pass id for every pass, stages 1 to 3 then 0; lanes 0 to 3.
  const std::vector<std::pair<int, int>> stages{{1, 1}, {1, 2}, {1, 3}, {1, 0}};
  EXPECT_EQ(m_stage.m_compiles, stages);
  const std::vector<std::pair<int, int>> lanes{{1, 0}, {1, 1}, {1, 2}, {1, 3}};
  EXPECT_EQ(m_stage.m_inits, lanes);
  // A voice source gets no stages; it is called once with the pass id and the address of the new
  // data block.
  const std::vector<std::pair<int, int>> voiceCompiles{{1, static_cast<int>(kn::Addr32(process->m_pData))}};
  EXPECT_EQ(voices.m_voiceCompiles, voiceCompiles);
  EXPECT_EQ(m_synth.m_nNextId, 2);

  // R2L_InitData wrote 3 and the init routine doubled it. Lane 1 keeps its 3, because the texts
  // touch cell[0] alone.
  EXPECT_EQ(m_stage.Cell(process), 6);  // the init routine ran once
  EXPECT_EQ(m_stage.Cell(process, 1), 3);
  RunMain();
  EXPECT_EQ(m_stage.Cell(process), 24);  // the main routine is not run by the compile
  // The source is a local and dies before the fixture's engine, so it has to leave the engine's
  // list first.
  m_synth.RemoveVoiceSource(&voices);
}

TEST_F(RecompileTest, AnAssemblyErrorLeavesABareReturnAndIsShown) {
  Register();
  // The bad text sits in a main stage, yet the init routine is replaced by a bare return as well:
  // one error stops both.
  m_stage.m_texts[2] = "no such thing;\n";
  kn::ScriptedMessageBoxes boxes;
  m_synth.Recompile(true);
  EXPECT_EQ(m_synth.m_pCodeBuffer->Data()[0], 0xC3);
  EXPECT_EQ(m_synth.m_pCodeBuffer2->Data()[0], 0xC3);
  // The 3 shows that R2L_InitData still filled the new block, while the doubling in the init
  // routine did not happen. The pass id is used up all the same.
  EXPECT_EQ(m_stage.Cell(m_synth.m_pSoundProcess), 3);  // nothing ran
  ASSERT_EQ(boxes.Asked().size(), 1u);
  const std::string text = boxes.Asked()[0].text.GetString();
  EXPECT_NE(text.find("CSynth::CompileExtraOutputs> error"), std::string::npos) << text;
  EXPECT_NE(text.find("no such thing"), std::string::npos) << text;
  EXPECT_EQ(m_synth.m_nNextId, 2);
}

TEST_F(RecompileTest, RoutinesBeyondTheBufferAreNeverWrittenAndAreReported) {
  struct Case {
    int stage;
    int nops;
    const char* message;
  };
  const Case cases[] = {
      {1, CSynth::kCodeBufferSize, "CSynth::CompileExtraOutputs> error: code>100000"},
      {0, CSynth::kCodeBufferSize, "CSynth::CompileExtraOutputs> error: codeInit>100000"},
  };
  for (const Case& c : cases) {
    StageInst big;
    // The padding alone fills the whole buffer, so the frame's five bytes push the routine over
    // the limit. Stage 1 overflows the main routine, stage 0 the init routine.
    big.m_nops[c.stage] = c.nops;
    m_synth.AddMonoToGraph(&big);
    // Both buffers are copied whole, since a write at any place would count as a failure.
    const std::vector<BYTE> mainBefore = Bytes(*m_synth.m_pCodeBuffer, CSynth::kCodeBufferSize);
    const std::vector<BYTE> initBefore = Bytes(*m_synth.m_pCodeBuffer2, CSynth::kCodeBufferSize);
    kn::ScriptedMessageBoxes boxes;
    m_synth.Recompile(true);
    m_synth.RemoveMonoToGraph(&big);
    // A bare return at the start; nothing else written.
    std::vector<BYTE> mainAfter = Bytes(*m_synth.m_pCodeBuffer, CSynth::kCodeBufferSize);
    std::vector<BYTE> initAfter = Bytes(*m_synth.m_pCodeBuffer2, CSynth::kCodeBufferSize);
    EXPECT_EQ(mainAfter[0], 0xC3);
    EXPECT_EQ(initAfter[0], 0xC3);
    // Byte 0 is meant to change to the return, so it is set back before the comparison, which then
    // covers all the other bytes.
    mainAfter[0] = mainBefore[0];
    initAfter[0] = initBefore[0];
    EXPECT_TRUE(mainAfter == mainBefore);
    EXPECT_TRUE(initAfter == initBefore);
    ASSERT_EQ(boxes.Asked().size(), 1u);
    EXPECT_EQ(boxes.Asked()[0].text, c.message);
  }
  // A routine that fits installs again.
  m_synth.Recompile(true);
  // The oversized component has been taken off the engine's list and m_stage was never registered
  // here, so the result is the bare frame again.
  EXPECT_EQ(Bytes(*m_synth.m_pCodeBuffer, 5), kBareFrame);
}

TEST_F(RecompileTest, RelinkRebuildsOncePerPassWithoutRunning) {
  Register();
  m_synth.Recompile(true);
  CSoundProcess* process = m_synth.m_pSoundProcess;
  // Drops the four entries of the first compile, so the counts below belong to the relinks alone.
  m_stage.m_compiles.clear();
  m_stage.m_texts[2] = "shl eax,3;\n";  // now times eight
  m_synth.RelinkExtraOutputs(77);
  // The repeat with pass id 77 adds nothing: one set of four stage compiles stays. A new id, 78
  // below, brings the count to eight.
  m_synth.RelinkExtraOutputs(77);
  EXPECT_EQ(m_stage.m_compiles.size(), 4u);
  EXPECT_EQ(m_synth.m_nNextId, 3);
  EXPECT_EQ(m_synth.m_pSoundProcess, process);
  EXPECT_EQ(m_stage.Cell(process), 6);  // no init data, no init run
  RunMain();
  // The kept block still holds 6, and the rebuilt main routine multiplies it by eight: 6 * 8 = 48.
  EXPECT_EQ(m_stage.Cell(process), 48);
  m_synth.RelinkExtraOutputs(78);
  EXPECT_EQ(m_stage.m_compiles.size(), 8u);
}

namespace {

// Stands in for a component with voice lists. Like the two classes below it writes through log
// without a check, so log must be set before the engine calls it.
class Allocator : public CInst, public kn::VoiceAllocator {
 public:
  Allocator() : CInst(nullptr, nullptr, nullptr, 0, 0) {}
  void ClearVoiceLists() override { log->push_back("clear voices"); }
  std::vector<std::string>* log = nullptr;
};

class Wireless : public CInst, public kn::WirelessOutput {
 public:
  explicit Wireless(std::string name) : CInst(nullptr, nullptr, nullptr, 0, 0), name(std::move(name)) {}
  void UnlinkAll() override { log->push_back("unlink " + name); }
  void Relink() override { log->push_back("relink " + name); }
  int MatchedInputCount() const override { return 0; }
  std::string name;
  std::vector<std::string>* log = nullptr;
};

class Presets : public CInst, public kn::PresetManager {
 public:
  explicit Presets(CSynth* synth) : CInst(nullptr, nullptr, nullptr, 0, 0), synth(synth) {}
  // Logs the engine's busy count at the moment of the call, which shows that the refresh runs
  // inside the busy section; after the update the count is back at 0.
  void RefreshProgramList() override { log->push_back("presets busy " + std::to_string(synth->m_nBusy)); }
  CSynth* synth;
  std::vector<std::string>* log = nullptr;
};

}  // namespace

TEST_F(RecompileTest, UpdateAfterChangeRunsTheHooksInOrder) {
  std::vector<std::string> log;
  Allocator allocator;
  Wireless a("a"), b("b");
  Presets presets(&m_synth);
  // One list shared by all four objects, so the order between different hooks can be checked and
  // not just the order within one.
  allocator.log = a.log = b.log = presets.log = &log;
  m_synth.m_voiceAllocators.Append(&allocator);
  m_synth.m_wirelessOuts.Append(&a);
  m_synth.m_wirelessOuts.Append(&b);
  m_synth.AddPresetManager(&presets);

  // With no flag set nothing is called and no pass id is used.
  m_synth.UpdateAfterChange(false, false, false);
  EXPECT_TRUE(log.empty());
  EXPECT_EQ(m_synth.m_nNextId, 1);

  // Holds off the whole update, even with all three flags set.
  m_synth.m_bNoUpdate = 1;
  m_synth.UpdateAfterChange(true, true, true);
  EXPECT_TRUE(log.empty());
  m_synth.m_bNoUpdate = 0;

  m_synth.UpdateAfterChange(true, true, true);
  // Both wireless outputs are unlinked before the first is linked again. The voice lists are
  // cleared after that, and the preset list is refreshed last.
  const std::vector<std::string> expected{"unlink a", "unlink b", "relink a", "relink b", "clear voices",
                                          "presets busy 1"};
  EXPECT_EQ(log, expected);
  EXPECT_EQ(m_synth.m_nNextId, 2);  // ClearAudio recompiled
  EXPECT_EQ(m_synth.m_nBusy, 0);
  // The hooks are locals that die before the engine, so the lists are emptied here.
  m_synth.m_voiceAllocators.Clear();
  m_synth.m_wirelessOuts.Clear();
  m_synth.RemovePresetManager(&presets);
}

namespace {

// A "DS Out" whose section compile the engine asks for.
class CompilingDsOut : public kn::DirectSoundOutComponent {
 public:
  explicit CompilingDsOut(CSynth* synth) : synth(synth), process(synth) {}
  CSynth* DeviceSynth() override { return synth; }
  int GetSelected() override { return 0; }
  void ClearSelection() override {}
  void SetDriver(int) override {}
  CSoundProcess* GetSoundProcess() override { return &process; }
  void ProcessBuffer(int, short*) override {}
  // Records the id that is next at the time of the call. The test finds 1 here and 2 afterwards,
  // so the engine moves the id on after this compile.
  void Compile() override { ids.push_back(synth->m_nNextId); }
  CSynth* synth;
  CSoundProcess process;
  std::vector<int> ids;
};

}  // namespace

TEST_F(RecompileTest, ARunningOutputIsRecompiledInsteadOfTheEngineSection) {
  CompilingDsOut out(&m_synth);
  StageInst poly, poly2, voices;
  m_synth.AddPolyToMono(&poly);
  m_synth.AddPolyToMono(&poly2);
  m_synth.AddVoiceSource(&voices);
  // The pointer is set before the audio state says that DirectSound runs, and cleared after the
  // state is back to none, so the state never names an output that is not there.
  m_synth.m_pInstDirectSoundOut = &out;
  {
    // The audio state is changed under the lock. The block ends before Recompile, so the lock is
    // not held across the compile.
    kn::AudioLock lock;
    kn::SetAudioState(kn::kAudioDirectSound);
  }
  Register();
  m_synth.Recompile(true);
  {
    kn::AudioLock lock;
    kn::SetAudioState(kn::kAudioNone);
  }
  m_synth.m_pInstDirectSoundOut = nullptr;
  EXPECT_EQ(out.ids, std::vector<int>{1});
  EXPECT_TRUE(m_stage.m_compiles.empty());  // the engine's section stays
  // The voice source gets the data address of the output's own process, not that of the engine's.
  const std::vector<std::pair<int, int>> voiceCompiles{{1, static_cast<int>(kn::Addr32(out.process.m_pData))}};
  EXPECT_EQ(voices.m_voiceCompiles, voiceCompiles);
  // Each Poly to Mono lays out its data in one space from 4176.
  const std::vector<std::pair<int, int>> polyAllocs{{1, 4176}};
  EXPECT_EQ(poly.m_polyAllocs, polyAllocs);
  // The first component took 32 bytes at 4176, so the second starts at 4208.
  const std::vector<std::pair<int, int>> polyAllocs2{{1, 4176 + 32}};
  EXPECT_EQ(poly2.m_polyAllocs, polyAllocs2);
  EXPECT_EQ(m_synth.m_nNextId, 2);
  m_synth.RemovePolyToMono(&poly);
  m_synth.RemovePolyToMono(&poly2);
  m_synth.RemoveVoiceSource(&voices);
}

namespace {

// Links a StageInst to a sink and hands the sink's input to CComp::CompileAll, which has to find
// the source through the link. The buffers and the process belong to the fixture, not to the
// engine.
class RunOnceTest : public LinksFixture {
 protected:
  static constexpr short kSourceType = 602;
  static constexpr short kSinkType = 603;

  void SetUp() override {
    LinksFixture::SetUp();
    MakeSymbol(kSourceType, {}, {kKindMono});
    RegisterClass(kSourceType, &StageInst::Create);
    Kinds({kKindMono}, {}, kSinkType);
    // The cast holds because the registered Create returns a StageInst for this type.
    m_source = static_cast<StageInst*>(m_root->CreateInst(&m_synth, m_root.get(), kSourceType, 0, 0));
    m_root->m_pContents->AddChild(m_source);
    // Set by hand, because these tests call no allocation. The 16-byte slot at 4176 ends exactly
    // at the 4192 bytes of m_process.
    m_source->m_nOffset = 4176;
    Probe* sink = Add(kSinkType);
    m_root->CreateLink(m_source, sink, 0, 0);
    m_inputs.Add(sink->InputAt(0));
  }

  bool CompileAll() { return CComp::CompileAll(5, m_inputs, &m_init, &m_code, &m_process); }

  StageInst* m_source = nullptr;
  CObArray m_inputs;
  kn::CodeBuffer m_code{100000};
  kn::CodeBuffer m_init{100000};
  CSoundProcess m_process{nullptr, 4192};
};

}  // namespace

TEST_F(RunOnceTest, CompilesEveryInputsStagesIntoTheCallersBuffers) {
  m_source->m_texts[0] = "mov eax,cell[0];\nshl eax,1;\nmov cell[0],eax;\n";
  m_source->m_texts[3] = "mov eax,cell[0];\nshl eax,2;\nmov cell[0],eax;\n";
  auto* cell = reinterpret_cast<std::int32_t*>(m_process.m_pData + 4176);
  *cell = 5;
  ASSERT_TRUE(CompileAll());
  const std::vector<std::pair<int, int>> stages{{5, 1}, {5, 2}, {5, 3}, {5, 0}};
  EXPECT_EQ(m_source->m_compiles, stages);
  EXPECT_EQ(m_source->m_pData, m_process.m_pData);
  kn::RunCode(m_init.Address(), kn::Addr32(m_process.m_pData), 0);
  // 5 doubled is 10, so CompileAll did not write the component's init data: a seed of 3 would give
  // 6 here. The main routine then makes 10 * 4 = 40.
  EXPECT_EQ(*cell, 10);
  kn::RunCode(m_code.Address(), kn::Addr32(m_process.m_pData), 0);
  EXPECT_EQ(*cell, 40);
}

TEST_F(RunOnceTest, TheLimitIsCheckedBeforeAnythingIsInstalled) {
  struct Case {
    int stage;
    int nops;  // the frame adds five bytes
    const char* message;
  };
  // 39995 bytes of padding plus the frame's 5 make 40000, which still fits; one more makes 40001
  // and is refused.
  const Case cases[] = {
      {1, 39995, nullptr},
      {1, 39996, "CComp::CompileAll> error: code>40000"},
      {0, 39995, nullptr},
      {0, 39996, "CInstDirectSoundOut::CompileInit> error: codeInit>40000"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.nops);
    // The source is shared by all cases, so the padding of the case before must go first.
    m_source->m_nops[0] = m_source->m_nops[1] = 0;
    m_source->m_nops[c.stage] = c.nops;
    kn::ScriptedMessageBoxes boxes;
    EXPECT_EQ(CompileAll(), c.message == nullptr);
    if (c.message == nullptr) {
      EXPECT_TRUE(boxes.Asked().empty());
      EXPECT_EQ(m_code.Data()[0], 0x55);
    } else {
      ASSERT_EQ(boxes.Asked().size(), 1u);
      EXPECT_EQ(boxes.Asked()[0].text, c.message);
      // Whichever routine is too long, both buffers get the bare return.
      EXPECT_EQ(m_code.Data()[0], 0xC3);
      EXPECT_EQ(m_init.Data()[0], 0xC3);
    }
  }
}

TEST_F(RunOnceTest, AnAssemblyErrorInstallsNothingAndIsShown) {
  m_source->m_texts[1] = "mov eax,cell[0];\n";
  // The main text is valid; the error in the init text alone keeps both routines out.
  m_source->m_texts[0] = "bad text;\n";
  kn::ScriptedMessageBoxes boxes;
  EXPECT_FALSE(CompileAll());
  EXPECT_EQ(m_code.Data()[0], 0xC3);
  EXPECT_EQ(m_init.Data()[0], 0xC3);
  ASSERT_EQ(boxes.Asked().size(), 1u);
  EXPECT_NE(std::string(boxes.Asked()[0].text.GetString()).find("bad text"), std::string::npos);
}

TEST_F(RunOnceTest, ARoutineLargerThanASmallBufferIsRefused) {
  kn::CodeBuffer small(64);
  // 64 bytes of padding and the frame make 69, far below the 40000 limit but more than this buffer
  // holds.
  m_source->m_nops[1] = 64;
  kn::ScriptedMessageBoxes boxes;
  EXPECT_FALSE(CComp::CompileAll(6, m_inputs, &m_init, &small, &m_process));
  EXPECT_EQ(small.Data()[0], 0xC3);
  // The padding would have put 0x90 here, so none of the routine was copied behind the return.
  EXPECT_EQ(small.Data()[1], 0xC3);
  EXPECT_EQ(boxes.Asked().size(), 1u);
}

TEST_F(RunOnceTest, UpdateAfterChangeReloadsTheShownModulesComponents) {
  // The engine's own module is put back at the end, since m_root belongs to the fixture.
  CInstContainer* shown = m_synth.m_pCurrentModule;
  m_synth.m_pCurrentModule = m_root.get();
  m_synth.UpdateAfterChange(false, false, false);
  EXPECT_EQ(m_source->m_nReloads, 0);
  // The third flag alone reloads the children of the shown module; the call before, without it,
  // reloads nothing.
  m_synth.UpdateAfterChange(false, false, true);
  EXPECT_EQ(m_source->m_nReloads, 1);
  m_synth.m_pCurrentModule = shown;
}
