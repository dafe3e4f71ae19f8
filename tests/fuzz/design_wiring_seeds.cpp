// The seeds of the design wiring fuzz target (see design_wiring_recipe.h
// for the recipe): the loop shapes a design's wiring may take, each built,
// fed and asked as a user's design would be.
#include <filesystem>
#include <fstream>
#include <string>
#include <utility>

#include "tests/fuzz/design_wiring_recipe.h"

namespace {

using kn::fuzz::RecipeWriter;

// Catalogue types of the seeds.
constexpr int kModule = 1;
constexpr int kPolyToMono = 8;
constexpr int kFloatBox = 11;
constexpr int kIntBox = 29;
constexpr int kSine = 33;
constexpr int kLog = 52;
constexpr int kSub = 63;
constexpr int kStringBox = 88;
constexpr int kIntSwitch = 93;
constexpr int kEventsCode = 155;
constexpr int kAfterLoad = 258;
constexpr int kClock = 284;
constexpr int kDownSample = 368;
// Module inputs and outputs by kind.
constexpr int kFloatIn = 3, kFloatOut = 5;
constexpr int kMonoIn = 75, kMonoOut = 76;
constexpr int kTriggerIn = 112, kTriggerOut = 113;

// An Events-mode code component that sends once on each trigger; its
// declared output is output 1 (output 0 is the component's own).
const std::string kRelayText = "floatin i;\r\nfloatout o;\r\ni.trigger() { o = 1; o.trigger(); }\r\n";
const std::string kFourFoldText =
    "floatin i;\r\nfloatout o;\r\ni.trigger() { o.trigger(); o.trigger(); o.trigger(); o.trigger(); }\r\n";

void Write(const std::filesystem::path& folder, const char* name, const RecipeWriter& recipe) {
  std::ofstream(folder / name, std::ios::binary | std::ios::trunc)
      .write(reinterpret_cast<const char*>(recipe.bytes.data()), static_cast<std::streamsize>(recipe.bytes.size()));
}

// A source whose float feeds the component's input 0, set and sent; then
// the component's output asked for its value.
void FeedAndAsk(RecipeWriter& r, int component, int module = 0) {
  const int source = r.Source(module);
  r.Link(source, kn::fuzz::kSourceFloat, component, 0);
  r.FloatValue(source, 0.25f);
  r.Request(component, 1);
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
}
