// Fuzz target of the parser-rule grammars: rule components linked as the
// input says (rule_grammar_input.h), built into a Custom Parser's grammar and
// used to parse the input's text. A build that leads back into itself or
// nests too deep is refused and leaves no grammar; every parse ends, and
// parsing the same text twice gives the same answer.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <vector>

#include "catalogue/catalogue_build.h"
#include "core/conn_kinds.h"
#include "core/connectors.h"
#include "core/symbol.h"
#include "modules/inst_custom.h"
#include "platform/msgbox.h"
#include "prims/data/data_classes.h"
#include "prims/data/parser_rules.h"
#include "tests/fuzz/rule_grammar_input.h"

namespace {

constexpr short kNewLineType = 249;  // a component with one String output

// Answers its text on its String output.
class FuzzText : public CInst {
 public:
  FuzzText(CInstCustom* parent, std::string text)
      : CInst(nullptr, parent, GetSymbolByType(kNewLineType), 0, 0), m_text(std::move(text)) {}
  CString R2L_GetString(int, int, CInstReference*) override { return CString(m_text); }
  std::string m_text;
};

void Setup() {
  static const bool done = [] {
    BuildCatalogue();
    kn::RegisterDataFlowClasses();
    return true;
  }();
  (void)done;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > 4096) return 0;
  Setup();
  kn::ClearMessageLog();
  const kn::fuzz::RuleGrammarInput in = kn::fuzz::Decode(data, size);

  auto module = std::make_unique<CInstCustom>(nullptr, nullptr, GetSymbolByType(1), 0, 0);
  auto add = [&](CInst* c) {
    module->m_pContents->AddChild(c);
    return c;
  };
  std::vector<CInst*> rules;
  for (const auto& c : in.components) {
    CInst* rule = add(module->CreateInst(nullptr, module.get(), c.type, 0, 0));
    if (kn::fuzz::HasText(c.type)) module->CreateLink(add(new FuzzText(module.get(), c.text)), rule, 0, 1);
    rules.push_back(rule);
  }
  auto* parser =
      static_cast<kn::data::CInstCustomParser*>(add(module->CreateInst(nullptr, module.get(), 243, 0, 0)));
  module->CreateLink(add(new FuzzText(module.get(), in.text)), parser, 0, 0);
  for (const auto& l : in.links) {
    CInst* from = l.from == static_cast<int>(rules.size()) ? parser : rules[static_cast<size_t>(l.from)];
    CInstOutput* out = from->OutputAt(l.out);
    if (out == nullptr || out->GetType() != kKindRule) continue;
    module->CreateLink(from, rules[static_cast<size_t>(l.to)], l.out, 0);
  }

  parser->BuildGrammar();
  const bool refused = !kn::MessageLog().empty();
  if (refused && parser->HasGrammar()) std::abort();
  parser->L2R_TriggerId(parser->NewEventId(), 0);
  const bool first = parser->m_bSuccess;
  parser->L2R_TriggerId(parser->NewEventId(), 0);
  if (parser->m_bSuccess != first || (first && !parser->HasGrammar())) std::abort();
  return 0;
}
