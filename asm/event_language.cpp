// The event language's statement parser, interpreter, splitter and
// declaration reader, written out as recursive descent: alternatives are
// tried in a fixed order and give back the text they consumed; keywords are
// plain prefixes read as unbroken runs; the skipper runs before every token
// and between the characters of names and identifiers.
#include "asm/event_language.h"

#include <charconv>
#include <cmath>
#include <limits>
#include <mutex>
#include <string>
#include <string_view>
#include <unordered_set>
#include <vector>

#include "asm/code.h"
#include "asm/compilers.h"
#include "asm/skip_grammar.h"
#include "platform/ui/frame.h"
#include "platform/ui/wnd.h"

namespace {

bool IsLetter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
bool IsDigit(char c) { return c >= '0' && c <= '9'; }
bool IsAlnum(char c) { return IsLetter(c) || IsDigit(c); }

// What a statement does once it has been recognised.
enum class Form { kNone, kSleep, kAssign, kAccepted, kTrigger, kMidi };

struct Statement {
  Form form = Form::kNone;
  std::string_view name;  // the variable or the output
  float number = 0.0f;
  int status = 0;  // 144 note on, 128 note off
};

// The reader of one text, with the skipper of the handlers (white space and
// comments) or of the splitter (white space only).
class Reader {
 public:
  Reader(const char* end, bool comments) : m_end(end), m_comments(comments) {}

  const char* Skip(const char* p) const {
    if (m_comments) return kn::SkipAll(p, m_end);
    while (p != m_end && (*p == ' ' || *p == '\t' || *p == '\n' || *p == '\v' || *p == '\f' || *p == '\r')) ++p;
    return p;
  }

  bool Char(const char*& p, char c) const {
    const char* q = Skip(p);
    if (q == m_end || *q != c) return false;
    p = q + 1;
    return true;
  }

  bool Keyword(const char*& p, std::string_view word) const {
    const char* q = Skip(p);
    if (static_cast<std::size_t>(m_end - q) < word.size() || std::string_view(q, word.size()) != word) return false;
    p = q + word.size();
    return true;
  }

  // Zero or more letters and digits, the skipper before each; the text runs
  // from the first to the last of them (empty at the skipped position).
  std::string_view Name(const char*& p) const { return Run(p, false); }

  // A letter, then letters, digits and underscores.
  bool Identifier(const char*& p, std::string_view* text) const {
    const char* q = Skip(p);
    if (q == m_end || !IsLetter(*q)) return false;
    *text = Run(p, true);
    return true;
  }

  // Optional sign, digits with an optional point and fraction (either side
  // may be empty, not both), optional exponent.
  bool Real(const char*& p, float* value) const {
    const char* q = Skip(p);
    const char* start = q;
    if (q != m_end && (*q == '+' || *q == '-')) ++q;
    const char* digits = q;
    while (q != m_end && IsDigit(*q)) ++q;
    int count = static_cast<int>(q - digits);
    if (q != m_end && *q == '.') {
      ++q;
      const char* fraction = q;
      while (q != m_end && IsDigit(*q)) ++q;
      count += static_cast<int>(q - fraction);
    }
    if (count == 0) return false;
    if (q != m_end && (*q == 'e' || *q == 'E')) {
      const char* e = q + 1;
      if (e != m_end && (*e == '+' || *e == '-')) ++e;
      const char* expDigits = e;
      while (e != m_end && IsDigit(*e)) ++e;
      if (e != expDigits) q = e;
    }
    *value = Decimal(std::string_view(start, static_cast<std::size_t>(q - start)));
    p = q;
    return true;
  }

  bool Integer(const char*& p) const {
    const char* q = Skip(p);
    if (q != m_end && (*q == '+' || *q == '-')) ++q;
    const char* digits = q;
    while (q != m_end && IsDigit(*q)) ++q;
    if (q == digits) return false;
    p = q;
    return true;
  }

  // Terms joined by + and -, factors by * and /, a factor an integer or a
  // parenthesised expression. The depth limit keeps a hostile text from
  // exhausting the stack; so deep a text is no statement.
  bool Expression(const char*& p, int depth = 0) const {
    if (depth >= kn::kMaxExpressionNesting || !Term(p, depth)) return false;
    for (;;) {
      const char* q = p;
      if (!(Char(q, '+') || Char(q, '-')) || !Term(q, depth)) return true;
      p = q;
    }
  }

  // One statement at p in the order of the forms; p moves past it when one
  // matches.
  Statement Parse(const char*& p) const {
    Statement s;
    const char* q = p;
    if (Keyword(q, "sleep") && Char(q, '(') && Char(q, ')') && Char(q, ';')) {
      s.form = Form::kSleep;
      p = q;
      return s;
    }
    q = p;
    s.name = Name(q);
    if (Char(q, '=') && Real(q, &s.number) && Char(q, ';')) {
      s.form = Form::kAssign;
      p = q;
      return s;
    }
    q = p;
    std::string_view identifier;
    if (Identifier(q, &identifier) && Char(q, '=') && Expression(q) && Char(q, ';')) {
      s.form = Form::kAccepted;
      p = q;
      return s;
    }
    q = p;
    s.name = Name(q);
    if (!Char(q, '.')) return Statement();
    const char* call = q;
    if (Keyword(q, "trigger") && Char(q, '(') && Char(q, ')') && Char(q, ';')) {
      s.form = Form::kTrigger;
      p = q;
      return s;
    }
    q = call;
    if (!Keyword(q, "midievent") || !Char(q, '(')) return Statement();
    if (Keyword(q, "noteon")) {
      s.status = 144;
    } else if (Keyword(q, "noteoff")) {
      s.status = 128;
    } else {
      return Statement();
    }
    if (!Char(q, ')') || !Char(q, ';')) return Statement();
    s.form = Form::kMidi;
    p = q;
    return s;
  }

 private:
  bool Term(const char*& p, int depth) const {
    if (!Factor(p, depth)) return false;
    for (;;) {
      const char* q = p;
      if (!(Char(q, '*') || Char(q, '/')) || !Factor(q, depth)) return true;
      p = q;
    }
  }

  bool Factor(const char*& p, int depth) const {
    if (Integer(p)) return true;
    const char* q = p;
    if (Char(q, '(') && Expression(q, depth + 1) && Char(q, ')')) {
      p = q;
      return true;
    }
    return false;
  }

  std::string_view Run(const char*& p, bool underscores) const {
    const char* first = nullptr;
    const char* last = nullptr;
    for (const char* q = Skip(p); q != m_end && (IsAlnum(*q) || (underscores && first && *q == '_'));
         q = Skip(q + 1)) {
      if (first == nullptr) first = q;
      last = q + 1;
      p = last;
    }
    if (first == nullptr) return std::string_view(Skip(p), 0);
    return std::string_view(first, static_cast<std::size_t>(last - first));
  }

  // The decimal reading of a number's text as a 32-bit float; beyond the
  // float range it is infinite, below it zero.
  static float Decimal(std::string_view text) {
    bool negative = false;
    if (!text.empty() && (text.front() == '+' || text.front() == '-')) {
      negative = text.front() == '-';
      text.remove_prefix(1);
    }
    float value = 0.0f;
    const auto [ptr, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (ec == std::errc::result_out_of_range) {
      double wide = 0.0;
      const auto [wptr, wec] = std::from_chars(text.data(), text.data() + text.size(), wide);
      const bool huge = wec == std::errc() ? std::fabs(wide) > 1.0 : text.find("e-") == std::string_view::npos &&
                                                                          text.find("E-") == std::string_view::npos;
      value = huge ? std::numeric_limits<float>::infinity() : 0.0f;
    }
    return negative ? -value : value;
  }

  const char* m_end;
  bool m_comments;
};

// Runs the rest of a paused handler a pause later on the user-interface
// thread, unless the code object has gone.
void ResumeLater(CString rest, CCode* code) {
  std::weak_ptr<void> life = code->EventLife();
  auto start = [rest, code, life]() {
    SetTimer(nullptr, 0, kn::kEventPauseMs, [rest, code, life](UINT_PTR id) {
      KillTimer(nullptr, id);
      std::lock_guard<CMutex> lock(kn::GrammarMutex());
      if (!life.expired()) RunEventCode(rest, code);
    });
  };
  if (kn::IsOnUiThread()) {
    start();
  } else {
    kn::PostToUiLoop(start);
  }
}

}  // namespace

void RunEventCode(CString text, CCode* code) {
  std::lock_guard<CMutex> lock(kn::GrammarMutex());
  const char* p = text.GetString();
  const char* end = p + text.GetLength();
  const Reader reader(end, true);
  for (;;) {
    const Statement s = reader.Parse(p);
    switch (s.form) {
      case Form::kNone: return;
      case Form::kSleep: {
        const CString rest(std::string_view(p, static_cast<std::size_t>(end - p)));
        if (reader.Skip(p) != end) ResumeLater(rest, code);
        return;
      }
      case Form::kAssign: code->SetEventVar(CString(s.name), s.number); break;
      case Form::kAccepted: break;
      case Form::kTrigger: code->TriggerOutput(CString(s.name)); break;
      case Form::kMidi:
        if (code->m_midiBytes[0] == 144) code->SendMidiOutput(CString(s.name), s.status);
        break;
    }
  }
}

void SplitEventCode(CCode* code) {
  std::lock_guard<CMutex> lock(kn::GrammarMutex());
  code->ClearEventHandlers();
  code->m_sGlobals.Empty();
  const CString source = code->m_sEventSource;
  const char* p = source.GetString();
  const char* end = p + source.GetLength();
  const Reader reader(end, false);
  static constexpr std::string_view kKeywords[] = {"floatin", "polyin", "monoin", "floatout", "polyout", "monoout"};
  bool handlerRead = false;
  for (;;) {
    if (!handlerRead) {
      const char* q = reader.Skip(p);
      const char* first = q;
      bool keyword = false;
      for (std::string_view word : kKeywords) {
        if (reader.Keyword(q, word)) {
          keyword = true;
          break;
        }
      }
      if (keyword) {
        reader.Name(q);
        if (reader.Char(q, ';')) {
          code->m_sGlobals += CString(first, static_cast<int>(q - first));
          p = q;
          continue;
        }
      }
    }
    const char* q = p;
    const CString input(reader.Name(q));
    if (!reader.Char(q, '.')) return;
    CString kind;
    if (reader.Keyword(q, "trigger")) {
      if (!reader.Char(q, '(') || !reader.Char(q, ')')) return;
      kind = "trigger";
    } else if (reader.Keyword(q, "midievent")) {
      if (!reader.Char(q, '(') || !reader.Keyword(q, "status") || !reader.Char(q, ',') ||
          !reader.Keyword(q, "channel") || !reader.Char(q, ',') || !reader.Keyword(q, "data1") ||
          !reader.Char(q, ',') || !reader.Keyword(q, "data2") || !reader.Char(q, ')')) {
        return;
      }
      kind = "midievent";
    } else {
      return;
    }
    if (!reader.Char(q, '{')) return;
    const char* bodyFirst = nullptr;
    const char* bodyLast = nullptr;
    for (;;) {
      const char* statement = reader.Skip(q);
      if (reader.Parse(q).form == Form::kNone) break;
      if (bodyFirst == nullptr) bodyFirst = statement;
      bodyLast = q;
    }
    code->AddEventHandler(input, kind, bodyFirst ? CString(bodyFirst, static_cast<int>(bodyLast - bodyFirst)) : CString());
    handlerRead = true;
    if (!reader.Char(q, '}')) return;
    p = q;
  }
}

void ParseEventGlobals(CString text, CCode* code) {
  std::lock_guard<CMutex> lock(kn::GrammarMutex());
  code->m_inNames.RemoveAll();
  code->m_inTypes.RemoveAll();
  code->m_outNames.RemoveAll();
  code->m_outTypes.RemoveAll();
  // Connector kinds: 2 Float, 5 Poly, 6 Mono.
  struct Keyword {
    std::string_view word;
    bool input;
    WORD kind;
  };
  static constexpr Keyword kKeywords[] = {{"floatin", true, 2},   {"polyin", true, 5},   {"monoin", true, 6},
                                          {"floatout", false, 2}, {"polyout", false, 5}, {"monoout", false, 6}};
  // Names seen so far, so a text of many declarations reads in linear time.
  std::unordered_set<std::string_view> declared;
  const char* p = text.GetString();
  const Reader reader(p + text.GetLength(), true);
  for (;;) {
    const Keyword* keyword = nullptr;
    for (const Keyword& k : kKeywords) {
      if (reader.Keyword(p, k.word)) {
        keyword = &k;
        break;
      }
    }
    std::string_view name;
    if (keyword == nullptr || !reader.Identifier(p, &name)) return;
    if (!declared.insert(name).second) return;
    if (!reader.Char(p, ';')) return;
    (keyword->input ? code->m_inNames : code->m_outNames).Add(CString(name));
    (keyword->input ? code->m_inTypes : code->m_outTypes).Add(keyword->kind);
  }
}
