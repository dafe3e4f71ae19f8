// The stored data of the "VST plugin" component: the plug-in's chunk (or,
// for a plug-in without chunks, its parameter values), its name and the
// connector counts go with the design and come back; a plug-in that cannot
// be loaded leaves a "missing" component that keeps its data and its links.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <limits>
#include <optional>
#include <string>
#include <unistd.h>

#include "core/link.h"
#include "core/mouse_msg.h"
#include "prims/host/vst_parameter_record.h"
#include "tests/prims/host/vst_fixture.h"

namespace kn::test {
namespace {

std::vector<BYTE> Stored(std::vector<BYTE> chunk, const char* name, BYTE inputs, BYTE outputs) {
  std::vector<BYTE> bytes;
  const auto size = static_cast<DWORD>(chunk.size());
  for (int b = 0; b < 4; ++b) bytes.push_back(static_cast<BYTE>(size >> (8 * b)));
  bytes.insert(bytes.end(), chunk.begin(), chunk.end());
  bytes.push_back(static_cast<BYTE>(std::strlen(name)));
  bytes.insert(bytes.end(), name, name + std::strlen(name));
  bytes.push_back(inputs);
  bytes.push_back(outputs);
  return bytes;
}

using StoredData = VstFixture;

TEST_F(StoredData, TheChunkGoesWithTheDesignAndBackIntoThePlugin) {
  ProbeLibrary probe;
  const std::vector<BYTE> saved = SavedProbe([](AEffect* e) {
    e->setParameter(e, 0, 0.125f);
    e->setParameter(e, 3, 0.75f);
  });
  std::vector<BYTE> chunk(sizeof(ProbeState::params), 0);
  const float values[8] = {0.125f, 0.0f, 0.0f, 0.75f};
  std::memcpy(chunk.data(), values, sizeof values);
  EXPECT_EQ(saved, Stored(chunk, "KnProbe.so", 3, 3));

  probe.State().params[0] = probe.State().params[3] = 0.0f;
  CInstVst2* restored = AddVst();
  LoadSavedData(restored, saved, CSynth::GetSchematicVersion());
  ASSERT_NE(restored->m_pPlugin, nullptr);
  EXPECT_EQ(probe.Log().chunkSet, chunk);
  EXPECT_EQ(restored->m_pChunk, nullptr);  // handed over and freed
  AEffect* e = restored->m_pPlugin->m_pEffect;
  EXPECT_EQ(e->getParameter(e, 3), 0.75f);
  EXPECT_EQ(restored->m_sPluginName, "KnProbe.so");
  EXPECT_EQ(restored->m_bPluginMissing, 0);
}

TEST_F(StoredData, APluginWithoutChunksOrParametersSavesAnEmptyChunk) {
  PluginSettingsScope::Use(kSystemPluginFolder);
  CInstVst2* sat = LoadVst("ZamAutoSat-vst.so");
  ASSERT_NE(sat->m_pPlugin, nullptr);
  ASSERT_EQ(sat->m_pPlugin->m_pEffect->numParams, 0);
  EXPECT_EQ(SavedData(sat), Stored({}, "ZamAutoSat-vst.so", static_cast<BYTE>(sat->GetInputCount()),
                                   static_cast<BYTE>(sat->GetOutputCount())));
  // An empty component stores nothing and stays empty when restored.
  CInstVst2* empty = AddVst();
  const std::vector<BYTE> none = SavedData(empty);
  EXPECT_EQ(none, Stored({}, "", 0, 0));
  CInstVst2* again = AddVst();
  LoadSavedData(again, none, CSynth::GetSchematicVersion());
  EXPECT_EQ(again->m_bPluginMissing, 0);
  EXPECT_EQ(again->m_sCaption, "Load plugin...");
}

// The parameters of a plug-in without chunks, in the form the component
// stores them: the tag "KnVstPrm", the count, the values, little-endian.
std::vector<BYTE> Parameters(std::initializer_list<float> values) { return EncodeVstParameters(values); }

TEST_F(StoredData, APluginWithoutChunksSavesItsParametersInOurForm) {
  ProbeLibrary probe;
  probe.Config().chunks = false;
  const std::vector<BYTE> saved = SavedProbe([](AEffect* e) {
    e->setParameter(e, 0, 0.125f);
    e->setParameter(e, 3, 0.75f);
  });
  const std::vector<BYTE> record = {'K', 'n', 'V', 's', 't', 'P', 'r', 'm', 4,    0,    0,    0,  // tag, count
                                    0,   0,   0,   0x3E, 0,   0,   0,   0,                          // 0.125, 0
                                    0,   0,   0,   0,    0,   0,   0x40, 0x3F};                    // 0, 0.75
  EXPECT_EQ(saved, Stored(record, "KnProbe.so", 3, 3));
  EXPECT_EQ(record, Parameters({0.125f, 0.0f, 0.0f, 0.75f}));
  // Set back one by one; no chunk is handed over.
  probe.State().params[0] = probe.State().params[3] = 0.0f;
  CInstVst2* restored = AddVst();
  LoadSavedData(restored, saved, CSynth::GetSchematicVersion());
  ASSERT_NE(restored->m_pPlugin, nullptr);
  EXPECT_EQ(probe.State().params[0], 0.125f);
  EXPECT_EQ(probe.State().params[3], 0.75f);
  EXPECT_TRUE(probe.Log().chunkSet.empty());
  EXPECT_EQ(restored->m_pChunk, nullptr);
}

TEST_F(StoredData, StoredBytesReachAPluginWithoutChunksAsTheirFormSays) {
  constexpr float kStart = 0.3f;  // what the plug-in holds before the load
  constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
  std::vector<BYTE> tagOnly = Parameters({});
  tagOnly.resize(8);
  std::vector<BYTE> countTooLarge = Parameters({0.5f, 0.5f});
  countTooLarge[8] = 3;
  std::vector<BYTE> countHuge = Parameters({0.5f});
  countHuge[8] = countHuge[9] = countHuge[10] = countHuge[11] = 0xFF;
  std::vector<BYTE> bytePastTheValues = Parameters({0.5f});
  bytePastTheValues.push_back(0);
  struct Case {
    const char* what;
    std::vector<BYTE> chunk;
    std::array<float, 6> params;        // the plug-in's first six afterwards (it has four)
    std::vector<BYTE> chunkHandedOver;  // effSetChunk
  };
  const float s = kStart;
  const Case cases[] = {
      {"every value", Parameters({0.125f, 0.5f, 0.75f, 1.0f}), {0.125f, 0.5f, 0.75f, 1.0f, s, s}, {}},
      {"fewer values than parameters", Parameters({0.5f}), {0.5f, s, s, s, s, s}, {}},
      {"more values than parameters", Parameters({0.1f, 0.2f, 0.3f, 0.4f, 0.9f, 0.9f}), {0.1f, 0.2f, 0.3f, 0.4f, s, s}, {}},
      {"NaN left out, the range held", Parameters({kNaN, 2.0f, -1.0f, 0.5f}), {s, 1.0f, 0.0f, 0.5f, s, s}, {}},
      {"the tag alone", tagOnly, {s, s, s, s, s, s}, {}},
      {"a count beyond the bytes", countTooLarge, {s, s, s, s, s, s}, {}},
      {"the largest count", countHuge, {s, s, s, s, s, s}, {}},
      {"a byte past the values", bytePastTheValues, {s, s, s, s, s, s}, {}},
      // Stored before the form (or by a plug-in that had chunks then): as always.
      {"bytes without the tag", {1, 2, 3, 4, 5, 6, 7, 8}, {s, s, s, s, s, s}, {1, 2, 3, 4, 5, 6, 7, 8}},
  };
  for (const Case& c : cases) {
    ProbeLibrary probe;
    probe.Config().chunks = false;
    std::fill(std::begin(probe.State().params), std::end(probe.State().params), kStart);
    CInstVst2* vst = AddVst();
    LoadSavedData(vst, Stored(c.chunk, "KnProbe.so", 3, 3), CSynth::GetSchematicVersion());
    ASSERT_NE(vst->m_pPlugin, nullptr) << c.what;
    EXPECT_EQ(probe.Log().chunkSet, c.chunkHandedOver) << c.what;
    // (The probe copies a chunk handed over into its values.)
    if (!c.chunkHandedOver.empty()) continue;
    for (std::size_t i = 0; i < c.params.size(); ++i) {
      EXPECT_EQ(probe.State().params[i], c.params[i]) << c.what << ", parameter " << i;
    }
  }
}

TEST_F(StoredData, APluginWithChunksGetsEveryStoredByteAsItWas) {
  ProbeLibrary probe;
  const std::vector<BYTE> ours = Parameters({0.5f, 0.25f});
  CInstVst2* vst = AddVst();
  LoadSavedData(vst, Stored(ours, "KnProbe.so", 3, 3), CSynth::GetSchematicVersion());
  ASSERT_NE(vst->m_pPlugin, nullptr);
  EXPECT_EQ(probe.Log().chunkSet, ours);
}

// A real plug-in without chunks: every parameter is set away from its
// default, the design is saved and loaded into another instance, and every
// value comes back.
struct RealPlugin {
  const char* folder;
  const char* name;
  bool foreign;  // its allocations pass the leak checker by
  std::vector<int> fixed;  // parameters the plug-in holds at one value (unused ones)
  friend void PrintTo(const RealPlugin& p, std::ostream* os) { *os << p.name; }
};

class RealPluginParameters : public VstFixture, public ::testing::WithParamInterface<RealPlugin> {};

TEST_P(RealPluginParameters, EveryParameterSurvivesSaveAndLoad) {
  const RealPlugin p = GetParam();
  std::optional<ForeignPluginAllocations> foreign;
  if (p.foreign) foreign.emplace();
  PluginSettingsScope::Use(p.folder);
  CInstVst2* vst = LoadVst(p.name);
  ASSERT_NE(vst->m_pPlugin, nullptr);
  AEffect* e = vst->m_pPlugin->m_pEffect;
  ASSERT_FALSE(HasProgramChunks(*e));
  ASSERT_GT(e->numParams, 0);
  std::vector<float> set;
  for (int i = 0; i < e->numParams; ++i) {
    const float before = e->getParameter(e, i);
    float now = before;
    // The first that the plug-in takes (switches and lists take few values).
    for (float v : {std::fmod(before + 0.37f, 1.0f), 1.0f - before, 1.0f, 0.0f, 0.5f}) {
      e->setParameter(e, i, v);
      now = e->getParameter(e, i);
      if (std::fabs(now - before) > 1e-4f) break;
    }
    const bool fixed = std::find(p.fixed.begin(), p.fixed.end(), i) != p.fixed.end();
    EXPECT_EQ(std::fabs(now - before) > 1e-4f, !fixed) << p.name << ": parameter " << i;
    set.push_back(now);
  }
  const std::vector<BYTE> saved = SavedData(vst);
  const std::vector<BYTE> record = EncodeVstParameters(set);
  EXPECT_EQ(saved, Stored(record, p.name, static_cast<BYTE>(vst->GetInputCount()),
                          static_cast<BYTE>(vst->GetOutputCount())));

  CInstVst2* restored = AddVst();
  LoadSavedData(restored, saved, CSynth::GetSchematicVersion());
  ASSERT_NE(restored->m_pPlugin, nullptr);
  AEffect* r = restored->m_pPlugin->m_pEffect;
  ASSERT_NE(r, e);
  for (int i = 0; i < r->numParams; ++i) {
    EXPECT_NEAR(r->getParameter(r, i), set[static_cast<std::size_t>(i)], 1e-6f) << p.name << ": parameter " << i;
  }
  // Saved again, the record is the same.
  EXPECT_EQ(SavedData(restored), saved);
}

INSTANTIATE_TEST_SUITE_P(Plugins, RealPluginParameters,
                         ::testing::Values(RealPlugin{kSystemPluginFolder, "ZamEQ2-vst.so", false, {}},
                                           RealPlugin{kSystemPluginFolder, "ZamComp-vst.so", false, {}},
                                           RealPlugin{kSystemPluginFolder, "ZynReverb.so", true, {3, 4}},
                                           RealPlugin{kSystemPluginFolder, "ZynPhaser.so", true, {}},
                                           RealPlugin{kLxvstPluginFolder, "DragonflyEarlyReflections-vst.so", false, {}}),
                         [](const auto& info) {
                           std::string n = info.param.name;
                           n = n.substr(0, n.find('.'));
                           return n.substr(0, n.find('-'));
                         });

TEST_F(StoredData, ARealPluginWithChunksStoresItsChunkAsBefore) {
  PluginSettingsScope::Use(kLxvstPluginFolder);
  CInstVst2* vst = LoadVst("DragonflyPlateReverb-vst.so");
  ASSERT_NE(vst->m_pPlugin, nullptr);
  AEffect* e = vst->m_pPlugin->m_pEffect;
  ASSERT_TRUE(HasProgramChunks(*e));
  e->setParameter(e, 1, 0.8f);
  // What the record held before the parameter form: the plug-in's chunk.
  void* data = nullptr;
  const auto length = vst->m_pPlugin->Dispatch(effGetChunk, 0, 0, &data, 0.0f);
  ASSERT_GT(length, 0);
  const auto* bytes = static_cast<const BYTE*>(data);
  const std::vector<BYTE> chunk(bytes, bytes + length);
  EXPECT_EQ(SavedData(vst), Stored(chunk, "DragonflyPlateReverb-vst.so", static_cast<BYTE>(vst->GetInputCount()),
                                   static_cast<BYTE>(vst->GetOutputCount())));
}

// Each case runs as a process of its own beside the others (ctest -j), so
// each has a folder of its own: a shared one is removed under a running case.
class MissingPlugin : public VstFixture, public ::testing::WithParamInterface<const char*> {
 protected:
  MissingPlugin()
      : m_folder(std::filesystem::temp_directory_path() /
                 ("kn_vst_missing_test-" + std::to_string(getpid()))) {
    std::filesystem::create_directories(m_folder);
    std::ofstream(m_folder / "Broken.so") << "\x7f" "ELF but not really";
    std::ofstream(m_folder / "Text.so") << "plain text";
    PluginSettingsScope::Use(m_folder.c_str());
  }
  ~MissingPlugin() override { std::filesystem::remove_all(m_folder); }
  std::filesystem::path m_folder;
};

TEST_P(MissingPlugin, KeepsItsDataItsLinksAndSaysWhatIsMissing) {
  const char* name = GetParam();
  const std::vector<BYTE> stored = Stored({1, 2, 3, 4, 5}, name, 3, 2);
  CInstVst2* vst = AddVst();
  LoadSavedData(vst, stored, CSynth::GetSchematicVersion());
  EXPECT_EQ(vst->m_pPlugin, nullptr);
  EXPECT_EQ(vst->m_bPluginMissing, 1);
  EXPECT_EQ(vst->m_sCaption, name);
  // Placeholders take the stored design's links.
  ASSERT_EQ(vst->GetInputCount(), 3);
  ASSERT_EQ(vst->GetOutputCount(), 2);
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(vst->InputAt(i)->GetType(), kKindTemplate);
    EXPECT_EQ(vst->InputAt(i)->m_yOffset, 2 * i + 1);
  }
  EXPECT_EQ(vst->OutputAt(1)->m_xOffset, 8);
  EXPECT_EQ(vst->OutputAt(1)->m_yOffset, 3);
  EXPECT_NE(m_runner.Link(AddSine(), 0, vst, 2), nullptr);
  // Saved again, nothing is lost: the chunk it holds, its name, its counts.
  EXPECT_EQ(SavedData(vst), stored);
  // A click says which file is missing and where it was looked for.
  EXPECT_TRUE(m_boxes.Asked().empty());
  CMouseMsg press;
  press.m_nKind = CMouseMsg::LButtonDown;
  vst->OnBodyMouse(&press);
  const std::vector<MessageBoxRequest> asked = m_boxes.Asked();
  ASSERT_EQ(asked.size(), 1u);
  const CString path = CString(m_folder.string()) + "/" + name;
  EXPECT_EQ(asked[0].text, FormatString("Failed to load the VST plugin:\n %s\n\nCopy %s to the VST folder and restart KN.",
                                        path.GetString(), name));
  // No further load is tried, not even of a plug-in that exists.
  PluginSettingsScope::Use(kOwnPluginFolder);
  EXPECT_FALSE(vst->LoadPlugin("KnProbe.so"));
}

INSTANTIATE_TEST_SUITE_P(Files, MissingPlugin, ::testing::Values("Broken.so", "Text.so", "Gone.so", "KnProbe.so"),
                         [](const auto& info) {
                           std::string n = info.param;
                           return n.substr(0, n.find('.'));
                         });

TEST_F(StoredData, AStoredNameWithAFolderIsNeverJoinedToThePluginsFolder) {
  PluginSettingsScope::Use((CString(kSystemPluginFolder) + "/ProM.vst").GetString());
  for (const char* name : {"../Kars-vst.so", "/usr/lib/vst/Kars-vst.so", "..\\Kars-vst.so"}) {
    CInstVst2* vst = AddVst();
    LoadSavedData(vst, Stored({}, name, 0, 1), CSynth::GetSchematicVersion());
    EXPECT_EQ(vst->m_pPlugin, nullptr) << name;
    EXPECT_EQ(vst->m_bPluginMissing, 1) << name;
  }
}

TEST_F(StoredData, AChunkLongerThanTheStreamStopsTheLoadBeforeAnythingIsMade) {
  std::vector<BYTE> stored = Stored({1, 2}, "KnProbe.so", 0, 0);
  stored[0] = 0xFF;
  stored[3] = 0x7F;
  CInstVst2* vst = AddVst();
  EXPECT_THROW(LoadSavedData(vst, stored, CSynth::GetSchematicVersion()), CArchiveException);
  EXPECT_EQ(vst->m_pChunk, nullptr);
  EXPECT_EQ(vst->m_pPlugin, nullptr);
}

}  // namespace
}  // namespace kn::test
