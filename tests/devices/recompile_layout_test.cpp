// A design edited and compiled again, step by step, as the editor does it:
// after every edit's compile each data block's size and every routine's
// data operands are those of a fresh compile of the same design, and no
// routine addresses outside its block. The designs are those whose
// recompiles once laid a section out with offsets of another layout: a
// Poly to Mono fed by its own output and by a Float box (or a Max) in a
// module whose output feeds one channel twice, and voice sections (MIDI to
// Voices, a Layer or a Max, Voices to Poly, Poly to Mono) played, relinked
// and reloaded; a wireless output deleted by the editor out of a loop
// through its pair; and channels fed through design outputs made out of the
// order of their places, which a load changes.
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "asm/data_operands.h"
#include "catalogue/catalogue_build.h"
#include "core/audio_lock.h"
#include "components/component_classes.h"
#include "core/connectors.h"
#include "core/link.h"
#include "core/midi_message.h"
#include "core/symbol.h"
#include "core/synth.h"
#include "devices/offline_runner.h"
#include "devices/section_driver.h"
#include "modules/inst_custom.h"
#include "modules/module_io.h"
#include "modules/wireless_in.h"
#include "modules/wireless_out.h"
#include "platform/code_buffer.h"
#include "platform/msgbox.h"
#include "tests/support/fresh_compile.h"
#include "tests/support/module_round_trip.h"

namespace {

constexpr short kModule = 1, kPolyToMono = 8, kFloatBox = 11, kMonoOut = 76, kMax = 232;
constexpr short kStreamAdd = 15, kRead = 342, kFloatOutput = 5, kMonoIn = 75;
constexpr short kMidiIn = 73, kMidiToVoices = 365, kVoicesToPoly = 366, kLayer = 488;
// The module output through which a channel is fed from inside the design.
constexpr short kDesignOutput = 139;

class RecompileLayout : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    BuildCatalogue();
    kn::RegisterComponentClasses();
  }
  RecompileLayout() {
    m_design = new CInstCustom(&m_runner.Synth(), m_runner.Root(), nullptr, 10, 10);
    m_runner.Root()->m_pContents->AddChild(m_design);
  }
  ~RecompileLayout() override {
    const kn::AudioLock lock;
    m_removed.clear();
  }

  CInst* Make(CInstCustom* module, short type) {
    CInst* inst = module->CreateInst(&m_runner.Synth(), module, type, 2 * m_made % 100, 2 * (m_made / 50));
    ++m_made;
    EXPECT_NE(inst, nullptr) << type;
    if (inst) module->m_pContents->AddChild(inst);
    return inst;
  }
  // As the editor links, in the module that holds both ends: both ends
  // told.
  static CLink* Link(CInst* from, int output, CInst* to, int input) {
    CLink* link = kn::AsModule(from->m_pParent)->CreateLink(from, to, output, input);
    if (link) {
      link->m_pEnd->OnLinksChanged();
      link->m_pStart->OnLinksChanged();
    }
    return link;
  }
  // The component's output fed to a channel through an output element of
  // the design of its own, whose output on the design is linked to the
  // channel as a device component is wired.
  void Channel(CInst* from, int output, int channel) {
    CInst* pin = Make(m_design, kDesignOutput);
    ASSERT_NE(pin, nullptr);
    ASSERT_NE(Link(from, output, pin, 0), nullptr);
    const auto* edge = dynamic_cast<CInstCustomOut*>(pin);
    ASSERT_NE(edge, nullptr);
    CLink* link = m_runner.LinkToChannel(m_design, edge->m_outIndex, channel);
    ASSERT_NE(link, nullptr);
    link->m_pEnd->OnLinksChanged();
    link->m_pStart->OnLinksChanged();
  }

  CInstCustom* Module(CInstCustom* parent) { return kn::AsModule(static_cast<CInstContainer*>(Make(parent, kModule))); }

  // The compile after an edit: the section's routines stay inside its
  // block, and it is laid out as a fresh compile of the design lays it out.
  void CompileAndCompare(const char* step) {
    SCOPED_TRACE(step);
    m_runner.Compile();
    const kn::SectionDriver& driver = m_runner.Driver();
    EXPECT_TRUE(driver.IsCompiled()) << Messages();
    for (const auto& [buffer, length] : {std::pair{&driver.MainBuffer(), driver.GetCodeLength()},
                                         std::pair{&driver.InitBuffer(), driver.GetInitCodeLength()}}) {
      const kn::DataReach reach = kn::CheckDataOperands(buffer->Data(), length, driver.GetDataSize());
      EXPECT_EQ(reach.outside.at, -1) << "offset " << reach.outside.offset << " of a block of "
                                      << driver.GetDataSize();
    }
    EXPECT_EQ(kn::test::FreshCompileDifference(m_runner, m_design), "");
    m_runner.Run(64, 16);
  }
  std::string Messages() {
    std::string text;
    for (const CString& m : m_runner.Driver().GetLastMessages()) text += m.GetString() + std::string("\n");
    return text;
  }

  kn::ScriptedMessageBoxes m_boxes;
  kn::OfflineRunner m_runner{2};
  // What was taken out of the design, kept whole until the close as the
  // editor's history keeps it, and destroyed before the engine.
  std::vector<std::unique_ptr<CInst>> m_removed;
  CInstCustom* m_design = nullptr;
  int m_made = 0;
};

// A module holding a source (a Float box or a Max), a Poly to Mono and a
// Mono output, its output on channel 0; compiled; the three linked in a
// row; compiled; the Poly to Mono fed by its own output, and the module's
// output on channel 0 a second time; compiled.
class PolyToMonoFedByItself : public RecompileLayout, public ::testing::WithParamInterface<short> {};

TEST_P(PolyToMonoFedByItself, EachCompileLaysOutAsAFreshOne) {
  CInstCustom* m = Module(m_design);
  CInst* source = Make(m, GetParam());
  CInst* toMono = Make(m, kPolyToMono);
  CInst* out = Make(m, kMonoOut);
  ASSERT_TRUE(source && toMono && out);
  Channel(m, 0, 0);
  CompileAndCompare("the parts apart");
  Link(toMono, 0, out, 0);
  Link(source, 0, toMono, 0);
  CompileAndCompare("linked in a row");
  Link(toMono, 0, toMono, 0);
  Channel(m, 0, 0);
  CompileAndCompare("fed by itself, on the channel twice");
  m_runner.Relink();
  CompileAndCompare("compiled again");
}

INSTANTIATE_TEST_SUITE_P(Sources, PolyToMonoFedByItself, ::testing::Values(kFloatBox, kMax));

// A voice section in a module: MIDI input -> MIDI to Voices -> (a Layer fed
// by its own Voices output) -> Voices to Poly -> (a Max of its velocity and
// what the Poly to Mono plays, or the velocity alone) -> Poly to Mono ->
// Mono output, on channel 0.
struct VoiceCase {
  const char* name;
  bool layer;  // a Layer between the allocator and Voices to Poly
  bool max;    // the Poly to Mono's output fed back through a Max
};

class VoiceSectionEdits : public RecompileLayout, public ::testing::WithParamInterface<VoiceCase> {
 protected:
  static void Note(CInst* allocator, int note, int velocity) {
    MidiMessage message(0x90, 1, static_cast<std::int16_t>(note), static_cast<std::int16_t>(velocity), nullptr, 0,
                        MidiMessage::kEngineTag);
    allocator->L2R_MidiEvent(allocator->NewEventId(), &message, 0);
  }
  // Every component inside the module deactivated, as taking a module out
  // of its parent does to what it holds: a Poly to Mono and a voice source
  // left registered would still take their part of the one voice layout.
  static void DeactivateWithin(CInstContainer* module) {
    for (int i = 0; i < module->m_pContents->GetChildCount(); ++i) {
      CInst* child = module->m_pContents->GetChild(i);
      if (child->IsModule()) DeactivateWithin(static_cast<CInstContainer*>(child));
      child->Deactivate();
    }
  }
  // Notes played and rendered, a relink and a render, the notes released.
  void PlayNotes(CInst* allocator) {
    Note(allocator, 60, 100);
    Note(allocator, 64, 90);
    m_runner.Run(32, 16);
    m_runner.Relink();
    m_runner.Run(16, 16);
    Note(allocator, 60, 0);
    Note(allocator, 64, 0);
    m_runner.Run(16, 16);
  }
};

TEST_P(VoiceSectionEdits, EachCompileLaysOutAsAFreshOne) {
  const VoiceCase& c = GetParam();
  CInstCustom* m = Module(m_design);
  CInst* midiIn = Make(m, kMidiIn);
  CInst* allocator = Make(m, kMidiToVoices);
  ASSERT_TRUE(midiIn && allocator);
  Link(midiIn, 0, allocator, 0);
  CInst* voices = allocator;
  if (c.layer) {
    voices = Make(m, kLayer);
    Link(allocator, 0, voices, 0);
    Link(voices, 0, voices, 0);
  }
  CInst* toPoly = Make(m, kVoicesToPoly);
  Link(voices, 0, toPoly, 0);
  CInst* toMono = Make(m, kPolyToMono);
  CInst* max = c.max ? Make(m, kMax) : nullptr;
  if (max) {
    Link(toPoly, 2, max, 0);
    Link(toMono, 0, max, 1);
    Link(max, 0, toMono, 0);
  } else {
    Link(toPoly, 2, toMono, 0);
  }
  CInst* out = Make(m, kMonoOut);
  Link(toMono, 0, out, 0);
  Channel(m, 0, 0);
  CompileAndCompare("the voice section");
  PlayNotes(allocator);
  Link(toMono, 0, toMono, 0);
  Channel(m, 0, 0);
  CompileAndCompare("fed by itself, on the channel twice");
  PlayNotes(allocator);

  // The module through the module stream in place of the original, as a
  // design is reloaded: the copy's output feeds both channel links.
  CInstCustom* copy = kn::test::ModuleThroughStream(m, &m_runner.Synth(), m_design);
  for (int i = 0; i < m_design->m_pContents->GetChildCount(); ++i) {
    auto* pin = dynamic_cast<CInstCustomOut*>(m_design->m_pContents->GetChild(i));
    if (pin) Link(copy, 0, pin, 0);
  }
  ASSERT_TRUE(m_design->m_pContents->RemoveChild(m));
  m_design->ArrangeConnectors();
  DeactivateWithin(m);
  m_removed.emplace_back(m);
  CInst* copied = nullptr;
  for (int i = 0; i < copy->m_pContents->GetChildCount(); ++i) {
    CInst* child = copy->m_pContents->GetChild(i);
    if (child->m_pSymbol && child->m_pSymbol->m_nType == kMidiToVoices) copied = child;
  }
  ASSERT_NE(copied, nullptr);
  CompileAndCompare("reloaded");
  PlayNotes(copied);
  CompileAndCompare("played after the reload");
}

INSTANTIATE_TEST_SUITE_P(Shapes, VoiceSectionEdits,
                         ::testing::Values(VoiceCase{"Straight", false, false}, VoiceCase{"Layer", true, false},
                                           VoiceCase{"Max", false, true}, VoiceCase{"LayerAndMax", true, true}),
                         [](const ::testing::TestParamInfo<VoiceCase>& info) { return info.param.name; });

// A design whose outputs stand in the order they were made, not in the
// order of their components' places that a load gives them: an Add fed by
// itself on channel 0 through a module output, then a Float module output
// element made left of that one's component, then a Read on channel 0. The
// fresh compile wires each channel to the output of the same component.
TEST_F(RecompileLayout, ChannelsKeepTheirOutputsWhereALoadReordersThem) {
  CInst* add = Make(m_design, kStreamAdd);
  CInst* read = Make(m_design, kRead);
  ASSERT_TRUE(add && read);
  Link(add, 0, add, 1);
  Link(add, 0, add, 0);
  Channel(add, 0, 0);
  CInst* element = m_design->CreateInst(&m_runner.Synth(), m_design, kFloatOutput, 0, 0);
  ASSERT_NE(element, nullptr);
  m_design->m_pContents->AddChild(element);
  Channel(read, 0, 0);
  CompileAndCompare("an output element made left of the first channel's");
}

// A module whose Mono output sums its Mono input and a wireless input; the
// module's output feeds the matching wireless output beside it and channel
// 0; compiled; the wireless output deleted as the editor deletes it (taken
// out of its module, then the wireless ends of the links it had relinked,
// itself among them); compiled. The wireless input reads nothing since.
TEST_F(RecompileLayout, DeletedWirelessOutputFeedsNoInput) {
  CInstCustom* m = Module(m_design);
  CInst* in = Make(m, kMonoIn);
  CInst* out = Make(m, kMonoOut);
  ASSERT_TRUE(in && out);
  Link(in, 0, out, 0);
  CInst* sender = Make(m_design, CInstWirelessOut::kType);
  CInst* receiver = Make(m, CInstWirelessIn::kType);
  ASSERT_TRUE(sender && receiver);
  sender->m_sLabel = receiver->m_sLabel = "w9";
  m_runner.Synth().RelinkWireless();
  Link(receiver, 0, out, 0);
  Link(m, 0, sender, 0);
  Channel(m, 0, 0);
  CompileAndCompare("a loop through the wireless pair");
  {
    const kn::AudioLock lock;
    ASSERT_TRUE(m_design->m_pContents->RemoveChild(sender));
    m_design->ArrangeConnectors();
  }
  m_removed.emplace_back(sender);
  m_design->RelinkWirelessOf(sender, -1, sender->m_sLabel);
  EXPECT_EQ(static_cast<CInstWirelessIn*>(receiver)->FirstSource(), nullptr);
  CompileAndCompare("the wireless output deleted");
}

}  // namespace
