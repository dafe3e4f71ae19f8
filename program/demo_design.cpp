#include "program/demo_design.h"

#include <cmath>
#include <initializer_list>

#include "program/design_parts.h"
#include "core/synth.h"
#include "modules/inst_custom.h"
#include "prims/panel/colour_values.h"
#include "prims/panel/drag_accumulate.h"
#include "prims/panel/edit_string.h"

namespace kn {

namespace {

// Catalogue types of the demo's components.
// Stream section.
constexpr short kAdd = 15;
constexpr short kMult = 20;
constexpr short kSaw = 27;
constexpr short kOneOverX = 38;
constexpr short kCosine = 43;
constexpr short kBiquad = 47;
constexpr short kMonoOut = 76;
// Event-rate values.
constexpr short kFloatMult = 56;
constexpr short kFloatSub = 63;
constexpr short kFloatInv = 305;  // -x
constexpr short kFloatInvert = 306;  // 1/x
constexpr short kCounter = 326;
constexpr short kIntAdd = 292;
constexpr short kIntAnd = 507;
constexpr short kString = 88;
constexpr short kSampleRate = 472;
// Front panel.
constexpr short kPanel = 16;
constexpr short kMouseArea = 65;
constexpr short kMouseLDown = 89;
constexpr short kText = 96;
constexpr short kYDragAccumulate = 108;
constexpr short kArc = 109;
constexpr short kRedraw = 132;
constexpr short kPen = 214;
constexpr short kFont = 215;
constexpr short kFilledEllipse = 220;
constexpr short kFilledRoundRect = 53;
constexpr short kColour = 403;

// The panel's size in grid units (400 x 240 pixels at zoom 8).
constexpr int kPanelWidth = 50;
constexpr int kPanelHeight = 30;

}  // namespace

void BuildDemoDesign(CSynth& synth, CInstCustom& root, DesignHeader& header) {
  root.m_sLabel = "Demo";

  // A steady sawtooth of 441 Hz, rich in harmonics up to the top of the
  // band, so that the low-pass biquad after it is heard over the whole
  // range of its cutoff; on both outputs of the module. The runtime wires
  // the module's mono outputs to the sound card's output components as it
  // loads the design.
  //
  // The program has no constant component, so constants are made of maths
  // on an unlinked input: in the stream section the cosine of an unlinked
  // input is 1; 2 = 1 + 1, 4 = 2 x 2, 5 = 4 + 1. At event rate the float
  // cosine of an unlinked input is 1 as well, and the design's parts build
  // whole numbers from it by doubling and adding.
  DesignParts parts(synth, root, 100);
  auto add = [&](short type, int x, int y) { return parts.Add(type, x, y); };
  auto link = [&](CInst* from, int out, CInst* to, int in) { parts.Link(from, out, to, in); };
  auto feed = [&](short type, int x, int y, std::initializer_list<CInst*> from) {
    return parts.Feed(type, x, y, from);
  };
  CInst* one = add(kCosine, 2, 2);
  CInst* two = feed(kAdd, 12, 2, {one, one});
  CInst* four = feed(kMult, 20, 2, {two, two});
  CInst* five = feed(kAdd, 28, 2, {four, one});

  // Event-rate whole numbers, each made once. Components of the constants
  // are placed in a column of their own at the right.
  CInst* eventOne = parts.Number(1);
  auto constant = [&](int n) { return parts.Number(n); };

  // Frequencies in hertz become fractions of half the engine's sample rate,
  // which the stream section's oscillator and filter take: the factor
  // 2 / rate follows every change of the rate (the output that plays sets
  // it), so the pitch and the cutoff in hertz hold at any rate.
  CInst* perHertz =
      feed(kFloatMult, 44, 2, {feed(kFloatInvert, 36, 2, {add(kSampleRate, 28, 6)}), constant(2)});
  CInst* pitch = feed(kFloatMult, 52, 2, {constant(441), perHertz});

  // The cutoff knob. Its value v (0 to 1) goes up as the pointer is dragged
  // up, a full turn over 32 grid squares; the cutoff is v² of 22,050 Hz
  // (half the sample rate at 44,100 Hz). The value is stored with the
  // design: v² = 1/5 gives the cutoff the demo has always had, 4,410 Hz.
  CInst* knob = add(kYDragAccumulate, 64, 40);
  link(eventOne, 0, knob, 2);                                                    // maximum 1
  link(feed(kFloatInv, 56, 48, {feed(kFloatInvert, 56, 44, {constant(32)})}), 0, knob, 3);  // -1/32
  if (auto* accumulator = dynamic_cast<CInstMouseDragAcu*>(knob)) {
    accumulator->m_fValue = static_cast<float>(std::sqrt(0.2));
  }
  CInst* cutoff = feed(kFloatMult, 74, 40, {knob, knob});
  CInst* cutoffHertz = feed(kFloatMult, 52, 64, {cutoff, constant(22050)});

  // The mute button: each click counts, and an odd count mutes. The gate
  // is 1 - (count & 1).
  CInst* clicks = add(kCounter, 74, 56);
  CInst* muted = feed(kIntAnd, 84, 56, {clicks, eventOne});
  CInst* gate = feed(kFloatSub, 92, 56, {eventOne, muted});

  CInst* saw = feed(kSaw, 2, 12, {pitch});
  // Cut-off from the knob (an event-rate float read by the stream section),
  // resonance (Q) 1.
  CInst* filter = feed(kBiquad, 12, 12, {saw, feed(kFloatMult, 84, 40, {cutoffHertz, perHertz}), one});
  // A fifth of full scale (the filter's overshoot at the saw's edges brings
  // its peaks to about a quarter), silenced by the mute button, on both
  // outputs.
  CInst* level = feed(kMult, 22, 12, {filter, feed(kOneOverX, 22, 22, {five})});
  CInst* gated = feed(kMult, 30, 12, {level, gate});
  feed(kMonoOut, 40, 12, {gated});
  feed(kMonoOut, 40, 16, {gated});

  // The front panel (grid units of the panel, 50 x 30 at zoom 8): the knob
  // at (4, 4), 16 across, with an arc for its value and the cutoff in Hz
  // written below it; the mute button at (28, 8) with a green light that
  // is out while muted.
  auto colour = [&](int x, int y, DWORD argb) {
    CInst* inst = add(kColour, x, y);
    if (auto* c = dynamic_cast<CInstColour*>(inst)) c->m_nColour = argb;
    return inst;
  };
  auto area = [&](int x, int y, CInst* left, CInst* top, CInst* width, CInst* height) {
    return parts.Area(x, y, left, top, width, height);
  };
  CInst* panel = add(kPanel, 2, 40);
  CInst* redraw = feed(kRedraw, 12, 40, {panel});
  link(knob, 0, redraw, 1);
  link(gate, 0, redraw, 1);

  CInst* knobArea = area(22, 30, constant(4), constant(4), constant(16), constant(16));
  CInst* knobBody = feed(kFilledEllipse, 22, 40, {redraw, knobArea, colour(22, 50, 0xFF505860)});
  CInst* arcPen = feed(kPen, 32, 56, {colour(32, 50, 0xFFFF9A20), eventOne});
  CInst* arcArea = area(32, 30, constant(6), constant(6), constant(12), constant(12));
  CInst* arc = feed(kArc, 32, 40, {knobBody, arcArea, arcPen, constant(135)});
  link(feed(kFloatMult, 42, 56, {knob, constant(270)}), 0, arc, 4);
  CInst* knobMouse = feed(kMouseArea, 44, 40, {redraw, knobArea});
  link(knobMouse, 0, knob, 0);

  // The cutoff rounded to whole hertz (a half added, then taken by an
  // integer input, which drops the fraction; an integer output writes no
  // fraction) followed by its unit: the two links of the text input are
  // joined in link order. Two grid units high.
  CInst* half = feed(kFloatInvert, 62, 72, {constant(2)});
  CInst* hertz = feed(kIntAdd, 52, 68, {feed(DesignParts::kFloatAdd, 62, 68, {cutoffHertz, half})});
  CInst* unit = add(kString, 52, 72);
  if (auto* text = dynamic_cast<CInstEditString*>(unit)) text->SetValue(" Hz");
  CInst* labelArea = area(42, 30, constant(4), constant(20), constant(16), constant(4));
  CInst* label = feed(kText, 42, 40, {arc, labelArea, colour(42, 50, 0xFFE0E0E0), hertz});
  link(unit, 0, label, 3);
  CInst* font = add(kFont, 42, 64);
  link(constant(2), 0, font, 1);
  link(font, 0, label, 4);

  CInst* buttonArea = area(52, 30, constant(28), constant(8), constant(16), constant(8));
  CInst* button = feed(kFilledRoundRect, 52, 40, {label, buttonArea, colour(52, 50, 0xFF404850)});
  CInst* lightSize = feed(kFloatMult, 62, 64, {constant(4), gate});
  CInst* lightArea = area(62, 30, constant(34), constant(10), lightSize, lightSize);
  feed(kFilledEllipse, 62, 40, {button, lightArea, colour(62, 50, 0xFF30E060)});
  CInst* buttonMouse = feed(kMouseArea, 52, 56, {redraw, buttonArea});
  link(feed(kMouseLDown, 62, 56, {buttonMouse}), 2, clicks, 0);

  // The panel's client rectangle fills the program's window: 50 x 30 grid
  // units, inside the border the body keeps around it.
  if (auto* front = dynamic_cast<kn::PanelRoot*>(panel)) {
    front->SetAreaWidth(kPanelWidth + 4);
    front->SetAreaHeight(kPanelHeight + 2);
  }
  root.SetPanelClientArea(1.0f, 1.0f, kPanelWidth, kPanelHeight);

  header.panelWidth = 400;
  header.panelHeight = 240;
  header.designZoom = 8.0f;
  header.editorZoom = 8.0f;
  header.title = "Kestrion Demo";
  header.title2 = header.title;
  header.aboutText = "The Kestrion demo design.";
}

}  // namespace kn
