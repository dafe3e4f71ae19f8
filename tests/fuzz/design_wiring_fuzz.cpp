// Fuzz target of a design's wiring: the input is a recipe
// (tests/fuzz/design_wiring_recipe.h) that builds a design of components of
// every creatable type in nested modules, links them into any shape (self-
// loops, an output twice into one input, fan-outs, rings inside a module and
// across modules, wireless pairs), sends values, triggers, MIDI and
// requests into it, compiles its stream sections and renders some blocks
// offline, deletes components and links and compiles again. The promise
// checked: however the design is wired, no event, request, compile or
// render crashes or hangs, and nothing the design made outlives it.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

#include "catalogue/catalogue_build.h"
#include "components/component_classes.h"
#include "core/audio_lock.h"
#include "core/component_registry.h"
#include "core/conn_kinds.h"
#include "core/connectors.h"
#include "core/inst.h"
#include "core/link.h"
#include "core/midi_message.h"
#include "core/synth.h"
#include "devices/offline_runner.h"
#include "lang/code_component.h"
#include "modules/inst_custom.h"
#include "modules/wireless_in.h"
#include "modules/wireless_out.h"
#include "platform/msgbox.h"
#include "tests/fuzz/design_wiring_recipe.h"

namespace {

using namespace kn::fuzz;

// Types that reach outside the process or the test's own folder (sound and
// MIDI devices, files, folders, child processes, databases, plug-in
// libraries, the desktop), open a dialog or start a thread of their own.
// The rest of the catalogue is fair game.
constexpr short kOutsideWorld[] = {
    6,   9,   10,  144, 158, 160, 169, 330, 331, 332, 486, 487, 500,  // sound and MIDI devices
    512, 513, 514, 515, 516, 517, 518,                                // MIDI device selectors and ports
    103, 171,                                                         // file and colour dialogs
    156, 191, 287, 288, 340, 345, 355, 363, 377, 378, 379, 380,       // files read or written
    451, 452, 482, 489, 491, 608,                                     //   (waves, sfz, text)
    271, 286, 351, 455,                                               // folder search, programs, database, web
    329, 485,                                                         // the pointer, full screen
    262, 263,                                                         // threads of their own
    140, 204, 427, 453, 456,                                          // plug-in libraries
    // 2.7 s of work a trigger: an input that reaches it is no longer fast.
    621,
};

bool Creatable(int type) {
  return std::find(std::begin(kOutsideWorld), std::end(kOutsideWorld), type) == std::end(kOutsideWorld);
}

// The recipe's values, on six outputs (SourceOutput).
class FuzzSource : public CInst {
 public:
  using CInst::CInst;
  float R2L_GetFloat(int, int) override { return m_float; }
  int R2L_GetInt(int, int) override { return m_int; }
  bool R2L_GetBoolean(int, int) override { return m_bool; }
  CString R2L_GetString(int, int, CInstReference*) override { return m_text; }

  float m_float = 0.0f;
  int m_int = 0;
  bool m_bool = false;
  CString m_text;
};

class Reader {
 public:
  Reader(const uint8_t* data, size_t size) : m_data(data), m_size(size) {}
  bool AtEnd() const { return m_pos >= m_size; }
  int Byte() { return m_pos < m_size ? m_data[m_pos++] : 0; }
  int Word() { return Byte() | Byte() << 8; }
  std::uint32_t Long() {
    const auto low = static_cast<std::uint32_t>(Word());
    return low | static_cast<std::uint32_t>(Word()) << 16;
  }
  CString Text() {
    const int length = Byte();
    const int n = static_cast<int>(std::min<size_t>(static_cast<size_t>(length), m_size - std::min(m_pos, m_size)));
    CString text(reinterpret_cast<const char*>(m_data + std::min(m_pos, m_size)), n);
    m_pos += static_cast<size_t>(length);
    return text;
  }

 private:
  const uint8_t* m_data;
  size_t m_size;
  size_t m_pos = 0;
};

class Design {
 public:
  Design() : m_runner(2) {
    m_modules.push_back(m_runner.Root());
    m_sourceSymbol = m_runner.MakeSymbol(
        {}, {kKindFloat, kKindInt, kKindString, kKindBoolean, kKindTrigger, kKindMidi});
  }

  void Run(Reader& in) {
    for (int step = 0; step < kMostSteps && !in.AtEnd(); ++step) {
      switch (in.Byte() % kOpCount) {
        case kAdd: {
          CInstCustom* module = Module(in.Byte());
          Add(module, static_cast<short>(in.Word()));
          break;
        }
        case kLink: {
          CInst* from = Component(in.Word());
          const int output = in.Byte();
          CInst* to = Component(in.Word());
          Link(from, output, to, in.Byte());
          break;
        }
        case kRing: Ring(in); break;
        case kWireless: {
          CInstCustom* outModule = Module(in.Byte());
          CInstCustom* inModule = Module(in.Byte());
          Wireless(outModule, inModule, in.Byte());
          break;
        }
        case kSource: Source(Module(in.Byte())); break;
        case kValue: Value(in); break;
        case kTrigger: {
          CInst* c = Component(in.Word());
          const int input = in.Byte();
          if (c && c->GetInputCount() > 0 && Event()) c->L2R_TriggerId(c->NewEventId(), input % c->GetInputCount());
          break;
        }
        case kMidi: {
          CInst* c = Component(in.Word());
          const int input = in.Byte(), status = in.Byte(), data1 = in.Byte(), data2 = in.Byte();
          if (c && c->GetInputCount() > 0 && Event()) Midi(c, input % c->GetInputCount(), status, data1, data2);
          break;
        }
        case kRequest: {
          CInst* c = Component(in.Word());
          const int connector = in.Byte();
          if (c && Event()) Request(c, connector);
          break;
        }
        case kText: {
          CInst* c = Component(in.Word());
          const CString text = in.Text();
          if (auto* code = dynamic_cast<CInstCodeEdit*>(c)) code->SetText(text);
          break;
        }
        case kChannel: {
          CInst* c = Component(in.Word());
          const int output = in.Byte(), channel = in.Byte();
          if (c && c->m_pParent == m_runner.Root() && c->GetOutputCount() > 0 && Linkable()) {
            Notify(m_runner.LinkToChannel(c, output % c->GetOutputCount(), channel % 2));
          }
          break;
        }
        case kCompile: {
          const int frames = (in.Byte() % 8 + 1) * 16;
          if (m_compiles++ < kMostCompiles && m_runner.Compile()) m_runner.Run(frames, 16);
          break;
        }
        case kDelete: Delete(Component(in.Word())); break;
        case kUnlink: {
          CInst* c = Component(in.Word());
          const int input = in.Byte(), which = in.Byte();
          Unlink(c, input, which);
          break;
        }
        case kAfterLoad:
          if (Event()) {
            CSynth& synth = m_runner.Synth();
            synth.RelinkWireless();
            m_runner.Root()->InitAfterLoad();
            synth.TriggerAfterLoad();
          }
          break;
        case kRelink:
          if (m_compiles > 0) m_runner.Relink();
          break;
        default: break;
      }
    }
  }

 private:
  CInstCustom* Module(int n) { return m_modules[static_cast<size_t>(n) % m_modules.size()]; }
  CInst* Component(int n) {
    return m_components.empty() ? nullptr : m_components[static_cast<size_t>(n) % m_components.size()];
  }
  bool Event() { return m_events++ < kMostEvents; }
  bool Linkable() { return m_links++ < kMostLinks; }

  CInst* Add(CInstCustom* module, short type) {
    if (m_made >= kMostComponents || !Creatable(type) || !module->CanAddChild()) return nullptr;
    CInst* c = module->CreateInst(&m_runner.Synth(), module, type, 2 * (m_made % 100), 2 * (m_made / 100));
    if (c == nullptr) return nullptr;
    ++m_made;
    kn::AudioLock lock;
    module->m_pContents->AddChild(c);
    m_components.push_back(c);
    if (c->IsModule()) m_modules.push_back(kn::AsModule(static_cast<CInstContainer*>(c)));
    return c;
  }

  // As the editor links: the link in the module that holds both ends, then
  // both connectors told.
  CLink* Link(CInst* from, int output, CInst* to, int input) {
    if (!from || !to || from->m_pParent == nullptr || from->m_pParent != to->m_pParent) return nullptr;
    if (from->GetOutputCount() == 0 || to->GetInputCount() == 0 || !Linkable()) return nullptr;
    CInstCustom* module = kn::AsModule(from->m_pParent);
    CLink* link = nullptr;
    {
      kn::AudioLock lock;
      link = module->CreateLink(from, to, output % from->GetOutputCount(), input % to->GetInputCount());
    }
    Notify(link);
    // A link at a wireless end changes what the pair carries: relinked as
    // the editor does after such a link.
    if (link && (IsWireless(from) || IsWireless(to))) m_runner.Synth().RelinkWireless();
    return link;
  }
  static bool IsWireless(CInst* c) {
    return dynamic_cast<CInstWirelessOut*>(c) != nullptr || dynamic_cast<CInstWirelessIn*>(c) != nullptr;
  }
  void Notify(CLink* link) {
    if (link == nullptr || link->m_pStart == nullptr || link->m_pEnd == nullptr) return;
    link->m_pEnd->OnLinksChanged();
    link->m_pStart->OnLinksChanged();
    link->m_pEnd->OnLinksChanged();
  }

  void Ring(Reader& in) {
    CInstCustom* module = Module(in.Byte());
    const auto type = static_cast<short>(in.Word());
    const int count = std::clamp(in.Word(), 1, kMostRing);
    const int perModule = std::min(in.Byte(), kMostPerModule);
    const int output = in.Byte(), input = in.Byte();
    const auto edgeIn = static_cast<short>(in.Word()), edgeOut = static_cast<short>(in.Word());
    const CString text = in.Text();
    auto member = [&](CInstCustom* m) {
      CInst* c = Add(m, type);
      if (auto* code = dynamic_cast<CInstCodeEdit*>(c); code && !text.IsEmpty()) code->SetText(text);
      return c;
    };
    if (perModule == 0 || count <= perModule) {
      std::vector<CInst*> ring;
      for (int i = 0; i < count; ++i) {
        if (CInst* c = member(module)) ring.push_back(c);
      }
      for (size_t i = 0; i < ring.size(); ++i) Link(ring[i], output, ring[(i + 1) % ring.size()], input);
      return;
    }
    // Parts of perModule in sibling modules, each entered through its edge
    // in and left through its edge out.
    std::vector<CInst*> parts;
    for (int first = 0; first < count; first += perModule) {
      auto* part = dynamic_cast<CInstCustom*>(Add(module, kn::kModuleClassType));
      if (part == nullptr) break;
      CInst* from = Add(part, edgeIn);
      for (int i = first; i < std::min(count, first + perModule); ++i) {
        CInst* c = member(part);
        Link(from, output, c, input);
        from = c;
      }
      Link(from, output, Add(part, edgeOut), 0);
      parts.push_back(part);
    }
    for (size_t i = 0; i < parts.size(); ++i) Link(parts[i], 0, parts[(i + 1) % parts.size()], 0);
  }

  void Wireless(CInstCustom* outModule, CInstCustom* inModule, int label) {
    CInst* out = Add(outModule, CInstWirelessOut::kType);
    CInst* in = Add(inModule, CInstWirelessIn::kType);
    const CString name = FormatString("w%d", label);
    if (out) out->m_sLabel = name;
    if (in) in->m_sLabel = name;
    m_runner.Synth().RelinkWireless();
  }

  void Source(CInstCustom* module) {
    if (m_made >= kMostComponents || !module->CanAddChild()) return;
    ++m_made;
    auto* source = new FuzzSource(&m_runner.Synth(), module, m_sourceSymbol, 0, 0);
    kn::AudioLock lock;
    module->m_pContents->AddChild(source);
    m_components.push_back(source);
  }

  void Value(Reader& in) {
    auto* source = dynamic_cast<FuzzSource*>(Component(in.Word()));
    const int output = in.Byte() % kSourceOutputs;
    const std::uint32_t value = in.Long();
    const CString text = in.Text();
    if (source == nullptr || !Event()) return;
    std::memcpy(&source->m_float, &value, sizeof value);
    source->m_int = static_cast<int>(value);
    source->m_bool = (value & 1) != 0;
    source->m_text = text;
    CInstOutput* out = source->OutputAt(output);
    if (output != kSourceMidi) {
      out->L2R_TriggerId(source->NewEventId(), output);
      return;
    }
    MidiMessage message(static_cast<std::int16_t>(0x80 | (value & 0x70)), static_cast<std::int16_t>(value % 16 + 1),
                        static_cast<std::int16_t>(value >> 8 & 0x7F), static_cast<std::int16_t>(value >> 16 & 0x7F),
                        nullptr, 0, MidiMessage::kEngineTag);
    out->L2R_MidiEvent(source->NewEventId(), &message, output);
  }

  static void Midi(CInst* c, int input, int status, int data1, int data2) {
    MidiMessage message(static_cast<std::int16_t>(0x80 | (status & 0x70)), static_cast<std::int16_t>(status % 16 + 1),
                        static_cast<std::int16_t>(data1 & 0x7F), static_cast<std::int16_t>(data2 & 0x7F), nullptr, 0,
                        MidiMessage::kEngineTag);
    c->L2R_MidiEvent(c->NewEventId(), &message, input);
  }

  // A request of the connector's kind: an input asks along its links, an
  // output asks its component.
  static void Request(CInst* c, int connector) {
    const int count = c->GetInputCount() + c->GetOutputCount();
    if (count == 0) return;
    const int k = connector % count;
    const int id = c->NewEventId();
    if (k < c->GetInputCount()) {
      CInstInput* in = c->InputAt(k);
      switch (in->GetType()) {
        case kKindFloat: (void)in->R2L_GetFloat(id, k); break;
        case kKindInt: (void)in->R2L_GetInt(id, k); break;
        case kKindBoolean: (void)in->R2L_GetBoolean(id, k); break;
        case kKindString: (void)in->R2L_GetString(id, k, nullptr); break;
        case kKindFloatArray: (void)in->R2L_GetFloatArray(id, k); break;
        case kKindIntArray: (void)in->R2L_GetIntArray(id, k); break;
        case kKindStringArray: (void)in->R2L_GetStringArray(id, k); break;
        default: break;
      }
      return;
    }
    CInstOutput* out = c->OutputAt(k - c->GetInputCount());
    switch (out->GetType()) {
      case kKindFloat: (void)out->R2L_GetFloat(id, 0); break;
      case kKindInt: (void)out->R2L_GetInt(id, 0); break;
      case kKindBoolean: (void)out->R2L_GetBoolean(id, 0); break;
      case kKindString: (void)out->R2L_GetString(id, 0, nullptr); break;
      case kKindFloatArray: (void)c->R2L_GetFloatArray(id, out->m_outIndex); break;
      case kKindIntArray: (void)c->R2L_GetIntArray(id, out->m_outIndex); break;
      case kKindStringArray: (void)c->R2L_GetStringArray(id, out->m_outIndex); break;
      default: break;
    }
  }

  // As the editor deletes: out of its module (the module's connectors
  // arranged again), then destroyed with its links and, for a module, its
  // contents.
  void Delete(CInst* c) {
    if (c == nullptr || c->m_pParent == nullptr) return;
    CInstCustom* parent = kn::AsModule(c->m_pParent);
    auto within = [c](CInst* x) {
      for (; x != nullptr; x = x->m_pParent) {
        if (x == c) return true;
      }
      return false;
    };
    {
      kn::AudioLock lock;
      if (!parent->m_pContents->RemoveChild(c)) return;
      parent->ArrangeConnectors();
      std::erase_if(m_components, within);
      std::erase_if(m_modules, [&](CInstCustom* m) { return within(m); });
      delete c;
    }
    m_runner.Synth().RelinkWireless();
  }

  void Unlink(CInst* c, int input, int which) {
    if (c == nullptr || c->GetInputCount() == 0) return;
    CInstInput* in = c->InputAt(input % c->GetInputCount());
    if (in->GetLinkCount() == 0) return;
    CLink* link = in->GetLink(which % in->GetLinkCount());
    {
      kn::AudioLock lock;
      link->Detach(true);
    }
    delete link;
  }

  kn::OfflineRunner m_runner;
  CSymbol* m_sourceSymbol;
  std::vector<CInstCustom*> m_modules;  // the top module first
  std::vector<CInst*> m_components;     // in the order made
  int m_made = 0, m_links = 0, m_events = 0, m_compiles = 0;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const bool ready = [] {
    BuildCatalogue();
    kn::RegisterComponentClasses();
    return true;
  }();
  (void)ready;
  if (size > 1 << 16) return 0;
  // A fresh engine each time: components live in the low arena, which the
  // leak checker does not scan, so nothing may outlive the input.
  kn::ScriptedMessageBoxes quiet;
  Reader in(data, size);
  Design design;
  design.Run(in);
  return 0;
}
