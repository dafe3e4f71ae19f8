#include "app/main/demo_design.h"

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
  CInst* one = add(kCosine, 2, 2);
  CInst* two = add(kAdd, 12, 2);
  link(one, 0, two, 0);
  link(one, 0, two, 1);
  CInst* four = add(kMult, 20, 2);
  link(two, 0, four, 0);
  link(two, 0, four, 1);
  CInst* five = add(kAdd, 28, 2);
  link(four, 0, five, 0);
  link(one, 0, five, 1);
  CInst* twentyFive = add(kMult, 36, 2);
  link(five, 0, twentyFive, 0);
  link(five, 0, twentyFive, 1);
  CInst* fifty = add(kMult, 44, 2);
  link(twentyFive, 0, fifty, 0);
  link(two, 0, fifty, 1);
  CInst* pitch = add(kOneOverX, 52, 2);  // 0.02 of half the sample rate
  link(fifty, 0, pitch, 0);

  CInst* sine = add(kSine, 2, 12);
  link(pitch, 0, sine, 0);

  // Cut-off at a fifth of half the sample rate (4,410 Hz), resonance (Q) 1.
  CInst* cutoff = add(kOneOverX, 12, 22);
  link(five, 0, cutoff, 0);
  CInst* filter = add(kBiquad, 12, 12);
  link(sine, 0, filter, 0);
  link(cutoff, 0, filter, 1);
  link(one, 0, filter, 2);

  // A quarter of full scale.
  CInst* quarter = add(kOneOverX, 22, 22);
  link(four, 0, quarter, 0);
  CInst* level = add(kMult, 22, 12);
  link(filter, 0, level, 0);
  link(quarter, 0, level, 1);

  CInst* left = add(kMonoOut, 32, 12);
  link(level, 0, left, 0);
  CInst* right = add(kMonoOut, 32, 16);
  link(level, 0, right, 0);

  header.panelWidth = 400;
  header.panelHeight = 240;
  header.designZoom = 8.0f;
  header.editorZoom = 8.0f;
  header.title = "Kestrion Demo";
  header.title2 = header.title;
  header.aboutText = "The Kestrion demo design.";
}

}  // namespace kn
