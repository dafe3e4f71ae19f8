// The frame, plug-in, custom wavetable and graph conversion types: each is
// creatable through the factory with its catalogue connectors and name,
// assembles its template, and goes through the module stream unchanged.
#include "asm/code.h"
#include "catalogue/component_factory.h"
#include "modules/module_io.h"
#include "platform/archive.h"
#include "platform/file.h"
#include "stream/dyn_base2.h"
#include "tests/stream/audio_fixture.h"

namespace kn::test {
namespace {

// Types with the names their instances must report. The module test adds children in this order
// and later compares them by index.
const struct {
  short type;
  const char* name;
} kTypes[] = {
    {150, "Kestrion plugin"},  {151, "Frame to Poly converter"}, {152, "Frames Sine"},
    {153, "Poly to Frame converter"}, {161, "Frames Triangle"}, {159, "Mono to Graph"},
    {177, "Poly to Graph"},    {184, "Float Array to Poly"},     {608, "Wave Table Read"},
    {621, "Wave Table"},
};

using PeripheryClassesTest = AudioFixture;

std::vector<BYTE> SavedModule(CInstCustom* module) {
  CMemFile file(1024);
  {
    // The inner scope destroys the archive before the file's bytes are copied, so nothing it still
    // buffers can be left out of the result.
    CArchive ar(&file, CArchive::store);
    module->SaveBin(ar);
  }
  return std::vector<BYTE>(file.Data(), file.Data() + file.GetLength());
}

TEST_F(PeripheryClassesTest, EveryTypeIsCreatableWithItsConnectorsNameAndCode) {
  const std::vector<int> creatable = CreatableTypes();
  for (const auto& t : kTypes) {
    SCOPED_TRACE(t.type);
    EXPECT_NE(std::find(creatable.begin(), creatable.end(), t.type), creatable.end());
    CInst* inst = Make(t.type);
    ASSERT_NE(inst, nullptr);
    EXPECT_EQ(inst->GetName(), t.name);
    CSymbol* symbol = GetSymbolByType(t.type);
    EXPECT_EQ(inst->GetInputCount(), symbol->InputCount());
    EXPECT_EQ(inst->GetOutputCount(), symbol->OutputCount());
    // Types not derived from this base have no template to check here and pass on their name and
    // connector counts.
    if (auto* stream = dynamic_cast<CInstDynBase2*>(inst)) {
      ASSERT_NE(stream->GetCode(), nullptr) << stream->GetCodeError().GetString();
      // A register name found among the variables would mean the assembler had taken the register
      // for a data cell.
      for (int r = 0; r < 8; ++r) EXPECT_EQ(stream->GetCode()->FindVar(FormatString("xmm%d", r).GetString()), nullptr);
    }
  }
}

TEST_F(PeripheryClassesTest, AModuleOfEveryTypeSavesLoadsAndSavesTheSameBytes) {
  RegisterModuleClasses();
  auto* module = static_cast<CInstCustom*>(Make(1));
  for (const auto& t : kTypes) {
    CInst* inst = module->CreateInst(&m_runner.Synth(), module, t.type, 2, 3);
    ASSERT_NE(inst, nullptr) << t.type;
    module->m_pContents->AddChild(inst);
  }
  const std::vector<BYTE> saved = SavedModule(module);

  // The memory file takes a non-const pointer, hence the cast; the archive on it is opened for
  // loading. The saved vector must outlive both.
  CMemFile in(const_cast<BYTE*>(saved.data()), static_cast<UINT>(saved.size()));
  CArchive ar(&in, CArchive::load);
  WORD type = 0;
  // The saved module starts with its type word. It has to be read off first, because LoadBin
  // carries on from the position after it.
  ar >> type;
  ASSERT_EQ(type, 1);
  auto* loaded = static_cast<CInstCustom*>(Make(1));
  loaded->LoadBin(ar, CSynth::GetSchematicVersion());
  loaded->InitAfterLoad();
  // A wrong count stops the test here, which keeps the index into kTypes below in range.
  ASSERT_EQ(loaded->m_pContents->GetChildCount(), static_cast<int>(std::size(kTypes)));
  for (int i = 0; i < loaded->m_pContents->GetChildCount(); ++i) {
    EXPECT_EQ(loaded->m_pContents->GetChild(i)->GetName(), kTypes[i].name);
  }
  EXPECT_TRUE(m_boxes.Asked().empty());
  // Names alone would miss a lost or altered field, so the loaded module is saved again and
  // compared byte by byte.
  EXPECT_EQ(SavedModule(loaded), saved);
}

}  // namespace
}  // namespace kn::test
