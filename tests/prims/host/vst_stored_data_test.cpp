// The stored data of the "VST plugin" component: the plug-in's chunk, its
// name and the connector counts go with the design and come back; a
// plug-in that cannot be loaded leaves a "missing" component that keeps
// its data and its links.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>

#include "core/link.h"
#include "core/mouse_msg.h"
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

TEST_F(StoredData, APluginWithoutChunksSavesAnEmptyOne) {
  PluginSettingsScope::Use(kSystemPluginFolder);
  CInstVst2* eq = LoadVst("3BandEQ-vst.so");
  EXPECT_EQ(SavedData(eq), Stored({}, "3BandEQ-vst.so", 2, 2));
  // An empty component stores nothing and stays empty when restored.
  CInstVst2* empty = AddVst();
  const std::vector<BYTE> none = SavedData(empty);
  EXPECT_EQ(none, Stored({}, "", 0, 0));
  CInstVst2* again = AddVst();
  LoadSavedData(again, none, CSynth::GetSchematicVersion());
  EXPECT_EQ(again->m_bPluginMissing, 0);
  EXPECT_EQ(again->m_sCaption, "Load plugin...");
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
