// The frame routine: a block's frames in one routine that copies the main
// routine's code, against the call of the main routine per frame (RunFrames)
// on the same hand-encoded routines; the routines it refuses to copy; and a
// section driver that runs its frames through it.
#include <gtest/gtest.h>

#include <cstring>
#include <initializer_list>
#include <vector>

#include "asm/code_reader.h"
#include "core/audio_lock.h"
#include "core/conn_kinds.h"
#include "core/section_code.h"
#include "core/frame_inlines.h"
#include "devices/frame_routine.h"
#include "devices/offline_runner.h"
#include "modules/inst_custom.h"
#include "platform/code_buffer.h"
#include "platform/low_arena.h"
#include "platform/msgbox.h"
#include "platform/thunks.h"
#include "stream/dyn_base2.h"

namespace {

// A routine encoded by hand: bytes, and 32-bit little-endian words.
struct Code {
  std::vector<BYTE> bytes;
  Code& I(std::initializer_list<BYTE> b) {
    bytes.insert(bytes.end(), b);
    return *this;
  }
  Code& I(std::initializer_list<BYTE> b, std::uint32_t word) {
    I(b);
    for (int i = 0; i < 4; ++i) bytes.push_back(static_cast<BYTE>(word >> (8 * i)));
    return *this;
  }
};

kn::CodeBuffer Install(const std::vector<BYTE>& bytes) {
  kn::CodeBuffer buffer(bytes.size());
  buffer.Write(0, bytes.data(), bytes.size());
  return buffer;
}

// A zeroed data block in the low arena.
struct Block {
  Block() : p(static_cast<BYTE*>(kn::LowAllocZeroed(8192))) {}
  ~Block() { kn::LowFree(p); }
  Block(const Block&) = delete;
  Block& operator=(const Block&) = delete;
  std::uint32_t Address() const { return kn::Addr32(p); }
  std::uint32_t* U(std::size_t offset) { return reinterpret_cast<std::uint32_t*>(p + offset); }
  BYTE* p;
};

std::uint16_t ControlWord() {
  std::uint16_t word = 0;
  asm volatile("fnstcw %0" : "=m"(word));
  return word;
}

// The cells each frame writes (as in the frame-loop test of the generated
// code): the counter at 0x1000 and the control word the frame started with
// at 0x1004; then a word of its own (truncation, 64-bit precision), from
// 0x1018, that must not reach the next frame.
constexpr std::uint16_t kOwnWord = 0x0C7F;
Code& RecordFrame(Code& c) {
  return c.I({0x89, 0x8D}, 0x1000)   // mov [ebp+0x1000],ecx
      .I({0xD9, 0xBD}, 0x1010)       // fnstcw [ebp+0x1010]
      .I({0x8B, 0x85}, 0x1010)       // mov eax,[ebp+0x1010]
      .I({0x25}, 0xFFFF)             // and eax,0xFFFF
      .I({0x89, 0x85}, 0x1004);      // mov [ebp+0x1004],eax
}

// What a block's frames leave: the two cells' floats of each frame.
struct Frames {
  std::vector<std::uint32_t> counters, words;
  bool operator==(const Frames&) const = default;
};

// `frames` frames of `main` from `counter`, through the frame routine or the
// call per frame, each on a fresh block; with `values` 1 only the counter
// cell is a value (its own path: the destination held in a register).
Frames Play(const std::vector<BYTE>& main, std::uint32_t counter, std::uint32_t frames, bool routine,
            int values = 2) {
  Block block;
  *block.U(0x1018) = kOwnWord;
  Frames out{std::vector<std::uint32_t>(frames + 1), std::vector<std::uint32_t>(frames + 1)};
  const kn::CodeBuffer code = Install(main);
  const std::uint16_t before = ControlWord();
  if (routine) {
    const std::vector<std::int32_t> offsets = {0x1000, 0x1004};
    const std::vector<BYTE> bytes = kn::BuildFrameRoutine(main.data(), static_cast<int>(main.size()),
                                                          {offsets.begin(), offsets.begin() + values});
    EXPECT_FALSE(bytes.empty());
    const kn::CodeBuffer frameRoutine = Install(bytes);
    float* destinations[] = {reinterpret_cast<float*>(out.counters.data()), reinterpret_cast<float*>(out.words.data())};
    kn::RunFrameRoutine(frameRoutine.Address(), block.Address(), counter, frames, destinations);
  } else {
    const kn::FrameCopy copies[] = {{reinterpret_cast<float*>(block.U(0x1000)), reinterpret_cast<float*>(out.counters.data())},
                                    {reinterpret_cast<float*>(block.U(0x1004)), reinterpret_cast<float*>(out.words.data())}};
    kn::RunFrames(code.Address(), block.Address(), counter, frames, copies, static_cast<std::uint32_t>(values));
  }
  EXPECT_EQ(ControlWord(), before);
  return out;
}

// Each frame starts with the generated code's word, whether the frame's own
// code loads another one or a routine it calls does; the counter wraps as a
// 32-bit integer; a jump to the closing return ends the frame; nothing is
// written past the frames, and no frames run nothing.
TEST(FrameRoutine, RunsEachFrameAsTheCallPerFrameDoes) {
  Code ownWord;
  ownWord.I({0x55, 0x8B, 0xEF});
  RecordFrame(ownWord).I({0xD9, 0xAD}, 0x1018).I({0x5D, 0xC3});  // fldcw [ebp+0x1018]

  const kn::CodeBuffer callee = Install(Code().I({0xD9, 0xAD}, 0x1018).I({0xC3}).bytes);  // fldcw; ret
  Code calling;
  calling.I({0x55, 0x8B, 0xEF});
  RecordFrame(calling).I({0xBE}, callee.Address()).I({0xFF, 0xD6}).I({0x5D, 0xC3});  // mov esi,callee; call esi

  // Frames whose counter is not 0 jump over their record to the frame's end
  // (pop ebp).
  Code record;
  RecordFrame(record);
  Code jumping;
  jumping.I({0x55, 0x8B, 0xEF}).I({0x81, 0xF9}, 0).I({0x0F, 0x87}, static_cast<std::uint32_t>(record.bytes.size()));
  RecordFrame(jumping).I({0x5D, 0xC3});  // cmp ecx,0; ja over the record

  for (const Code* main : {&ownWord, &calling, &jumping}) {
    const Frames expected = Play(main->bytes, 0xFFFFFFFEu, 4, false);
    EXPECT_EQ(Play(main->bytes, 0xFFFFFFFEu, 4, true), expected);
    EXPECT_EQ(Play(main->bytes, 0xFFFFFFFEu, 4, true, 1), Play(main->bytes, 0xFFFFFFFEu, 4, false, 1));
    EXPECT_EQ(expected.counters.back(), 0u) << "nothing past the frames";
    EXPECT_EQ(Play(main->bytes, 5, 0, true), Play(main->bytes, 5, 0, false));
  }
  const Frames recorded = Play(ownWord.bytes, 0xFFFFFFFEu, 4, true);
  EXPECT_EQ(recorded.counters, (std::vector<std::uint32_t>{0xFFFFFFFEu, 0xFFFFFFFFu, 0, 1, 0}));
  const std::uint32_t word = kn::kGeneratedCodeX87ControlWord;
  EXPECT_EQ(recorded.words, (std::vector<std::uint32_t>{word, word, word, word, 0}));
}

// Code it cannot copy: bytes it does not know, a return before the last
// byte, an operand that names esp (the stack is the routine's now), a jump
// out of the code or onto the closing return (past the frame's pop ebp), no
// closing return.
TEST(FrameRoutine, RefusesCodeItCannotCopy) {
  const std::vector<std::vector<BYTE>> refused = {
      {0x55, 0x8B, 0xEF, 0xE8, 0, 0, 0, 0, 0x5D, 0xC3},        // call rel32
      {0x55, 0x8B, 0xEF, 0xC3, 0x5D, 0xC3},                    // an early return
      {0x55, 0x8B, 0xEF, 0x8B, 0x44, 0x24, 0x04, 0x5D, 0xC3},  // mov eax,[esp+4]
      {0x55, 0x8B, 0xEF, 0x0F, 0x84, 2, 0, 0, 0, 0x5D, 0xC3},  // jz past the end
      {0x55, 0x8B, 0xEF, 0x0F, 0x84, 1, 0, 0, 0, 0x5D, 0xC3},  // jz onto the return
      {0x55, 0x8B, 0xEF, 0x0F, 0x84, 0xF0, 0xFF, 0xFF, 0xFF, 0x5D, 0xC3},  // jz before the start
      {0x55, 0x8B, 0xEF, 0x5D},                                // no return
      {},
  };
  for (const std::vector<BYTE>& main : refused) {
    EXPECT_TRUE(kn::BuildFrameRoutine(main.data(), static_cast<int>(main.size()), {0x1000}).empty())
        << testing::PrintToString(main);
  }
  const std::vector<BYTE> bare = {0x55, 0x8B, 0xEF, 0x5D, 0xC3};
  EXPECT_FALSE(kn::BuildFrameRoutine(bare.data(), 5, {}).empty());
}

// out0 lane 0 = the frame's counter, written `times` times.
class CounterPrim : public CInstDynBase2 {
 public:
  CounterPrim(CSynth* synth, CInstCustom* parent, CSymbol* symbol, BYTE x, BYTE y, int times = 1)
      : CInstDynBase2(synth, parent, symbol, x, y) {
    for (int i = 0; i < times; ++i) m_sCode += "mov eax,ecx;\nmov out0[0],eax;\n";
    Recompile();
  }
};

// A section runs its frames through its frame routine when every input
// with a value has its channel, frame by frame otherwise; the channels get
// the same samples either way.
TEST(FrameRoutine, ASectionRunsItsBlocksThroughIt) {
  kn::ScriptedMessageBoxes boxes;
  auto play = [](float* second) {
    kn::OfflineRunner runner(2);
    CSymbol* source = runner.MakeSymbol({}, {kKindStream});
    runner.LinkToChannel(runner.Add<CounterPrim>(source), 0, 0);
    runner.LinkToChannel(runner.Add<CounterPrim>(source), 0, 1);
    EXPECT_TRUE(runner.Compile());
    EXPECT_TRUE(runner.Driver().HasFrameRoutine());
    std::vector<float> first(64);
    runner.Driver().SetSampleCounter(0xFFFFFFF0u);
    for (int block = 0; block < 2; ++block) {
      float* channels[] = {first.data() + 32 * block, second ? second + 32 * block : nullptr};
      runner.Driver().RunBlock(32, channels, 2);
    }
    std::vector<std::uint32_t> bits(64);
    std::memcpy(bits.data(), first.data(), sizeof(float) * 64);
    return bits;
  };
  std::vector<float> second(64);
  const std::vector<std::uint32_t> routine = play(second.data());
  const std::vector<std::uint32_t> perFrame = play(nullptr);
  EXPECT_EQ(routine, perFrame);
  for (std::uint32_t i = 0; i < 64; ++i) EXPECT_EQ(routine[i], 0xFFFFFFF0u + i) << i;
}

// The bit patterns of the first `count` samples recorded on channel 0.
std::vector<std::uint32_t> ChannelBits(kn::OfflineRunner& runner, std::size_t count) {
  std::vector<std::uint32_t> bits(count);
  std::memcpy(bits.data(), runner.Channel(0).data(), sizeof(float) * count);
  return bits;
}

// A source whose per-frame code is "mov esi,callee; call esi;" and then
// stores eax in lane 0 of its output.
class CallingSource : public CInst {
 public:
  CallingSource(CSynth* synth, CInstCustom* parent, CSymbol* symbol, BYTE x, BYTE y, std::uint32_t callee)
      : CInst(synth, parent, symbol, x, y), m_callee(callee) {}
  void R2L_AllocateOffsets(int id, int* offset, int) override {
    if (id == m_allocId) return;
    m_allocId = id;
    m_offset = *offset;
    *offset += 16;
  }
  int R2L_GetOffset(int) override { return m_offset; }
  void R2L_Compile(int id, CCode*, int stage, CString* buffer, int* position, int) override {
    if (stage != 1 || buffer == nullptr || id == m_compileId) return;
    m_compileId = id;
    CStringArray names;
    names.Add("cell");
    const std::vector<std::int32_t> values{m_offset};
    kn::AppendSectionCode(buffer, position,
                          FormatString("mov esi,%d;\ncall esi;\nmov cell[0],eax;\n", static_cast<int>(m_callee)), &names,
                          &values);
  }

 private:
  std::uint32_t m_callee;
  int m_offset = 0;
  int m_allocId = -1;
  int m_compileId = -1;
};

// "mov eax,value" (and a cold part that gives `coldValue` instead when the
// word at `flag` is not 0), as an inline form.
kn::InlineRoutine MovEax(std::uint32_t value, const std::uint32_t* flag = nullptr, std::uint32_t coldValue = 0) {
  kn::InlineRoutine form;
  Code hot;
  if (flag != nullptr) {
    hot.I({0x67, 0x8B, 0x04, 0x25}, kn::Addr32(flag)).I({0x85, 0xC0});  // mov eax,[flag]; test eax,eax
    hot.I({0x0F, 0x85}, 0);                                             // jnz cold
    form.hotJump = static_cast<int>(hot.bytes.size()) - 4;
    form.cold = Code().I({0xB8}, coldValue).I({0xE9}, 0).bytes;  // mov eax,coldValue; jmp back
  }
  form.hot = hot.I({0xB8}, value).bytes;
  return form;
}

// A routine that the section calls, with an inline form that its owner
// publishes, replaces and withdraws: the frame routine runs the form
// published last, and the call itself once the form is withdrawn (as when
// the routine is freed), never a copy of a form no longer published.
TEST(FrameRoutine, ACopiedRoutineFollowsItsPublishedForm) {
  kn::ScriptedMessageBoxes boxes;
  const kn::CodeBuffer callee = Install(Code().I({0xB8}, 1).I({0xC3}).bytes);  // mov eax,1; ret
  auto* flag = static_cast<std::uint32_t*>(kn::LowAllocZeroed(16));
  kn::OfflineRunner runner(1);
  CSymbol* source = runner.MakeSymbol({}, {kKindStream});
  runner.LinkToChannel(runner.Add<CallingSource>(source, callee.Address()), 0, 0);
  auto publish = [&](const kn::InlineRoutine& form) {
    kn::AudioLock lock;
    kn::PublishInlineRoutine(callee.Address(), form);
  };
  auto played = [&] {
    runner.ClearRecordings();
    runner.Run(3, 3);
    return ChannelBits(runner, 3);
  };
  using Bits = std::vector<std::uint32_t>;

  publish(MovEax(2));
  ASSERT_TRUE(runner.Compile());
  ASSERT_TRUE(runner.Driver().HasFrameRoutine());
  EXPECT_EQ(runner.Driver().FrameRoutineCopies(), 1);
  EXPECT_EQ(played(), (Bits{2, 2, 2}));
  publish(MovEax(3, flag, 4));  // replaced while the section plays
  EXPECT_EQ(played(), (Bits{3, 3, 3}));
  *flag = 1;
  EXPECT_EQ(played(), (Bits{4, 4, 4}));
  {
    kn::AudioLock lock;
    kn::WithdrawInlineRoutine(callee.Address());
  }
  EXPECT_TRUE(runner.Driver().HasFrameRoutine());
  EXPECT_EQ(runner.Driver().FrameRoutineCopies(), 0);
  EXPECT_EQ(played(), (Bits{1, 1, 1}));
  // A form published again is copied again without a compile.
  publish(MovEax(5));
  EXPECT_EQ(runner.Driver().FrameRoutineCopies(), 1);
  EXPECT_EQ(played(), (Bits{5, 5, 5}));
  // A form too long for the frame routine's buffer: the call stays.
  kn::InlineRoutine longForm;
  for (int i = 0; i < 2000; ++i) longForm.hot.insert(longForm.hot.end(), {0xB8, 6, 0, 0, 0});  // mov eax,6
  publish(longForm);
  EXPECT_TRUE(runner.Driver().HasFrameRoutine());
  EXPECT_EQ(runner.Driver().FrameRoutineCopies(), 0);
  EXPECT_EQ(played(), (Bits{1, 1, 1}));
  {
    kn::AudioLock lock;
    kn::WithdrawInlineRoutine(callee.Address());
  }
  kn::LowFree(flag);
}

// A copied form that reads ecx gets the frame's counter, as the call does.
TEST(FrameRoutine, ACopiedFormReadsTheCounterItNames) {
  kn::ScriptedMessageBoxes boxes;
  const kn::CodeBuffer callee = Install(Code().I({0x8B, 0xC1}).I({0xC3}).bytes);  // mov eax,ecx; ret
  kn::OfflineRunner runner(1);
  CSymbol* source = runner.MakeSymbol({}, {kKindStream});
  runner.LinkToChannel(runner.Add<CallingSource>(source, callee.Address()), 0, 0);
  kn::InlineRoutine form;
  form.hot = {0x8B, 0xC1};  // mov eax,ecx
  form.registersRead = kn::CodeInstruction::kEcx;
  {
    kn::AudioLock lock;
    kn::PublishInlineRoutine(callee.Address(), form);
  }
  ASSERT_TRUE(runner.Compile());
  EXPECT_EQ(runner.Driver().FrameRoutineCopies(), 1);
  runner.Driver().SetSampleCounter(0xFFFFFFFEu);
  runner.Run(4, 4);
  EXPECT_EQ(ChannelBits(runner, 4), (std::vector<std::uint32_t>{0xFFFFFFFEu, 0xFFFFFFFFu, 0, 1}));
  kn::AudioLock lock;
  kn::WithdrawInlineRoutine(callee.Address());
}

// A copied form that may load a control word of its own: every frame
// still starts with the generated code's word.
TEST(FrameRoutine, ACopiedFormThatLoadsAControlWordLeavesTheNextFrameTheGeneratedWord) {
  kn::ScriptedMessageBoxes boxes;
  auto* cells = static_cast<std::uint32_t*>(kn::LowAllocZeroed(16));
  cells[1] = 0x037F;  // 64-bit precision
  const std::uint32_t record = kn::Addr32(cells), word = kn::Addr32(cells + 1);
  // The routine answers the word its frame started with, then loads its own.
  const Code body = Code()
                        .I({0x67, 0xD9, 0x3C, 0x25}, record)  // fnstcw [record]
                        .I({0x67, 0xD9, 0x2C, 0x25}, word)    // fldcw [word]
                        .I({0x67, 0x8B, 0x04, 0x25}, record)  // mov eax,[record]
                        .I({0x25}, 0xFFFF);                   // and eax,0xFFFF
  const kn::CodeBuffer callee = Install(Code(body).I({0xC3}).bytes);
  kn::OfflineRunner runner(1);
  CSymbol* source = runner.MakeSymbol({}, {kKindStream});
  runner.LinkToChannel(runner.Add<CallingSource>(source, callee.Address()), 0, 0);
  kn::InlineRoutine form;
  form.hot = body.bytes;
  form.loadsControlWord = true;
  {
    kn::AudioLock lock;
    kn::PublishInlineRoutine(callee.Address(), form);
  }
  ASSERT_TRUE(runner.Compile());
  EXPECT_EQ(runner.Driver().FrameRoutineCopies(), 1);
  runner.Run(3, 3);
  EXPECT_EQ(ChannelBits(runner, 3), (std::vector<std::uint32_t>(3, kn::kGeneratedCodeX87ControlWord)));
  {
    kn::AudioLock lock;
    kn::WithdrawInlineRoutine(callee.Address());
  }
  kn::LowFree(cells);
}

// A section whose main routine is long (its call per frame costs it
// little) has no frame routine, and runs frame by frame.
TEST(FrameRoutine, ALongSectionRunsFrameByFrame) {
  kn::ScriptedMessageBoxes boxes;
  kn::OfflineRunner runner(1);
  CSymbol* source = runner.MakeSymbol({}, {kKindStream});
  runner.LinkToChannel(runner.Add<CounterPrim>(source, 200), 0, 0);
  ASSERT_TRUE(runner.Compile());
  EXPECT_GT(runner.Driver().GetCodeLength(), 1024);
  EXPECT_FALSE(runner.Driver().HasFrameRoutine());
  runner.Run(8, 8);
  EXPECT_EQ(ChannelBits(runner, 8), (std::vector<std::uint32_t>{0, 1, 2, 3, 4, 5, 6, 7}));
}

}  // namespace
