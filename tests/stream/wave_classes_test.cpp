// Every memory-buffer and wave type is creatable through the factory with
// its catalogue connectors, and its stored data survive a module saved and
// loaded through the module stream.
#include <algorithm>

#include "catalogue/component_factory.h"
#include "core/inst_container.h"
#include "stream/mem_buffers.h"
#include "stream/wave_files.h"
#include "stream/wavetable_files.h"

#include "tests/stream/wave_fixture.h"
#include "tests/support/creatable_types.h"

namespace kn::test {
namespace {

// The order matters as well as the content: the round trip below uses a type's position here as
// the index of its child and of its saved bytes, so a type must appear once.
constexpr short kWaveTypes[] = {344, 457, 458, 490, 341, 378, 380, 347, 362, 361, 346, 451, 342, 349,
                                379, 491, 482, 345, 355, 377, 363, 452, 340, 364, 156, 445, 448};

using WaveClasses = WaveFixture;

TEST_F(WaveClasses, EveryTypeIsCreatableWithItsConnectors) {
  const std::vector<int> creatable = CreatableTypes();
  for (short type : kWaveTypes) {
    CInst* inst = Make(type);
    ExpectMadeLikeItsEntry(type, inst, creatable);
    // Types without stream code fail this cast and are checked for their connectors only.
    if (auto* stream = dynamic_cast<CInstDynBase2*>(inst)) {
      EXPECT_NE(stream->GetCode(), nullptr) << stream->GetCodeError().GetString();
    }
  }
}

// A module holding one of every type, some of them with data, saved and
// loaded: each component stores the same bytes again.
TEST_F(WaveClasses, ModuleRoundTripOfEveryType) {
  auto* module = static_cast<CInstCustom*>(Make(1));
  ASSERT_NE(module, nullptr);
  std::vector<CInst*> children;
  for (short type : kWaveTypes) {
    CInst* inst = module->CreateInst(&m_runner.Synth(), module, type, 0, 0);
    ASSERT_NE(inst, nullptr) << type;
    module->m_pContents->AddChild(inst);
    children.push_back(inst);
  }
  // The type must be in kWaveTypes: for one that is not, find answers the end and the index runs
  // past children.
  auto child = [&](short type) {
    return children[std::find(std::begin(kWaveTypes), std::end(kWaveTypes), type) - std::begin(kWaveTypes)];
  };
  // Turns a braced list into a vector, also inside EXPECT_EQ, where bare commas would split the
  // macro's arguments.
  const auto bytes = [](std::vector<BYTE> b) { return b; };
  LoadSavedData(child(344), bytes({3, 0, 0, 0, 7, 8, 9}), 100);
  LoadSavedData(child(340), bytes({0x44, 0xAC, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0, 0, 0, 0x80, 0x3F}), 100);
  // One channel and two slots. The first slot has 1 float, -0.5, then rate 22050 (0x5622) and 1
  // sample; the second is empty, three zero integers.
  LoadSavedData(child(364), bytes({1, 0, 0, 0, 2, 0, 0, 0, 1, 0, 0, 0, 0, 0, 0, 0xBF, 0x22, 0x56, 0, 0, 1, 0, 0, 0,
                                   0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}),
                100);
  // One frame: left 0.5, right -0.5.
  LoadSavedData(child(156), bytes({1, 0, 0, 0, 0, 0, 0, 0x3F, 0, 0, 0, 0xBF}), 100);
  LoadSavedData(child(445), bytes({2, 0, 0, 0, 2, 0, 0, 0, 0, 0, 0x80, 0x3F, 0, 0, 0x80, 0xBF}), 100);
  std::vector<std::vector<BYTE>> before;
  for (CInst* c : children) before.push_back(SavedData(c));
  // Checked against the literal bytes, since data dropped on loading would compare equal, empty to
  // empty, after the round trip.
  EXPECT_EQ(before[std::find(std::begin(kWaveTypes), std::end(kWaveTypes), 344) - std::begin(kWaveTypes)],
            bytes({3, 0, 0, 0, 7, 8, 9}));

  CMemFile file(1024);
  {
    // The inner scope closes the archive, which flushes its buffer into the file before the bytes
    // are copied out.
    CArchive ar(&file, CArchive::store);
    module->SaveBin(ar);
  }
  std::vector<BYTE> stream(file.Data(), file.Data() + file.GetLength());
  CMemFile in(stream.data(), static_cast<UINT>(stream.size()));
  CArchive ar(&in, CArchive::load);
  WORD type = 0;
  // SaveBin puts the type word first, and LoadBin expects it already consumed.
  ar >> type;
  ASSERT_EQ(type, 1);
  auto* loaded = new CInstCustom(&m_runner.Synth(), m_runner.Root(), GetSymbolByType(1), 0, 0);
  m_runner.Root()->m_pContents->AddChild(loaded);
  loaded->LoadBin(ar, CSynth::GetSchematicVersion());
  loaded->InitAfterLoad();
  // Fatal, because the loop below fetches children by index up to this count.
  ASSERT_EQ(loaded->m_pContents->GetChildCount(), static_cast<int>(std::size(kWaveTypes)));
  for (std::size_t i = 0; i < std::size(kWaveTypes); ++i) {
    CInst* back = loaded->m_pContents->GetChild(static_cast<int>(i));
    EXPECT_EQ(back->m_pSymbol->m_nType, kWaveTypes[i]);
    EXPECT_EQ(SavedData(back), before[i]) << kWaveTypes[i];
  }
}

}  // namespace
}  // namespace kn::test
