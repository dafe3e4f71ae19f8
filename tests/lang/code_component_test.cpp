// The code component: connectors from the declarations with spare pools,
// stream kinds, offsets, names, a refused text, and its record at every
// version gate.
#include <cstring>
#include <string>

#include "asm/code.h"
#include "core/link.h"
#include "platform/file.h"
#include "tests/lang/code_fixture.h"
#include "tests/support/stored_data.h"

namespace {

using kn::test::CodeFixture;
using kn::test::RampText;

constexpr const char* kTwoInOneOut = "streamin a;\nstreamin b;\nstreamout sum;\nmovaps xmm0,a;\naddps xmm0,b;\nmovaps sum,xmm0;\n";

CString Outputs(int count) {
  CString text;
  for (int i = 0; i < count; ++i) text += FormatString("streamout o%d;\n", i);
  return text;
}

using CodeComponent = CodeFixture;

TEST_F(CodeComponent, DeclarationsGiveTheConnectors) {
  CInstCodeEdit* code = Make(22, kTwoInOneOut);
  ASSERT_NE(code, nullptr);
  EXPECT_EQ(code->GetName(), "Assembler");
  ASSERT_EQ(code->GetInputCount(), 2);
  ASSERT_EQ(code->GetOutputCount(), 2);
  EXPECT_EQ(code->OutputAt(0)->GetType(), kKindCode);
  EXPECT_EQ(code->OutputAt(1)->GetName(), "sum");
  EXPECT_EQ(code->InputAt(1)->GetName(), "b");
  EXPECT_EQ(code->InputAt(0)->GetType(), kKindStream);
  EXPECT_EQ(code->InputAt(1)->m_yOffset, 5);
  EXPECT_EQ(code->OutputAt(1)->m_yOffset, 3);
  EXPECT_EQ(code->OutputAt(1)->m_xOffset, 22);
  EXPECT_TRUE(code->IsInputName("a"));
  EXPECT_FALSE(code->IsInputName("sum"));
  EXPECT_TRUE(code->IsOutputName("sum"));
  EXPECT_TRUE(code->IsOutStream(1));
  EXPECT_FALSE(code->IsOutStream(0));

  // The section sums its inputs.
  m_runner.Link(Source(RampText(1.0f, 0.0f)), 0, code, 0);
  m_runner.Link(Source(RampText(0.25f, 0.0f)), 0, code, 1);
  const std::vector<float>& out = Render(code, 4);
  EXPECT_EQ(out.back(), 1.25f);
  // An unlinked input reads offset 0; the outputs' offsets are their slots.
  EXPECT_EQ(code->R2L_GetOffset(0), 0);
  EXPECT_GT(code->R2L_GetOffset(1), 0);
  EXPECT_EQ(code->GetCode()->FindVar("sum")->m_nAddress, code->R2L_GetOffset(1));
}

TEST_F(CodeComponent, FewerDeclaredOutputsGoToTheSparePoolUnlessLinked) {
  CInstCodeEdit* code = Make(22, Outputs(3));
  ASSERT_EQ(code->GetOutputCount(), 4);
  CInstOutput* o2 = code->OutputAt(2);
  code->SetText(Outputs(1));
  EXPECT_EQ(code->GetOutputCount(), 2);
  EXPECT_EQ(code->m_spareOutputs.GetSize(), 2);
  // A spare comes back first, with its place.
  code->SetText(Outputs(2));
  EXPECT_EQ(code->OutputAt(2), o2);
  EXPECT_EQ(code->OutputAt(2)->GetName(), "o1");

  // A linked last output stops the removal: it turns Template, the one
  // before it stays.
  code->SetText(Outputs(3));
  CInstCodeEdit* sink = Make(22, "streamin a;\n");
  m_runner.Link(code, 3, sink, 0);
  code->SetText(Outputs(1));
  ASSERT_EQ(code->GetOutputCount(), 4);
  EXPECT_EQ(code->OutputAt(3)->GetType(), kKindTemplate);
  EXPECT_EQ(code->OutputAt(3)->GetLinkCount(), 1);
  EXPECT_EQ(code->OutputAt(1)->GetName(), "o0");
  // Declared again, the linked output keeps its link.
  code->SetText(Outputs(3));
  EXPECT_EQ(code->OutputAt(3)->GetType(), kKindStream);
  EXPECT_EQ(code->OutputAt(3)->GetLinkCount(), 1);
}

TEST_F(CodeComponent, FewerDeclaredInputsKeepLinkedOnesAsTemplate) {
  CInstCodeEdit* code = Make(22, "streamin a;\nstreamin b;\nstreamin c;\n");
  m_runner.Link(Source(RampText(1.0f, 0.0f)), 0, code, 1);
  code->SetText("streamin a;\n");
  ASSERT_EQ(code->GetInputCount(), 2);  // c went to the pool; b is linked
  EXPECT_EQ(code->InputAt(1)->GetType(), kKindTemplate);
  EXPECT_EQ(code->InputAt(1)->GetLinkCount(), 1);
  EXPECT_EQ(code->m_spareInputs.GetSize(), 1);
  code->SetText("streamin a;\nstreamin b2;\n");
  EXPECT_EQ(code->InputAt(1)->GetName(), "b2");
  EXPECT_EQ(code->InputAt(1)->GetType(), kKindStream);
  EXPECT_EQ(code->InputAt(1)->GetLinkCount(), 1);
}

TEST_F(CodeComponent, StreamKindsResolve) {
  CInstCodeEdit* code = Make(22, "streamin a;\nstreamboolin g;\npolyin p;\nstreamout o;\nstreamboolout ob;\n");
  code->ResolveStreamType(kKindPoly, -1);
  EXPECT_EQ(code->InputAt(0)->GetType(), kKindPoly);
  EXPECT_EQ(code->InputAt(1)->GetType(), kKindPolyBoolean);
  EXPECT_EQ(code->InputAt(2)->GetType(), kKindPoly);
  EXPECT_EQ(code->OutputAt(1)->GetType(), kKindPoly);
  EXPECT_EQ(code->OutputAt(2)->GetType(), kKindPolyBoolean);
  code->ResolveStreamType(kKindMonoBoolean, -1);
  EXPECT_EQ(code->InputAt(0)->GetType(), kKindMono);
  EXPECT_EQ(code->InputAt(1)->GetType(), kKindMonoBoolean);
  code->ResolveStreamType(kKindStreamBoolean, -1);
  EXPECT_EQ(code->InputAt(0)->GetType(), kKindStream);
  EXPECT_EQ(code->InputAt(1)->GetType(), kKindStreamBoolean);
  EXPECT_EQ(code->m_nStreamType, kKindStreamBoolean);
}

TEST_F(CodeComponent, NamesAndHelpByMode) {
  EXPECT_EQ(Make(154)->GetName(), "Code");
  EXPECT_EQ(Make(69)->GetName(), "CodeGEdit");
  EXPECT_NE(Make(154)->GetHelpText().Find("high-level programming language"), -1);
  EXPECT_EQ(Make(154)->OutputAt(0)->GetType(), kKindString);
}

// A text that does not translate (or runs out of registers) installs
// nothing: the code compiled before keeps running.
TEST_F(CodeComponent, RefusedTextKeepsTheRunningCode) {
  CInstCodeEdit* code = Make(154, "streamout y; y = 2;");
  CCode* before = code->GetCode();
  ASSERT_NE(before, nullptr);
  const CString assembly = code->m_sCode;
  const std::vector<float>& out = Render(code, 2);
  EXPECT_EQ(out.back(), 2.0f);

  code->SetText("float a, b, c, d, e, f, g, h, i, j; streamout y;\n"
                "y = a+(b+(c+(d+(e+(f+(g+(h+(i+j))))))));");
  EXPECT_EQ(code->GetCode(), before);
  EXPECT_EQ(code->m_sCode, assembly);
  EXPECT_NE(code->GetCompileError().Find("eight registers"), -1);
  code->SetText("streamout y; float w[0]; y = 3;");
  EXPECT_EQ(code->GetCode(), before);
  EXPECT_NE(code->GetCompileError().Find("element"), -1);
  ASSERT_TRUE(m_runner.Compile());
  m_runner.Run(2, 2);
  EXPECT_EQ(m_runner.Channel(0).back(), 2.0f);
  // The assembler's refusal keeps it too.
  CInstCodeEdit* assembler = Make(22, "streamout y;\nmovaps xmm0,y;\nmovaps y,xmm0;\n");
  CCode* kept = assembler->GetCode();
  assembler->SetText("streamout y;\nnot an instruction;\n");
  EXPECT_EQ(assembler->GetCode(), kept);
  EXPECT_FALSE(assembler->GetCompileError().IsEmpty());
}

constexpr short kNewest = 100;

// Crafted texts given through SetText, as the editor and the loader do:
// each is refused with the component's own message, the code that ran
// before stays and runs on.
TEST_F(CodeComponent, CraftedTextsAreRefusedWithTheirMessage) {
  CInstCodeEdit* code = Make(154, "streamout y; y = 2;");
  CCode* before = code->GetCode();
  EXPECT_EQ(Render(code, 2).back(), 2.0f);
  const auto nested = [](int depth, const char* open, const char* close) {
    CString text = "streamout y; float a;\ny = ";
    for (int i = 0; i < depth; ++i) text += open;
    text += "a";
    for (int i = 0; i < depth; ++i) text += close;
    return text + ";";
  };
  const struct {
    CString text;
    const char* message;
  } cases[] = {
      // Stores clamped to a bound that the text itself sets would land up to
      // 1.6 MB past a 64-byte array.
      {"float wmax = 100000; float w[4]; streamin i; streamout y;\nw[i] = 1; y = w[0];", "line 1: a name may not be"},
      {"float w[4], wmax; streamin i; streamout y;\nwmax = 100000; w[i] = 1; y = 1;", "line 1: a name may not be"},
      {"float amax[2]; float a[4]; streamin i; streamout y;\na[i] = 1; y = 1;", "line 1: a name may not be"},
      {nested(5000, "(", ")"), "line 2: expressions may nest at most 200 deep"},
      {nested(20000, "sin1(", ")"), "line 2: expressions may nest at most 200 deep"},
      {"streamout y;\ny = " + CString(std::string(100000, '(').c_str()), "line 2: expressions may nest"},
      {"streamout y;\ny = 1e39;", "line 2: the number lies beyond the float range: y = 1e39;"},
  };
  for (const auto& c : cases) {
    code->SetText(c.text);
    EXPECT_EQ(code->GetCode(), before);
    EXPECT_NE(code->GetCompileError().Find(c.message), -1) << code->GetCompileError().GetString();
    // A design that stores the text: loading it gives the same message, and
    // the stored code object never runs.
    CInstCodeEdit* loaded = Make(154);
    kn::test::LoadSavedData(loaded, kn::test::SavedData(code), kNewest);
    loaded->InitAfterLoad();
    EXPECT_EQ(loaded->GetCode(), nullptr);
    EXPECT_EQ(loaded->GetCompileError(), code->GetCompileError());
  }
  ASSERT_TRUE(m_runner.Compile());
  m_runner.Run(2, 2);
  EXPECT_EQ(m_runner.Channel(0).back(), 2.0f);
}

// A 1 MB name, declared and used, is coloured in both editors at every
// SetText without reaching the stack's end, and compiles.
TEST_F(CodeComponent, MegabyteNameInACodeAndAnEventsText) {
  const std::string name(1 << 20, 'n');
  CInstCodeEdit* code = Make(154);
  code->SetText(("streamout y; float " + name + " = 3;\ny = " + name + ";").c_str());
  EXPECT_TRUE(code->GetCompileError().IsEmpty()) << code->GetCompileError().Left(200).GetString();
  EXPECT_EQ(Render(code, 2).back(), 3.0f);
  CInstCodeEdit* events = Make(155);
  events->SetText(("floatin " + name + "; floatout o;\n" + name + ".trigger() { o = 1; }").c_str());
  ASSERT_EQ(events->GetInputCount(), 1);
  events->L2R_TriggerId(events->NewEventId(), 0);
  EXPECT_EQ(events->R2L_GetFloat(0, 1), 1.0f);
}

TEST_F(CodeComponent, CodeLargerThanASectionIsRefused) {
  CInstCodeEdit* code = Make(22, "streamout y;\n");
  CCode* before = code->GetCode();
  CString big = "streamout y;\n";
  for (int i = 0; i < 12000; ++i) big += "movaps xmm0,y;\n";  // 7 bytes each
  code->SetText(big);
  EXPECT_EQ(code->GetCode(), before);
  EXPECT_NE(code->GetCompileError().Find("larger than a section"), -1);
}

// ---------------------------------------------------------------------------
// The record

struct Stored {
  std::vector<BYTE> bytes;
  void Byte(BYTE b) { bytes.push_back(b); }
  void Float(float f) {
    BYTE b[4];
    std::memcpy(b, &f, 4);
    bytes.insert(bytes.end(), b, b + 4);
  }
  void Text(const char* s) {
    const std::size_t n = std::strlen(s);
    Byte(static_cast<BYTE>(n));  // the counted form, for texts below 255 bytes
    bytes.insert(bytes.end(), s, s + n);
  }
  void Long(int v) {
    BYTE b[4];
    std::memcpy(b, &v, 4);
    bytes.insert(bytes.end(), b, b + 4);
  }
  // A code object record in the layout of `version`: input x and output
  // y (or `outputs` outputs), no variables, and stages of two bytes that
  // are no code of this program.
  void Code(short version, int outputs = 1) {
    Byte(1), Byte(39), Text("x");
    Byte(static_cast<BYTE>(outputs));
    for (int i = 0; i < outputs; ++i) Byte(39), Text(i == 0 ? "y" : FormatString("y%d", i).GetString());
    Byte(0), Byte(0);
    for (int stage = version >= 37 ? 0 : 1; stage < 4; ++stage) {
      Long(2);
      Byte(0x0F), Byte(0x0B);
    }
    if (version >= 26) Byte(0);
    if (version >= 92) Byte(0);
  }
};

constexpr const char* kProgram = "streamin x; streamout y; y = x * 2;";

TEST_F(CodeComponent, RecordsAtEveryVersionGate) {
  CInstCodeEdit* donor = Make(154, kProgram);
  struct Gate {
    short version;
    bool code, size, assembly, sse2, alternate;
  };
  for (const Gate& gate : {Gate{6, false, false, false, false, false}, Gate{7, false, true, false, false, false},
                           Gate{25, true, true, false, false, false}, Gate{71, true, true, true, false, false},
                           Gate{73, true, true, true, true, false}, Gate{86, true, true, true, true, true},
                           Gate{kNewest, true, true, true, true, true}}) {
    SCOPED_TRACE(gate.version);
    Stored s;
    if (gate.code) {
      s.Byte(1);
      s.Code(gate.version);
    }
    s.Text(kProgram);
    if (gate.size) {
      s.Float(30.0f);
      s.Float(12.0f);
      s.Byte(1);
      s.Byte(1);
    }
    if (gate.assembly) s.Text("streamout stale;\n");
    if (gate.sse2) s.Byte(1);
    if (gate.alternate) {
      s.Byte(1);
      s.Code(gate.version);
    }
    s.Byte(0xEE);  // what follows the record
    CInstCodeEdit* code = Make(154);
    CMemFile file(s.bytes.data(), static_cast<UINT>(s.bytes.size()));
    {
      CArchive ar(&file, CArchive::load);
      code->LoadData(ar, gate.version);
      BYTE next = 0;
      ar >> next;
      EXPECT_EQ(next, 0xEE);
    }
    EXPECT_EQ(code->m_sText, kProgram);
    if (gate.size) {
      EXPECT_EQ(code->m_fWidth, 30.0f);
      EXPECT_EQ(code->m_fHeight, 12.0f);
    }
    // A stored code object gives the connectors while loading...
    EXPECT_EQ(code->m_bPrecompiled, gate.code && gate.version != 25 ? 1 : 0);
    code->InitAfterLoad();
    // ...but the text compiles here: stored machine code never runs.
    EXPECT_EQ(code->m_bPrecompiled, 0);
    ASSERT_NE(code->GetCode(), nullptr);
    EXPECT_EQ(code->GetCode()->GetStageLength(CCode::stage1), donor->GetCode()->GetStageLength(CCode::stage1));
    EXPECT_EQ(code->m_sCode, donor->m_sCode);
    ASSERT_EQ(code->GetInputCount(), 1);
    ASSERT_EQ(code->GetOutputCount(), 2);
    EXPECT_EQ(code->OutputAt(1)->GetName(), "y");
  }
}

TEST_F(CodeComponent, SavedRecordLoadsToTheSameBytes) {
  CInstCodeEdit* code = Make(154, kProgram);
  code->Resize(34.0f, 14.0f);
  const std::vector<BYTE> saved = kn::test::SavedData(code);
  CInstCodeEdit* copy = Make(154);
  kn::test::LoadSavedData(copy, saved, kNewest);
  copy->InitAfterLoad();
  EXPECT_EQ(copy->m_sText, code->m_sText);
  EXPECT_EQ(copy->m_fWidth, 30.0f);
  EXPECT_EQ(kn::test::SavedData(copy), saved);
}

TEST_F(CodeComponent, ExportsTheOtherProcessorsCodeWhenAsked) {
  CInstCodeEdit* code = Make(154, "streamin x; streamout y; float w[4]; y = w[x];");
  m_runner.Synth().m_bSaveCompiledCode = 1;
  const std::vector<BYTE> withAlternate = kn::test::SavedData(code);
  m_runner.Synth().m_bSaveCompiledCode = 0;
  const std::vector<BYTE> plain = kn::test::SavedData(code);
  EXPECT_GT(withAlternate.size(), plain.size() + 100);
  EXPECT_EQ(plain.back(), 0);
  CInstCodeEdit* copy = Make(154);
  kn::test::LoadSavedData(copy, withAlternate, kNewest);
  copy->InitAfterLoad();
  EXPECT_EQ(copy->m_sCode, code->m_sCode);
}

// A stored record that declares more outputs than the ceiling (a code
// object of 255, a connector count of 255) builds none of them: the text
// compiled on loading decides the connectors, and the message says why.
TEST_F(CodeComponent, StoredRecordDeclaringTooManyConnectorsBuildsNone) {
  constexpr const char* kText = "floatin x;\nfloatout y;\n";
  Stored s;
  s.Byte(1);
  s.Code(kNewest, 255);
  s.Text(kText);
  s.Float(30.0f);
  s.Float(12.0f);
  s.Byte(1);
  s.Byte(255);
  s.Text("");
  s.Byte(1);
  s.Byte(0);
  s.Byte(0xEE);
  CInstCodeEdit* code = Make(155);
  CMemFile file(s.bytes.data(), static_cast<UINT>(s.bytes.size()));
  {
    CArchive ar(&file, CArchive::load);
    code->LoadData(ar, kNewest);
    BYTE next = 0;
    ar >> next;
    EXPECT_EQ(next, 0xEE);
  }
  EXPECT_NE(code->GetCompileError().Find("at most 255 inputs and 254 outputs"), -1)
      << code->GetCompileError().GetString();
  EXPECT_EQ(code->m_bPrecompiled, 0);
  EXPECT_EQ(code->GetOutputCount(), 2);
  code->InitAfterLoad();
  ASSERT_EQ(code->GetInputCount(), 1);
  ASSERT_EQ(code->GetOutputCount(), 2);
  EXPECT_EQ(code->OutputAt(1)->GetName(), "y");
}

TEST_F(CodeComponent, DamagedSizesStayInsideTheConnectorRange) {
  Stored s;
  s.Text("streamout y;");
  s.Float(std::numeric_limits<float>::quiet_NaN());
  s.Float(1e30f);
  s.Byte(0);
  s.Byte(0);
  CInstCodeEdit* code = Make(22);
  CMemFile file(s.bytes.data(), static_cast<UINT>(s.bytes.size()));
  CArchive ar(&file, CArchive::load);
  code->LoadData(ar, 7);
  EXPECT_EQ(code->m_fWidth, 20.0f);
  EXPECT_LE(code->m_fHeight, 250.0f);
  EXPECT_EQ(code->OutputAt(1)->m_xOffset, 22);
}

}  // namespace

namespace {

// A module holding an Assembler source, a CodeGEdit stage and a Code
// doubling, ending in a "Mono" module output, saved and loaded through the
// module stream and run.
TEST_F(CodeComponent, EachModeRoundTripsThroughTheModuleStream) {
  constexpr short kModule = 1, kMonoOutput = 76;
  CInstCustom* root = m_runner.Root();
  auto* module = static_cast<CInstCustom*>(root->CreateInst(&m_runner.Synth(), root, kModule, 2, 2));
  ASSERT_NE(module, nullptr);
  m_runner.Adopt(module);
  auto add = [&](short type, int x) {
    auto* c = static_cast<CInstCodeEdit*>(module->CreateInst(&m_runner.Synth(), module, type, x, 4));
    module->m_pContents->AddChild(c);
    return c;
  };
  CInstCodeEdit* source = add(22, 2);
  source->SetText("streamout o;\nfloat v=0.75;\nmovaps xmm0,v;\nmovaps o,xmm0;\n");
  CInstCodeEdit* stage = add(69, 30);
  stage->SetText("kept as it is");
  stage->m_sCode = "streamin i;\nstreamout o;\nfloat h=0.5;\nmovaps xmm0,i;\nsubps xmm0,h;\nmovaps o,xmm0;\n";
  ASSERT_TRUE(stage->CompileCode(true));
  stage->SyncConnectors(false);
  CInstCodeEdit* doubling = add(154, 60);
  doubling->SetText("streamin x; streamout y; y = x * 2;");
  CInst* out = module->CreateInst(&m_runner.Synth(), module, kMonoOutput, 90, 4);
  module->m_pContents->AddChild(out);
  module->CreateLink(source, stage, 1, 0);
  module->CreateLink(stage, doubling, 1, 0);
  module->CreateLink(doubling, out, 1, 0);

  CMemFile file(4096);
  {
    CArchive ar(&file, CArchive::store);
    module->SaveBin(ar);
  }
  file.SeekToBegin();
  auto* copy = static_cast<CInstCustom*>(root->CreateInst(&m_runner.Synth(), root, kModule, 2, 30));
  m_runner.Adopt(copy);
  {
    CArchive ar(&file, CArchive::load);
    WORD type = 0;
    ar >> type;  // the record starts with the type, which the reader of a child reads
    EXPECT_EQ(type, kModule);
    copy->LoadBin(ar, kNewest);
  }
  copy->InitAfterLoad();
  ASSERT_EQ(copy->m_pContents->GetChildCount(), 4);
  std::vector<CInstCodeEdit*> codes;
  for (int i = 0; i < 4; ++i) {
    if (auto* c = dynamic_cast<CInstCodeEdit*>(copy->m_pContents->GetChild(i))) codes.push_back(c);
  }
  ASSERT_EQ(codes.size(), 3u);
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(codes[i]->m_nMode, i);  // Assembler, CodeGEdit, Code
    ASSERT_NE(codes[i]->GetCode(), nullptr);
    EXPECT_EQ(codes[i]->OutputAt(1)->GetLinkCount(), 1);
  }
  EXPECT_EQ(codes[1]->m_sText, "kept as it is");
  EXPECT_EQ(codes[1]->m_sCode, stage->m_sCode);
  const std::vector<float>& samples = Render(copy, 4, 0);
  EXPECT_EQ(samples.back(), (0.75f - 0.5f) * 2.0f);
}

}  // namespace
