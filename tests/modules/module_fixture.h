// Fixture of the module tests: an engine with a root module, the module type
// and small component types registered with the factory, and a writer of
// hand-built stream bytes.
#pragma once

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "modules/module_stream.h"
#include "platform/msgbox.h"
#include "tests/core/core_fixture.h"

// A component that counts what modules call on it.
class CountingInst : public TestInst {
 public:
  using TestInst::TestInst;
  static CInst* Create(CSynth* synth, CInstCustom* parent, CSymbol* symbol, BYTE x, BYTE y) {
    return new CountingInst(synth, parent, symbol, x, y);
  }
  void Deactivate() override {
    ++m_nDeactivations;
    CInst::Deactivate();
  }
  void LoadData(CArchive& ar, short version) override {
    TestInst::LoadData(ar, version);
    if (m_nValue == kFailValue) throw CArchiveException(CArchiveException::genericException);
  }
  int CountOpenEdits() override { return m_nEdits; }
  void SetEditMode(int base) override { m_nEditBase = base; }

  static constexpr int kFailValue = -99;
  int m_nDeactivations = 0;
  int m_nEdits = 0;
  int m_nEditBase = -1;
};

// A module input or output component: gives its module a connector as the
// factory does for the module input and output types.
class EdgeInst : public CInst {
 public:
  using CInst::CInst;
  static CInst* CreateIn(CSynth* synth, CInstCustom* parent, CSymbol* symbol, BYTE x, BYTE y) {
    auto* c = new EdgeInst(synth, parent, symbol, x, y);
    if (parent) parent->AddModuleInputComponent(c, kKindFloat);
    return c;
  }
  static CInst* CreateOut(CSynth* synth, CInstCustom* parent, CSymbol* symbol, BYTE x, BYTE y) {
    auto* c = new EdgeInst(synth, parent, symbol, x, y);
    if (parent) parent->AddModuleOutputComponent(c, kKindFloat);
    return c;
  }
  void SetInIndex(int index) override { m_nIndex = index; }
  void SetOutIndex(int index) override { m_nIndex = index; }
  int m_nIndex = -1;
};

// Little-endian bytes of a hand-built stream.
class Bytes {
 public:
  Bytes& u8(int v) { m_b.push_back(static_cast<BYTE>(v)); return *this; }
  Bytes& u16(int v) { return u8(v & 0xFF).u8((v >> 8) & 0xFF); }
  Bytes& i32(int v) { return u16(v & 0xFFFF).u16((v >> 16) & 0xFFFF); }
  Bytes& f32(float f) {
    std::uint32_t u;
    std::memcpy(&u, &f, 4);
    return i32(static_cast<int>(u));
  }
  Bytes& str(const std::string& s) {
    u8(static_cast<int>(s.size()));
    for (char c : s) u8(static_cast<unsigned char>(c));
    return *this;
  }
  Bytes& append(const std::vector<BYTE>& more) {
    m_b.insert(m_b.end(), more.begin(), more.end());
    return *this;
  }
  const std::vector<BYTE>& data() const { return m_b; }

 private:
  std::vector<BYTE> m_b;
};

class ModuleFixture : public CoreFixture {
 protected:
  static constexpr short kPlain = 601;   // TestInst: Float in, Float out, int data
  static constexpr short kEdgeIn = 602;  // module input component
  static constexpr short kEdgeOut = 603;  // module output component
  static constexpr int kSentinel = 0x5EB7A11;

  void SetUp() override {
    MakeSymbol(1, {}, {});
    RegisterClass(1, [](CSynth* s, CInstCustom* p, CSymbol* sym, BYTE x, BYTE y) -> CInst* {
      return new CInstCustom(s, p, sym, x, y);
    });
    MakeSymbol(kPlain, {kKindFloat}, {kKindFloat});
    RegisterClass(kPlain, &CountingInst::Create);
    MakeSymbol(kEdgeIn, {}, {kKindFloat});
    RegisterClass(kEdgeIn, &EdgeInst::CreateIn);
    MakeSymbol(kEdgeOut, {kKindFloat}, {});
    RegisterClass(kEdgeOut, &EdgeInst::CreateOut);
    m_root = std::make_unique<CInstCustom>(&m_synth, nullptr, GetSymbolByType(1), 0, 0);
    m_root->m_sLabel = "Root";
  }
  void TearDown() override {
    m_root.reset();
    g_nHostMode = 0;
    CoreFixture::TearDown();
  }

  CountingInst* Add(CInstCustom* module, int x, int y, const char* label = "", int value = 0) {
    CInst* inst = module->CreateInst(module->GetSynth(), module, kPlain, x, y);
    module->m_pContents->AddChild(inst);
    inst->m_sLabel = label;
    auto* c = static_cast<CountingInst*>(inst);
    c->m_nValue = value;
    return c;
  }
  CInstCustom* AddModule(CInstCustom* parent, int x, int y, const char* label) {
    CInst* inst = parent->CreateInst(parent->GetSynth(), parent, 1, x, y);
    parent->m_pContents->AddChild(inst);
    inst->m_sLabel = label;
    return static_cast<CInstCustom*>(inst);
  }

  // The module record of the module (its type included).
  static std::vector<BYTE> Save(CInst* module) {
    CMemFile file(1024);
    CArchive ar(&file, CArchive::store);
    module->SaveBin(ar);
    ar.Close();
    return std::vector<BYTE>(file.Data(), file.Data() + file.GetLength());
  }

  // Reads a module record (type first) of the given version into a new
  // module of the root, then checks the sentinel that the bytes end with
  // when they have one.
  CInstCustom* Load(const std::vector<BYTE>& bytes, short version, bool sentinel = true) {
    std::vector<BYTE> copy = bytes;
    CMemFile file(copy.data(), static_cast<UINT>(copy.size()));
    CArchive ar(&file, CArchive::load);
    WORD type = 0;
    ar >> type;
    EXPECT_EQ(type, 1);
    auto* module = new CInstCustom(&m_synth, m_root.get(), GetSymbolByType(1), 0, 0);
    try {
      module->LoadBin(ar, version);
    } catch (...) {
      delete module;
      throw;
    }
    m_root->m_pContents->AddChild(module);
    if (sentinel) {
      LONG end = 0;
      ar >> end;
      EXPECT_EQ(end, kSentinel) << "record not read to its end at version " << version;
    }
    EXPECT_EQ(ar.GetRemaining(), 0u);
    return module;
  }

  static CountingInst* Child(CInstCustom* m, int i) {
    return dynamic_cast<CountingInst*>(m->m_pContents->GetChild(i));
  }

  CSynth m_synth;
  std::unique_ptr<CInstCustom> m_root;
  kn::ScriptedMessageBoxes m_boxes;
};
