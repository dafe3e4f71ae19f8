// The code the DSP code language's actions write: declarations, blocks,
// expressions and the register allocator, the built-in functions and the
// array accesses. Every instruction line ends in ";\r\n", labels in
// ":\r\n", comment lines begin with "//".
#include <algorithm>
#include <charconv>
#include <cstdarg>
#include <cstdio>
#include <cstdint>
#include <cstring>

#include "asm/skip_grammar.h"
#include "lang/code_language_state.h"

namespace kn::code_lang {
namespace {

// RegisterOf reads a register's number from one digit, so the count can't go past ten without
// changing it.
constexpr int kRegisterCount = 8;

// The name of a literal's constant: "F" and the value printed with "%g",
// the point, minus and plus signs spelled P, M and A.
std::string ConstantName(const std::string& valueText) {
  // The value -0.5 becomes "FM0P5" and 65536 becomes "F65536". CallFunction writes the latter
  // directly into its templates, so this spelling and those templates must agree.
  std::string name = "F";
  for (char c : valueText) name += c == '.' ? 'P' : c == '-' ? 'M' : c == '+' ? 'A' : c;
  return name;
}

std::string G(float value) {
  // snprintf returns the length it wanted to write, or a negative number on error; the clamp keeps
  // the string within the 31 characters the buffer can hold.
  char text[32];
  const int n = std::snprintf(text, sizeof text, "%g", static_cast<double>(value));
  return std::string(text, static_cast<std::size_t>(std::clamp(n, 0, static_cast<int>(sizeof text) - 1)));
}

// The hop counts that test the counter modulo the count.
bool IsHopPower(int n) { return n >= 2 && n <= 4096 && (n & (n - 1)) == 0; }


}  // namespace

// ---------------------------------------------------------------------------
// Tables

void NameTable::Enter(std::string_view name) {
  // An empty name has no first character to index by, so it is dropped.
  if (name.empty()) return;
  const auto [entry, fresh] = m_known.emplace(name);
  if (!fresh) return;
  // m_lengths is indexed by name length, and its size less one is the longest entry's length,
  // which bounds the search in LongestPrefix. After "gain" alone it has five elements with only
  // the last set.
  if (m_lengths.size() <= name.size()) m_lengths.resize(name.size() + 1);
  m_lengths[name.size()] = true;
  // One more than kMostCompared marks a first character whose entries are
  // looked up by their ends.
  std::vector<std::string_view>& sameFirst = m_byFirst[static_cast<unsigned char>(name[0])];
  // The view is taken from the stored entry, not from the argument, which may be gone after the
  // call. A list that has reached the marker size is no longer complete and must not be scanned
  // for matches.
  if (sameFirst.size() <= kMostCompared) sameFirst.emplace_back(*entry);
}

// Returns how many characters of the text the longest matching entry covers, or 0 for none. With
// "gain" and "gain2" entered, "gain2=1" gives 5 and "gainx" gives 4: the match need not end at a
// word boundary.
std::size_t NameTable::LongestPrefix(std::string_view text) const {
  if (m_lengths.empty() || text.empty() || !IsLetter(text[0])) return 0;
  const std::vector<std::string_view>& sameFirst = m_byFirst[static_cast<unsigned char>(text[0])];
  if (sameFirst.size() <= kMostCompared) {
    std::size_t best = 0;
    for (std::string_view name : sameFirst) {
      if (name.size() > best && text.starts_with(name)) best = name.size();
    }
    return best;
  }
  const char* const first = text.data();
  const char* const last = first + text.size();
  const std::size_t longest = m_lengths.size() - 1;
  // The ends of the name characters from the start, as far as the longest
  // entry reaches.
  std::vector<std::size_t>& ends = m_ends;
  // The list of ends is a member reused between calls, so two simultaneous calls on one table
  // would overwrite each other's. The first end is 1 because the first character is already known
  // to be a letter.
  ends.assign(1, 1);
  for (const char* p = first + 1;;) {
    // Anything SkipAll passes over stays inside the candidate, since each candidate is the raw
    // text from its start to an end.
    const char* next = kn::SkipAll(p, last);
    if (next == last || !IsNameChar(*next) || static_cast<std::size_t>(next + 1 - first) > longest) break;
    p = next + 1;
    ends.push_back(static_cast<std::size_t>(p - first));
  }
  // Going from the longest end to the shortest makes the first hit the answer. The length flag is
  // tested first, which spares a set lookup for lengths that no entry has.
  for (auto end = ends.rbegin(); end != ends.rend(); ++end) {
    if (*end < m_lengths.size() && m_lengths[*end] && m_known.find(text.substr(0, *end)) != m_known.end()) {
      return *end;
    }
  }
  return 0;
}

// The formats of the generated lines use only "%s" (a C string) and "%d"
// (an int); they are filled here without the C library's formatter.
void Compiler::Put(const char* format, ...) {
  // The arguments are read by the format alone, unchecked: "%s" needs a const char*, so a
  // std::string must be passed through c_str(), and "%d" needs an int.
  va_list args;
  va_start(args, format);
  for (const char* p = format; *p; ++p) {
    if (*p != '%') {
      const char* const run = p;
      const char* const percent = std::strchr(p, '%');
      // Stops one short of the next percent sign, or of the terminator, because the loop's own
      // increment then lands on it.
      p = (percent ? percent : p + std::strlen(p)) - 1;
      m_code.append(run, static_cast<std::size_t>(p - run + 1));
      continue;
    }
    ++p;
    if (*p == 's') {
      m_code += va_arg(args, const char*);
    } else if (*p == 'd') {
      // Sixteen characters hold the longest int, "-2147483648". to_chars writes no terminator,
      // hence the append by length.
      char digits[16];
      const auto end = std::to_chars(digits, digits + sizeof digits, va_arg(args, int)).ptr;
      m_code.append(digits, static_cast<std::size_t>(end - digits));
    } else {
      // Any other conversion is copied as it stands. A percent sign at the very end must leave the
      // loop here, or the increment would step past the terminator.
      m_code += '%';
      if (*p == '\0') break;
      m_code += *p;
    }
  }
  va_end(args);
}

// Puts the declarations ahead of the code that uses them. A temporary is declared only when its
// flag is set, so a method that writes a temporary's name into the code must also set the flag.
CString Compiler::Output() const {
  std::string out;
  out.reserve(declarations.size() + 64 * (m_constNames.size() + m_arrayNames.size() + 5) + m_code.size());
  out = declarations;
  if (m_tempUsed) out += "float knIntVarTemp=0.0;\r\n";
  if (m_temp2Used) out += "float knIntVarTemp2=0.0;\r\n";
  if (m_indexUsed) out += "int knIntVarArrayIndex=0;\r\n";
  if (m_index2Used) out += "int knIntVarArrayIndex2=0;\r\n";
  if (m_zeroUsed) out += "float knIntVarZero=0;\r\n";
  for (std::size_t i = 0; i < m_constNames.size(); ++i) {
    out += "float " + m_constNames[i] + "=" + m_constValues[i] + ";\r\n";
  }
  // Size and initialiser come from lists parallel to the names, giving lines such as "float
  // buf[16]=rand(-1,1);".
  for (std::size_t i = 0; i < m_arrayNames.size(); ++i) {
    out += "float " + m_arrayNames[i] + "[" + m_arraySizes[i] + "]" + m_arrayInits[i] + ";\r\n";
  }
  out += m_code;
  return CString(std::move(out));
}

// ---------------------------------------------------------------------------
// Declarations

void Compiler::CheckNewName(std::string_view name) const {
  // The assembler reads "xmm" names as registers; the temporaries begin
  // with "knIntVar".
  if (name.starts_with("xmm") || name.starts_with("knIntVar")) throw Failure{CodeLangStatus::ReservedName};
  // With an array "buf", the name "bufmax" belongs to the bound that ConvertIndex clamps against.
  // DeclareArray makes the same check for the opposite order of declaration. The length test lets
  // plain "max" through.
  if (name.size() > 3 && name.ends_with("max") && IsArray(name.substr(0, name.size() - 3))) {
    throw Failure{CodeLangStatus::BoundName};
  }
}

// The checks come before Enter, so a refused name never reaches the table.
void Compiler::DeclareVariable(std::string_view name) {
  CheckNewName(name);
  if (IsArray(name)) throw Failure{CodeLangStatus::ArrayNameTaken};
  variables.Enter(name);
  declaredName.assign(name);
}

// Only the name is entered here; DeclareArray completes the declaration later from declaredName,
// integer and initKind, so no other declaration may come between the two.
void Compiler::DeclareArrayName(std::string_view name) {
  CheckNewName(name);
  arrays.Enter(name);
  declaredName.assign(name);
}

void Compiler::RegisterConstant(const std::string& name, float value) {
  // The first registration of a name wins; a later one with another value is ignored.
  if (!m_constKnown.insert(name).second) return;
  m_constNames.push_back(name);
  m_constValues.push_back(G(value));
}

void Compiler::RegisterNamedConstant(const std::string& name, float value) { RegisterConstant(name, value); }

std::string Compiler::RegisterValue(float value) {
  std::uint32_t bits;
  std::memcpy(&bits, &value, sizeof bits);
  // Keyed by the bit pattern, so 0 and -0 stay apart as "F0" and "FM0", and a repeated literal
  // isn't formatted again.
  auto [entry, fresh] = m_literalNames.try_emplace(bits);
  if (fresh) entry->second = ConstantName(G(value));
  RegisterConstant(entry->second, value);
  return entry->second;
}

void Compiler::DeclareArray() {
  // A maximum index below 0 would let the clamp reach outside the array.
  if (integer < 1) throw Failure{CodeLangStatus::BadArraySize};
  // Declared first as a variable, an input or an output, the name would
  // stand for that 16-byte cell in the assembly.
  if (variables.Contains(declaredName)) throw Failure{CodeLangStatus::ArrayNameTaken};
  const std::string bound = declaredName + "max";
  if (variables.Contains(bound) || IsArray(bound)) throw Failure{CodeLangStatus::BoundName};
  // An array of 16 elements gets the bound 15, the last index.
  RegisterConstant(bound, static_cast<float>(integer - 1));
  // A repeated declaration keeps the first size and initialiser, just as RegisterConstant keeps
  // the first bound, so the two still agree.
  if (m_arrayKnown.insert(declaredName).second) {
    m_arrayNames.push_back(declaredName);
    m_arraySizes.push_back(std::to_string(integer));
    switch (initKind) {
      case InitKind::None: m_arrayInits.emplace_back(); break;
      case InitKind::Value: {
        std::string text = "=";
        text += G(initValue);
        m_arrayInits.push_back(std::move(text));
        break;
      }
      case InitKind::Random: {
        std::string text = "=rand(";
        text += G(randMin);
        text += ',';
        text += G(randMax);
        text += ')';
        m_arrayInits.push_back(std::move(text));
        break;
      }
    }
  }
  // Without this reset, the next array declared with no initialiser would inherit this one's.
  initKind = InitKind::None;
}

// ---------------------------------------------------------------------------
// Blocks

void Compiler::StageStart() { Put("stage%d;\r\n", stage); }
// Whichever stage the block chose, the code after it continues in stage 1.
void Compiler::StageEnd() { Put("stage1;\r\n"); }

void Compiler::HopStart() {
  // A count below 2 writes no test, so the body runs each time. HopEnd repeats this check and
  // needs hopCount unchanged, or jump and label would not pair up.
  if (hopCount < 2) return;
  Put("mov eax,ecx;\r\n");
  // For a power of two the mask gives the remainder: a count of 8 writes "and eax,7", which is
  // zero on every eighth value of the counter.
  if (IsHopPower(hopCount)) Put("and eax,%d;\r\n", hopCount - 1);
  Put("cmp eax,0;\r\n");
  Put("jnz end%d;\r\n", m_hopLabel++);
}

void Compiler::HopEnd() {
  if (hopCount < 2) return;
  // The label is the latest one handed out, which matches its jump only as long as hop blocks do
  // not nest.
  Put("end%d:\r\n", m_hopLabel - 1);
}

void Compiler::LoopStart() {
  if (loopCount < 2) return;
  // The code so far is set aside and the body collects in an empty m_code. There is one place to
  // keep it, so loops must not nest either.
  m_savedCode = std::move(m_code);
  m_code.clear();
  char header[96];
  // The first push preserves the eax from before the loop. The second, after the label, saves the
  // counter on each pass, because the body may overwrite eax. The longest possible header is 63
  // characters, within the buffer.
  std::snprintf(header, sizeof header, "push eax;\r\nmov eax,%d;\r\nstart%d:\r\npush eax;\r\n", loopCount,
                m_loopLabel++);
  m_loopHeader = header;
}

void Compiler::LoopEnd() {
  if (loopCount < 2) return;
  std::string body = std::move(m_code);
  m_code = std::move(m_savedCode) + m_loopHeader + body;
  m_savedCode.clear();
  // The first pop recovers the counter and the last restores the eax saved ahead of the loop. With
  // a count of 4 the counter reaches the test as 3, 2, 1 and 0, so the body runs four times.
  Put("pop eax;\r\nadd eax,-1;\r\ncmp eax,0;\r\njnz start%d;\r\npop eax;\r\n", m_loopLabel - 1);
}

// Rejoins the earlier code, the header and the unfinished body, without closing lines. Output
// reads only m_code, so otherwise everything before the loop would be absent from a failed
// translation's text.
void Compiler::LoopAbandoned() {
  if (loopCount < 2) return;
  m_code = std::move(m_savedCode) + m_loopHeader + m_code;
  m_savedCode.clear();
}

// ---------------------------------------------------------------------------
// Registers and the operand stack

int Compiler::Allocate() {
  // Returns the lowest free register without reserving it. A caller that needs it beyond the next
  // Allocate must call Mark.
  for (int i = 0; i < kRegisterCount; ++i) {
    if (!m_inUse[i]) return i;
  }
  throw Failure{CodeLangStatus::RegistersExhausted};
}

void Compiler::Mark(int reg) {
  if (reg >= 0 && reg < kRegisterCount) m_inUse[reg] = true;
}

void Compiler::Free(int reg) {
  if (reg >= 0 && reg < kRegisterCount) m_inUse[reg] = false;
}

// Stack entries are plain text, either a register or a variable's or constant's name. Telling them
// apart by prefix works because CheckNewName refuses declared names that begin with "xmm".
bool Compiler::IsRegister(const std::string& entry) { return entry.compare(0, 3, "xmm") == 0; }
// The -1 for an empty entry is ignored by Mark and Free.
int Compiler::RegisterOf(const std::string& entry) { return entry.empty() ? -1 : entry.back() - '0'; }
std::string Compiler::RegisterName(int reg) { return "xmm" + std::to_string(reg); }

// Depth 0 is the newest operand. The reference dies when the stack changes, so callers copy the
// entry before they pop or push.
std::string& Compiler::Top(std::size_t depth) {
  if (m_stack.size() <= depth) throw Failure{CodeLangStatus::Syntax};
  return m_stack[m_stack.size() - 1 - depth];
}

void Compiler::Pop(std::size_t count) {
  if (m_stack.size() < count) throw Failure{CodeLangStatus::Syntax};
  m_stack.resize(m_stack.size() - count);
}

// Also reclaims registers that operators left marked though no stack entry names them any more,
// and sends element reads back to the first index temporary.
void Compiler::StatementEnd() {
  std::fill(std::begin(m_inUse), std::end(m_inUse), false);
  m_stack.clear();
  m_inElementValue = false;
}

// Nothing is written yet; the operator that consumes the name loads it.
void Compiler::PushOperand(std::string_view name) { m_stack.emplace_back(name); }
void Compiler::PushLiteral(float value) { m_stack.push_back(RegisterValue(value)); }

// ---------------------------------------------------------------------------
// Operators

void Compiler::Binary(Operator op) {
  if (op == Operator::Modulo) {
    const std::string r = Top(), l = Top(1);
    m_tempUsed = m_temp2Used = true;
    auto lanes = [this] {
      // The divisor is loaded first so that the dividend ends up in st(0), where fprem leaves the
      // remainder with the dividend's sign: -5.5 and 2 give -1.5. The last line pops the divisor,
      // so the x87 stack is left as it was.
      Lanes({"fld knIntVarTemp2[#];\r\n", "fld knIntVarTemp[#];\r\n", "fprem;\r\n", "fstp knIntVarTemp[#];\r\n",
             "fstp st(0);\r\n"});
    };
    if (IsRegister(l) && IsRegister(r)) {
      Put("movaps knIntVarTemp,%s;\r\n", l.c_str());
      Put("movaps knIntVarTemp2,%s;\r\n", r.c_str());
      lanes();
      Put("movaps %s,knIntVarTemp;\r\n", l.c_str());
      Free(RegisterOf(r));
      Pop();
      return;
    }
    // movaps cannot copy memory to memory, so one free register carries both operands into the
    // temporaries and then receives the result.
    const int n = Allocate();
    Put("movaps xmm%d,%s;\r\n", n, l.c_str());
    Put("movaps knIntVarTemp,xmm%d;\r\n", n);
    Put("movaps xmm%d,%s;\r\n", n, r.c_str());
    Put("movaps knIntVarTemp2,%s;\r\n", RegisterName(n).c_str());
    lanes();
    Put("movaps xmm%d,knIntVarTemp;\r\n", n);
    Mark(n);
    Pop(2);
    m_stack.push_back(RegisterName(n));
    return;
  }

  const char* mnemonic = "";
  // A comparison fills a lane with all ones or all zeros, which andps and orps can then combine
  // bit by bit; a mask anded with a value gives that value or 0.
  const char* predicate = nullptr;
  switch (op) {
    case Operator::Plus: mnemonic = "addps"; break;
    case Operator::Minus: mnemonic = "subps"; break;
    case Operator::Times: mnemonic = "mulps"; break;
    case Operator::Divide: mnemonic = "divps"; break;
    case Operator::And: mnemonic = "andps"; break;
    case Operator::Or: mnemonic = "orps"; break;
    case Operator::Equal: predicate = "0"; break;
    case Operator::NotEqual: predicate = "4"; break;
    case Operator::Less: predicate = "1"; break;
    case Operator::LessEqual: predicate = "2"; break;
    // SSE's cmpps has no greater-than predicate: 6 is "not less or equal" and 5 is "not less
    // than". Both therefore hold when a lane is NaN.
    case Operator::Greater: predicate = "6"; break;
    case Operator::GreaterEqual: predicate = "5"; break;
    case Operator::Modulo: break;
  }
  const std::string r = Top(), l = Top(1);
  auto emit = [&](const std::string& left, const std::string& right) {
    if (predicate) {
      Put("cmpps %s,%s,%s;\r\n", left.c_str(), right.c_str(), predicate);
    } else {
      Put("%s %s,%s;\r\n", mnemonic, left.c_str(), right.c_str());
    }
  };
  // The result overwrites the left register, so popping the right operand leaves the correct name
  // on top.
  if (IsRegister(l) && IsRegister(r)) {
    emit(l, r);
    Free(RegisterOf(r));
    Pop();
    return;
  }
  // The left operand is always the one loaded, since order matters to subps, divps and the
  // comparisons. For a-b this writes "movaps xmm0,a" and "subps xmm0,b". A register that either
  // operand already held stays marked until StatementEnd.
  const int n = Allocate();
  Put("movaps xmm%d,%s;\r\n", n, l.c_str());
  emit(RegisterName(n), r);
  Mark(n);
  Pop(2);
  m_stack.push_back(RegisterName(n));
}

void Compiler::ScalarAssignmentEnd() {
  const std::string v = Top();
  Put("//Assignment> sLeft=%s\r\n", v.c_str());
  if (IsRegister(v)) {
    Put("movaps %s,%s;\r\n", target.c_str(), v.c_str());
  } else {
    // A variable or constant must pass through a register to reach the target. It needs no Mark
    // because the statement ends here.
    const int n = Allocate();
    Put("movaps xmm%d,%s;\r\n", n, v.c_str());
    Put("movaps %s,xmm%d;\r\n", target.c_str(), n);
  }
  StatementEnd();
}

// ---------------------------------------------------------------------------
// Built-in functions

// Each template once per lane, lanes 0 to 3, with '#' replaced by the
// lane's digit.
void Compiler::Lanes(std::initializer_list<std::string_view> lines) {
  // All lines for lane 0 come first, then those for lane 1 and so on. One digit replaces one '#',
  // so the positions found in the template stay valid in m_code.
  for (char d = '0'; d <= '3'; ++d) {
    for (std::string_view line : lines) {
      const std::size_t at = m_code.size();
      m_code.append(line);
      for (std::size_t i = line.find('#'); i != std::string_view::npos; i = line.find('#', i + 1)) m_code[at + i] = d;
    }
  }
}

// Replaces each lane of knIntVarTemp, a position in units of 1/65536 of a period, with the table's
// sine. fistp rounds it to an integer, the mask wraps it (-1 becomes 65535) and the shift turns it
// into a byte offset for four-byte floats. It overwrites eax.
void Compiler::SineLookup() {
  Lanes({"fld knIntVarTemp[#];\r\n", "fistp knIntVarTemp[#];\r\n", "mov eax,knIntVarTemp[#];\r\n",
         "and eax,65535;\r\n", "shl eax,2;\r\n", "add eax,sine;\r\n", "fld [eax];\r\n",
         "fstp knIntVarTemp[#];\r\n"});
}

void Compiler::CallFunction(Function function) {
  switch (function) {
    case Function::Sin1:
    case Function::Cos1: {
      const std::string a = Top();
      // The instructions below name F65536 and F16384 literally; registering the values is what
      // gets them declared.
      RegisterValue(65536.0f);
      if (function == Function::Cos1) RegisterValue(16384.0f);
      m_tempUsed = true;
      const int n = Allocate();
      Mark(n);
      Put("movaps xmm%d,%s;\r\n", n, a.c_str());
      Put("mulps xmm%d,F65536;\r\n", n);
      // The argument counts whole periods, so a quarter of 65536 shifts the sine into a cosine: 0
      // reads entry 16384.
      if (function == Function::Cos1) Put("addps xmm%d,F16384;\r\n", n);
      Put("movaps knIntVarTemp,xmm%d;\r\n", n);
      SineLookup();
      if (IsRegister(a)) {
        Put("movaps %s,knIntVarTemp;\r\n", a.c_str());  // n stays in use to the statement's end
      } else {
        Put("movaps xmm%d,knIntVarTemp;\r\n", n);
        Top() = RegisterName(n);
      }
      return;
    }
    case Function::Tan1: {
      const std::string a = Top();
      RegisterValue(65536.0f);
      RegisterValue(16384.0f);
      m_tempUsed = true;
      // The cosine is computed first and parked in n1, which must be marked before n2 is
      // allocated. The operand has to stay unchanged until the sine has been computed from it as
      // well.
      const int n1 = Allocate();
      Mark(n1);
      Put("movaps xmm%d,%s;\r\n", n1, a.c_str());
      Put("mulps xmm%d,F65536;\r\n", n1);
      Put("addps xmm%d,F16384;\r\n", n1);
      Put("movaps knIntVarTemp,xmm%d;\r\n", n1);
      SineLookup();
      Put("movaps xmm%d,knIntVarTemp;\r\n", n1);
      const int n2 = Allocate();
      Put("movaps xmm%d,%s;\r\n", n2, a.c_str());
      Put("mulps xmm%d,F65536;\r\n", n2);
      Put("movaps knIntVarTemp,xmm%d;\r\n", n2);
      SineLookup();
      Put("movaps xmm%d,knIntVarTemp;\r\n", n2);
      Put("divps xmm%d,xmm%d;\r\n", n2, n1);
      Free(n1);
      // The quotient goes back into the operand's own register, so its stack entry stays correct
      // and both work registers are released.
      if (IsRegister(a)) {
        Put("movaps %s,xmm%d;\r\n", a.c_str(), n2);
        Free(n2);
      } else {
        Mark(n2);
        Top() = RegisterName(n2);
      }
      return;
    }
    case Function::Log10:
    case Function::RndInt: {
      const bool log = function == Function::Log10;
      auto lines = [&] {
        if (log) {
          // fyl2x multiplies st(1) by the base-2 logarithm of st(0); with log10(2) loaded first
          // that gives log10(x), so 100 gives 2.
          Lanes({"fldlg2;\r\n", "fld knIntVarTemp[#];\r\n", "fyl2x;\r\n", "fstp knIntVarTemp[#];\r\n"});
        } else {
          Lanes({"fld knIntVarTemp[#];\r\n", "frndint;\r\n", "fstp knIntVarTemp[#];\r\n"});
        }
      };
      const std::string a = Top();
      m_tempUsed = true;
      if (IsRegister(a)) {
        Put("movaps knIntVarTemp,%s;\r\n", a.c_str());
        lines();
        Put("movaps %s,knIntVarTemp;\r\n", a.c_str());
        return;
      }
      const int n = Allocate();
      Mark(n);
      Put("movaps xmm%d,%s;\r\n", n, a.c_str());
      Put("movaps knIntVarTemp,xmm%d;\r\n", n);
      lines();
      Put("movaps xmm%d,knIntVarTemp;\r\n", n);
      Top() = RegisterName(n);
      return;
    }
    case Function::Int: {
      const std::string a = Top();
      m_tempUsed = true;
      const int n = Allocate();
      Put("movaps xmm%d,%s;\r\n", n, a.c_str());
      Put("movaps knIntVarTemp,xmm%d;\r\n", n);
      // The trip through a stored integer rounds by the x87 rounding mode in force when the code
      // runs.
      Lanes({"fld knIntVarTemp[#];\r\n", "fistp knIntVarTemp[#];\r\n", "fild knIntVarTemp[#];\r\n",
             "fstp knIntVarTemp[#];\r\n"});
      if (IsRegister(a)) {
        Put("movaps %s,knIntVarTemp;\r\n", a.c_str());  // n stays free
      } else {
        Put("movaps xmm%d,knIntVarTemp;\r\n", n);
        Mark(n);
        Top() = RegisterName(n);
      }
      return;
    }
    case Function::Max:
    case Function::Min: {
      const char* mnemonic = function == Function::Max ? "maxps" : "minps";
      const std::string b = Top(), a = Top(1);
      if (IsRegister(a) && IsRegister(b)) {
        Put("%s %s,%s;\r\n", mnemonic, a.c_str(), b.c_str());
        Free(RegisterOf(b));
        Pop();
        return;
      }
      const int n = Allocate();
      // Here b is loaded and a applied to it, the reverse of the register case; for ordinary
      // numbers the order makes no difference to a maximum or minimum.
      Put("movaps xmm%d,%s;\r\n", n, b.c_str());
      Put("%s xmm%d,%s;\r\n", mnemonic, n, a.c_str());
      Mark(n);
      Pop(2);
      m_stack.push_back(RegisterName(n));
      return;
    }
  }
}

// ---------------------------------------------------------------------------
// Arrays

void Compiler::BeginRead(std::string_view array) { m_reads.emplace_back(array); }
// The arrays being read form a stack because reads nest: in a[b[i]] the name b is on top until its
// read ends, and then a is needed again.
void Compiler::EndRead() {
  if (!m_reads.empty()) m_reads.pop_back();
}

const char* Compiler::ReadIndex() const { return m_inElementValue ? kCodeArrayIndex2 : kCodeArrayIndex; }

// Clamps the index on top of the stack to 0 .. the array's maximum,
// converts it to four integers in the index temporary and removes it.
void Compiler::ConvertIndex(const std::string& array, bool read) {
  const std::string x = Top();
  const char* index = read ? ReadIndex() : kCodeArrayIndex;
  (index == kCodeArrayIndex2 ? m_index2Used : m_indexUsed) = true;
  m_zeroUsed = true;
  if (!m_sse2) m_tempUsed = true;
  if (read) {
    Put("//ArrayIndexFrom> sLeft=%s\r\n", x.c_str());
  } else {
    Put("//ArrayIndex> sLeft=%s\r\n", x.c_str());
    Put("//ArrayIndex> m_sAssignVar=%s\r\n", array.c_str());
  }
  std::string reg = x;
  if (!IsRegister(x)) {
    // In an assignment's index no register is in use yet: xmm0 serves.
    reg = RegisterName(read ? Allocate() : 0);
    Put("movaps %s,%s;\r\n", reg.c_str(), x.c_str());
  }
  // Clamping comes before conversion: for 16 elements, -3 becomes 0 and 20 becomes 15. maxps
  // returns its second operand when a lane is NaN, so such an index becomes 0.
  Put("maxps %s,knIntVarZero;\r\n", reg.c_str());
  Put("minps %s,%smax;\r\n", reg.c_str(), array.c_str());
  if (m_sse2) {
    Put("cvtps2dq %s,%s;\r\n", reg.c_str(), reg.c_str());
    Put("movaps %s,%s;\r\n", index, reg.c_str());
  } else {
    Put("movaps knIntVarTemp,%s;\r\n", reg.c_str());
    for (int lane = 0; lane < 4; ++lane) Put("fld knIntVarTemp[%d];\r\nfistp %s[%d];\r\n", lane, index, lane);
  }
  // Only the stack entry is removed. The index now lives in the temporary, while a register that
  // held the index expression stays marked until StatementEnd.
  Pop();
}

void Compiler::ConvertReadIndex() { ConvertIndex(m_reads.empty() ? std::string() : m_reads.back(), true); }

void Compiler::ConvertAssignmentIndex() {
  ConvertIndex(target, false);
  // Set only after the conversion: reads inside the index are finished by then, while those in the
  // value must not overwrite the index that Scatter still needs.
  m_inElementValue = true;
}

// The four lanes of an indexed access: lane i's element offset (index x 16
// + 4 x i) in eax, then a load from `from` and a store into `to`, each at
// [eax] or, when its lane flag is set, at the lane's own element.
void Compiler::IndexedLanes(const char* index, const std::string& from, bool fromLane, const std::string& to,
                            bool toLane) {
  for (int lane = 0; lane < 4; ++lane) {
    // An element holds four floats, 16 bytes. Lane 2 with index 5 addresses byte 5 x 16 + 8 = 88.
    // Each lane has its own index, so the four may touch different elements.
    Put("mov eax,%s[%d];\r\nshl eax,4;\r\n", index, lane);
    if (lane > 0) Put("add eax,%d;\r\n", 4 * lane);
    const char at[] = {'[', static_cast<char>('0' + lane), ']', '\0'};
    Put("fld %s%s;\r\n", from.c_str(), fromLane ? at : "[eax]");
    Put("fstp %s%s;\r\n", to.c_str(), toLane ? at : "[eax]");
  }
}

void Compiler::Gather() {
  const std::string array = m_reads.empty() ? std::string() : m_reads.back();
  const char* index = ReadIndex();
  m_tempUsed = true;
  (index == kCodeArrayIndex2 ? m_index2Used : m_indexUsed) = true;
  // IndexedLanes overwrites eax, so its value is saved around the access.
  Put("push eax;\r\n");
  IndexedLanes(index, array, false, kCodeTemp, true);
  const int n = Allocate();
  Mark(n);
  Put("movaps xmm%d,knIntVarTemp;\r\n", n);
  Put("pop eax;\r\n");
  m_stack.push_back(RegisterName(n));
}

// Runs once the value is complete and relies on the index ConvertAssignmentIndex stored before it.
// A register value goes through knIntVarTemp because fld reads single lanes from memory; a named
// value is read in place.
void Compiler::Scatter() {
  const std::string v = Top();
  m_tempUsed = m_indexUsed = true;
  Put("//AssignmentArray> sLeft=%s\r\n", v.c_str());
  if (IsRegister(v)) {
    Put("movaps knIntVarTemp,%s;\r\n", v.c_str());
    Put("push eax;\r\n");
    IndexedLanes(kCodeArrayIndex, kCodeTemp, true, target, false);
  } else {
    Put("push eax;\r\n");
    IndexedLanes(kCodeArrayIndex, v, true, target, false);
  }
  Put("pop eax;\r\n");
  StatementEnd();
}

}  // namespace kn::code_lang
