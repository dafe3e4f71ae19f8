// Writes the seed inputs of every fuzz target into <folder>/<target>/, made
// by the program's own writers: design entries and containers by the design
// archive and the container writer, module records by the module stream, the
// assemblers' texts and the code they assemble to.
//   fuzz_seeds tests/fuzz/seeds
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "app/design_archive.h"
#include "app/self_extractor.h"
#include "asm/code.h"
#include "asm/section_assembler.h"
#include "asm/stage_assembler.h"
#include "tests/fuzz/module_stream_types.h"
#include "tests/fuzz/rule_grammar_input.h"

namespace {

namespace fs = std::filesystem;

fs::path g_folder;

void WriteSeed(const char* target, const char* name, const void* data, size_t size) {
  const fs::path folder = g_folder / target;
  fs::create_directories(folder);
  std::ofstream(folder / name, std::ios::binary | std::ios::trunc).write(static_cast<const char*>(data),
                                                                         static_cast<std::streamsize>(size));
}

void WriteSeed(const char* target, const char* name, const std::vector<BYTE>& bytes) {
  WriteSeed(target, name, bytes.data(), bytes.size());
}

std::vector<BYTE> Contents(const CMemFile& file) {
  return std::vector<BYTE>(file.Data(), file.Data() + file.GetLength());
}

// --- Module records ---------------------------------------------------------

// The two leading bytes that the module stream target reads as the current
// stream version.
std::vector<BYTE> WithVersion(const std::vector<BYTE>& record) {
  const int v = CSynth::GetSchematicVersion() - 1;
  std::vector<BYTE> bytes{static_cast<BYTE>(v), static_cast<BYTE>(v >> 8)};
  bytes.insert(bytes.end(), record.begin(), record.end());
  return bytes;
}

CInst* Add(CInstCustom* module, short type, int x, int y, const char* label) {
  CInst* inst = module->CreateInst(nullptr, module, type, x, y);
  module->m_pContents->AddChild(inst);
  inst->m_sLabel = label;
  return inst;
}

// A module with two components and a link; with edges and both panels; and
// a module inside a module.
std::vector<std::vector<BYTE>> ModuleRecords() {
  kn::fuzz::Setup();
  std::vector<std::vector<BYTE>> records;
  auto module = std::make_unique<CInstCustom>(nullptr, nullptr, GetSymbolByType(1), 0, 0);
  module->m_sLabel = "M";
  records.push_back(kn::fuzz::Save(module.get()));

  CInst* a = Add(module.get(), 7, 1, 2, "a");
  CInst* b = Add(module.get(), 7, 8, 2, "b");
  static_cast<kn::fuzz::FuzzInst*>(a)->m_text = "text";
  static_cast<kn::fuzz::FuzzInst*>(b)->m_value = 42;
  module->CreateLink(a, b, 0, 0);
  records.push_back(kn::fuzz::Save(module.get()));

  CInst* in = Add(module.get(), 2, 0, 10, "in");
  CInst* out = Add(module.get(), 4, 12, 10, "out");
  module->CreateLink(in, a, 0, 0);
  module->CreateLink(b, out, 0, 0);
  auto* front = static_cast<CInstModStart*>(Add(module.get(), 16, 2, 14, "front"));
  front->SetArea(2.0f, 1.0f, 3.0f, 1.0f, true);
  auto* props = static_cast<CInstModStartProps*>(Add(module.get(), 400, 6, 14, "properties"));
  props->m_fOriginX = 1.5f;
  module->m_pPanel = props;
  records.push_back(kn::fuzz::Save(module.get()));

  auto* inner = static_cast<CInstCustom*>(Add(module.get(), 1, 4, 4, "inner"));
  Add(inner, 7, 1, 1, "deep");
  Add(inner, 144, 3, 1, "midi");
  records.push_back(kn::fuzz::Save(module.get()));

  // Module pointers, a reference with mirrored inputs, and a bus.
  auto pointers = std::make_unique<CInstCustom>(nullptr, nullptr, GetSymbolByType(1), 0, 0);
  pointers->m_sLabel = "P";
  auto* target = static_cast<CInstCustom*>(Add(pointers.get(), 1, 20, 2, "Target"));
  Add(target, 2, 0, 0, "in");
  CInst* pointer = Add(pointers.get(), 121, 1, 2, "");
  CInst* child = Add(pointers.get(), 124, 8, 2, "");
  pointers->CreateLink(pointer, child, 0, 0);
  auto* ref = static_cast<CInstReference*>(Add(pointers.get(), 120, 16, 2, ""));
  pointers->CreateLink(child, ref, 0, 0);
  ref->InputAt(1)->SetType(kKindFloat);
  CInst* create = Add(pointers.get(), 134, 1, 12, "");
  CInst* extract = Add(pointers.get(), 200, 12, 12, "");
  pointers->CreateLink(create, extract, 0, 1);
  auto* shown = static_cast<CInstProperty*>(Add(pointers.get(), 403, 1, 20, "colour"));
  shown->m_bShowOnPanel = true;
  shown->CreatePanelItem();
  shown->m_pPanelItem->m_layout.push_back({1.0f, 2.0f, 10, 3, 8.0f, 2.0f});
  shown->m_pPanelItem->m_nLayoutCount = 1;
  shown->m_pPanelItem->m_order.push_back(0);
  shown->m_pPanelItem->m_nOrderCount = 1;
  Add(pointers.get(), 17, 8, 20, "trigger");
  records.push_back(kn::fuzz::Save(pointers.get()));
  return records;
}

// --- Design entries and containers --------------------------------------------

// The compressed design entry of stream, scrambled or not.
std::vector<BYTE> CompressedEntry(const std::vector<BYTE>& stream, bool scrambled) {
  CMemFile entry;
  CDesignArchive design(&entry, false, scrambled);
  design.GetArchive().Write(stream.data(), static_cast<UINT>(stream.size()));
  design.Finish();
  return Contents(entry);
}

// An executable image followed by a container of the entries.
std::vector<BYTE> Container(const std::vector<std::pair<const char*, std::vector<BYTE>>>& entries) {
  CMemFile output;
  const char image[] = "\x7f" "ELF image";
  output.Write(image, sizeof image - 1);
  std::vector<std::unique_ptr<CMemFile>> sources;
  CSelfExtractor writer;
  for (const auto& [name, bytes] : entries) {
    sources.push_back(std::make_unique<CMemFile>());
    sources.back()->Write(bytes.data(), static_cast<UINT>(bytes.size()));
    sources.back()->SeekToBegin();
    writer.AddEntry(sources.back().get(), name);
  }
  writer.WriteContainer(output);
  return Contents(output);
}

// A design entry: the panel size, then a module record.
std::vector<BYTE> DesignStream(const std::vector<BYTE>& record) {
  std::vector<BYTE> stream{0x40, 0x01, 0, 0, 0xF0, 0, 0, 0};  // 320 x 240
  stream.insert(stream.end(), record.begin(), record.end());
  return stream;
}

// --- Assembler texts ----------------------------------------------------------

const char* const kSectionTexts[] = {
    "push ebp;mov ebp,esi;movaps xmm0,mono;addps xmm0,x;movaps mono,xmm0;pop ebp;ret;",
    "fld mono[1];fadd mono[2];fstp mono[3];dec eax;jnz -20;",
    "mov eax,in0;cmp eax,-1;jz 12;call edi;and eax,255;inc [eax];",
    "mulps xmm1 , poly ;cmpps xmm3,x,1;andps xmm0,xmm7;divps xmm7,xmm0;",
};

const char* const kStageTexts[] = {
    "streamin in0;streamout out0;float g=0.5;movaps xmm0,in0;mulps xmm0,g;movaps out0,xmm0;",
    "int t=sine; float buf[4];mov eax,t; stage 0; fld1; stage 2; fsin; stage 3; fstp buf[1];",
    "/* a loop */\r\nloop: fld x[0];\r\ndec eax;\r\njnz loop;",
    "stage 2; top: fld1; stage 1; fsin; stage 2; jnz top; movaps xmm1,buf[eax];",
};

void WriteText(const char* target, const char* name, char selector, const char* text) {
  std::string bytes(1, selector);
  bytes += text;
  WriteSeed(target, name, bytes.data(), bytes.size());
}

// --- Data-flow grammars ------------------------------------------------------

// Rule grammars: integers around a comma, a name, a literal or a real
// number under a star, and one that leads back into itself.
void WriteRuleGrammarSeeds() {
  using G = kn::fuzz::RuleGrammarInput;
  const int parser = 4;
  const G numbers{{{252, ""}, {245, ""}, {247, ","}, {245, ""}},
                  {{parser, 0, 0}, {0, 0, 1}, {0, 1, 2}, {2, 0, 3}},
                  "12 , 34"};
  const G name{{{254, ""}, {248, ""}, {251, ""}}, {{3, 0, 0}, {0, 0, 1}, {1, 0, 2}}, "a1b2"};
  const G choices{{{248, ""}, {246, ""}, {247, "pi"}, {244, ""}},
                  {{parser, 0, 0}, {0, 0, 1}, {1, 0, 2}, {1, 1, 3}},
                  "pi 2.5e1 pi"};
  const G cycle{{{252, ""}, {265, "az"}, {264, ""}}, {{3, 0, 0}, {0, 0, 1}, {0, 1, 2}, {2, 0, 0}}, "abc"};
  const std::pair<const char*, const G*> seeds[] = {
      {"numbers", &numbers}, {"name", &name}, {"choices", &choices}, {"cycle", &cycle}};
  for (const auto& [seedName, grammar] : seeds) WriteSeed("rule_grammar", seedName, kn::fuzz::Encode(*grammar));
}

void WriteStateMapSeeds() {
  const char* const maps[] = {"s 0; 1->2; s 2; 1->0;", "s -3 ;\r\n-1 -> +4 ;\n s 4; 4->-3;", "1->2; s 0; x"};
  int n = 0;
  for (const char* map : maps) WriteSeed("state_map", ("map" + std::to_string(n++)).c_str(), map, std::strlen(map));
}

// A float or an int (first byte), the value's eight bytes, the format.
void WriteFormatSeed(const char* name, bool isFloat, double f, int i, const char* format) {
  std::vector<BYTE> bytes(9);
  bytes[0] = isFloat ? 1 : 0;
  if (isFloat) {
    std::memcpy(&bytes[1], &f, sizeof f);
  } else {
    std::memcpy(&bytes[1], &i, sizeof i);
  }
  bytes.insert(bytes.end(), format, format + std::strlen(format));
  WriteSeed("format_string", name, bytes);
}

void WriteFormatSeeds() {
  WriteFormatSeed("fixed", true, 3.14159, 0, "pi is %+08.3f%%");
  WriteFormatSeed("hex", false, 0, -1, "0x%hX");
  WriteFormatSeed("two", false, 0, 7, "%d and %d");
  WriteFormatSeed("exponent", true, -1e300, 0, "%.128e");
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: %s <seed folder>\n", argv[0]);
    return 2;
  }
  g_folder = argv[1];

  const auto records = ModuleRecords();
  const char* const recordNames[] = {"empty_module", "children_and_link", "edges_and_panels", "nested_module",
                                     "pointers_and_buses"};
  for (size_t i = 0; i < records.size(); ++i) WriteSeed("module_stream", recordNames[i], WithVersion(records[i]));

  const std::vector<BYTE> stream = DesignStream(records[1]);
  WriteSeed("container", "zip_design", CompressedEntry(stream, false));
  WriteSeed("container", "scrambled_zip_in_container", Container({{"design.kqe", CompressedEntry(stream, true)}}));
  WriteSeed("container", "plain_entry_in_container",
            Container({{"readme.txt", {'h', 'i'}}, {"design.kqe", DesignStream(records[2])}}));

  int n = 0;
  for (const char* text : kSectionTexts) {
    const std::string name = "text" + std::to_string(n);
    WriteText("section_assembler", name.c_str(), static_cast<char>(n % 2), text);
    // Its classic bytes, as listed.
    std::vector<BYTE> code(4096);
    std::uint32_t length = 0;
    CStringArray names;
    std::vector<std::int32_t> values;
    for (const char* known : {"mono", "x", "in0", "poly"}) {
      names.Add(known);
      values.push_back(static_cast<std::int32_t>(16 * values.size()));
    }
    if (Assemble(text, &names, &values, code.data(), 4096, length, kn::EncodingTarget::Listing).ok()) {
      WriteSeed("disassembler", ("section" + std::to_string(n)).c_str(), code.data(), length);
    }
    ++n;
  }
  n = 0;
  for (const char* text : kStageTexts) {
    const std::string name = "text" + std::to_string(n);
    WriteText("stage_assembler", name.c_str(), static_cast<char>(n % 2), text);
    std::unique_ptr<CCode> code(kn::AssembleStageCode(text, nullptr, 0, kn::EncodingTarget::Listing));
    if (code) {
      std::vector<BYTE> bytes;
      for (int stage = 0; stage < 4; ++stage) {
        bytes.insert(bytes.end(), code->GetStage(stage), code->GetStage(stage) + code->GetStageLength(stage));
      }
      WriteSeed("disassembler", ("stage" + std::to_string(n)).c_str(), bytes);
    }
    ++n;
  }

  WriteRuleGrammarSeeds();
  WriteStateMapSeeds();
  WriteFormatSeeds();
  return 0;
}
