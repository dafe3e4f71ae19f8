// "Kestrion plugin": test plug-in libraries loaded from the install folder's
// plug-in folder, run through the offline runner, and refused when their
// name, their exports or their connectors are wrong.
#include <dlfcn.h>

#include <cstdlib>
#include <filesystem>
#include <memory>

#include "core/mouse_msg.h"
#include "platform/app_paths.h"
#include "platform/draw/gdiplus.h"
#include "platform/registry_key.h"
#include "stream/kn_plugin.h"
#include "tests/stream/audio_fixture.h"
#include "tests/stream/event_probes.h"
#include "tests/stream/plugins/test_plugin.h"

namespace kn::test {
namespace {

namespace fs = std::filesystem;

// An install folder of its own, named in the machine-wide settings, with
// the test libraries copied into its "KNPlugins" folder (and a file that is
// no library).
class KNPluginTest : public AudioFixture {
 protected:
  void SetUp() override {
    char pattern[] = "/tmp/kn-plugins-XXXXXX";
    ASSERT_NE(::mkdtemp(pattern), nullptr);
    m_folder = pattern;
    fs::create_directories(m_folder / "KNPlugins");
    for (const auto& entry : fs::directory_iterator(TEST_PLUGIN_FOLDER)) {
      fs::copy_file(entry.path(), m_folder / "KNPlugins" / entry.path().filename());
    }
    std::FILE* junk = std::fopen((m_folder / "KNPlugins" / "junk.so").c_str(), "w");
    std::fputs("not a library", junk);
    std::fclose(junk);
    kn::SetRegistryFile(HKEY_LOCAL_MACHINE, CString((m_folder / "system.conf").c_str()));
    CRegistryKey machine;
    machine.SetRoot(HKEY_LOCAL_MACHINE);
    ASSERT_TRUE(machine.Open("Software\\Valdenhof\\Kestrion", true, false));
    machine.WriteString("Install Folder", CString(m_folder.c_str()));
    ASSERT_EQ(GetInstallFolder(), CString(m_folder.c_str()));
  }
  void TearDown() override {
    kn::SetRegistryFile(HKEY_LOCAL_MACHINE, CString());
    fs::remove_all(m_folder);
  }

  CString PluginPath(const char* name) const { return CString((m_folder / "KNPlugins" / name).c_str()); }
  // The last message shown.
  CString LastMessage() const {
    const auto asked = m_boxes.Asked();
    return asked.empty() ? CString() : asked.back().text;
  }
  TestPlugin* Plugin(CInstKNPlugin* host) { return reinterpret_cast<TestPlugin*>(host->m_pPlugin); }

  fs::path m_folder;
};

TEST_F(KNPluginTest, ALoadedPluginGetsItsConnectorsAndRunsOnEveryFrame) {
  auto* host = static_cast<CInstKNPlugin*>(Make(150));
  EXPECT_EQ(host->GetName(), "Kestrion plugin");
  EXPECT_EQ(host->GetInputCount(), 0);
  EXPECT_TRUE(host->HitTestBody(1.0f, 7.0f));
  ASSERT_TRUE(host->LoadPlugin("good.so")) << LastMessage().GetString();
  EXPECT_TRUE(m_boxes.Asked().empty());
  EXPECT_FALSE(host->HitTestBody(1.0f, 7.0f));  // a loaded body takes no clicks
  EXPECT_FALSE(host->LoadPlugin("good.so"));     // one plug-in per component

  ASSERT_EQ(host->GetInputCount(), 2);
  ASSERT_EQ(host->GetOutputCount(), 1);
  const struct {
    CString name;
    int kind, x, y;
  } expected[] = {{"In", kKindFrame, 0, 3}, {"Bump", kKindTrigger, 0, 5}, {"Out", kKindFrame, 8, 3}};
  for (int i = 0; i < 3; ++i) {
    SCOPED_TRACE(i);
    if (i < 2) {
      CInstInput* in = host->InputAt(i);
      EXPECT_EQ(in->GetName(), expected[i].name);
      EXPECT_EQ(in->GetType(), expected[i].kind);
      EXPECT_EQ(in->m_xOffset, expected[i].x);
      EXPECT_EQ(in->m_yOffset, expected[i].y);
      EXPECT_EQ(in->m_inIndex, i);
    } else {
      CInstOutput* out = host->OutputAt(0);
      EXPECT_EQ(out->GetName(), expected[i].name);
      EXPECT_EQ(out->GetType(), expected[i].kind);
      EXPECT_EQ(out->m_xOffset, expected[i].x);
      EXPECT_EQ(out->m_yOffset, expected[i].y);
    }
  }
  int x = 0, y = 0, w = 0, h = 0;
  host->m_x = 10;
  host->m_y = 20;
  host->GetRect(&x, &y, &w, &h, 2.0f);
  EXPECT_EQ(x, 18);
  EXPECT_EQ(y, 40);
  EXPECT_EQ(w, 20);
  EXPECT_EQ(h, 16);  // the body's 6 + 2 rows beat 2 x 2 connectors + 2

  // Counter -> Poly to Frame -> the plug-in -> Frame to Poly.
  TextPrim* counter = Source(kLaneCounter);
  CInst* toFrame = Make(153);
  LinkInSeries(m_runner, {counter, toFrame, host, Make(151)});
  ASSERT_TRUE(m_runner.Compile());
  TestPlugin* plugin = Plugin(host);
  EXPECT_EQ(plugin->stateOffset, host->R2L_GetOffset(0) + CInstFrameBase::kFrameBytes);
  EXPECT_EQ(CInstKNPlugin::GetPluginOutputOffset(host, 0), host->R2L_GetOffset(0));
  EXPECT_EQ(CInstKNPlugin::GetPluginInputOffset(host, 0), toFrame->R2L_GetOffset(0));
  EXPECT_EQ(CInstKNPlugin::GetPluginInputOffset(host, 1), 0);  // unlinked
  EXPECT_EQ(CInstKNPlugin::GetPluginOutputOffset(host, 1), 0);  // no such output
  EXPECT_EQ(CInstKNPlugin::GetPluginInputOffset(host, -1), 0);

  m_runner.Run(768, 100);
  const std::vector<float>& out = m_runner.Channel(0);
  for (int s = 256; s < 768; ++s) ASSERT_EQ(out[s], 2.0f * static_cast<float>(s % 256 == 0 ? s : s - 256)) << s;
  // Three frames in the active lane 0 only (the others are free).
  EXPECT_EQ(m_runner.CellInt(plugin->stateOffset, 0), 3);
  EXPECT_EQ(m_runner.CellInt(plugin->stateOffset, 1), 0);

  // A trigger reaches the plug-in with its id and input.
  host->L2R_TriggerId(4242, 1);
  EXPECT_EQ(plugin->lastTriggerId, 4242);
  EXPECT_EQ(plugin->lastTriggerInput, 1);
  m_runner.ClearRecordings();
  m_runner.Run(256, 256);
  EXPECT_EQ(m_runner.Channel(0)[0], 3.0f * 768.0f);
}

TEST_F(KNPluginTest, TheObjectIsReleasedThroughThePluginsOwnDestroy) {
  auto* host = static_cast<CInstKNPlugin*>(Make(150));
  ASSERT_TRUE(host->LoadPlugin("good.so"));
  void* library = ::dlopen(PluginPath("good.so").GetString(), RTLD_NOW | RTLD_NOLOAD);
  ASSERT_NE(library, nullptr);  // still loaded
  const auto destroyed = reinterpret_cast<int (*)()>(::dlsym(library, "TestPluginDestroyed"));
  ASSERT_NE(destroyed, nullptr);
  const int before = destroyed();
  ASSERT_TRUE(m_runner.Root()->m_pContents->RemoveChild(host));
  delete host;
  EXPECT_EQ(destroyed(), before + 1);
  ::dlclose(library);
}

TEST_F(KNPluginTest, RefusedLibrariesLeaveTheComponentEmptyWithAMessage) {
  const struct {
    const char* name;
    CString message;
  } cases[] = {
      {"../good.so", "error loading ../good.so"},
      {"KNPlugins/good.so", "error loading KNPlugins/good.so"},
      {"a\\good.so", "error loading a\\good.so"},
      {"..", "error loading .."},
      {"", "error loading "},
      {"missing.so", "error loading " + PluginPath("missing.so")},
      {"junk.so", "error loading " + PluginPath("junk.so")},
      {"no_main.so", "error trying to find plugin's main"},
      {"no_destroy.so", "error trying to find plugin's destroy"},
      {"no_object.so", "error: plugin " + PluginPath("no_object.so") + " made no plugin object"},
      {"bad_count.so", "error: plugin " + PluginPath("bad_count.so") + " declares connectors that cannot be hosted"},
      {"bad_kind.so", "error: plugin " + PluginPath("bad_kind.so") + " declares connectors that cannot be hosted"},
      {"too_many_outputs.so",
       "error: plugin " + PluginPath("too_many_outputs.so") + " declares connectors that cannot be hosted"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    auto* host = static_cast<CInstKNPlugin*>(Make(150));
    const std::size_t shown = m_boxes.Asked().size();
    EXPECT_FALSE(host->LoadPlugin(c.name));
    ASSERT_EQ(m_boxes.Asked().size(), shown + 1);
    EXPECT_EQ(LastMessage(), c.message);
    EXPECT_FALSE(host->IsLoaded());
    EXPECT_EQ(host->m_pPlugin, nullptr);
    EXPECT_EQ(host->GetInputCount() + host->GetOutputCount(), 0);
    EXPECT_TRUE(host->HitTestBody(2.0f, 2.0f));
  }
  // A refused library is not kept open.
  EXPECT_EQ(::dlopen(PluginPath("bad_kind.so").GetString(), RTLD_NOW | RTLD_NOLOAD), nullptr);
}

// Every output accepted has a grid row of its own (2n + 3, kept in a
// byte): the most a plug-in may declare reach row 129, and the host builds
// the connectors it checked, asked once, whatever the plug-in answers later.
TEST_F(KNPluginTest, EveryAcceptedOutputHasARowOfItsOwn) {
  auto* most = static_cast<CInstKNPlugin*>(Make(150));
  ASSERT_TRUE(most->LoadPlugin("most_outputs.so")) << LastMessage().GetString();
  ASSERT_EQ(most->GetOutputCount(), CInstKNPlugin::kMaxConnectors);
  for (int k = 0; k < most->GetOutputCount(); ++k) {
    EXPECT_EQ(most->OutputAt(k)->GetY() - most->m_y, 2 * k + 3) << k;
    EXPECT_EQ(most->OutputAt(k)->m_outIndex, k);
  }
  int x, y, w, h;
  most->GetRect(&x, &y, &w, &h, 1.0f);
  EXPECT_EQ(h, 2 * CInstKNPlugin::kMaxConnectors + 2);

  auto* shifting = static_cast<CInstKNPlugin*>(Make(150));
  ASSERT_TRUE(shifting->LoadPlugin("shifting_count.so")) << LastMessage().GetString();
  EXPECT_EQ(shifting->GetOutputCount(), 1);
  EXPECT_EQ(shifting->GetInputCount(), 2);
}

// Empty: a half-transparent white body with "<browse>" in red; loaded: the
// connectors only.
TEST_F(KNPluginTest, TheBodyIsDrawnOnlyWhileEmpty) {
  auto* host = static_cast<CInstKNPlugin*>(Make(150));
  const float z = 10.0f;
  auto draw = [&] {
    auto bitmap = std::make_unique<Gdiplus::Bitmap>(100, 100);
    Gdiplus::Graphics g(bitmap.get());
    host->Draw(&g, z, 0, 0);
    return bitmap;
  };
  auto pixel = [&](Gdiplus::Bitmap& b, int x, int y) {
    Gdiplus::Color c;
    b.GetPixel(x, y, &c);
    return c.GetValue();
  };
  auto redPixels = [&](Gdiplus::Bitmap& b) {
    int count = 0;
    for (int y = 10; y < 70; ++y) {
      for (int x = 10; x < 70; ++x) {
        Gdiplus::Color c;
        b.GetPixel(x, y, &c);
        count += c.GetR() > 200 && c.GetG() < 150 ? 1 : 0;
      }
    }
    return count;
  };
  auto empty = draw();
  EXPECT_EQ(pixel(*empty, 16, 16), 0x80FFFFFFu);  // inside the rounded corner
  EXPECT_EQ(pixel(*empty, 10, 10), 0u);           // the corner itself is cut
  EXPECT_GT(redPixels(*empty), 20);
  ASSERT_TRUE(host->LoadPlugin("good.so"));
  auto loaded = draw();
  EXPECT_EQ(pixel(*loaded, 40, 16), 0u);
  EXPECT_EQ(redPixels(*loaded), 0);
  EXPECT_NE(pixel(*loaded, 0, 30), 0u);  // the glyph of input 0 at (0, 3)
}

TEST_F(KNPluginTest, AClickOnTheBodyLoadsWhatTheChooserNames) {
  auto* host = static_cast<CInstKNPlugin*>(Make(150));
  CMouseMsg msg;
  msg.m_nKind = CMouseMsg::LButtonDown;
  host->OnBodyMouse(&msg);  // no chooser: nothing
  EXPECT_FALSE(host->IsLoaded());
  int asked = 0;
  kn::SetPluginChooser([&](CString* name) {
    ++asked;
    *name = "good.so";
    return true;
  });
  msg.m_nKind = CMouseMsg::RButtonDown;
  host->OnBodyMouse(&msg);
  EXPECT_EQ(asked, 0);
  msg.m_nKind = CMouseMsg::LButtonDown;
  host->OnBodyMouse(&msg);
  EXPECT_EQ(asked, 1);
  EXPECT_TRUE(host->IsLoaded());
  kn::SetPluginChooser(nullptr);
}

}  // namespace
}  // namespace kn::test
