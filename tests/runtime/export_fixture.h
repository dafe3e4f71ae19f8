// What an export test starts from: the built catalogue, an install folder
// named in machine settings of the test's own, an output folder, scripted
// message boxes, and the export settings (put back afterwards). Each test
// adds its design and the templates it needs to the install folder.
#pragma once

#include <gtest/gtest.h>

#include "catalogue/catalogue_build.h"
#include "components/component_classes.h"
#include "core/synth.h"
#include "modules/inst_custom.h"
#include "platform/app_settings.h"
#include "platform/msgbox.h"
#include "platform/registry_key.h"
#include "platform/vst2.h"
#include "program/design_parts.h"
#include "tests/runtime/runtime_fixture.h"
#include "tests/support/temp_folder.h"

namespace kn::test {

class ExportFixture : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { BuildCatalogueWithClasses(); }
  void SetUp() override {
    m_saved = *GetSettings();
    kn::SetRegistryFile(HKEY_LOCAL_MACHINE, CString((m_install / "machine.settings").c_str()));
    CRegistryKey machine;
    machine.SetRoot(HKEY_LOCAL_MACHINE);
    ASSERT_TRUE(machine.Open(CAppSettings::kKey, true, false));
    machine.WriteString("Install Folder", m_install.path().c_str());
    CAppSettings* s = GetSettings();
    s->m_sExeFolder = m_out.path().c_str();
    s->m_bLaunchExeOnCompletion = false;
    s->m_bWarnOverwrites = false;
    s->m_sIconPath.Empty();
  }
  void TearDown() override {
    *GetSettings() = m_saved;
    kn::SetRegistryFile(HKEY_LOCAL_MACHINE, CString());
  }

  CAppSettings m_saved;
  TempFolder m_install, m_out;
  ScriptedMessageBoxes m_boxes;
};

// A short MIDI message at frame `delta` of the next block, and the block of
// events that hands it over (pointing into `event`).
inline VstMidiEvent NoteEvent(int status, int note, int velocity, int delta) {
  VstMidiEvent event{};
  event.type = kVstMidiType;
  event.byteSize = sizeof event;
  event.deltaFrames = delta;
  event.midiData[0] = static_cast<char>(status);
  event.midiData[1] = static_cast<char>(note);
  event.midiData[2] = static_cast<char>(velocity);
  return event;
}
inline VstEventsOf<1> EventsOf(VstMidiEvent& event) {
  VstEventsOf<1> events;
  events.numEvents = 1;
  events.events[0] = reinterpret_cast<VstEvent*>(&event);
  return events;
}

// An instrument module in the engine's top module: MIDI in, one saw voice a
// note, two mono outputs.
inline CInstCustom* AddSawInstrument(CSynth& engine) {
  auto* synth = new CInstCustom(&engine, AsModule(engine.m_pRootModule), nullptr, 40, 10);
  engine.m_pRootModule->m_pContents->AddChild(synth);
  DesignParts parts(engine, *synth, 100);
  CInst* midi = parts.Add(73, 2, 2);
  CInst* voices = parts.Feed(13, 10, 2, {midi});
  CInst* saw = parts.Feed(27, 20, 2, {voices});
  CInst* mono = parts.Feed(8, 30, 2, {saw});
  parts.Feed(76, 40, 2, {mono});
  parts.Feed(76, 40, 6, {mono});
  return synth;
}

}  // namespace kn::test
