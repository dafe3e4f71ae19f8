// The variables of a code object: every named value that its machine code
// reads or writes in a stream section's data block. Each knows its name, its
// type, its initial value, its size in the data block, the data offset it was
// last given and every place in the code object's stage buffers that refers to
// it (its relocations).
//
// Type codes and sizes in the data block: 1 float (16 bytes), 2 float array
// (16 per element), 3 int (16), 4 double (32). A 16-byte slot holds one value
// per voice lane (four lanes); a double slot holds four 8-byte lanes.
#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

#include "platform/archive.h"
#include "platform/collections.h"
#include "platform/cstring.h"
#include "platform/types.h"

// An int variable's value may be the address of one of the engine's wave
// tables (an "int t=sine;" declaration). The stored record then carries this
// type code in place of 3 and the table's kind (1 sine, 2 sawtooth,
// 3 triangle) in place of the value, so the address is taken afresh from the
// running process when the record is read.
constexpr int kStoredTypeTableInt = 5;

// Bounds of a float array's element count (a declaration or a stored record
// outside them is refused).
constexpr int kMaxFloatArrayCount = 1 << 20;

class CVar : public CObject {
 public:
  enum Type { typeFloat = 1, typeFloatArray = 2, typeInt = 3, typeDouble = 4 };

  ~CVar() override = default;

  // The dump line of the code object's debug dump.
  virtual CString GetString() const;
  // Writes the initial value of one voice lane (0 to 3). `slot` is the
  // variable's place in the data block (block base + m_nAddress).
  virtual void InitData(BYTE* slot, int lane) const;
  virtual void SaveBin(CArchive& ar) const;
  // Reads the record from the name on (the type code is read by the code
  // object). Throws CArchiveException(badSchema) for a record that cannot
  // be right.
  virtual void LoadBin(CArchive& ar, int version);
  virtual int GetSize() const { return 16; }
  // A new variable of the same class with the same name, value, data offset
  // and relocations.
  virtual CVar* Clone() const = 0;
  // The line of the source-text export.
  virtual CString GetSVar() const = 0;

  void AddReloc(DWORD offset, WORD element, WORD stage);
  int GetRelocCount() const { return m_nRelocs; }
  DWORD GetRelocOffset(int i) const { return RelocAt(i).offset; }
  WORD GetRelocElement(int i) const { return RelocAt(i).element; }
  WORD GetRelocStage(int i) const { return RelocAt(i).stage; }
  // Where the relocations after the first kInlineRelocs lie (null when there
  // are none), for a prefetch.
  const void* MoreRelocsLine() const { return m_moreRelocs.empty() ? nullptr : m_moreRelocs.data(); }
  // Appends one relocation from "stage:offset:element".
  void ParseReloc(const CString& text);

  int GetType() const { return m_nType; }

  // What the compile passes read of every variable comes first, on one cache
  // line with the object's start: the first relocations, the data offset,
  // the type and what the name says.
 private:
  // One relocation: the 32-bit word at `offset` of `stage` gets the data
  // offset + 4 x element. The first ones are kept in the variable itself, so
  // that binding a variable with few relocations reads no other block.
  struct Reloc {
    DWORD offset;
    WORD element;
    WORD stage;
  };
  static constexpr int kInlineRelocs = 2;
  const Reloc& RelocAt(int i) const {
    return i < kInlineRelocs ? m_firstRelocs[i] : m_moreRelocs[static_cast<std::size_t>(i - kInlineRelocs)];
  }
  Reloc m_firstRelocs[kInlineRelocs] = {};
  int m_nRelocs = 0;

 public:
  std::int32_t m_nAddress = -1;  // data offset; -1 until the first allocation pass
  int m_nType;

  // What the name says, noted by the code object when the variable is added
  // (a name does not change afterwards), so that the compile passes do not
  // read the name's text: "in" or "out" followed by one digit or more, and
  // whether this is the first variable of its name (the one a lookup by name
  // answers). The connector's number when the name writes it plainly (no
  // leading zero) and this is the first variable of the name, else -1.
  enum NameKind : std::uint8_t { namePlain, nameInput, nameOutput };
  NameKind m_nameKind = namePlain;
  bool m_bFirstOfName = false;
  std::int32_t m_nConnectorIndex = -1;
  bool IsInputName() const { return m_nameKind == nameInput; }
  bool IsConnectorName() const { return m_nameKind != namePlain; }
  CString m_sName;

 private:
  std::vector<Reloc> m_moreRelocs;  // the relocations after the first kInlineRelocs

 protected:
  CVar(const CString& name, int type) : m_nType(type), m_sName(name) {}
  // Copies name, data offset and relocations into a clone.
  CVar* CopyBaseInto(CVar* clone) const;
  // The record's tail after the value: data offset and relocations.
  void SaveTail(CArchive& ar) const;
  void LoadTail(CArchive& ar, int version);
  // "  1.12,2.40,\r\n" when there are relocations.
  CString RelocDumpText() const;
  // "1:12:0,2:40:3," for the export line.
  CString RelocExportText() const;
};

class CVarFloat : public CVar {
 public:
  CVarFloat(const CString& name, float value) : CVar(name, typeFloat), m_fValue(value) {}
  CString GetString() const override;
  void InitData(BYTE* slot, int lane) const override;
  void SaveBin(CArchive& ar) const override;
  void LoadBin(CArchive& ar, int version) override;
  CVar* Clone() const override;
  CString GetSVar() const override;

  float m_fValue;
};

class CVarInt : public CVar {
 public:
  CVarInt(const CString& name, std::int32_t value) : CVar(name, typeInt), m_nValue(value) {}
  CString GetString() const override;
  void InitData(BYTE* slot, int lane) const override;
  void SaveBin(CArchive& ar) const override;
  void LoadBin(CArchive& ar, int version) override;
  CVar* Clone() const override;
  CString GetSVar() const override;

  // Makes the value the current address of wave table `kind` (1 to 3) and
  // remembers the kind, so that storing and loading keep the table, not the
  // address.
  void SetTable(int kind);
  // Reads the table kind from a record of type kStoredTypeTableInt (the
  // value field holds it) and resolves the address.
  void LoadTableKind();
  int GetTableKind() const { return m_nTableKind; }

  std::int32_t m_nValue;

 private:
  int m_nTableKind = 0;  // 0: a plain int
};

class CVarDouble : public CVar {
 public:
  CVarDouble(const CString& name, double value) : CVar(name, typeDouble), m_dValue(value) {}
  CString GetString() const override;
  void InitData(BYTE* slot, int lane) const override;
  void SaveBin(CArchive& ar) const override;
  void LoadBin(CArchive& ar, int version) override;
  int GetSize() const override { return 32; }
  CVar* Clone() const override;
  CString GetSVar() const override;

  double m_dValue;
};

class CVarFloatArray : public CVar {
 public:
  enum InitMode { initZero = 0, initValue = 1, initRandom = 2 };

  CVarFloatArray(const CString& name, std::int32_t count) : CVar(name, typeFloatArray), m_nCount(count) {}
  CString GetString() const override;
  void InitData(BYTE* slot, int lane) const override;
  void SaveBin(CArchive& ar) const override;
  void LoadBin(CArchive& ar, int version) override;
  int GetSize() const override { return 16 * m_nCount; }
  CVar* Clone() const override;
  CString GetSVar() const override;

  std::int32_t m_nInitMode = initZero;
  float m_fValue = 0.0f;
  float m_fMin = 1.0f;
  float m_fMax = 1.0f;
  std::int32_t m_nCount;
};

namespace kn {

// Wave-table kinds as code objects record them: 1 "sine", 2 "sawtooth",
// 3 "triangle", 0 any other name.
int WaveTableKind(std::string_view name);
// The current 32-bit address of the table of a kind (0 for kind 0, or for a
// table that is not allocated).
std::uint32_t WaveTableKindAddress(int kind);

// The generator of the random array initialiser: linear congruential,
// state = state * 214013 + 2531011, each result (state >> 16) & 0x7FFF. It is
// seeded once per process, from the time of day (milliseconds + 1,000 x
// seconds + 100,000 x minutes), at its first use; thread-safe.
int NextVarRandom();
// Whether a variable's name is "in" or "out" followed by one digit or more;
// `index`, when given, gets the number if it is written plainly (no leading
// zero, at most nine digits), else -1.
CVar::NameKind ConnectorNameKind(std::string_view name, int* index = nullptr);
// Reseeds the generator (tests).
void SeedVarRandom(std::uint32_t seed);

}  // namespace kn
