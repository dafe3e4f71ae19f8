// Building a design's module in code: components placed on the grid, links
// between them, and event-rate whole numbers. The program has no constant
// component, so numbers are made of maths on an unlinked input: the float
// cosine of an unlinked input is 1, and the others are built from it by
// doubling and adding, each made once, in a column of their own.
//
// Used on one thread while a design is built; nothing is shared.
#pragma once

#include <initializer_list>
#include <map>

#include "core/inst.h"
#include "core/synth.h"
#include "modules/inst_custom.h"

namespace kn {

class DesignParts {
 public:
  // Numbers go in the column at grid x numbersX, from the top down.
  DesignParts(CSynth& synth, CInstCustom& module, int numbersX) : m_synth(synth), m_module(module), m_x(numbersX) {}

  // A component of the type at the grid position; null while the type's
  // class is not part of the program.
  CInst* Add(short type, int x, int y) {
    CInst* inst = m_module.CreateInst(&m_synth, &m_module, type, x, y);
    if (inst != nullptr) m_module.m_pContents->AddChild(inst);
    return inst;
  }
  void Link(CInst* from, int out, CInst* to, int in) {
    if (from != nullptr && to != nullptr) m_module.CreateLink(from, to, out, in);
  }
  // A component of the type whose inputs 0, 1, ... take output 0 of `from`.
  CInst* Feed(short type, int x, int y, std::initializer_list<CInst*> from) {
    CInst* inst = Add(type, x, y);
    int input = 0;
    for (CInst* source : from) Link(source, 0, inst, input++);
    return inst;
  }
  // The event-rate float n (1 or more).
  CInst* Number(int n) {
    if (m_numbers.empty()) m_numbers[1] = Add(kFloatCos, m_x, 2);
    if (auto found = m_numbers.find(n); found != m_numbers.end()) return found->second;
    CInst* made = n % 2 == 0 ? Feed(kFloatAdd, m_x, m_row, {Number(n / 2), Number(n / 2)})
                             : Feed(kFloatAdd, m_x, m_row, {Number(n - 1), Number(1)});
    m_row += 4;
    m_numbers[n] = made;
    return made;
  }
  // A Float to Area component of the four values.
  CInst* Area(int x, int y, CInst* left, CInst* top, CInst* width, CInst* height) {
    return Feed(kFloatToArea, x, y, {left, top, width, height});
  }

  static constexpr short kFloatAdd = 59;
  static constexpr short kFloatCos = 411;
  static constexpr short kFloatToArea = 54;

 private:
  CSynth& m_synth;
  CInstCustom& m_module;
  int m_x;
  int m_row = 6;
  std::map<int, CInst*> m_numbers;
};

}  // namespace kn
