// The parser-rule components and the Custom Parser. Each rule component
// stands for one grammar element (a character class, a literal, a range, a
// number, a repetition, an option, a sequence, an alternative, a capture);
// linked by their Rule connectors they form a grammar whose root is a
// Custom Parser, which parses its input text with it on every trigger.
//
// A rule is an immutable parser object held by shared ownership: a rule
// built from other rules holds what they were when it was built, so the
// Custom Parser's grammar stays whole when rule components change or go.
// The build of a grammar that leads back to a rule still being built, or
// nests deeper than kMaxRuleDepth, is refused with a message and leaves
// the parser without a grammar. Repetitions stop at an element that
// matches nothing, so no grammar loops for ever.
//
// Fields: belong to the thread that delivers the triggers and builds
// (see event_rate.h); the captured text of Rule Action is shared with the
// threads that ask for it and is guarded.
#pragma once

#include <memory>

#include "prims/data/array_value.h"
#include "prims/data/event_rate.h"

namespace kn::data {

// How many rule components one path of a grammar may pass through.
inline constexpr int kMaxRuleDepth = 256;

// A built rule and whether its grammar was refused (defined with the
// parser objects in parser_rules.cpp). L2R_GetRule answers a pointer to
// one.
struct RuleValue;

// Base of the rule components: L2R_GetRule (re)builds the rule once per
// build id from the rules the component's Rule outputs lead to.
class CInstRuleBase : public CInstDataFlow {
 public:
  CInstRuleBase(CSynth* synth, CInstCustom* parent, CSymbol* symbol, BYTE x, BYTE y);
  ~CInstRuleBase() override;

  void* L2R_GetRule(int id, int k) override;
  // A trigger means nothing to a rule.
  bool TriggerOnConnect(int) override { return false; }

  // The id of the last build this component took part in.
  int m_nLastRuleId = -1;

 protected:
  // Builds m_pRule from the rules of the outputs, asked with the id.
  virtual void Build(int id) = 0;
  // The rule that output `out` leads to, or null when it is unlinked.
  RuleValue* RuleAt(int out, int id);

  std::unique_ptr<RuleValue> m_pRule;

 private:
  bool m_bBuilding = false;
};

class CInstRuleSequence final : public CInstRuleBase {
 public:
  using CInstRuleBase::CInstRuleBase;

 protected:
  void Build(int id) override;
};

class CInstRuleOr final : public CInstRuleBase {
 public:
  using CInstRuleBase::CInstRuleBase;

 protected:
  void Build(int id) override;
};

class CInstRuleOptional final : public CInstRuleBase {
 public:
  using CInstRuleBase::CInstRuleBase;
  bool TriggerOnConnect(int) override { return true; }

 protected:
  void Build(int id) override;
};

class CInstRulePlus final : public CInstRuleBase {
 public:
  using CInstRuleBase::CInstRuleBase;

 protected:
  void Build(int id) override;
};

class CInstRuleStar final : public CInstRuleBase {
 public:
  using CInstRuleBase::CInstRuleBase;

 protected:
  void Build(int id) override;
};

class CInstRuleAlpha final : public CInstRuleBase {
 public:
  using CInstRuleBase::CInstRuleBase;

 protected:
  void Build(int id) override;
};

class CInstRuleAlnum final : public CInstRuleBase {
 public:
  using CInstRuleBase::CInstRuleBase;

 protected:
  void Build(int id) override;
};

// One byte from the first to the second byte of input 1's text, compared
// as unsigned values.
class CInstRuleRange final : public CInstRuleBase {
 public:
  using CInstRuleBase::CInstRuleBase;
  bool TriggerOnConnect(int) override { return true; }

  CString m_sText;

 protected:
  void Build(int id) override;
};

// Input 1's text (up to its first NUL), its characters together.
class CInstRuleString final : public CInstRuleBase {
 public:
  using CInstRuleBase::CInstRuleBase;

  CString m_sText;

 protected:
  void Build(int id) override;
};

class RuleCapture;

// A rule component whose match is delivered on an output with a trigger.
class CInstRuleCapturing : public CInstRuleBase {
 public:
  CInstRuleCapturing(CSynth* synth, CInstCustom* parent, CSymbol* symbol, BYTE x, BYTE y);
  ~CInstRuleCapturing() override;

  // The matched text, trimmed.
  virtual void OnCapture(const CString& text) = 0;

 protected:
  // Handed to the parser objects; detached when the component goes.
  std::shared_ptr<RuleCapture> m_pCapture;
};

// A signed decimal integer of at most 32 bits; the value goes out of
// output 1 (it passes through a float).
class CInstRuleInt final : public CInstRuleCapturing {
 public:
  using CInstRuleCapturing::CInstRuleCapturing;
  void OnCapture(const CString& text) override;
  int R2L_GetInt(int id, int k) override;

  float m_fValue = 0.0f;

 protected:
  void Build(int id) override;
};

// A real number; the value goes out of output 1.
class CInstRuleReal final : public CInstRuleCapturing {
 public:
  using CInstRuleCapturing::CInstRuleCapturing;
  void OnCapture(const CString& text) override;
  float R2L_GetFloat(int, int) override { return m_fValue; }

  float m_fValue = 0.0f;

 protected:
  void Build(int id) override;
};

// The text that the rule of output 1 matched goes out of output 2.
class CInstRuleAction final : public CInstRuleCapturing {
 public:
  using CInstRuleCapturing::CInstRuleCapturing;
  void OnCapture(const CString& text) override;
  CString R2L_GetString(int, int, CInstReference*) override { return m_sMatch.Get(); }

  GuardedString m_sMatch;

 protected:
  void Build(int id) override;
};

// Parses input 0's text with the grammar that its Rule output leads to:
// "before", the captures, "success" and "after".
class CInstCustomParser final : public CInstDataFlow {
 public:
  CInstCustomParser(CSynth* synth, CInstCustom* parent, CSymbol* symbol, BYTE x, BYTE y);
  ~CInstCustomParser() override;

  void L2R_TriggerId(int id, int k) override;
  bool R2L_GetBoolean(int id, int k) override;
  void InitAfterLoad() override { Reload(); }
  // Builds the grammar again, when the component has an engine.
  void Reload() override;
  // Builds the grammar from the rules that output 0 leads to, with a new
  // build id; a refused build leaves no grammar and shows why.
  void BuildGrammar();
  bool TriggerOnConnect(int) override { return false; }

  // Whether a grammar is held.
  bool HasGrammar() const;

  bool m_bSuccess = false;

 private:
  // The grammar of the last build; null when there is none.
  std::shared_ptr<const RuleValue> m_pGrammar;
};

}  // namespace kn::data
