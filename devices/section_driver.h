// The compile driver of a stream section: the part of an audio output
// component that turns the section ending in its inputs into machine code
// and runs it once per sample frame.
//
// Each driver owns two code buffers (the main routine: stages 1 to 3, called
// once per sample frame; the init routine: stage 0, called once after each
// compile) and the section's sound process (its data block). Both routines
// are framed by "push ebp;" "mov ebp,edi;" ... "pop ebp;" "ret;" and are
// called with ecx = the running sample counter and edi = the data block's
// base, so every value is addressed from ebp.
//
// A full compile hands out new offsets (from 4,176) and a new data block; a
// relink re-emits the code into the same block with the offsets it has,
// while they are still this block's: a relink after a compile that gave
// one of the section's components offsets of its own (another section that
// shares it, core/section_layout.h), after a refused compile, or whose code
// addresses a part that joined the section since the compile (it has no
// offsets in this block), compiles in full, without a word to the user. A
// routine is built in memory first. A full compile whose code does not
// assemble or does not fit the limit installs nothing and leaves the
// section silent on its new block (the old code read the old block by the
// old offsets, which the components no longer hold) until a compile or
// relink fits; a refused relink leaves the code in use, which matches the
// block and offsets it keeps. Code that would address outside its block
// (core/section_code.h) is never installed, in any build: a relink's
// compiles in full instead, and a full compile's leaves the section silent,
// says so once, and makes relinks do nothing until the next full compile.
// Messages are shown after the audio lock has been released.
//
// Threads: Compile and Relink run on the thread that causes them (the
// user-interface thread, or the thread that sends a relink) and hold the
// audio lock while they change code, block or value addresses; RunBlock
// holds it for the whole block on the audio thread. Every field below is
// written under the audio lock.
#pragma once

#include <cstdint>
#include <memory>
#include <utility>
#include <vector>

#include "core/frame_inlines.h"
#include "core/section_code.h"
#include "core/section_layout.h"
#include "platform/thunks.h"
#include "platform/cstring.h"

class CInst;
class CSoundProcess;
class CSynth;

namespace kn {

class CodeBuffer;

struct SectionDriverConfig {
  // Bytes of each of the two code buffers.
  int codeBufferSize = 80000;
  // Most bytes a routine may have.
  int codeLimit = 70000;
  // The messages of a section that cannot be installed.
  SectionMessages messages = {"CInstASIOSoundOut::Compile> error: code exceeded",
                              "CInstDirectSoundOut::Compile> error: codeInit exceeded",
                              "CInstASIOSoundOut::Compile> error: the stream code does not assemble:"};
  // The report's header also gives the init and main code lengths.
  bool reportCodeLengths = false;
  // In a full compile, inputs whose connector kind is Template get no value
  // address (their channels stay silent).
  bool silenceTemplateInputs = false;
};

class SectionDriver : private InlineRoutineListener {
 public:
  // `owner` is the output component whose inputs end the section; it must
  // outlive the driver. Allocates both buffers and a default sound process.
  SectionDriver(CInst* owner, const SectionDriverConfig& config);
  ~SectionDriver() override;
  SectionDriver(const SectionDriver&) = delete;
  SectionDriver& operator=(const SectionDriver&) = delete;

  // Full compile with the engine's current id (CSynth::m_nNextId, which the
  // caller raises afterwards). Nothing without an engine. Answers whether
  // the new code was installed. Sends the trigger of the owner's output 0
  // after the lock is released.
  bool Compile();
  // Recompiles the code into the same data block with the offsets the last
  // full compile gave (a full compile when the last one was refused, when
  // another layout has placed one of the section's components since, or
  // when the code reaches a part that the last full compile did not place).
  // Nothing without an engine or when `id` is the last relink's id. Answers
  // whether new code was installed.
  bool Relink(int id);
  // Whether the components still hold the offsets of the block in use, so
  // that a relink re-emits into it.
  bool LayoutHolds() const { return m_bOffsetsMatchBlock && !m_layout.Moved(); }
  // The text report: data size, the offset of each input, and the listings
  // of the init and main routines.
  CString CodeReport() const;
  // Calls the init routine once (under the audio lock).
  void RunInitCode();
  // Runs `frames` sample frames: for frame i the main routine with ecx =
  // counter + i, then the lane-0 value of each input into sample i of its
  // channel (channels without a value address, or beyond the inputs, get
  // silence; so does every channel before the first compile). The counter
  // then advances by `frames`, wrapping as a 32-bit integer. The frames run
  // in the section's frame routine (devices/frame_routine.h) when it has
  // one and every input with a value has its channel, else through one call
  // of the main routine per frame.
  void RunBlock(int frames, float* const* channels, int channelCount);
  // Whether the section has a frame routine.
  bool HasFrameRoutine() const { return m_bFrameRoutine; }
  // How many called routines the frame routine runs as copies of their
  // inline forms (core/frame_inlines.h).
  int FrameRoutineCopies() const { return m_bFrameRoutine ? m_nFrameCopies : 0; }

  // Base of the sample counter handed to the code.
  std::uint32_t GetSampleCounter() const { return m_nSampleCounter; }
  void SetSampleCounter(std::uint32_t counter) { m_nSampleCounter = counter; }

  CSoundProcess* GetSoundProcess() const { return m_pSoundProcess; }
  BYTE* GetData() const;
  const CodeBuffer& MainBuffer() const { return *m_pCodeBuffer; }
  const CodeBuffer& InitBuffer() const { return *m_pInitBuffer; }
  int GetCodeLength() const { return m_nCodeLength; }
  int GetInitCodeLength() const { return m_nInitCodeLength; }
  int GetDataSize() const { return m_nDataSize; }
  bool IsCompiled() const { return m_bCompiled; }
  // Address of input i's value (lane 0) in the data block, or null.
  float* GetValueAddress(int input) const;
  // The messages of the last compile or relink (also shown).
  const std::vector<CString>& GetLastMessages() const { return m_lastMessages; }

 private:
  CSynth* Synth() const;
  // Builds both routines with pass id `id` over `data`.
  void BuildRoutines(int id, BYTE* data, SectionRoutine& main, SectionRoutine& init);
  void SetValueAddresses(bool silenceTemplates);
  // A relink's full compile, which uses up a pass id of the engine.
  bool CompileInstead();
  // Installs a relink's routines where they fit (under the audio lock).
  bool InstallRelink(const SectionRoutine& main, const SectionRoutine& init, std::vector<CString>& messages);
  // Builds the frame routine from the installed main routine and the value
  // addresses (none when the main routine is long or cannot be copied;
  // nothing to do when both are those it was built from).
  void RebuildFrameRoutine();
  // A routine the frame routine may hold a copy of changed: the routine is
  // built again (under the audio lock, as the change is made).
  void InlineRoutineChanged(std::uint32_t address) override;
  void Finish(std::vector<CString>& messages);

  CInst* m_pOwner;
  SectionDriverConfig m_config;
  std::unique_ptr<CodeBuffer> m_pCodeBuffer;  // main routine
  std::unique_ptr<CodeBuffer> m_pInitBuffer;  // init routine
  int m_nCodeLength = 0;
  int m_nInitCodeLength = 0;
  int m_nDataSize = 0;
  int m_nLastRelinkId = -1;
  bool m_bCompiled = false;
  // False before the first full compile and after a refused one: the
  // components' offsets are not those of the block in use, so a relink
  // compiles in full. The same holds once the layout has moved.
  bool m_bOffsetsMatchBlock = false;
  // The last full compile refused code that would have addressed outside
  // its block (core/section_code.h): relinks do nothing until the next
  // full compile.
  bool m_bOutsideRefused = false;
  // The layout the full compile's allocation pass makes.
  SectionLayout m_layout;
  CSoundProcess* m_pSoundProcess = nullptr;  // owned
  std::uint32_t m_nSampleCounter = 0;
  std::vector<float*> m_valueAddresses;
  // RunBlock's channel copies, room reserved with m_valueAddresses.
  std::vector<FrameCopy> m_frameCopies;
  // The frame routine: its buffer, whether it holds one, the input and the
  // data offset of each of its values in order, the main routine's code it
  // was built from, and the values' destinations for the block (room
  // reserved when it is built).
  std::unique_ptr<CodeBuffer> m_pFrameBuffer;
  bool m_bFrameRoutine = false;
  std::vector<int> m_frameInputs;
  std::vector<std::int32_t> m_frameOffsets;
  std::vector<BYTE> m_frameCode;
  // The routines the main routine calls that have an inline form, and the
  // generation of the form the frame routine copied (0: none, the call
  // stays).
  std::vector<std::pair<std::uint32_t, std::uint64_t>> m_frameInlines;
  int m_nFrameCopies = 0;
  std::vector<float*> m_frameDestinations;
  std::vector<CString> m_lastMessages;
};

}  // namespace kn
