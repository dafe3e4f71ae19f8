// The working state of one translation of the DSP code language and the
// actions that the grammar (code_language.cpp) calls; the actions' code is
// in code_language_emit.cpp. Private to the compiler.
#pragma once

#include <initializer_list>
#include <string>
#include <string_view>
#include <cstdint>
#include <functional>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "lang/code_language.h"

namespace kn::code_lang {

// The characters of names: ASCII letters, then letters, digits and
// underscores.
inline bool IsLetter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
inline bool IsDigit(char c) { return c >= '0' && c <= '9'; }
inline bool IsNameChar(char c) { return IsLetter(c) || IsDigit(c) || c == '_'; }

// Thrown by an action that ends the translation.
struct Failure {
  CodeLangStatus status;
};

// A symbol table of the grammar: lookup answers the longest entry that is
// a prefix of the text. A few entries of the text's first character are
// compared one by one. Among more, only the ends of the name characters at
// the text's start can end an entry (entries are declared names: a letter,
// then name characters with what the skipper passes between them), and a
// lookup costs a hash per such end that is the length of some entry,
// whatever the number of entries.
class NameTable {
 public:
  void Enter(std::string_view name);
  bool Contains(std::string_view name) const { return m_known.find(name) != m_known.end(); }
  std::size_t LongestPrefix(std::string_view text) const;
  std::size_t Size() const { return m_known.size(); }

 private:
  static constexpr std::size_t kMostCompared = 16;
  std::vector<std::string_view> m_byFirst[256];  // the entries of each first character, up to kMostCompared
  struct Hash {
    using is_transparent = void;
    std::size_t operator()(std::string_view s) const { return std::hash<std::string_view>()(s); }
  };
  std::unordered_set<std::string, Hash, std::equal_to<>> m_known;
  std::vector<bool> m_lengths;  // whether some entry has the length of the index
  mutable std::vector<std::size_t> m_ends;  // a lookup's scratch
};

enum class Operator { Plus, Minus, Times, Divide, And, Or, Equal, NotEqual, Less, LessEqual, Greater,
                      GreaterEqual, Modulo };
enum class Function { Log10, RndInt, Int, Sin1, Cos1, Tan1, Max, Min };

class Compiler {
 public:
  explicit Compiler(bool sse2) : m_sse2(sse2) {}

  // The assembly text: declarations, temporaries, constants, arrays, code.
  CString Output() const;
  void ReserveCode(std::size_t bytes) { m_code.reserve(bytes); }

  // ---- declarations
  // A name being declared enters a table and becomes the declared name.
  // The element accesses of an array rely on its maximum-index constant and
  // on the temporaries: a name that would take one of them over, or the
  // array's own name in another declaration, is refused (in either order).
  void DeclareVariable(std::string_view name);
  void DeclareArrayName(std::string_view name);
  // At the end of an array declarator: its maximum-index constant and its
  // line (once per name); the initialiser kind returns to none.
  void DeclareArray();
  void RegisterNamedConstant(const std::string& name, float value);
  // Whether an array declarator of that name has ended (the array table
  // also holds the names of scalar declarators, which try the array form
  // first).
  bool IsArray(std::string_view name) const { return m_arrayKnown.find(std::string(name)) != m_arrayKnown.end(); }

  // ---- blocks
  void StageStart();
  void StageEnd();
  void HopStart();
  void HopEnd();
  void LoopStart();
  void LoopEnd();
  // A loop whose header was written but whose body did not parse: the code
  // from before the loop joins the text again.
  void LoopAbandoned();

  // ---- expressions and assignments
  void PushOperand(std::string_view name);
  void PushLiteral(float value);
  void Binary(Operator op);
  void CallFunction(Function function);
  void ScalarAssignmentEnd();

  // ---- arrays
  void BeginRead(std::string_view array);
  void EndRead();
  void ConvertReadIndex();
  void Gather();
  void ConvertAssignmentIndex();
  void Scatter();

  // Current values the grammar sets.
  float number = 0.0f;
  int integer = 0;
  int stage = 1;
  int hopCount = 0;
  int loopCount = 0;
  enum class InitKind { None, Value, Random };
  InitKind initKind = InitKind::None;
  float initValue = 0.0f;
  float randMin = 0.0f;
  float randMax = 1.0f;
  std::string declaredName;
  std::string target;  // the assignment target
  std::string declarations;
  NameTable variables;
  NameTable arrays;

 private:
  // Appends a line made from a format with "%s" and "%d" only.
  void Put(const char* format, ...) __attribute__((format(printf, 2, 3)));
  void RegisterConstant(const std::string& name, float value);
  std::string RegisterValue(float value);
  // Refuses a name the assembler reads as a register, one of the
  // temporaries' and an array's maximum-index constant.
  void CheckNewName(std::string_view name) const;

  // Registers: allocation answers the lowest free one without marking it.
  int Allocate();
  void Mark(int reg);
  void Free(int reg);
  static bool IsRegister(const std::string& entry);
  static int RegisterOf(const std::string& entry);
  static std::string RegisterName(int reg);
  void StatementEnd();

  std::string& Top(std::size_t depth = 0);
  void Pop(std::size_t count = 1);

  void Lanes(std::initializer_list<std::string_view> lines);
  void SineLookup();
  void ConvertIndex(const std::string& array, bool read);
  void IndexedLanes(const char* index, const std::string& from, bool fromLane, const std::string& to,
                    bool toLane);
  const char* ReadIndex() const;

  const bool m_sse2;
  std::string m_code;
  std::string m_savedCode;
  std::string m_loopHeader;
  std::vector<std::string> m_constNames;
  std::vector<std::string> m_constValues;
  std::unordered_set<std::string> m_constKnown;
  std::unordered_map<std::uint32_t, std::string> m_literalNames;  // by the value's bits
  std::vector<std::string> m_arrayNames;
  std::vector<std::string> m_arraySizes;
  std::vector<std::string> m_arrayInits;
  std::unordered_set<std::string> m_arrayKnown;
  bool m_tempUsed = false;
  bool m_temp2Used = false;
  bool m_indexUsed = false;
  bool m_index2Used = false;
  bool m_zeroUsed = false;
  int m_hopLabel = 0;
  int m_loopLabel = 0;
  std::vector<std::string> m_stack;
  bool m_inUse[8] = {};
  std::vector<std::string> m_reads;  // the arrays of the element reads being parsed
  // Set between an element assignment's index conversion and its end:
  // element reads then convert into the second index temporary.
  bool m_inElementValue = false;
};

// One translation, without the grammar lock.
CodeTranslation Translate(const CString& source, bool sse2);

}  // namespace kn::code_lang
