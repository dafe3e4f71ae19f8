// Writes the seed inputs of every fuzz target into <folder>/<target>/, made
// by the program's own writers: design entries and containers by the design
// archive and the container writer, module records by the module stream, the
// assemblers' texts and the code they assemble to, preset text files by the
// preset text file's writer, sfz texts with a looped wave, and the design
// wiring recipes of the loop shapes a design may hold.
//   fuzz_seeds tests/fuzz/seeds
#include <algorithm>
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
#include "asm/compilers.h"
#include "asm/section_assembler.h"
#include "asm/stage_assembler.h"
#include "catalogue/catalogue_build.h"
#include "prims/host/preset_parameters.h"
#include "prims/host/preset_table.h"
#include "prims/host/inst_vst2.h"
#include "prims/host/vst_parameter_record.h"
#include "tests/fuzz/module_stream_types.h"
#include "tests/fuzz/rule_grammar_input.h"

namespace {

namespace fs = std::filesystem;

// Root of the seed tree. main sets it from its argument before any seed is written, and both
// WriteSeed overloads depend on it.
fs::path g_folder;

// Creates the target's folder on demand and truncates the file, so a second run replaces the seeds
// in place. Two seeds of one target must differ in name, or the later one overwrites the earlier.
// The stream is a temporary, so the file is closed when the statement ends.
void WriteSeed(const char* target, const char* name, const void* data, size_t size) {
  const fs::path folder = g_folder / target;
  fs::create_directories(folder);
  std::ofstream(folder / name, std::ios::binary | std::ios::trunc).write(static_cast<const char*>(data),
                                                                         static_cast<std::streamsize>(size));
}

void WriteSeed(const char* target, const char* name, const std::vector<BYTE>& bytes) {
  WriteSeed(target, name, bytes.data(), bytes.size());
}

// Copies the file's full length from its buffer, wherever its position stands, so the result
// outlives the CMemFile.
std::vector<BYTE> Contents(const CMemFile& file) {
  return std::vector<BYTE>(file.Data(), file.Data() + file.GetLength());
}

// --- Module records ---------------------------------------------------------

// The two leading bytes that the module stream target reads as the current
// stream version.
std::vector<BYTE> WithVersion(const std::vector<BYTE>& record) {
  // The version goes out less one, low byte first: version 300 would give 299 = 0x012B, written as
  // 2B 01.
  const int v = CSynth::GetSchematicVersion() - 1;
  std::vector<BYTE> bytes{static_cast<BYTE>(v), static_cast<BYTE>(v >> 8)};
  bytes.insert(bytes.end(), record.begin(), record.end());
  return bytes;
}

// The component is created with the module as its parent and must also be added to the module's
// contents. The returned pointer is for further setup and linking; callers do not delete it.
CInst* Add(CInstCustom* module, short type, int x, int y, const char* label) {
  CInst* inst = module->CreateInst(nullptr, module, type, x, y);
  module->m_pContents->AddChild(inst);
  inst->m_sLabel = label;
  return inst;
}

// A module with two components and a link; with edges and both panels; and
// a module inside a module.
std::vector<std::vector<BYTE>> ModuleRecords() {
  // Setup runs before any component is created. The casts to FuzzInst below hold only if
  // CreateInst makes type 7 as a FuzzInst.
  kn::fuzz::Setup();
  std::vector<std::vector<BYTE>> records;
  auto module = std::make_unique<CInstCustom>(nullptr, nullptr, GetSymbolByType(1), 0, 0);
  module->m_sLabel = "M";
  // Each Save is a snapshot of the same growing module, so every later record of it repeats what
  // the earlier ones hold. main picks names and records by position, so the order of the Save
  // calls matters.
  records.push_back(kn::fuzz::Save(module.get()));

  CInst* a = Add(module.get(), 7, 1, 2, "a");
  CInst* b = Add(module.get(), 7, 8, 2, "b");
  static_cast<kn::fuzz::FuzzInst*>(a)->m_text = "text";
  static_cast<kn::fuzz::FuzzInst*>(b)->m_value = 42;
  // The arguments are source, destination, output index, input index: output 0 of a feeds input 0
  // of b.
  module->CreateLink(a, b, 0, 0);
  records.push_back(kn::fuzz::Save(module.get()));

  CInst* in = Add(module.get(), 2, 0, 10, "in");
  CInst* out = Add(module.get(), 4, 12, 10, "out");
  // With the link made above, this gives one chain through the module: in, a, b, out.
  module->CreateLink(in, a, 0, 0);
  module->CreateLink(b, out, 0, 0);
  auto* front = static_cast<CInstModStart*>(Add(module.get(), 16, 2, 14, "front"));
  front->SetArea(2.0f, 1.0f, 3.0f, 1.0f, true);
  auto* props = static_cast<CInstModStartProps*>(Add(module.get(), 400, 6, 14, "properties"));
  props->m_fOriginX = 1.5f;
  // The panel pointer refers to one of the module's own children, so the component is added first
  // and then named as the panel.
  module->m_pPanel = props;
  records.push_back(kn::fuzz::Save(module.get()));

  // The two components go into inner, not into module. Saving the outer module then has to write a
  // module within a module.
  auto* inner = static_cast<CInstCustom*>(Add(module.get(), 1, 4, 4, "inner"));
  Add(inner, 7, 1, 1, "deep");
  Add(inner, 144, 3, 1, "midi");
  records.push_back(kn::fuzz::Save(module.get()));

  // Module pointers, a reference with mirrored inputs, and a bus.
  auto pointers = std::make_unique<CInstCustom>(nullptr, nullptr, GetSymbolByType(1), 0, 0);
  // A separate module, so this record holds nothing of the four before it.
  pointers->m_sLabel = "P";
  auto* target = static_cast<CInstCustom*>(Add(pointers.get(), 1, 20, 2, "Target"));
  Add(target, 2, 0, 0, "in");
  CInst* pointer = Add(pointers.get(), 121, 1, 2, "");
  CInst* child = Add(pointers.get(), 124, 8, 2, "");
  pointers->CreateLink(pointer, child, 0, 0);
  auto* ref = static_cast<CInstReference*>(Add(pointers.get(), 120, 16, 2, ""));
  pointers->CreateLink(child, ref, 0, 0);
  // The result of InputAt(1) is used without a test, so the reference must have its second input
  // by this point. Keep this after the target's own input and the links are made.
  ref->InputAt(1)->SetType(kKindFloat);
  CInst* create = Add(pointers.get(), 134, 1, 12, "");
  CInst* extract = Add(pointers.get(), 200, 12, 12, "");
  // The last two arguments differ here: output 0 goes to input 1 of the extracting component, not
  // to its first input.
  pointers->CreateLink(create, extract, 0, 1);
  auto* shown = static_cast<CInstProperty*>(Add(pointers.get(), 403, 1, 20, "colour"));
  shown->m_bShowOnPanel = true;
  // Creates the item that m_pPanelItem points to, so it must come before the lines that fill it.
  shown->CreatePanelItem();
  shown->m_pPanelItem->m_layout.push_back({1.0f, 2.0f, 10, 3, 8.0f, 2.0f});
  // The counts are fields of their own beside the vectors and are set by hand. Each must equal its
  // vector's size, here one layout and one order entry.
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
  // The archive writes into entry through a pointer, so entry is declared first and outlives it.
  // Finish has to run before Contents, so that the copy is taken from a completed entry.
  CDesignArchive design(&entry, false, scrambled);
  design.GetArchive().Write(stream.data(), static_cast<UINT>(stream.size()));
  design.Finish();
  return Contents(entry);
}

// An executable image followed by a container of the entries.
std::vector<BYTE> Container(const std::vector<std::pair<const char*, std::vector<BYTE>>>& entries) {
  CMemFile output;
  // The literal is split because E is a hex digit: in one piece, the escape would run on into the
  // letters. sizeof counts the closing zero, so one is taken off and ten bytes are written.
  const char image[] = "\x7f" "ELF image";
  output.Write(image, sizeof image - 1);
  // The writer is given raw pointers to these files. Holding them by unique_ptr keeps their
  // addresses fixed while the vector grows, and they stay alive until WriteContainer has run.
  std::vector<std::unique_ptr<CMemFile>> sources;
  CSelfExtractor writer;
  for (const auto& [name, bytes] : entries) {
    sources.push_back(std::make_unique<CMemFile>());
    sources.back()->Write(bytes.data(), static_cast<UINT>(bytes.size()));
    // Writing leaves the position at the end of the data, so the file is rewound before the writer
    // gets it to read from.
    sources.back()->SeekToBegin();
    writer.AddEntry(sources.back().get(), name);
  }
  // The output's position is still just behind the image, which is why the container follows it.
  writer.WriteContainer(output);
  return Contents(output);
}

// A design entry: the panel size, then a module record.
std::vector<BYTE> DesignStream(const std::vector<BYTE>& record) {
  // Two 32-bit numbers, low byte first: 0x40 + 0x01 * 256 = 320 and 0xF0 = 240. Unlike the module
  // stream seeds, no version bytes from WithVersion are put in front of the record.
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

const char* const kCodeTexts[] = {
    "streamin in; streamout out; float g=0.5; out = in*g + sin1(in) - cos1(in) % 3;",
    ("streamin x; streamout y; float w[8]=rand(-1,1), v[4]; float i;\r\n"
     "v[i] = w[x*8] + max(x, 0.5); y = v[i] / tan1(x) & (x > 0.25) | log10(x);"),  // one text of two lines
    "polyin p; polyout q; float c; stage(0){ c = 1; } hop(16){ c = c + 1; } loop(4){ q = int(p) + rndint(c); }",
    "monoin m; monoout n; /* a comment */ float a=1, b; n = (m >= a) == (b != m) - min(a, b) <= m;",
};

// The selector may be a zero byte, so it is placed as a counted string of one character. The text
// is appended up to its closing zero, which is not stored.
void WriteText(const char* target, const char* name, char selector, const char* text) {
  std::string bytes(1, selector);
  bytes += text;
  WriteSeed(target, name, bytes.data(), bytes.size());
}

// --- The "VST plugin" component's stored data ---------------------------------

// As a component holding what a design restored it with writes it.
std::vector<BYTE> VstStoredData(const std::vector<BYTE>& chunk, const char* name, BYTE inputs, BYTE outputs) {
  CInstVst2 vst(nullptr, nullptr, nullptr, 0, 0);
  // An empty chunk leaves the pointer and the size as the constructor set them. Otherwise the
  // bytes are copied into an array that is handed to the component and not freed here.
  if (!chunk.empty()) {
    vst.m_pChunk = new BYTE[chunk.size()];
    std::copy(chunk.begin(), chunk.end(), vst.m_pChunk);
    vst.m_nChunkSize = static_cast<DWORD>(chunk.size());
  }
  vst.m_sPluginName = name;
  // Only a component with a plug-in name can be marked missing; the empty name gives the untouched
  // component.
  vst.m_bPluginMissing = *name != '\0';
  vst.m_nStoredInputs = inputs;
  vst.m_nStoredOutputs = outputs;
  CMemFile file(64);
  {
    // The inner block ends the archive before Contents reads the file, because a CArchive can hold
    // written bytes in its buffer until it is closed.
    CArchive ar(&file, CArchive::store);
    vst.SaveData(ar);
  }
  return Contents(file);
}

// --- Data-flow grammars ------------------------------------------------------

// Rule grammars: integers around a comma, a name, a literal or a real
// number under a star, and one that leads back into itself.
void WriteRuleGrammarSeeds() {
  using G = kn::fuzz::RuleGrammarInput;
  // In a link, an index equal to the component count stands for the Custom Parser. This constant
  // therefore fits only the grammars of four components; those of three write 3 instead.
  const int parser = 4;
  // Links read as from, output, to. Encode turns the components into 03 (count less one), 00, 09,
  // 08 01 2C (the comma with its length) and 09. Types must occur in kRuleTypes, where Encode
  // searches without an end test, and rule texts may have at most four characters, since Decode
  // takes the length modulo 5.
  const G numbers{{{252, ""}, {245, ""}, {247, ","}, {245, ""}},
                  {{parser, 0, 0}, {0, 0, 1}, {0, 1, 2}, {2, 0, 3}},
                  "12 , 34"};
  const G name{{{254, ""}, {248, ""}, {251, ""}}, {{3, 0, 0}, {0, 0, 1}, {1, 0, 2}}, "a1b2"};
  // Component 1 uses both of its outputs, leading to the literal and to component 3, so this seed
  // covers links from output 1.
  const G choices{{{248, ""}, {246, ""}, {247, "pi"}, {244, ""}},
                  {{parser, 0, 0}, {0, 0, 1}, {1, 0, 2}, {1, 1, 3}},
                  "pi 2.5e1 pi"};
  // The last link leads from component 2 back to component 0, which already leads to 2. This aims
  // at the target's check that a refused build leaves no grammar.
  const G cycle{{{252, ""}, {265, "az"}, {264, ""}}, {{3, 0, 0}, {0, 0, 1}, {0, 1, 2}, {2, 0, 0}}, "abc"};
  const std::pair<const char*, const G*> seeds[] = {
      {"numbers", &numbers}, {"name", &name}, {"choices", &choices}, {"cycle", &cycle}};
  for (const auto& [seedName, grammar] : seeds) WriteSeed("rule_grammar", seedName, kn::fuzz::Encode(*grammar));
}

void WriteStateMapSeeds() {
  // These are stored without a selector byte. The third map differs in form: it opens with a
  // transition before any state and ends in a lone x.
  const char* const maps[] = {"s 0; 1->2; s 2; 1->0;", "s -3 ;\r\n-1 -> +4 ;\n s 4; 4->-3;", "1->2; s 0; x"};
  int n = 0;
  for (const char* map : maps) WriteSeed("state_map", ("map" + std::to_string(n++)).c_str(), map, std::strlen(map));
}

// A float or an int (first byte), the value's eight bytes, the format.
void WriteFormatSeed(const char* name, bool isFloat, double f, int i, const char* format) {
  // All nine bytes start as zero, so an int fills bytes 1 to 4 and leaves 5 to 8 zero. For -1 the
  // result is 00, four times FF, then four times 00, and the format follows from byte 9 without a
  // closing zero.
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
  // By printf's rules this gives "pi is +003.142%": sign, zero padding to width 8, three decimals
  // and an escaped percent sign.
  WriteFormatSeed("fixed", true, 3.14159, 0, "pi is %+08.3f%%");
  WriteFormatSeed("hex", false, 0, -1, "0x%hX");
  // Two conversions for a single value, so the format asks for more than the seed supplies.
  WriteFormatSeed("two", false, 0, 7, "%d and %d");
  // By printf's rules the number alone takes 136 characters: sign, digit, point, 128 decimals and
  // e+300.
  WriteFormatSeed("exponent", true, -1e300, 0, "%.128e");
}

// --- Preset files and sfz files ------------------------------------------------

// Preset text files as the preset text file writes them (the first byte the
// target's options: bit 0 only the current program, bit 1 the order
// column), and the older column layout it reads.
void WritePresetFileSeeds() {
  // The components below look up their symbols by type number, so the catalogue is built first, as
  // the preset target itself does.
  BuildCatalogue();
  CInstPreset gain(nullptr, nullptr, GetSymbolByType(189), 0, 0);
  gain.m_values = {0.5f, -1.25f, 3.0f, 0.0f};
  // One value per program: the program count and the capacity must agree with the four values
  // assigned above.
  gain.m_nPrograms = gain.m_nCapacity = 4;
  gain.m_nOrder = 2;
  CInstPresetArray steps(nullptr, nullptr, GetSymbolByType(409), 0, 0);
  steps.ResizePrograms(4, 3);
  steps.SetProgramValue(1, 2, 0.75f);
  const std::vector<kn::PresetFileEntry> entries = {{&gain, "Gain"}, {&steps, "Steps"}};
  // Only two names for four programs, so the writer also meets programs that have no name.
  CStringArray names;
  names.Add("Lead");
  names.Add("Pad");
  const struct {
    const char* name;
    bool current, order;
  } forms[] = {{"table", false, false}, {"table_with_order", false, true}, {"current_program", true, false}};
  for (const auto& form : forms) {
    // The selector and the arguments of WritePresetTable come from the same flags, so the target
    // reads each text with the options it was written with. The three forms give 0, 2 and 1.
    const std::string text = std::string(1, static_cast<char>((form.current ? 1 : 0) | (form.order ? 2 : 0))) +
                             kn::WritePresetTable(entries, names, form.current, form.order);
    WriteSeed("preset_file", form.name, text.data(), text.size());
  }
  // A literal "\0" would convert to an empty string, hence the counted one. The counts in the text
  // must match its values: two for Gain, one per program, and 2 * 2 = 4 for Steps.
  const std::string columns = std::string(1, '\0') +
                              "Preset Column Format\r\nNumber of programs = 2\r\nNumber of parameters = 2\r\n\r\n"
                              "Gain\r\nFloat\r\nSize = 2\r\n0.25\r\n0.5\r\n"
                              "Steps\r\nFloat Array\r\nNumber of arrays = 2\r\nArray size = 2\r\n1\r\n2\r\n3\r\n4\r\n";
  WriteSeed("preset_file", "column_layout", columns.data(), columns.size());
}

// Low byte first: 1000 = 0x3E8 becomes E8 03 00 00. The characters are returned as a list, so zero
// bytes are kept.
std::string Le32Bytes(std::uint32_t v) {
  return {static_cast<char>(v & 0xFF), static_cast<char>((v >> 8) & 0xFF), static_cast<char>((v >> 16) & 0xFF),
          static_cast<char>(v >> 24)};
}

// sfz texts, one followed by a wave with a sampler loop.
void WriteSfzSeeds() {
  const char* const texts[] = {
      "// drums\r\n<group> lokey=36 hikey=48 ampeg_release=0.3\r\n<region> sample=kick.wav\r\n"
      "<region> sample=snare.wav key=c#3\r\n",
      "<control> default_path=x\n<group> lovel=64\n<region> sample=My Piano C4.WAV pitch_keycenter=c-1 tune=-5\n"
      "<region> count=3 loop_mode=loop_sustain volume=-6 cutoff=1200 fileg_depth=1.5\tpan=2\n",
      "<region> sample=piano.aif\n"};
  int n = 0;
  for (const char* text : texts) WriteSeed("sfz", ("text" + std::to_string(n++)).c_str(), text, std::strlen(text));
  std::string smpl;
  // Seven zero words come before the loop count of 1. After one more zero word, the single loop
  // has its id, type, start 1000, end 1999, fraction and play count, which makes 15 words or 60
  // bytes.
  for (int i = 0; i < 7; ++i) smpl += Le32Bytes(0);
  smpl += Le32Bytes(1) + Le32Bytes(0) + Le32Bytes(0) + Le32Bytes(0) + Le32Bytes(1000) + Le32Bytes(1999) +
          Le32Bytes(0) + Le32Bytes(0);
  // The junk chunk has an odd size of 3. The zero byte after it is the RIFF padding that puts the
  // next chunk on an even offset, and it is not counted in the size.
  const std::string chunks = "fmt " + Le32Bytes(16) + std::string(16, '\1') + "junk" + Le32Bytes(3) + "abc" +
                             std::string(1, '\0') + "smpl" + Le32Bytes(static_cast<std::uint32_t>(smpl.size())) + smpl;
  // A zero byte separates the text from the wave. The RIFF size covers "WAVE" and the chunks: 4 +
  // 24 + 12 + 68 = 108.
  const std::string looped = std::string("<region> sample=loop.wav\n") + std::string(1, '\0') + "RIFF" +
                             Le32Bytes(static_cast<std::uint32_t>(4 + chunks.size())) + "WAVE" + chunks;
  WriteSeed("sfz", "looped_wave", looped.data(), looped.size());
}

}  // namespace

// flow_data_seeds.cpp
void WriteFlowDataSeeds(const std::filesystem::path& seeds);
// bitmap_block_seeds.cpp
void WriteBitmapBlockSeeds(const std::filesystem::path& seeds);
// design_wiring_seeds.cpp
void WriteDesignWiringSeeds(const std::filesystem::path& seeds);

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: %s <seed folder>\n", argv[0]);
    return 2;
  }
  g_folder = argv[1];
  // These writers live in other source files and cannot see g_folder, so the folder is passed to
  // them.
  WriteFlowDataSeeds(g_folder);
  WriteBitmapBlockSeeds(g_folder);
  WriteDesignWiringSeeds(g_folder);

  const auto records = ModuleRecords();
  // Names match the records by index, in the order ModuleRecords saves them. The loop runs over
  // the records, so a new record needs a name at the same place here.
  const char* const recordNames[] = {"empty_module", "children_and_link", "edges_and_panels", "nested_module",
                                     "pointers_and_buses"};
  for (size_t i = 0; i < records.size(); ++i) WriteSeed("module_stream", recordNames[i], WithVersion(records[i]));

  const std::vector<BYTE> stream = DesignStream(records[1]);
  // The same design in three wrappings: a bare compressed entry, a scrambled one in a container,
  // and an uncompressed one that is not the container's first entry.
  WriteSeed("container", "zip_design", CompressedEntry(stream, false));
  WriteSeed("container", "scrambled_zip_in_container", Container({{"design.kqe", CompressedEntry(stream, true)}}));
  WriteSeed("container", "plain_entry_in_container",
            Container({{"readme.txt", {'h', 'i'}}, {"design.kqe", DesignStream(records[2])}}));

  WriteSeed("vst_stored_data", "empty_component", VstStoredData({}, "", 0, 0));
  WriteSeed("vst_stored_data", "missing_with_chunk", VstStoredData({1, 2, 3, 4, 5, 6, 7, 8}, "Kars-vst.so", 1, 1));
  WriteSeed("vst_stored_data", "missing_without_chunk", VstStoredData({}, "3BandEQ-vst.so", 2, 2));
  // The braces hold one element, so this chunk is a single zero byte, unlike the empty {} of the
  // seed before.
  WriteSeed("vst_stored_data", "name_with_a_folder", VstStoredData({0}, "../vst/Kars-vst.so", 0, 1));
  WriteSeed("vst_stored_data", "missing_with_parameters",
            VstStoredData(kn::EncodeVstParameters({0.25f, 1.0f, 0.0f}), "ZamEQ2-vst.so", 2, 2));

  int n = 0;
  for (const char* text : kSectionTexts) {
    const std::string name = "text" + std::to_string(n);
    // Bit 0 alternates, so texts 0 and 2 go to the Listing target and 1 and 3 to X64. Bit 1 stays
    // clear, which selects the plain language forms.
    WriteText("section_assembler", name.c_str(), static_cast<char>(n % 2), text);
    // Its classic bytes, as listed.
    std::vector<BYTE> code(4096);
    // Goes in as the offset to start at and comes back as the end of the code, so from zero it is
    // also the number of bytes to write.
    std::uint32_t length = 0;
    CStringArray names;
    std::vector<std::int32_t> values;
    for (const char* known : {"mono", "x", "in0", "poly"}) {
      names.Add(known);
      // The size is read before the push, so the names get 0, 16, 32 and 48.
      values.push_back(static_cast<std::int32_t>(16 * values.size()));
    }
    // This encodes for Listing whatever selector the text was stored with. A text that is refused
    // gives no disassembler seed.
    if (Assemble(text, &names, &values, code.data(), 4096, length, kn::EncodingTarget::Listing).ok()) {
      WriteSeed("disassembler", ("section" + std::to_string(n)).c_str(), code.data(), length);
    }
    ++n;
  }
  {
    // The generator forms (selector bit 1), and their bytes for the listing.
    const char* text =
        "push ebp;push ebx;xorps xmm15,xmm15;mov ebp,4096;movaps xmm8,x;movaps xmm14,mono;"
        "dec ebx;mov edi,dword ptr [ebp+ebx*4+0];mov ebp,edi;movaps xmm7,xmm8;mulps xmm1,xmm9;"
        "cmpps xmm2,xmm8,5;andps xmm0,mono;addps xmm15,xmm0;movaps mono,xmm15;pop ebx;pop ebp;ret;";
    // Selector 3 sets both bits, X64 and the generator forms, the same choice as in the Assemble
    // call below.
    WriteText("section_assembler", "generator0", 3, text);
    std::vector<BYTE> code(4096);
    std::uint32_t length = 0;
    if (Assemble(text, nullptr, nullptr, code.data(), 4096, length, kn::EncodingTarget::X64,
                 kn::SectionForms::Generator)
            .ok()) {
      WriteSeed("disassembler", "generator0", code.data(), length);
    }
  }
  n = 0;
  for (const char* text : kStageTexts) {
    const std::string name = "text" + std::to_string(n);
    WriteText("stage_assembler", name.c_str(), static_cast<char>(n % 2), text);
    // A null result means the text gave no code, and then only its text seed is written.
    std::unique_ptr<CCode> code(kn::AssembleStageCode(text, nullptr, 0, kn::EncodingTarget::Listing));
    if (code) {
      std::vector<BYTE> bytes;
      // The code of stages 0 to 3 is joined in order with nothing in between; a stage of length
      // zero adds no bytes.
      for (int stage = 0; stage < 4; ++stage) {
        bytes.insert(bytes.end(), code->GetStage(stage), code->GetStage(stage) + code->GetStageLength(stage));
      }
      WriteSeed("disassembler", ("stage" + std::to_string(n)).c_str(), bytes);
    }
    ++n;
  }
  n = 0;
  for (const char* text : kCodeTexts) {
    // The comparison yields 1 for even texts and 0 for odd ones, the reverse of the selectors used
    // for the two assemblers.
    WriteText("code_language", ("text" + std::to_string(n)).c_str(), static_cast<char>(n % 2 == 0), text);
    ++n;
  }
  {
    // Expressions nested as deep as a text may nest them.
    const std::string open(kn::kMaxExpressionNesting - 1, '('), close(kn::kMaxExpressionNesting - 1, ')');
    // The parentheses are counted from kMaxExpressionNesting, so the seed moves with the limit
    // when that constant changes.
    const std::string text = "streamout y; float a;\ny = " + open + "a" + close + ";";
    WriteText("code_language", "nesting_at_the_limit", 1, text.c_str());
  }

  WriteRuleGrammarSeeds();
  WriteStateMapSeeds();
  WriteFormatSeeds();
  WritePresetFileSeeds();
  WriteSfzSeeds();
  return 0;
}
