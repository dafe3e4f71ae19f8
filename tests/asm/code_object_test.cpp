/*
 * Checks the code object through its whole life: variables and table references are attached to
 * the bytes of four stages, patched with addresses, stored, loaded, instantiated and turned into
 * text. Most tests assemble a short text with Build, pass the result through Save and Load, and
 * read the patched words back with Word. Records of older layouts and deliberately bad ones are
 * put together with Record or by spoiling a good record. The CodeObject fixture publishes known
 * wave table addresses before each of its tests, because assembling and loading write those
 * addresses into the code.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <memory>
#include <random>
#include <vector>

#include "asm/code.h"
#include "asm/stage_assembler.h"
#include "asm/wave_table_addresses.h"
#include "platform/file.h"
#include "platform/ui/clipboard.h"

namespace {

// Copies the four bytes because operands follow opcodes at offsets that need not be aligned, such
// as 1 or 3. Nothing is checked here: offset + 4 must lie within the stage.
std::uint32_t Word(const CCode& code, int stage, int offset) {
  std::uint32_t value;
  std::memcpy(&value, code.GetStage(stage) + offset, sizeof value);
  return value;
}

// Returns null after a failed assembly, with the assembler's message in the test output. An ASSERT
// cannot be used in a function that returns a value, so callers that go on using the result check
// it themselves.
std::unique_ptr<CCode> Build(const char* text) {
  kn::StageAsmReport report;
  std::unique_ptr<CCode> code(kn::AssembleStageCode(text, nullptr, 0, kn::EncodingTarget::X64, &report));
  EXPECT_TRUE(code) << report.Message();
  return code;
}

std::vector<BYTE> Save(const CCode& code) {
  CMemFile file;
  {
    // The archive buffers its output, so it is closed before the bytes of the file are read.
    CArchive ar(&file, CArchive::store);
    code.SaveBin(ar);
    ar.Close();
  }
  return std::vector<BYTE>(file.Data(), file.Data() + file.GetLength());
}

// The version selects the layout LoadBin expects, while SaveBin takes none. A CArchiveException
// passes through to the caller. Since bytes is a parameter of its own, it outlives the file and
// archive built on it.
void Load(CCode& code, std::vector<BYTE> bytes, int version) {
  CMemFile file(bytes.data(), static_cast<UINT>(bytes.size()));
  CArchive ar(&file, CArchive::load);
  code.LoadBin(ar, version);
}

// A record written field by field, for the layouts of older versions.
class Record {
 public:
  Record& Byte(int v) { return Put<BYTE>(static_cast<BYTE>(v)); }
  Record& Word16(int v) { return Put<WORD>(static_cast<WORD>(v)); }
  Record& Int(std::int32_t v) { return Put<std::int32_t>(v); }
  Record& Float(float v) { return Put<float>(v); }
  // A string is stored as one length byte and its characters, without a terminating zero.
  Record& Str(const char* s) {
    Byte(static_cast<int>(std::strlen(s)));
    bytes.insert(bytes.end(), s, s + std::strlen(s));
    return *this;
  }
  // A stage is stored as a four-byte length and its code; an empty stage is just a zero length.
  Record& Stage(std::vector<BYTE> code) {
    Int(static_cast<std::int32_t>(code.size()));
    bytes.insert(bytes.end(), code.begin(), code.end());
    return *this;
  }
  std::vector<BYTE> bytes;

 private:
  // Appends the value in the machine's own byte order and without padding, so fields follow each
  // other directly.
  template <typename T>
  Record& Put(T v) {
    BYTE raw[sizeof v];
    std::memcpy(raw, &v, sizeof v);
    bytes.insert(bytes.end(), raw, raw + sizeof v);
    return *this;
  }
};

class CodeObject : public ::testing::Test {
 protected:
  // Three distinct addresses, so that a patched word tells which table it came from.
  void SetUp() override { Publish(0x00111100, 0x00222200, 0x00333300); }
  // The published addresses are shared by the process, so they are cleared for whatever runs next.
  void TearDown() override { Publish(0, 0, 0); }
  static void Publish(std::uint32_t sine, std::uint32_t saw, std::uint32_t tri) {
    kn::PublishWaveTable(kn::WaveTable::Sine, sine);
    kn::PublishWaveTable(kn::WaveTable::Saw, saw);
    kn::PublishWaveTable(kn::WaveTable::Triangle, tri);
  }
};

// ---- patching ----

TEST_F(CodeObject, SetVarAddressPatchesEveryRelocation) {
  CCode code(nullptr, 0, 8, 8, 0);
  // No code is appended here, so the lengths are set by hand. Relocations are checked against
  // them: a word at offset 6 would end at 10, past 8.
  code.m_nStageLen[1] = code.m_nStageLen[2] = 8;
  auto* var = new CVarFloat("v", 0.0f);
  // The arguments are offset, element and stage.
  var->AddReloc(2, 0, 1);
  var->AddReloc(4, 3, 2);
  var->AddReloc(0, 0, 4);  // another stage number: skipped
  var->AddReloc(6, 0, 1);  // its word would end outside the code: skipped
  code.AddVar(var);
  code.SetVarAddress("nothing", 99);
  EXPECT_EQ(Word(code, 1, 2), 0u);
  code.SetVarAddress("v", 4176);
  EXPECT_EQ(Word(code, 1, 2), 4176u);
  // An element adds four bytes to the address: 4176 + 4 * 3 = 4188.
  EXPECT_EQ(Word(code, 2, 4), 4188u);
  // The word patched at 2 covers bytes 2 to 5, so byte 6 would change only if the skipped
  // relocation had been applied.
  EXPECT_EQ(code.GetStage(1)[6], 0);
  EXPECT_EQ(var->m_nAddress, 4176);
}

// A variable keeps its first relocations in itself and the rest apart: all
// of them are patched, copied with an instance and stored, in order.
TEST_F(CodeObject, EveryRelocationOfAManyPlacedVariableHolds) {
  CCode code(nullptr, 0, 20, 0, 0);
  code.m_nStageLen[1] = 20;
  auto* var = new CVarFloat("v", 0.0f);
  // Offsets run from 0 to 16, so the last word ends exactly at the stage length of 20. Each has
  // its own element, which makes a lost or swapped relocation visible.
  for (WORD i = 0; i < 5; ++i) var->AddReloc(4u * i, i, 1);
  code.AddVar(var);
  // The copy and the stored record are made before any patching, and each object then gets its own
  // base address. Right words therefore prove that each one carries all five relocations itself.
  std::unique_ptr<CCode> copy(code.Instantiate(nullptr));
  CCode loaded(nullptr, 0, 0, 0, 0);
  Load(loaded, Save(code), 100);
  code.SetVarAddress("v", 4096);
  copy->SetVarAddress("v", 8192);
  loaded.SetVarAddress("v", 16384);
  for (int i = 0; i < 5; ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(Word(code, 1, 4 * i), 4096u + 4u * static_cast<unsigned>(i));
    EXPECT_EQ(Word(*copy, 1, 4 * i), 8192u + 4u * static_cast<unsigned>(i));
    EXPECT_EQ(Word(loaded, 1, 4 * i), 16384u + 4u * static_cast<unsigned>(i));
  }
  EXPECT_EQ(loaded.FindVar("v")->GetRelocCount(), 5);
}

// Two variables of one name (a text may declare a name twice): lookups
// answer the first, in the assembled code, its stored copy and an
// instance alike.
TEST_F(CodeObject, TheFirstVariableOfANameAnswers) {
  auto code = Build("float w=0; float w[4]; movaps xmm0,w;");
  ASSERT_TRUE(code);
  ASSERT_EQ(code->m_vars.GetSize(), 2);
  CCode loaded(nullptr, 0, 0, 0, 0);
  Load(loaded, Save(*code), 100);
  std::unique_ptr<CCode> instance(code->Instantiate(nullptr));
  for (CCode* c : {code.get(), &loaded, instance.get()}) {
    ASSERT_NE(c->FindVar("w"), nullptr);
    EXPECT_EQ(c->FindVar("w"), c->m_vars[0]);
    EXPECT_EQ(c->FindVar("w")->GetRelocCount(), 1);
    // Remembered so the checks below can show that setting the address of w leaves the second
    // variable alone.
    const std::int32_t second = c->m_vars[1]->m_nAddress;
    c->SetVarAddress("w", 32);
    // The movaps operand follows three bytes of opcode and addressing, hence offset 3.
    EXPECT_EQ(Word(*c, 1, 3), 32u);
    EXPECT_EQ(c->m_vars[1]->m_nAddress, second);
    // Given the second variable itself, the address still goes where the
    // name leads.
    c->SetVarAddress(c->m_vars[1], 48);
    EXPECT_EQ(Word(*c, 1, 3), 48u);
    EXPECT_EQ(c->m_vars[0]->m_nAddress, 48);
    EXPECT_EQ(c->m_vars[1]->m_nAddress, second);
  }
}

// The compile passes bind connector variables by what the code object noted
// of each name when it was added, never by reading the name again.
TEST(CodeVarNames, ConnectorKindAndNumberNotedOnAdding) {
  struct Case {
    const char* name;
    CVar::NameKind kind;
    int index;  // -1: never bound by number
  };
  // A number with a leading zero, one that is too long, or one already taken keeps the input kind
  // but gets no index. Anything besides digits after the prefix makes the name plain.
  const Case cases[] = {
      {"in0", CVar::nameInput, 0},     {"in12", CVar::nameInput, 12},  {"out3", CVar::nameOutput, 3},
      {"in03", CVar::nameInput, -1},   {"in12", CVar::nameInput, -1},  // a second "in12"
      {"in1234567890", CVar::nameInput, -1},                              // too long a number
      {"in", CVar::namePlain, -1},     {"index", CVar::namePlain, -1}, {"in1x", CVar::namePlain, -1},
      {"output", CVar::namePlain, -1}, {"gin0", CVar::namePlain, -1},
  };
  CCode code(nullptr, 0, 0, 0, 0);
  // Added in table order, so variable i belongs to case i in the checks below.
  for (const Case& c : cases) code.AddVar(new CVarFloat(c.name, 0.0f));
  for (int i = 0; i < code.m_vars.GetSize(); ++i) {
    const CVar* var = code.m_vars[i];
    SCOPED_TRACE(cases[i].name);
    EXPECT_EQ(var->m_nameKind, cases[i].kind);
    EXPECT_EQ(var->m_nConnectorIndex, cases[i].index);
    // This is false only for the second in12, as FindVar answers the first.
    EXPECT_EQ(var->m_bFirstOfName, code.FindVar(cases[i].name) == var);
  }
}

// ---- storing and loading ----

TEST_F(CodeObject, RecordRoundTripInTheNewestLayout) {
  auto code = Build(
      "streamin in0; polyout out0; float g=2; float buf[3]=rand(-1,1); int n=7; int t=triangle;"
      "stage 0; mov eax,sine; stage 1; movaps xmm0,in0; mulps xmm0,g; fld buf[2]; mov ebx,sawtooth;"
      "stage 2; addpd xmm0,d; mov eax,triangle; stage 3; fstp out0[1];");
  ASSERT_TRUE(code);
  // Set before saving, so the record has to carry the address as well.
  code->SetVarAddress("g", 48);
  const std::vector<BYTE> saved = Save(*code);
  CCode same(nullptr, 0, 0, 0, 0);
  Load(same, saved, 100);
  EXPECT_EQ(Save(same), saved) << "saving what was loaded gives the same record";

  // Another process: other table addresses.
  Publish(0x00444400, 0x00555500, 0x00666600);
  CCode loaded(nullptr, 0, 0, 0, 0);
  Load(loaded, saved, 100);
  EXPECT_EQ(loaded.m_vars.GetSize(), code->m_vars.GetSize());
  EXPECT_EQ(loaded.FindVar("g")->m_nAddress, 48);
  // The text never declares d; the assembler supplies it for the addpd operand.
  EXPECT_EQ(loaded.FindVar("d")->GetType(), CVar::typeDouble);
  auto* buf = static_cast<CVarFloatArray*>(loaded.FindVar("buf"));
  EXPECT_EQ(buf->m_nInitMode, CVarFloatArray::initRandom);
  EXPECT_EQ(buf->m_fMin, -1.0f);
  // Every table address is the running process's, in the right stage.
  EXPECT_EQ(Word(loaded, 0, 1), 0x00444400u);
  // The mov from sawtooth is the last instruction of stage 1, so its operand is the last four
  // bytes.
  EXPECT_EQ(Word(loaded, 1, code->GetStageLength(1) - 4), 0x00555500u);
  // The addpd takes eight bytes and the opcode of mov one, which puts the operand at 9.
  EXPECT_EQ(Word(loaded, 2, 9), 0x00666600u);
  // The reference of stage 0 is not in this list: entry 0 is the sawtooth of stage 1 and entry 1
  // the triangle of stage 2.
  EXPECT_EQ(loaded.m_tableStages1[1], 2);
  auto* t = static_cast<CVarInt*>(loaded.FindVar("t"));
  EXPECT_EQ(t->GetTableKind(), 3);
  // An int initialised from a table name is resolved again on loading too, by its table kind.
  EXPECT_EQ(t->m_nValue, 0x00666600);
  EXPECT_EQ(t->GetType(), CVar::typeInt);
  EXPECT_EQ(loaded.m_inTypes[0], 39);
  EXPECT_EQ(loaded.m_outNames[0], "out0");
}

TEST_F(CodeObject, TableReferenceOfAnotherNameSurvivesAndWritesNothing) {
  CCode code(nullptr, 0, 8, 0, 0);
  code.m_nStageLen[1] = 8;
  EXPECT_TRUE(code.AddTableRef("other", 4, 1));
  const std::vector<BYTE> saved = Save(code);
  CCode loaded(nullptr, 0, 0, 0, 0);
  Load(loaded, saved, 100);
  ASSERT_EQ(loaded.m_tableKinds1.GetSize(), 1);
  // A name that is no known table is kept as kind 0, and loading leaves its word at zero.
  EXPECT_EQ(loaded.m_tableKinds1[0], 0);
  EXPECT_EQ(Word(loaded, 1, 4), 0u);
}

// One float variable g (relocation: stage 1, offset 3, element 0), then from
// version 36 a float array of two elements with init mode 1 (0.5), a stage-1
// code of 8 bytes with a sine reference at 1 (from version 26) and an init
// stage of 5 bytes with a triangle reference at 1 (from 37 and 92).
std::vector<BYTE> OldRecord(int version) {
  Record r;
  r.Byte(1).Byte(39).Str("in");
  r.Byte(0);
  // The variable count is 16 bits wide.
  r.Word16(version >= 36 ? 2 : 1);
  // Before version 36 a variable has no type byte and is a float.
  if (version >= 36) r.Byte(1);
  // Name, value, data address (-1) and the number of relocations.
  r.Str("g").Float(2.5f).Int(-1).Word16(1);
  // The relocation offset grew from 16 to 32 bits at version 39. Its stage and element follow as
  // single bytes in both layouts.
  if (version >= 39) r.Int(3); else r.Word16(3);
  r.Byte(1).Byte(0);
  if (version >= 36) {
    r.Byte(2).Str("a").Int(2).Int(64).Word16(0);
    // The init mode and its value come after the array's relocations, and only from version 38.
    if (version >= 38) r.Byte(1).Float(0.5f);
  }
  // The init stage is stored ahead of the other three. Its operand starts at offset 1, after the
  // opcode, where the triangle reference points.
  if (version >= 37) r.Stage({0xBB, 0, 0, 0, 0});
  r.Stage({0xB8, 0, 0, 0, 0, 0x0F, 0x28, 0xC1}).Stage({0xD9, 0xE8}).Stage({});
  if (version >= 26) r.Byte(1).Byte(1).Word16(1);
  if (version >= 92) r.Byte(1).Byte(3).Word16(1);
  return r.bytes;
}

TEST_F(CodeObject, OlderLayoutsAtEachVersionGate) {
  // The versions stand on both sides of each gate: 26, 36, 37, 38, 39 and 92.
  for (int version : {25, 26, 35, 36, 37, 38, 39, 91, 92}) {
    SCOPED_TRACE(version);
    CCode code(nullptr, 0, 0, 0, 0);
    Load(code, OldRecord(version), version);
    ASSERT_EQ(code.m_vars.GetSize(), version >= 36 ? 2 : 1);
    const CVar* g = code.m_vars[0];
    EXPECT_EQ(g->m_sName, "g");
    EXPECT_EQ(g->GetType(), CVar::typeFloat);
    EXPECT_EQ(g->GetRelocOffset(0), 3u);
    EXPECT_EQ(code.GetStageLength(0), version >= 37 ? 5 : 0);
    EXPECT_EQ(code.GetStageLength(1), 8);
    EXPECT_EQ(code.GetStageLength(2), 2);
    // Without a stored reference there is nothing to patch, and the word stays zero as in the
    // record.
    EXPECT_EQ(Word(code, 1, 1), version >= 26 ? 0x00111100u : 0u);
    if (version >= 37) {
      // From 37 to 91 the init stage exists but has no list of table references, so its word stays
      // zero.
      EXPECT_EQ(Word(code, 0, 1), version >= 92 ? 0x00333300u : 0u);
    }
    if (version >= 36) {
      auto* a = static_cast<CVarFloatArray*>(code.m_vars[1]);
      EXPECT_EQ(a->m_nCount, 2);
      EXPECT_EQ(a->m_nAddress, 64);
      // Versions 36 and 37 store no init mode, and such an array starts as zeros.
      EXPECT_EQ(a->m_nInitMode, version >= 38 ? CVarFloatArray::initValue : CVarFloatArray::initZero);
    }
  }
}

TEST_F(CodeObject, RelocationOffsetBeyond16BitsNeedsVersion39) {
  CCode code(nullptr, 0, 70010, 0, 0);
  code.m_nStageLen[1] = 70010;
  auto* var = new CVarFloat("far", 0.0f);
  var->AddReloc(70000, 0, 1);
  code.AddVar(var);
  CCode loaded(nullptr, 0, 0, 0, 0);
  // Cut to 16 bits, 70000 would come back as 4464. The record is in the newest layout but loads as
  // version 39, since the only later addition, the init stage's table references, stands at its
  // very end.
  Load(loaded, Save(code), 39);
  EXPECT_EQ(loaded.m_vars[0]->GetRelocOffset(0), 70000u);
}

// A record whose numbers cannot be right is refused, and the code object
// keeps what it held.
TEST_F(CodeObject, BadRecordsAreRefused) {
  const std::vector<BYTE> good = Save(*Build("float g=1; movaps xmm0,g;"));
  // Offsets inside the good record: input count 0, output count 1, variable
  // count 2-3, then the variable: type 4, name 5-6, value 7-10, data offset
  // 11-14, relocation count 15-16, relocation offset 17-20, stage 21,
  // element 22; then the stage lengths at 23, 27 (7 bytes of code), ...
  struct Case {
    const char* what;
    std::function<void(std::vector<BYTE>&)> spoil;
  };
  // Most of these set the top byte of a little-endian number, which makes it negative or huge. The
  // relocation case moves offset 3 to 4, so its word would end at 8 in a stage of 7 bytes.
  const Case cases[] = {
      {"negative variable count", [](auto& b) { b[3] = 0xFF; }},
      {"unknown type code", [](auto& b) { b[4] = 7; }},
      {"relocation beyond its stage", [](auto& b) { b[17] = 4; }},
      {"negative stage length", [](auto& b) { b[26] = 0x80; }},
      {"stage longer than the record", [](auto& b) { b[30] = 0x7F; }},
  };
  // These pin the offsets listed above. If the layout moves, the test stops here instead of
  // spoiling other fields than it names.
  ASSERT_EQ(good[4], 1);
  ASSERT_EQ(good[17], 3);
  ASSERT_EQ(good[27], 7);
  for (const Case& c : cases) {
    std::vector<BYTE> bad = good;
    c.spoil(bad);
    CCode code(nullptr, 0, 0, 0, 0);
    // Gives the object two bytes of code, so the checks after the failed load can tell untouched
    // from emptied.
    code.AddSCode1("9CC3");
    EXPECT_THROW(Load(code, bad, 100), CArchiveException) << c.what;
    EXPECT_EQ(code.m_vars.GetSize(), 0) << c.what;
    EXPECT_EQ(code.GetStageLength(1), 2) << c.what;
  }
  Record table;  // a table reference past the end of its stage
  table.Byte(0).Byte(0).Word16(0).Stage({}).Stage({0xB8, 0, 0, 0, 0}).Stage({}).Stage({});
  // A word at offset 2 would end at 6, one byte past the five bytes of stage 1.
  table.Byte(1).Byte(1).Word16(2).Byte(0);
  CCode code(nullptr, 0, 0, 0, 0);
  EXPECT_THROW(Load(code, table.bytes, 100), CArchiveException);
  Record array;  // an array of no elements
  array.Byte(0).Byte(0).Word16(1).Byte(2).Str("a").Int(0).Int(0).Word16(0).Byte(0);
  EXPECT_THROW(Load(code, array.bytes, 100), CArchiveException);
}

// ---- shared code ----

TEST_F(CodeObject, InstantiateCopiesEverythingTheCodeNeeds) {
  auto code = Build(
      "streamin a; float buf[2]=0.5; movaps xmm0,a; stage 2; fld1; fld buf[1]; mov eax,sine; stage 3; fsin;");
  ASSERT_TRUE(code);
  // Patches the source first: the copy must take over both the address and the patched bytes.
  code->SetVarAddress("buf", 32);
  std::unique_ptr<CCode> copy(code->Instantiate(nullptr));
  for (int s = 0; s < 4; ++s) {
    ASSERT_EQ(copy->GetStageLength(s), code->GetStageLength(s));
    if (code->GetStageLength(s) > 0) {
      EXPECT_EQ(0, std::memcmp(copy->GetStage(s), code->GetStage(s), code->GetStageLength(s)));
    }
  }
  EXPECT_EQ(copy->m_inNames[0], "a");
  auto* buf = static_cast<CVarFloatArray*>(copy->FindVar("buf"));
  ASSERT_TRUE(buf);
  EXPECT_NE(buf, code->FindVar("buf"));
  EXPECT_EQ(buf->m_nAddress, 32);
  EXPECT_EQ(buf->m_nInitMode, CVarFloatArray::initValue);
  EXPECT_EQ(buf->m_fValue, 0.5f);
  EXPECT_EQ(buf->GetRelocCount(), 1);
  ASSERT_EQ(copy->m_tableKinds1.GetSize(), 1);
  EXPECT_EQ(copy->m_tableStages1[0], 2);
  copy->SetVarAddress("buf", 64);
  // The two bytes of fld1 and two more of the fld before its operand give offset 4. The operand is
  // element 1, so the copy holds 64 + 4 = 68 and the source keeps 32 + 4 = 36.
  EXPECT_EQ(Word(*copy, 2, 4), 68u);
  EXPECT_EQ(Word(*code, 2, 4), 36u) << "the source is not patched";
}

// ---- text forms ----

TEST(CodeText, DumpOfAnEmptyCodeObject) {
  CCode code(nullptr, 0, 0, 0, 0);
  code.m_inNames.Add("in");
  code.m_inTypes.Add(39);
  EXPECT_EQ(code.DumpText(),
            "----- inputs -----\r\ntype=39 name=in\r\n----- outputs -----\r\n----- vars -----\r\n"
            "----- stageInit -----\r\nsize=0\r\n----- stage1 -----\r\nsize=0\r\n----- stage2 -----\r\nsize2=0"
            "\r\n----- stage3 -----\r\nsize3=0");
}

TEST(CodeText, DumpOfStageBytesTenALine) {
  CCode code;
  code.AddSCode1("000102030405060708090A0B");
  const CString dump = code.DumpText();
  // The label of a line is the decimal index of its first byte, so the line that starts with byte
  // 0A is labelled 010.
  EXPECT_NE(dump.Find("size=12\r\n000--00 01 02 03 04 05 06 07 08 09 \r\n010--0A 0B \r\n----- stage2"), -1)
      << dump.GetString();
}

TEST(CodeText, VariableDumpLines) {
  CVarFloat gain("gain", 1.0f);
  gain.AddReloc(12, 0, 1);
  gain.AddReloc(40, 0, 2);
  // Relocations are listed as stage.offset, without the element.
  EXPECT_EQ(gain.GetString(), "gain=1.000000\r\n  1.12,2.40,\r\n");
  CVarFloatArray buf("buf", 16);
  EXPECT_EQ(buf.GetString(), "buf[16]=Zero\r\n");
  buf.m_nInitMode = CVarFloatArray::initValue;
  buf.m_fValue = 0.5f;
  EXPECT_EQ(buf.GetString(), "buf[16]=0.500000\r\n");
  buf.m_nInitMode = CVarFloatArray::initRandom;
  buf.m_fMin = -1;
  // Only the minimum was set; the maximum of 1 is the array's default.
  EXPECT_EQ(buf.GetString(), "buf[16]=rand(-1.000000,1.000000)\r\n");
  EXPECT_EQ(CVarInt("n", -4).GetString(), "n=-4\r\n");
  EXPECT_EQ(CVarDouble("d", 0.25).GetString(), "d=0.250000\r\n");
}

TEST(CodeText, ExportLines) {
  CVarInt n("n", 7);
  n.AddReloc(3, 2, 1);
  // In this form a relocation is written as stage:offset:element, which is not the argument order
  // of AddReloc.
  EXPECT_EQ(n.GetSVar(), "\t\t\tsVar=\"n,7,1:3:2,\";\r\n");
  CVarFloatArray a("a", 4);
  EXPECT_EQ(a.GetSVar(), "\t\t\tsVar[\"a,4],\";\r\n");

  CCode code;
  code.m_inNames.Add("x");
  code.m_inTypes.Add(5);
  code.AddVar(new CVarFloat("g", 0.5f));
  // The export breaks the digits after 80 characters, so the 82 digits give one full line and a
  // second one holding the last byte.
  std::string stage1(82, '0');  // 41 bytes
  code.AddSCode1(stage1.c_str());
  EXPECT_EQ(code.ExportCpp("T"),
            "//----- T -----\r\n\t\t\tm_pStaticCode=new CCode();\r\n\t\t\tCString sInputs=\"5:x,\";\r\n"
            "\t\t\tCString sOutputs=\"\";\r\n\t\t\tCString sVar;\r\n\t\t\tsVar=\"g,0.500000,\";\r\n"
            "\t\t\tm_pStaticCode->AddSVar(sVar);\r\n"
            "\t\t\tCString sCode1=\"\";\r\n\t\t\tsCode1+=\"" + CString(std::string(80, '0')) +
                "\";\r\n\t\t\tsCode1+=\"00\";\r\n\t\t\tm_pStaticCode->AddSCode1(sCode1);\r\n"
                "\t\t\tCString sCode2=\"\";\r\n\t\t\tm_pStaticCode->AddSCode2(sCode2);\r\n"
                "\t\t\tCString sCode3=\"\";\r\n\t\t\tm_pStaticCode->AddSCode3(sCode3);\r\n");
}

TEST(CodeText, ExportAndCopyPutTextOnTheClipboard) {
  kn::ui::SetClipboardText("before");
  CCode::CopyToClipboard("");
  EXPECT_EQ(kn::ui::GetClipboardText(), "before") << "an empty text changes nothing";
  CCode::CopyToClipboard("x\x80y\r\n");  // Windows-1252 round trip
  EXPECT_EQ(kn::ui::GetClipboardText(), "x\x80y\r\n");

  CCode code;
  const CString exported = code.ExportCpp("T");
  // ExportCpp both returns the text and puts it on the clipboard.
  EXPECT_EQ(kn::ui::GetClipboardText(), exported);
}

TEST(CodeText, ImportOfVariablesAndStages) {
  CCode code;
  code.AddSCode2("9CC3");
  ASSERT_EQ(code.GetStageLength(2), 2);
  EXPECT_EQ(code.GetStage(2)[0], 0x9C);
  EXPECT_EQ(code.GetStage(2)[1], 0xC3);
  code.AddSCode2("9CC");
  // The call replaces the earlier code rather than adding to it, and a single digit left at the
  // end is dropped.
  EXPECT_EQ(code.GetStageLength(2), 1);
  code.AddSCode3("G15Z");
  // Digits are taken in pairs and each pair is read up to its first character that is no hex
  // digit: G1 gives 0 and 5Z gives 5.
  EXPECT_EQ(code.GetStage(3)[0], 0x00);
  EXPECT_EQ(code.GetStage(3)[1], 0x05);

  code.AddSVar("g,2.5,1:3:0,2:7:1,");
  code.AddSVar("h,1,1:3:0,2:7:1");
  auto* g = static_cast<CVarFloat*>(code.m_vars[0]);
  EXPECT_EQ(g->m_fValue, 2.5f);
  EXPECT_EQ(g->m_nAddress, 0);
  ASSERT_EQ(g->GetRelocCount(), 2);
  EXPECT_EQ(g->GetRelocStage(1), 2);
  EXPECT_EQ(g->GetRelocOffset(1), 7u);
  EXPECT_EQ(g->GetRelocElement(1), 1);
  // A relocation counts only once its closing comma is read, so 2:7:1 is lost here.
  EXPECT_EQ(code.m_vars[1]->GetRelocCount(), 1) << "without the last comma";
}

// ---- initial values ----

TEST(CodeVarInit, LanesOfEachType) {
  BYTE block[32] = {};
  const CVarDouble d("d", 1.5);
  EXPECT_EQ(d.GetSize(), 32);
  // Each call fills a single lane, so four calls are needed to fill the variable.
  for (int lane = 0; lane < 4; ++lane) d.InitData(block, lane);
  for (int lane = 0; lane < 4; ++lane) {
    double value;
    std::memcpy(&value, block + 8 * lane, sizeof value);
    EXPECT_EQ(value, 1.5) << "lane " << lane << " holds its own 8 bytes";
  }
  BYTE cells[16] = {};
  CVarInt("n", 9).InitData(cells, 2);
  std::int32_t n;
  // Lane 2 of four-byte cells starts at byte 8; the check on cells[0] shows that lane 0 was left
  // alone.
  std::memcpy(&n, cells + 8, sizeof n);
  EXPECT_EQ(n, 9);
  EXPECT_EQ(cells[0], 0);
  float f;
  CVarFloat("f", 0.75f).InitData(cells, 3);
  std::memcpy(&f, cells + 12, sizeof f);
  EXPECT_EQ(f, 0.75f);
}

TEST(CodeVarInit, ArrayValueFillsOneLaneOfEachSlot) {
  CVarFloatArray a("a", 3);
  a.m_nInitMode = CVarFloatArray::initValue;
  a.m_fValue = 0.5f;
  float block[12] = {};
  a.InitData(reinterpret_cast<BYTE*>(block), 0);
  for (int k = 0; k < 3; ++k) {
    // Each element owns a slot of four floats, one per lane, so lane 0 of element k is at 4 * k.
    EXPECT_EQ(block[4 * k], 0.5f);
    for (int lane = 1; lane < 4; ++lane) EXPECT_EQ(block[4 * k + lane], 0.0f);
  }
}

TEST(CodeVarInit, RandomValuesFromOneSeededGenerator) {
  kn::SeedVarRandom(1);
  EXPECT_EQ(kn::NextVarRandom(), 41);  // (1 * 214013 + 2531011) >> 16
  // The generator goes on from its full state, 2745024, not from the 41 it returned.
  EXPECT_EQ(kn::NextVarRandom(), 18467);
  CVarFloatArray a("a", 8);
  a.m_nInitMode = CVarFloatArray::initRandom;
  a.m_fMin = 2.0f;
  a.m_fMax = 4.0f;
  // Eight elements of four lanes make 32 floats. The zeros lie outside the range 2 to 4, so a
  // float that was never filled fails the checks below.
  float block[32] = {};
  for (int lane = 0; lane < 4; ++lane) a.InitData(reinterpret_cast<BYTE*>(block), lane);
  for (float v : block) {
    EXPECT_GE(v, 2.0f);
    EXPECT_LE(v, 4.0f);
  }
  EXPECT_NE(block[0], block[1]) << "lanes initialised one after the other differ";
}

}  // namespace

namespace {

// Spoiled records either load into a code object that saves and loads
// again unchanged (and takes its variables' addresses), or are refused and
// leave the code object empty; nothing is read or written out of bounds
// (the sanitizers watch).
TEST_F(CodeObject, SpoiledRecordsNeverReachOutsideTheCode) {
  const std::vector<BYTE> good = Save(*Build(
      "float g=1; float a[2]=rand(0,1); int t=sine; stage 0; mov eax,sine; fld a[1]; stage 2; movaps xmm0,g;"
      "mov ebx,triangle;"));
  // The seed is fixed and the standard defines the sequence of mt19937, so a failing round can be
  // repeated by its number.
  std::mt19937 random(11);
  int accepted = 0;
  int refused = 0;
  for (int round = 0; round < 2000; ++round) {
    std::vector<BYTE> bad = good;
    // Overwrites one to three bytes. A new byte may equal the old one, so a round can leave the
    // record as it was.
    for (int flips = 1 + static_cast<int>(random() % 3); flips > 0; --flips) {
      bad[random() % bad.size()] = static_cast<BYTE>(random());
    }
    // A new object for each round, so after a refusal empty means unchanged.
    CCode code(nullptr, 0, 0, 0, 0);
    try {
      Load(code, bad, 100);
    } catch (const CArchiveException&) {
      ++refused;
      EXPECT_EQ(code.m_vars.GetSize(), 0) << round;
      for (int stage = 0; stage < CCode::kStageCount; ++stage) EXPECT_EQ(code.GetStageLength(stage), 0) << round;
      continue;
    }
    ++accepted;
    const std::vector<BYTE> saved = Save(code);
    CCode again(nullptr, 0, 0, 0, 0);
    Load(again, saved, 100);
    // Compared with its own first save, not with the spoiled bytes, since loading may settle
    // fields that saving then writes differently.
    ASSERT_EQ(Save(again), saved) << round;
    // Applies the loaded relocations, which would write outside a stage if a bad offset had been
    // accepted.
    for (CVar* var : code.m_vars) code.SetVarAddress(var->m_sName.view(), 16);
  }
  EXPECT_EQ(accepted + refused, 2000);
  // Both outcomes must occur often, or the rounds would exercise only one of the two paths above.
  EXPECT_GT(accepted, 100);
  EXPECT_GT(refused, 100);
}

}  // namespace
