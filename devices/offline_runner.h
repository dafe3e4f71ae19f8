// OfflineRunner: runs a stream section without an audio device. It owns an
// engine, a top module, and an output component with `channels` stream
// inputs whose section it compiles through the section driver; the section
// then runs for any number of frames in blocks of a chosen size, and every
// channel's samples are recorded. Tests, the offline audio driver and the
// benchmarks run sections through it.
//
//   kn::OfflineRunner runner(1);
//   CSymbol* type = runner.MakeSymbol({}, {kKindStream});
//   auto* osc = runner.Add<MyOscillator>(type);
//   runner.LinkToChannel(osc, 0, 0);
//   runner.Compile();
//   runner.Run(512, 64);            // 512 frames, 8 blocks of 64
//   float last = runner.Channel(0).back();
//
// Single-threaded: every call runs on the caller's thread (the compile and
// each block take the audio lock as the device components do).
#pragma once

#include <initializer_list>
#include <memory>
#include <utility>
#include <vector>

#include "devices/section_driver.h"
#include "platform/types.h"

class CInst;
class CInstCustom;
class CLink;
class CSymbol;
class CSynth;

namespace kn {

class OfflineOutput;

class OfflineRunner {
 public:
  explicit OfflineRunner(int channels = 2, const SectionDriverConfig& config = SectionDriverConfig());
  ~OfflineRunner();
  OfflineRunner(const OfflineRunner&) = delete;
  OfflineRunner& operator=(const OfflineRunner&) = delete;

  CSynth& Synth() { return *m_pSynth; }
  CInstCustom* Root() { return m_pRoot; }
  // The output component at the end of the section.
  CInst* Output();
  SectionDriver& Driver();

  // A type descriptor with inputs and outputs of the given connector kinds
  // (inputs named "in", outputs "out"); the runner owns it.
  CSymbol* MakeSymbol(std::initializer_list<int> inputs, std::initializer_list<int> outputs);

  // Builds a component of class T, T(synth, root, symbol, x, y, args...),
  // as a child of the top module.
  template <class T, class... Args>
  T* Add(CSymbol* symbol, Args&&... args) {
    T* inst = new T(m_pSynth.get(), m_pRoot, symbol, 0, 0, std::forward<Args>(args)...);
    Adopt(inst);
    return inst;
  }
  // Makes an already built component a child of the top module.
  void Adopt(CInst* inst);

  CLink* Link(CInst* from, int output, CInst* to, int input);
  // Links output `output` of `from` to channel `channel` of the output
  // component.
  CLink* LinkToChannel(CInst* from, int output, int channel);
  // Takes a link out and destroys it.
  void Unlink(CLink* link);

  // Full compile as the engine's recompile does it (every voice ended, poly
  // sections laid out, the output section compiled, the voice sources'
  // sections compiled), then the engine's id moves on.
  bool Compile();
  // Relink with a fresh id (as after a change of links).
  bool Relink();
  // Runs `frames` sample frames in blocks of at most `blockSize`, appending
  // each channel's samples to its recording. As in a device's block, the
  // engine's hosted plug-ins run before each block (in the internal mode,
  // in blocks of at most CSynth::kMaxPluginFrames), and after every block
  // the engine checks its voices for lanes that have ended.
  void Run(int frames, int blockSize);
  // One block of at most `frames` frames into `channels` (one buffer a
  // channel of the output), under the audio lock as a device's block, with
  // the plug-ins before it and the check of the voices after it; records
  // nothing. Answers the frames rendered (fewer when the plug-ins' buffers
  // hold fewer). Any thread, as a driver's.
  int RenderBlock(int frames, float* const* channels, int channelCount);
  // The samples of a channel recorded so far.
  const std::vector<float>& Channel(int channel) const { return m_recordings.at(channel); }
  void ClearRecordings();

  // The running data block and its cells.
  BYTE* Data() const;
  float Cell(int offset, int lane = 0) const;
  std::int32_t CellInt(int offset, int lane = 0) const;
  // Lane `lane` of output `output` of a stream primitive.
  float OutputValue(CInst* inst, int output, int lane = 0) const;

 private:
  // The descriptors outlive the engine, whose components refer to them.
  std::vector<std::unique_ptr<CSymbol>> m_symbols;
  std::unique_ptr<CSynth> m_pSynth;
  CInstCustom* m_pRoot = nullptr;      // the engine's top module
  OfflineOutput* m_pOutput = nullptr;  // a child of the top module
  std::vector<std::vector<float>> m_recordings;
  std::vector<float> m_block;
  std::vector<float*> m_pointers;  // into m_block, one a channel
};

}  // namespace kn
