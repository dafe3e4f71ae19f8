// The seeds of the design wiring fuzz target (see design_wiring_recipe.h
// for the recipe): the loop shapes a design's wiring may take, each built,
// fed and asked as a user's design would be.
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <tuple>
#include <utility>

#include "tests/fuzz/design_wiring_recipe.h"

namespace {

using kn::fuzz::RecipeWriter;

// Catalogue types of the seeds.
constexpr int kModule = 1;
constexpr int kPolyToMono = 8;
constexpr int kFloatBox = 11;
constexpr int kAdd = 15;
constexpr int kPolyDisplay = 21;
constexpr int kIntBox = 29;
constexpr int kSine = 33;
constexpr int kLog = 52;
constexpr int kSub = 63;
constexpr int kDelay = 77;
constexpr int kStringBox = 88;
constexpr int kIntSwitch = 93;
constexpr int kSelect = 137;
constexpr int kMultiplexer = 149;
constexpr int kEventsCode = 155;
constexpr int kPresetManager = 190;
constexpr int kPresetSection = 192;
constexpr int kMidiMono = 239;
constexpr int kAfterLoad = 258;
constexpr int kNoteEvent = 263;
constexpr int kIntLoop = 272;
constexpr int kClock = 284;
constexpr int kCounter = 326;
constexpr int kWaveReadMono = 349;
constexpr int kMidiToVoices = 365;
constexpr int kVoicesToPoly = 366;
constexpr int kDownSample = 368;
constexpr int kLayer = 488;
// Module inputs and outputs by kind.
constexpr int kFloatIn = 3, kFloatOut = 5;
constexpr int kMidiIn = 73;
constexpr int kMonoIn = 75, kMonoOut = 76;
constexpr int kRead = 342;
constexpr int kTriggerIn = 112, kTriggerOut = 113;

// The types with a View input and a View output (both connector 0), with
// their catalogue names.
constexpr std::pair<int, const char*> kViewThroughTypes[] = {
    {16, "module_gui"}, {53, "filled_round_rect"}, {62, "line"}, {68, "message_log"}, {70, "gui_test"},
    {84, "translate"}, {96, "text"}, {98, "round_rect"}, {106, "bitmap_draw"}, {107, "rotate"}, {109, "arc"},
    {116, "loop"}, {131, "redraw_area"}, {132, "redraw"}, {146, "gui"}, {162, "scale"}, {163, "graph_lines"},
    {172, "bitmap_area"}, {193, "edit"}, {194, "popup"}, {218, "filled_rect"}, {219, "rect"},
    {220, "filled_ellipse"}, {221, "ellipse"}, {224, "smooth"}, {230, "graph_lines_closed"}, {241, "poly_lines"},
    {370, "draw"}, {372, "bitmap_draw_2"}, {400, "properties_gui"}, {428, "clip"}, {442, "block"},
    {446, "linear_gradient"}, {447, "sun_gradient"}, {618, "graph_dots"},
};
// The components that tell the component upstream of them its connector
// type with an id of their own, with the input that does it.
constexpr std::pair<int, int> kTypeTellers[] = {{342, 1}, {kWaveReadMono, 1}, {kDelay, 0}, {227, 0},
                                                {233, 0}, {177, 0}, {159, 0}};

// An Events-mode code component that sends once on each trigger; its
// declared output is output 1 (output 0 is the component's own).
const std::string kRelayText = "floatin i;\r\nfloatout o;\r\ni.trigger() { o = 1; o.trigger(); }\r\n";
const std::string kFourFoldText =
    "floatin i;\r\nfloatout o;\r\ni.trigger() { o.trigger(); o.trigger(); o.trigger(); o.trigger(); }\r\n";

void Write(const std::filesystem::path& folder, const char* name, const RecipeWriter& recipe) {
  std::ofstream(folder / name, std::ios::binary | std::ios::trunc)
      .write(reinterpret_cast<const char*>(recipe.bytes.data()), static_cast<std::streamsize>(recipe.bytes.size()));
}

// A source whose int feeds the component's input, set and sent.
void IntInto(RecipeWriter& r, int component, int input, int value, int module = 0) {
  const int source = r.Source(module);
  r.Link(source, kn::fuzz::kSourceInt, component, input);
  r.Value(source, kn::fuzz::kSourceInt, static_cast<std::uint32_t>(value));
}

// Module 1 (component 0) with a voice allocator fed through a MIDI input,
// a component of the type fed by the allocator's Voices and by its own
// Voices output on its input voicesIn (none for a type of 0), and a Mono
// output carrying what the voices play to channel 0. Answers the
// allocator; the component follows it.
int VoiceModule(RecipeWriter& r, int type, int voicesIn) {
  r.Add(0, kModule);
  const int midiIn = r.Add(1, kMidiIn);
  const int allocator = r.Add(1, kMidiToVoices);
  r.Link(midiIn, 0, allocator, 0);
  int component = allocator;
  if (type != 0) {
    component = r.Add(1, type);
    r.Link(allocator, 0, component, voicesIn);
    r.Link(component, 0, component, voicesIn);
  }
  const int toPoly = r.Add(1, kVoicesToPoly);
  r.Link(component, 0, toPoly, 0);
  const int toMono = r.Add(1, kPolyToMono);
  r.Link(toPoly, 2, toMono, 0);
  const int out = r.Add(1, kMonoOut);
  r.Link(toMono, 0, out, 0);
  r.Channel(0, 0, 0);
  return allocator;
}

// Notes into the allocator, a render, a relink and a render, the notes
// released, a render.
void PlayNotes(RecipeWriter& r, int allocator) {
  r.Midi(allocator, 0, 0x10, 60, 100);
  r.Midi(allocator, 0, 0x10, 64, 90);
  r.Render(2);
  r.Relink();
  r.Render(1);
  r.Midi(allocator, 0, 0x00, 60, 0);
  r.Midi(allocator, 0, 0x00, 64, 0);
  r.Render(1);
}

// A Note Event whose Send is fed by the held-note count of a Midi Mono that
// its notes reach, so that each note on and off sends the next; its
// channel, note, velocity and duration (ms) set by sources. Answers the
// Note Event; the Midi Mono follows it, then the four sources.
int NoteEventLoop(RecipeWriter& r, int duration) {
  const int noteEvent = r.Add(0, kNoteEvent);
  const int mono = r.Add(0, kMidiMono);
  r.Link(noteEvent, 0, mono, 0);
  r.Link(mono, 1, noteEvent, 4);
  IntInto(r, noteEvent, 0, 1);
  IntInto(r, noteEvent, 1, 60);
  IntInto(r, noteEvent, 2, 100);
  IntInto(r, noteEvent, 3, duration);
  return noteEvent;
}

// A source whose float feeds the component's input 0, set and sent; then
// the component's output asked for its value.
void FeedAndAsk(RecipeWriter& r, int component, int module = 0) {
  const int source = r.Source(module);
  r.Link(source, kn::fuzz::kSourceFloat, component, 0);
  r.FloatValue(source, 0.25f);
  r.Request(component, 1);
}

// Modules holding senders (a Note Event sending without pause, a MIDI In
// the MIDI input thread delivers to, a MIDI Out, a Timer), taken out of the
// design one and three levels deep by the editor's Delete and Cut, the
// target's own delete and a replace, and put back by undo; and the window
// thread painting, saving, copying and exporting a MIDI monitor while the
// threads send into it.
void WriteSenderSeeds(const std::filesystem::path& folder) {
  using kn::fuzz::kSendMidiIn;
  using kn::fuzz::kSendMidiOut;
  using kn::fuzz::kSendNoteEvent;
  using kn::fuzz::kSendTimer;
  constexpr int kAll = 0;  // every sender
  constexpr int kText = 236;
  constexpr int kTurn = 0x0F;  // paint, save, copy and export
  constexpr int kTurnNoCopy = 0x0B;
  // One level deep: the module, its tally and the seven senders' parts.
  constexpr int kOneDeep = 9;
  {  // Deleted, cut and deleted by the target, each delete but the last
     // undone and the Note Event set off again, while the MIDI input
     // thread sends.
    RecipeWriter r;
    const int m = r.Senders(0, 0, kAll);
    const int noteEvent = m + 2;
    r.Send(3000, 0x10, 60, 100);
    r.Window(1, kTurnNoCopy, 5);
    r.EditDelete(m, kOneDeep);
    r.Undo();
    r.Trigger(noteEvent, 4);
    r.Window(1, 0x01, 5);
    r.Cut(m, kOneDeep);
    r.Undo();
    r.Trigger(noteEvent, 4);
    r.Wait(2);
    r.Delete(m, kOneDeep);
    r.Close();
    Write(folder, "senders_module_deleted_cut_and_undone", r);
  }
  {  // Three levels deep: the outer, the middle and the innermost module
     // taken out and put back in turn, the Note Event set off again after
     // each.
    RecipeWriter r;
    const int outer = r.Senders(0, 2, kAll);
    const int noteEvent = outer + 4;
    r.Send(3000, 0x10, 64, 90);
    r.Window(3, kTurnNoCopy, 5);
    r.EditDelete(outer, kOneDeep + 2);
    r.Undo();
    r.Trigger(noteEvent, 4);
    r.EditDelete(outer + 1, kOneDeep + 1);
    r.Undo();
    r.Trigger(noteEvent, 4);
    r.Wait(2);
    r.Cut(outer + 2, kOneDeep);
    r.Undo();
    r.Window(3, 0x01, 5);
    r.Close();
    Write(folder, "senders_three_deep_deleted_and_undone", r);
  }
  {  // Each sender alone, two levels deep, run a while and deleted.
    RecipeWriter r;
    for (const auto& [which, parts] : {std::pair{kSendNoteEvent, 3}, std::pair{kSendMidiIn, 1},
                                       std::pair{kSendMidiOut, 1}, std::pair{kSendTimer, 2}}) {
      const int outer = r.Senders(0, 1, which);
      if (which == kSendMidiIn) r.Send(500, 0x10, 60, 100);
      r.Window(0, 0x02, 20);
      r.Delete(outer, 3 + parts);
    }
    Write(folder, "senders_alone_two_deep_deleted", r);
  }
  {  // Replaced while it sends: the module saved and loaded back in its
     // place, the original taken out.
    RecipeWriter r;
    r.Senders(0, 1, kAll);
    r.Send(3000, 0x10, 60, 100);
    r.Window(0, 0x02, 5);
    r.Reload(1);
    r.Window(2, kTurnNoCopy, 5);
    r.Close();
    Write(folder, "senders_module_replaced_while_sending", r);
  }
  {  // A MIDI monitor: the MIDI In's and the Note Event's messages into a
     // Text and a String box, the held-note count into a Counter, an Int box
     // and a Float box; painted, saved, copied and exported by the window
     // thread while both threads send, a copy undone, the whole design
     // loaded as the program loads one, and the monitor deleted and put
     // back.
    RecipeWriter r;
    const int m = r.Senders(0, 0, kSendNoteEvent | kSendMidiIn);
    const int noteEvent = m + 2, mono = m + 3, midiIn = m + 5;
    const int text = r.Add(1, kText);
    const int string = r.Add(1, kStringBox);
    const int counter = r.Add(1, kCounter);
    const int intBox = r.Add(1, kIntBox);
    const int floatBox = r.Add(1, kFloatBox);
    r.Link(noteEvent, 0, text, 0);
    r.Link(midiIn, 0, text, 0);
    r.Link(noteEvent, 0, string, 0);
    r.Link(mono, 1, counter, 0);
    r.Link(mono, 1, intBox, 0);
    r.Link(mono, 1, floatBox, 0);
    const int inside = r.made - m;
    r.Send(6000, 0x10, 60, 100);
    r.Window(1, kTurn, 3, inside);
    r.Window(1, kTurn, 3, inside);
    r.Window(1, kTurnNoCopy, 3);
    r.Undo();
    r.Load();
    r.Trigger(noteEvent, 4);
    r.Window(1, kTurnNoCopy, 3);
    r.EditDelete(m, inside);
    r.Undo();
    r.Close();
    Write(folder, "midi_monitor_read_by_the_window_while_threads_send", r);
  }
}

}  // namespace

void WriteDesignWiringSeeds(const std::filesystem::path& seeds) {
  const std::filesystem::path folder = seeds / "design_wiring";
  std::filesystem::create_directories(folder);

  {  // A Float box fed by itself.
    RecipeWriter r;
    const int box = r.Add(0, kFloatBox);
    r.Link(box, 0, box, 0);
    FeedAndAsk(r, box);
    r.Trigger(box, 0);
    Write(folder, "self_loop_float_box", r);
  }
  {  // An output linked twice into its own input.
    RecipeWriter r;
    const int box = r.Add(0, kFloatBox);
    r.Link(box, 0, box, 0);
    r.Link(box, 0, box, 0);
    FeedAndAsk(r, box);
    Write(folder, "output_twice_into_own_input", r);
  }
  {  // A String box that feeds its own input twice: its text doubles a pass.
    RecipeWriter r;
    const int box = r.Add(0, kStringBox);
    r.Link(box, 0, box, 0);
    r.Link(box, 0, box, 0);
    const int source = r.Source(0);
    r.Link(source, kn::fuzz::kSourceString, box, 0);
    r.Value(source, kn::fuzz::kSourceString, 0, "ab");
    Write(folder, "string_box_doubling", r);
  }
  {  // Rings of Float boxes that relay one event id: 2 and 100 in one module.
    for (const int n : {2, 100}) {
      RecipeWriter r;
      const int first = r.Ring(0, kFloatBox, n, 0, 0);
      FeedAndAsk(r, first);
      Write(folder, ("ring_" + std::to_string(n) + "_float_boxes").c_str(), r);
    }
  }
  {  // 1,000 Float boxes across four sibling modules of 250.
    RecipeWriter r;
    const int first = r.Ring(0, kFloatBox, 1000, 0, 0, 250, kFloatIn, kFloatOut);
    FeedAndAsk(r, first, 1);
    Write(folder, "ring_1000_float_boxes_across_modules", r);
  }
  {  // Int boxes and an int switch in rings, across two nested levels.
    RecipeWriter r;
    r.Add(0, kModule);
    const int first = r.Ring(1, kIntBox, 100, 0, 0);
    const int source = r.Source(1);
    r.Link(source, kn::fuzz::kSourceInt, first, 0);
    r.Value(source, kn::fuzz::kSourceInt, 7);
    const int a = r.Ring(0, kIntSwitch, 2, 0, 0);
    r.Trigger(a, 0);
    r.Request(a, 0);
    Write(folder, "int_rings_nested", r);
  }
  {  // A Log fed by itself: it sends on with a new id.
    RecipeWriter r;
    const int log = r.Add(0, kLog);
    r.Link(log, 0, log, 0);
    const int source = r.Source(0);
    r.Link(source, kn::fuzz::kSourceString, log, 0);
    r.Value(source, kn::fuzz::kSourceString, 0, "line");
    r.Trigger(log, 1);
    Write(folder, "log_self_fed", r);
  }
  {  // A Clock whose "Done" updates itself: a new id a pass.
    RecipeWriter r;
    const int clock = r.Add(0, kClock);
    r.Link(clock, 2, clock, 1);
    r.Trigger(clock, 1);
    Write(folder, "clock_done_into_update", r);
  }
  {  // A Sub fed by itself, asked for its value, and a Float box showing it.
    RecipeWriter r;
    const int sub = r.Add(0, kSub);
    r.Link(sub, 0, sub, 0);
    const int box = r.Add(0, kFloatBox);
    r.Link(sub, 0, box, 0);
    r.Request(sub, 2);
    r.Request(box, 0);
    r.Trigger(box, 0);
    Write(folder, "sub_self_fed_float_request", r);
  }
  {  // A ring of 700 Events-mode code components across modules of 175.
    RecipeWriter r;
    const int first = r.Ring(0, kEventsCode, 700, 1, 0, 175, kFloatIn, kFloatOut, kRelayText);
    r.Trigger(first, 0);
    r.Midi(first, 0, 0x10, 60, 100);
    Write(folder, "code_ring_700_across_modules", r);
  }
  {  // A code component that sends four times a trigger, fed by itself.
    RecipeWriter r;
    const int code = r.Add(0, kEventsCode);
    r.SetText(code, kFourFoldText);
    r.Link(code, 1, code, 0);
    r.Trigger(code, 0);
    Write(folder, "code_four_fold_self_loop", r);
  }
  {  // A module whose float output feeds its own input.
    RecipeWriter r;
    const int m = r.Add(0, kModule);
    const int in = r.Add(1, kFloatIn);
    const int out = r.Add(1, kFloatOut);
    r.Link(in, 0, out, 0);
    r.Link(m, 0, m, 0);
    FeedAndAsk(r, m);
    Write(folder, "module_output_into_own_input", r);
  }
  // A module whose output comes back into it through a wireless pair: the
  // output's wireless output (in the top module) reaches the wireless input
  // inside the module, which feeds the module's output again. A wireless
  // output reaches the inputs below its own module.
  for (const auto& [kinds, name] : {std::pair{std::pair{kFloatIn, kFloatOut}, "float_module_through_wireless_pair"},
                                    std::pair{std::pair{kTriggerIn, kTriggerOut}, "trigger_module_through_wireless_pair"},
                                    std::pair{std::pair{kMonoIn, kMonoOut}, "mono_module_through_wireless_pair"}}) {
    RecipeWriter r;
    const int m = r.Add(0, kModule);
    const int in = r.Add(1, kinds.first);
    const int out = r.Add(1, kinds.second);
    r.Link(in, 0, out, 0);
    const int wireless = r.Wireless(0, 1, 9);
    r.Link(wireless + 1, 0, out, 0);
    r.Link(m, 0, wireless, 0);
    if (kinds.first == kMonoIn) {
      r.Channel(m, 0, 0);
      r.Compile(1);
    } else {
      FeedAndAsk(r, m);
      r.Trigger(m, 0);
    }
    Write(folder, name, r);
  }
  {  // The mono module through its wireless pair, compiled; the wireless
     // output cut by the editor, and compiled again: the wireless input
     // reads nothing since.
    RecipeWriter r;
    const int m = r.Add(0, kModule);
    const int in = r.Add(1, kMonoIn);
    const int out = r.Add(1, kMonoOut);
    r.Link(in, 0, out, 0);
    const int wireless = r.Wireless(0, 1, 9);
    r.Link(wireless + 1, 0, out, 0);
    r.Link(m, 0, wireless, 0);
    r.Channel(m, 0, 0);
    r.Compile(1);
    r.Cut(wireless);
    r.Compile(1);
    Write(folder, "mono_module_through_wireless_pair_output_cut", r);
  }
  {  // An Add fed by itself on channel 0, a Float module output made left
     // of that channel's own output (the design's outputs stand in the
     // order made, a load orders them by place), a Read on channel 0.
    RecipeWriter r;
    const int add = r.Add(0, kAdd);
    const int read = r.Add(0, kRead);
    r.Link(add, 0, add, 1);
    r.Link(add, 0, add, 0);
    r.Channel(add, 0, 0);
    r.Add(0, kFloatOut);
    r.Channel(read, 0, 0);
    r.Compile(1);
    Write(folder, "channel_outputs_made_out_of_place_order", r);
  }
  {  // A module with a mono input wired to its output, the output fed back
     // into the input and to the section's output; compiled and played.
    RecipeWriter r;
    const int m = r.Add(0, kModule);
    const int in = r.Add(1, kMonoIn);
    const int out = r.Add(1, kMonoOut);
    r.Link(in, 0, out, 0);
    r.Link(m, 0, m, 0);
    r.Channel(m, 0, 0);
    r.Compile(2);
    Write(folder, "mono_module_fed_back_to_output", r);
  }
  {  // A Down-sample fed by its own output.
    RecipeWriter r;
    const int down = r.Add(0, kDownSample);
    r.Link(down, 0, down, 0);
    r.Channel(down, 0, 0);
    r.Compile(2);
    Write(folder, "down_sample_self_fed", r);
  }
  {  // A Clock whose poly output feeds its own poly input, then Poly to Mono.
    RecipeWriter r;
    const int clock = r.Add(0, kClock);
    r.Link(clock, 0, clock, 0);
    const int mono = r.Add(0, kPolyToMono);
    r.Link(clock, 0, mono, 0);
    r.Channel(mono, 0, 0);
    r.Compile(2);
    Write(folder, "clock_poly_self_fed", r);
  }
  {  // One source on both channels, compiled, relinked and compiled again
     // after a part of it was deleted.
    RecipeWriter r;
    const int sine = r.Add(0, kSine);
    const int freq = r.Add(0, kSine);
    r.Link(freq, 0, sine, 0);
    r.Channel(sine, 0, 0);
    r.Channel(sine, 0, 1);
    r.Compile(4);
    r.Relink();
    r.Delete(freq);
    r.Compile(4);
    Write(folder, "source_shared_by_two_outputs", r);
  }
  {  // An After Load that triggers a ring of 100 Float boxes.
    RecipeWriter r;
    const int first = r.Ring(0, kFloatBox, 100, 0, 0);
    const int after = r.Add(0, kAfterLoad);
    r.Link(after, 0, first, 0);
    r.AfterLoad();
    Write(folder, "after_load_into_ring_100", r);
  }
  {  // A ring cut by deleting a member and a link, then fed again.
    RecipeWriter r;
    const int first = r.Ring(0, kFloatBox, 10, 0, 0);
    r.Unlink(first + 3, 0, 0);
    r.Delete(first + 5);
    FeedAndAsk(r, first);
    r.Compile(1);
    Write(folder, "ring_cut_and_fed", r);
  }
  // Voice components fed by their own Voices output, after a MIDI to
  // Voices: notes played into them, rendered, relinked and rendered; the
  // design saved and loaded back and played again.
  for (const auto& [type, voicesIn, name] : {std::tuple{kLayer, 0, "layer_fed_by_own_voices"},
                                             std::tuple{kSelect, 1, "select_fed_by_own_voices"},
                                             std::tuple{kMultiplexer, 1, "multiplexer_fed_by_own_voices"}}) {
    RecipeWriter r;
    const int allocator = VoiceModule(r, type, voicesIn);
    r.Compile(1);
    PlayNotes(r, allocator);
    r.Reload(1);
    r.Compile(1);
    PlayNotes(r, allocator);
    Write(folder, name, r);
  }
  // Voices played by notes from the engine's MIDI routing: a device's
  // message, then the MIDI input thread playing while the window thread
  // changes the number of voices, and a Note Event; through a Layer fed by
  // its own Voices output, and straight.
  for (const auto& [type, name] : {std::pair{kLayer, "layer_fed_by_own_voices_from_midi_routing"},
                                   std::pair{0, "voices_from_midi_routing_and_midi_thread"}}) {
    RecipeWriter r;
    const int allocator = VoiceModule(r, type, 0);
    const int entry = r.MidiIn(0);
    r.Link(entry, 0, 0, 0);
    r.Compile(1);
    r.RouteMidi(0x10, 60, 100);
    r.Render(1);
    r.Thread(allocator, 1, 16, 0x10, 48, 64);
    r.Render(1);
    const int noteEvent = r.Add(1, kNoteEvent);
    r.Link(noteEvent, 0, allocator, 0);
    r.Trigger(noteEvent, 4);
    r.Wait(10);
    r.Render(1);
    r.Reload(1);
    r.RouteMidi(0x10, 67, 80);
    r.Render(1);
    Write(folder, name, r);
  }
  {  // Voices played, the design saved and loaded back, played again.
    RecipeWriter r;
    const int allocator = VoiceModule(r, 0, 0);
    r.Compile(1);
    PlayNotes(r, allocator);
    r.Reload(1);
    PlayNotes(r, allocator);
    Write(folder, "voices_played_saved_and_loaded", r);
  }
  {  // The MIDI input thread's notes reach a Midi Mono whose note count an
     // Int box shows, while the window thread triggers the Int box.
    RecipeWriter r;
    const int entry = r.MidiIn(0);
    const int mono = r.Add(0, kMidiMono);
    r.Link(entry, 0, mono, 0);
    const int shown = r.Add(0, kIntBox);
    r.Link(mono, 1, shown, 0);
    r.Thread(shown, 0, 16, 0x10, 60, 100);
    r.Thread(shown, 0, 16, 0x00, 60, 0);
    r.Request(shown, 1);
    Write(folder, "midi_thread_and_window_thread_share_an_int_box", r);
  }
  // Panel components whose View output is linked into their own View input:
  // drawn, pressed, asked for the mouse, their window area and their view
  // area, walked; the module's panel too; then saved, loaded back and drawn
  // again.
  for (const auto& [type, name] : kViewThroughTypes) {
    RecipeWriter r;
    r.Add(0, kModule);
    const int c = r.Add(1, type);
    r.Link(c, 0, c, 0);
    for (const auto action : {kn::fuzz::kPanelDraw, kn::fuzz::kPanelPress, kn::fuzz::kPanelQuery,
                              kn::fuzz::kPanelArea, kn::fuzz::kPanelWalk, kn::fuzz::kPanelViewArea}) {
      r.Panel(c, action, 2, 2);
    }
    for (const auto action : {kn::fuzz::kPanelDraw, kn::fuzz::kPanelPress, kn::fuzz::kPanelWalk}) {
      r.Panel(0, action, 2, 2);
    }
    r.Reload(1);
    r.Panel(c, kn::fuzz::kPanelDraw, 2, 2);
    r.Panel(c, kn::fuzz::kPanelPress, 2, 2);
    Write(folder, ("view_fed_by_itself_" + std::to_string(type) + "_" + name).c_str(), r);
  }
  {  // A Preset Section fed by itself under a Preset Manager: the presets
     // rebuilt, a program chosen, the design saved and loaded back.
    RecipeWriter r;
    r.Add(0, kModule);
    const int manager = r.Add(1, kPresetManager);
    const int section = r.Add(1, kPresetSection);
    r.Link(manager, 0, section, 0);
    r.Link(section, 0, section, 0);
    r.Presets(1);
    r.Presets(0);
    r.Trigger(manager, 1);
    r.Reload(1);
    r.Presets(1);
    Write(folder, "preset_section_fed_by_itself", r);
  }
  // An Add linked into a component that tells its connector type upstream,
  // then into itself.
  for (const auto& [type, input] : kTypeTellers) {
    RecipeWriter r;
    const int add = r.Add(0, kAdd);
    const int teller = r.Add(0, type);
    r.Link(add, 0, teller, input);
    r.Link(add, 0, add, 0);
    r.Channel(teller, 0, 0);
    r.Compile(1);
    Write(folder, ("add_into_itself_after_type_teller_" + std::to_string(type)).c_str(), r);
  }
  {  // A Note Event whose Send is fed by the note count of a Midi Mono that
     // its own notes reach.
    RecipeWriter r;
    const int noteEvent = NoteEventLoop(r, 1);
    r.Trigger(noteEvent, 4);
    for (int i = 0; i < 5; ++i) r.Wait(10);
    Write(folder, "note_event_fed_by_midi_mono_note_count", r);
  }
  {  // A chain of 5,000 Float boxes in modules of 250, pushed and pulled;
     // and the same from an After Load.
    RecipeWriter r;
    const int first = r.Chain(0, kFloatBox, 5000, 0, 0, 250, kFloatIn, kFloatOut);
    const int last = r.made - 2;
    FeedAndAsk(r, first, 1);
    r.Request(last, 0);
    r.Request(last, 1);
    Write(folder, "chain_5000_float_boxes_across_modules", r);
  }
  {
    RecipeWriter r;
    const int first = r.Chain(0, kFloatBox, 4900, 0, 0, 245, kFloatIn, kFloatOut);
    const int after = r.Add(1, kAfterLoad);
    r.Link(after, 0, first, 0);
    r.AfterLoad();
    Write(folder, "after_load_into_chain_4900_float_boxes", r);
  }
  {  // A chain of 5,000 Sub in modules of 250, pulled from its end.
    RecipeWriter r;
    r.Chain(0, kSub, 5000, 0, 0, 250, kFloatIn, kFloatOut);
    const int last = r.made - 2;
    r.Request(last, 2);
    Write(folder, "chain_5000_sub_pulled", r);
  }
  // Counters built as same-id rings of Int boxes: each arrival counted, the
  // count shown in an Int box linked after the ring's link.
  for (const int n : {4, 10}) {
    RecipeWriter r;
    const int first = r.Ring(0, kIntBox, n, 0, 0);
    const int counter = r.Add(0, kCounter);
    r.Link(first, 0, counter, 0);
    const int shown = r.Add(0, kIntBox);
    r.Link(counter, 0, shown, 0);
    IntInto(r, first, 0, 7);
    r.Request(shown, 1);
    Write(folder, ("counter_ring_" + std::to_string(n) + "_int_boxes").c_str(), r);
  }
  {  // Int Loop's largest burst (2^20 steps with NoLim), its value and its
     // step count shown in Int boxes, Finished counted.
    RecipeWriter r;
    const int loop = r.Add(0, kIntLoop);
    const int value = r.Add(0, kIntBox);
    r.Link(loop, 0, value, 0);
    const int steps = r.Add(0, kCounter);
    r.Link(loop, 1, steps, 0);
    const int stepsShown = r.Add(0, kIntBox);
    r.Link(steps, 0, stepsShown, 0);
    const int finished = r.Add(0, kCounter);
    r.Link(loop, 2, finished, 0);
    const int noLimit = r.Source(0);
    r.Link(noLimit, kn::fuzz::kSourceBoolean, loop, 3);
    r.Value(noLimit, kn::fuzz::kSourceBoolean, 1);
    IntInto(r, loop, 0, 1 << 20);
    r.Trigger(loop, 2);
    r.Request(finished, 2);
    Write(folder, "int_loop_largest_burst", r);
  }
  {  // A Poly Display compiled alone, then linked to a channel of the
     // offline output and relinked, then rendered.
    RecipeWriter r;
    const int display = r.Add(0, kPolyDisplay);
    r.Compile(1);
    r.Channel(display, 0, 0);
    r.Relink();
    r.Render(2);
    Write(folder, "poly_display_linked_after_compile_and_relinked", r);
  }
  {  // 1,000 Delays in a chain across modules of 250, on a channel.
    RecipeWriter r;
    r.Chain(0, kDelay, 1000, 0, 0, 250, kMonoIn, kMonoOut);
    r.Channel(0, 0, 0);
    r.Compile(1);
    Write(folder, "chain_1000_delays", r);
  }
  {  // Fan-out: one trigger into three inputs, two of them leading back.
    RecipeWriter r;
    const int a = r.Add(0, kFloatBox);
    const int b = r.Add(0, kFloatBox);
    const int c = r.Add(0, kFloatBox);
    r.Link(a, 0, b, 0);
    r.Link(a, 0, c, 0);
    r.Link(a, 0, a, 0);
    r.Link(b, 0, a, 0);
    r.Link(c, 0, a, 0);
    FeedAndAsk(r, a);
    Write(folder, "fan_out_back_into_source", r);
  }
  // Threads that send while the design is edited, loaded and closed. A
  // Note Event of duration 0 fed by its own notes' count sends note on,
  // note off, on, ... without pause, while an audio thread renders and Int
  // boxes are added, fed from the Midi Mono's count and deleted, 2,000
  // times; then the design closes while it sends.
  {
    RecipeWriter r;
    const int noteEvent = NoteEventLoop(r, 0);
    r.Trigger(noteEvent, 4);
    r.Audio(3);
    r.Churn(noteEvent + 1, 1, kIntBox, 0, 2000);
    r.Close();
    Write(folder, "note_event_sends_while_int_boxes_come_and_go", r);
  }
  {  // The MIDI input thread delivers 40,000 note messages of device 0 to a
     // MIDI In feeding a Midi Mono, while Int boxes fed from either come and
     // go, the editor deletes, undoes and moves, and the whole design is
     // loaded into a fresh engine and closed.
    RecipeWriter r;
    const int entry = r.MidiIn(0);
    const int mono = r.Add(0, kMidiMono);
    r.Link(entry, 0, mono, 0);
    r.Send(40000, 0x10, 60, 100);
    r.Audio(3);
    r.Churn(entry, 0, kIntBox, 0, 1000);
    r.Churn(mono, 1, kIntBox, 0, 1000);
    r.EditDelete(mono);
    r.Undo();
    r.Move(mono, 3, 2);
    r.Undo();
    r.Load();
    r.Churn(mono, 1, kIntBox, 0, 100);
    r.Close();
    Write(folder, "midi_thread_sends_while_int_boxes_come_and_go", r);
  }
  {  // A Note Event sending without pause into a Wireless Out too, closed
     // shortly after it starts.
    RecipeWriter r;
    const int noteEvent = NoteEventLoop(r, 0);
    const int wireless = r.Wireless(0, 0, 1);
    r.Link(noteEvent, 0, wireless, 0);
    r.Trigger(noteEvent, 4);
    r.Wait(10);
    r.Close();
    Write(folder, "note_event_into_wireless_out_closed_while_sending", r);
  }
  {  // The editor's Delete, Undo and Move while a Note Event plays and an
     // audio thread renders, then the whole design loaded and played on.
    RecipeWriter r;
    const int noteEvent = NoteEventLoop(r, 0);
    const int mono = noteEvent + 1;
    const int shown = r.Add(0, kIntBox);
    r.Link(mono, 1, shown, 0);
    r.Trigger(noteEvent, 4);
    r.Audio(1);
    r.EditDelete(shown);
    r.Undo();
    r.Move(noteEvent, -2, 5);
    r.EditDelete(mono);
    r.Undo();
    r.Trigger(noteEvent, 4);
    r.Load();
    r.Trigger(noteEvent, 4);
    r.Wait(2);
    Write(folder, "editor_steps_while_note_event_plays", r);
  }
  {  // Components made from their stored fields and typed into while the
     // MIDI input thread plays: a Float box and an Int box read back from
     // their own records, their values typed, fed by the MIDI In's notes
     // through a Midi Mono, then deleted and put back by the editor.
    RecipeWriter r;
    const int entry = r.MidiIn(0);
    const int mono = r.Add(0, kMidiMono);
    r.Link(entry, 0, mono, 0);
    const int floatBox = r.Stored(0, kFloatBox, 0, "");
    const int intBox = r.Stored(0, kIntBox, 0, "");
    r.Link(mono, 1, intBox, 0);
    r.Send(2000, 0x10, 64, 90);
    r.Typed(floatBox, "0.5");
    r.Typed(intBox, "12");
    r.EditDelete(intBox);
    r.Undo();
    r.Typed(intBox, "3");
    r.Undo();
    r.Stop();
    r.Request(intBox, 1);
    Write(folder, "stored_and_typed_boxes_while_midi_arrives", r);
  }
  // A module holding a Float box (a Max), a Poly to Mono and a Mono output
  // whose output feeds channel 0: compiled; the three linked in a row;
  // compiled; the Poly to Mono fed by its own output and the module's
  // output on channel 0 a second time; compiled.
  for (const auto& [type, name] : {std::pair{kFloatBox, "poly_to_mono_fed_by_itself_after_float_box"},
                                   std::pair{232, "poly_to_mono_fed_by_itself_after_max"}}) {
    RecipeWriter r;
    const int m = r.Add(0, kModule);
    const int source = r.Add(1, type);
    const int toMono = r.Add(1, kPolyToMono);
    const int out = r.Add(1, kMonoOut);
    r.Channel(m, 0, 0);
    r.Compile(1);
    r.Link(toMono, 0, out, 0);
    r.Link(source, 0, toMono, 0);
    r.Compile(1);
    r.Link(toMono, 0, toMono, 0);
    r.Channel(m, 0, 0);
    r.Compile(1);
    Write(folder, name, r);
  }
  WriteSenderSeeds(folder);
}
