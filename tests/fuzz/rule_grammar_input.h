// The bytes of the rule grammar fuzz target: a grammar of parser-rule
// components, the links between them and a text to parse. The target reads
// them with Decode; the seed writer makes its seeds with Encode.
//   byte          component count - 1 (taken modulo 16)
//   per component a type index into kRuleTypes (modulo its size); for Rule
//                 Range and Rule String a length byte (modulo 5) and the text
//   byte          link count (modulo 32)
//   per link      from (modulo count + 1; count stands for the Custom Parser),
//                 the output (modulo 2), to (modulo count)
//   the rest      the text the parser reads
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace kn::fuzz {

inline constexpr short kRuleTypes[] = {252, 246, 264, 255, 248, 254, 251, 265, 247, 245, 244, 250};
inline constexpr short kRuleRange = 265;
inline constexpr short kRuleString = 247;

struct RuleGrammarInput {
  struct Component {
    short type;
    std::string text;  // Range and String only
  };
  struct Link {
    int from;  // components.size() stands for the parser
    int out;
    int to;
  };
  std::vector<Component> components;
  std::vector<Link> links;
  std::string text;
};

inline bool HasText(short type) { return type == kRuleRange || type == kRuleString; }

inline RuleGrammarInput Decode(const uint8_t* data, size_t size) {
  RuleGrammarInput in;
  size_t pos = 0;
  auto next = [&]() -> int { return pos < size ? data[pos++] : 0; };
  const int count = next() % 16 + 1;
  for (int i = 0; i < count; ++i) {
    RuleGrammarInput::Component c{kRuleTypes[next() % std::size(kRuleTypes)], {}};
    if (HasText(c.type)) {
      const int length = next() % 5;
      for (int j = 0; j < length; ++j) c.text += static_cast<char>(next());
    }
    in.components.push_back(c);
  }
  const int links = next() % 32;
  for (int i = 0; i < links; ++i) {
    const int from = next() % (count + 1);
    const int out = next() % 2;
    in.links.push_back({from, out, next() % count});
  }
  if (pos < size) in.text.assign(reinterpret_cast<const char*>(data + pos), size - pos);
  return in;
}

inline std::vector<uint8_t> Encode(const RuleGrammarInput& in) {
  std::vector<uint8_t> bytes;
  bytes.push_back(static_cast<uint8_t>(in.components.size() - 1));
  for (const auto& c : in.components) {
    int index = 0;
    while (kRuleTypes[index] != c.type) ++index;
    bytes.push_back(static_cast<uint8_t>(index));
    if (HasText(c.type)) {
      bytes.push_back(static_cast<uint8_t>(c.text.size()));
      bytes.insert(bytes.end(), c.text.begin(), c.text.end());
    }
  }
  bytes.push_back(static_cast<uint8_t>(in.links.size()));
  for (const auto& l : in.links) {
    bytes.push_back(static_cast<uint8_t>(l.from));
    bytes.push_back(static_cast<uint8_t>(l.out));
    bytes.push_back(static_cast<uint8_t>(l.to));
  }
  bytes.insert(bytes.end(), in.text.begin(), in.text.end());
  return bytes;
}

}  // namespace kn::fuzz
