#include "app/main/demo_design.h"

#include <initializer_list>

#include "core/synth.h"
#include "modules/inst_custom.h"

namespace kn {

namespace {

// Catalogue types of the demo's components.
constexpr short kAdd = 15;
constexpr short kMult = 20;
constexpr short kSine = 33;
constexpr short kOneOverX = 38;
constexpr short kCosine = 43;
constexpr short kBiquad = 47;
constexpr short kMonoOut = 76;

// Adds a component of the type at the grid position; null while the type's
// class is not part of the program.
CInst* Add(CSynth& synth, CInstCustom& module, short type, int x, int y) {
  CInst* inst = module.CreateInst(&synth, &module, type, x, y);
  if (inst != nullptr) module.m_pContents->AddChild(inst);
  return inst;
}

}  // namespace

void BuildDemoDesign(CSynth& synth, CInstCustom& root, DesignHeader& header) {
  root.m_sLabel = "Demo";

  // A steady tone of 441 Hz (a fiftieth of half the sample rate at
  // 44,100 Hz), softened by a low-pass biquad, on both outputs of the
  // module; the runtime wires the module's mono outputs to the sound card's
  // output components as it loads the design.
  //
  // The constants are made of stream maths: the cosine of an unlinked input
  // is 1; 2 = 1 + 1, 4 = 2 x 2, 5 = 4 + 1, 50 = 5 x 5 x 2.
  auto add = [&](short type, int x, int y) { return Add(synth, root, type, x, y); };
  auto link = [&](CInst* from, int out, CInst* to, int in) {
    if (from != nullptr && to != nullptr) root.CreateLink(from, to, out, in);
  };
  // A component of the type whose inputs 0, 1, ... take output 0 of `from`.
  auto feed = [&](short type, int x, int y, std::initializer_list<CInst*> from) {
    CInst* inst = add(type, x, y);
    int input = 0;
    for (CInst* source : from) link(source, 0, inst, input++);
    return inst;
  };
  CInst* one = add(kCosine, 2, 2);
  CInst* two = feed(kAdd, 12, 2, {one, one});
  CInst* four = feed(kMult, 20, 2, {two, two});
  CInst* five = feed(kAdd, 28, 2, {four, one});
  CInst* twentyFive = feed(kMult, 36, 2, {five, five});
  CInst* fifty = feed(kMult, 44, 2, {twentyFive, two});
  CInst* pitch = feed(kOneOverX, 52, 2, {fifty});  // 0.02 of half the sample rate

  CInst* sine = feed(kSine, 2, 12, {pitch});
  // Cut-off at a fifth of half the sample rate (4,410 Hz), resonance (Q) 1.
  CInst* filter = feed(kBiquad, 12, 12, {sine, feed(kOneOverX, 12, 22, {five}), one});
  // A quarter of full scale, on both outputs.
  CInst* level = feed(kMult, 22, 12, {filter, feed(kOneOverX, 22, 22, {four})});
  feed(kMonoOut, 32, 12, {level});
  feed(kMonoOut, 32, 16, {level});

  header.panelWidth = 400;
  header.panelHeight = 240;
  header.designZoom = 8.0f;
  header.editorZoom = 8.0f;
  header.title = "Kestrion Demo";
  header.title2 = header.title;
  header.aboutText = "The Kestrion demo design.";
}

}  // namespace kn
