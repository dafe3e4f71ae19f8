// Every type of the preset, host-information, settings and file components
// is made by the factory with its catalogue connectors and name, and its
// stored data comes back through a save and a load.
#include <functional>

#include "catalogue/component_factory.h"
#include "prims/host/host_info.h"
#include "prims/host/preset_file_classes.h"
#include "prims/host/preset_manager.h"
#include "prims/host/preset_parameters.h"
#include "prims/host/system_settings.h"
#include "tests/prims/host/preset_fixture.h"
#include "tests/support/stored_data.h"

namespace kn::test {
namespace {

class PresetAndFileClasses : public PresetDesign {};

TEST_F(PresetAndFileClasses, EveryTypeIsCreatableWithItsConnectorsAndName) {
  const std::vector<int> creatable = CreatableTypes();
  const struct {
    short type;
    const char* name;
  } names[] = {{167, "Settings"},          {179, "Timing Info"},       {180, "Sample Position"},
               {189, "VST Parameter"},     {190, "Preset Manager"},    {191, "Preset Text File"},
               {192, "Preset Section"},    {202, "To Child Presets"},  {203, "To Parent Manager"},
               {271, "Find Files"},        {287, "Text Save"},         {288, "Text Load"},
               {409, "VST Parameter Array"}, {427, "VST Plugin Info"}, {453, "Delay Compensation"},
               {467, "PPQ Position"},      {468, "Bar Start Position"}, {469, "Time Signature"},
               {470, "Tempo"},             {471, "Is Playing"},        {472, "Sample Rate"},
               {473, "Offline Mode"},      {474, "Tempo"},             {475, "Is Playing"},
               {476, "VST Editor Open"},   {489, "SFZ Parser"},        {495, "Time Signature"}};
  ASSERT_EQ(std::size(names), std::size(kPresetAndFileTypes));
  for (std::size_t i = 0; i < std::size(names); ++i) {
    const short type = names[i].type;
    SCOPED_TRACE(type);
    EXPECT_EQ(type, kPresetAndFileTypes[i]);
    EXPECT_NE(std::find(creatable.begin(), creatable.end(), type), creatable.end());
    CInst* inst = Add(type);
    ASSERT_NE(inst, nullptr);
    CSymbol* symbol = GetSymbolByType(type);
    EXPECT_EQ(inst->GetInputCount(), symbol->InputCount());
    EXPECT_EQ(inst->GetOutputCount(), symbol->OutputCount());
    EXPECT_EQ(inst->GetName(), names[i].name);
  }
}

// A type's stored data: set up, saved, loaded into a fresh component of the
// type, saved again to the same bytes, and checked.
struct RoundTrip {
  short type;
  std::function<void(CInst*)> prepare;
  std::function<void(CInst*)> check;
};

TEST_F(PresetAndFileClasses, StoredDataComesBackWhole) {
  const RoundTrip trips[] = {
      {190,
       [](CInst* c) {
         auto* m = static_cast<CInstPresetManager*>(c);
         m->m_nPrograms = 3;
         m->m_programNames.RemoveAll();
         for (const char* n : {"Lead", "Pad", "Bass", "beyond the count"}) m->m_programNames.Add(n);
         m->m_bLocked = true;
       },
       [](CInst* c) {
         auto* m = static_cast<CInstPresetManager*>(c);
         EXPECT_EQ(m->m_nPrograms, 3);
         ASSERT_EQ(m->m_programNames.GetSize(), 4);  // every name, also beyond the count
         EXPECT_EQ(m->m_programNames[2], "Bass");
         EXPECT_EQ(m->m_programNames[3], "beyond the count");
         EXPECT_TRUE(m->m_bLocked);
       }},
      {189,
       [](CInst* c) {
         auto* p = static_cast<CInstPreset*>(c);
         p->m_values = {0.25f, -1.0f, 3.5f, 9.0f};  // capacity beyond the programs in use
         p->m_nCapacity = 4;
         p->m_nPrograms = 3;
         p->m_fValue = 7.0f;
         p->m_bLocked = true;
         p->m_nOrder = 5;
       },
       [](CInst* c) {
         auto* p = static_cast<CInstPreset*>(c);
         EXPECT_EQ(p->m_nPrograms, 3);
         EXPECT_EQ(p->ProgramValue(2), 3.5f);
         EXPECT_EQ(p->m_fValue.load(), 7.0f);
         EXPECT_TRUE(p->m_bLocked);
         EXPECT_EQ(p->m_nOrder, 5);
       }},
      {409,
       [](CInst* c) {
         auto* a = static_cast<CInstPresetArray*>(c);
         a->ResizePrograms(2, 3);
         a->SetProgramValue(1, 2, 4.5f);
         a->m_current = {1.0f, 2.0f};  // shorter than the element count: written as three values
         a->m_nOrder = 2;
       },
       [](CInst* c) {
         auto* a = static_cast<CInstPresetArray*>(c);
         EXPECT_EQ(a->GetProgramListCount(), 2);
         EXPECT_EQ(a->GetEntryCount(), 3);
         EXPECT_EQ(a->ProgramValue(1, 2), 4.5f);
         EXPECT_EQ(a->m_current, (FloatVector{1.0f, 2.0f, 0.0f}));
         EXPECT_EQ(a->m_nOrder, 2);
       }},
      {167, [](CInst* c) { static_cast<CInstXSettings*>(c)->SelectOption(1, true); },
       [](CInst* c) { EXPECT_EQ(static_cast<CInstXSettings*>(c)->GetSelected(), 1); }},
  };
  for (short type : kPresetAndFileTypes) {
    SCOPED_TRACE(type);
    const RoundTrip* trip = nullptr;
    for (const RoundTrip& t : trips) trip = t.type == type ? &t : trip;
    CInst* first = Add(type);
    if (trip) trip->prepare(first);
    const std::vector<BYTE> saved = SavedData(first);
    CInst* second = Add(type);
    LoadSavedData(second, saved, CSynth::GetSchematicVersion());
    EXPECT_EQ(SavedData(second), saved);
    if (trip) trip->check(second);
    if (!trip) {
      EXPECT_TRUE(saved.empty());  // nothing else is stored with the design
    }
  }
}

TEST_F(PresetAndFileClasses, OlderStreamsLeaveOutTheLaterFields) {
  // VST Parameter of version 22: two values, no lock, no current value, no
  // order; the current value is program 0's.
  auto* p = Add<CInstPreset>(189);
  LoadSavedData(p, {2, 0, 0, 0, 0, 0, 0x80, 0x3F, 0, 0, 0, 0x40}, 22);
  EXPECT_EQ(p->m_nPrograms, 2);
  EXPECT_EQ(p->m_fValue.load(), 1.0f);
  EXPECT_EQ(p->m_nOrder, -1);
  // Preset Manager of version 63: the program count is not stored.
  auto* m = Add<CInstPresetManager>(190);
  LoadSavedData(m, {1, 0, 0, 0, 1, 'A', 1}, 63);
  EXPECT_EQ(m->m_nPrograms, 1);
  EXPECT_EQ(m->m_programNames[0], "A");
  EXPECT_TRUE(m->m_bLocked);
}

// A Preset Manager of version 63 with three names and no program count
// keeps every name: saved back, its record is the old one followed by the
// count the later versions add (1), and the names are there when the count
// is raised.
TEST_F(PresetAndFileClasses, AnOlderManagerKeepsEveryNameItStored) {
  const std::vector<BYTE> record = {3, 0, 0, 0, 4, 'L', 'e', 'a', 'd', 3, 'P', 'a', 'd', 4, 'B', 'a', 's', 's', 0};
  auto* m = Add<CInstPresetManager>(190);
  LoadSavedData(m, record, 63);
  EXPECT_EQ(m->m_nPrograms, 1);
  ASSERT_EQ(m->m_programNames.GetSize(), 3);
  std::vector<BYTE> expected = record;
  expected.insert(expected.end(), {1, 0, 0, 0});
  EXPECT_EQ(SavedData(m), expected);

  auto* back = Add<CInstPresetManager>(190);
  LoadSavedData(back, SavedData(m), CSynth::GetSchematicVersion());
  EXPECT_EQ(SavedData(back), expected);
  Give(back, 0, 4);  // "NPrgs" raises the count
  EXPECT_EQ(back->m_nPrograms, 4);
  EXPECT_EQ(back->R2L_GetString(back->NewEventId(), 3, nullptr), "Lead\r\nPad\r\nBass\r\nProgram 4");
}

TEST_F(PresetAndFileClasses, CountsBeyondTheStreamAreRefused) {
  const struct {
    short type;
    std::vector<BYTE> bytes;
  } cases[] = {
      {189, {0xFF, 0xFF, 0xFF, 0x7F, 0, 0, 0, 0}},             // two billion values
      {189, {0xFF, 0xFF, 0xFF, 0xFF}},                         // a negative count
      {409, {1, 0, 0, 0, 0xFF, 0xFF, 0xFF, 0x0F, 1}},          // one list of 268 million
      {409, {0, 0, 0, 0, 0xFF, 0xFF, 0xFF, 0x7F, 1}},          // no lists, but a current array
      {190, {0xFF, 0xFF, 0x00, 0x00, 3, 'a', 'b', 'c'}},       // 65,535 names
  };
  for (const auto& c : cases) {
    CInst* inst = Add(c.type);
    EXPECT_THROW(LoadSavedData(inst, c.bytes, CSynth::GetSchematicVersion()), CArchiveException) << c.type;
  }
}

}  // namespace
}  // namespace kn::test
