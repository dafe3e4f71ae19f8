// The components that keep an array as their state: the three array
// stores (Float, Int and String Array), the three element getters, Graph
// Create and the older index-addressed float container.
//
// Fields: the arrays and the string getter's element are shared by the
// threads that ask and change them (ArrayValue, GuardedString); the other
// fields belong to whichever thread delivers the triggers (see
// event_rate.h).
#pragma once

#include <vector>

#include "prims/data/array_value.h"
#include "prims/data/event_rate.h"

namespace kn::data {

// What the three stores and getters differ in: the element, the input
// getter of a value, the array request and the stored forms.
struct FloatElements {
  using Element = float;
  static constexpr short kStoreVersion = 77;
  static constexpr const char* kStoreClass = "CInstFloatArray2";
  static float Read(CInstDataFlow& c, int k, int id);
  static kn::FloatVector* ArrayIn(const CInst& c, int k, int id) { return FloatArrayIn(c, k, id); }
  static void Save(CArchive& ar, const std::vector<float>& v) { SaveFloats(ar, v); }
  static std::vector<float> Load(CArchive& ar, const char* owner) { return LoadFloats(ar, owner); }
};
struct IntElements {
  using Element = int;
  static constexpr short kStoreVersion = 89;
  static constexpr const char* kStoreClass = "CInstIntArray";
  static int Read(CInstDataFlow& c, int k, int id);
  static kn::IntVector* ArrayIn(const CInst& c, int k, int id) { return IntArrayIn(c, k, id); }
  static void Save(CArchive& ar, const std::vector<int>& v) { SaveInts(ar, v); }
  static std::vector<int> Load(CArchive& ar, const char* owner) { return LoadInts(ar, owner); }
};
struct StringElements {
  using Element = CString;
  static constexpr short kStoreVersion = 70;
  static constexpr const char* kStoreClass = "CInstStringArray";
  static CString Read(CInstDataFlow& c, int k, int id);
  static kn::StringVector* ArrayIn(const CInst& c, int k, int id) { return StringArrayIn(c, k, id); }
  static void Save(CArchive& ar, const std::vector<CString>& v) { SaveStrings(ar, v); }
  static std::vector<CString> Load(CArchive& ar, const char* owner) { return LoadStrings(ar, owner); }
};

// An array store: "Set" puts input 0's value at "Index" (growing the array
// with zeros), "Clear" empties it, "Assign" copies input 4's array. Every
// read and every trigger sent takes a new id. Output 0 answers the array,
// output 2 its size.
template <typename E>
class CInstArrayStore : public CInstDataFlow {
 public:
  using T = typename E::Element;
  using CInstDataFlow::CInstDataFlow;

  void L2R_TriggerId(int id, int k) override;
  int R2L_GetInt(int id, int k) override;
  void SaveData(CArchive& ar) override { E::Save(ar, m_aValues.Snapshot()); }
  void LoadData(CArchive& ar, short version) override;

  ArrayValue<T> m_aValues;
  CapNotice m_capNotice;

 protected:
  std::vector<T>* Answer() { return m_aValues.Answer(); }

 private:
  void Set();
};

class CInstFloatArray2 final : public CInstArrayStore<FloatElements> {
 public:
  using CInstArrayStore::CInstArrayStore;
  kn::FloatVector* R2L_GetFloatArray(int, int) override { return Answer(); }
};
class CInstIntArray final : public CInstArrayStore<IntElements> {
 public:
  using CInstArrayStore::CInstArrayStore;
  kn::IntVector* R2L_GetIntArray(int, int) override { return Answer(); }
};
class CInstStringArray final : public CInstArrayStore<StringElements> {
 public:
  using CInstArrayStore::CInstArrayStore;
  kn::StringVector* R2L_GetStringArray(int, int) override { return Answer(); }
};

// An element getter: "Get" takes element "Index" of input 0's array (0, 0.0
// or "" outside it) and sends the trigger's id out of both outputs.
// Requests answer the element taken; it is stored from file version 94.
template <typename E>
class CInstGetAt : public CInstDataFlow {
 public:
  using T = typename E::Element;
  using CInstDataFlow::CInstDataFlow;

  void L2R_TriggerId(int id, int k) override;
  void InitAfterLoad() override {
    if (m_bNeedsInit) Fetch();
  }
  void SaveData(CArchive& ar) override;
  void LoadData(CArchive& ar, short version) override;

  // Set when the file held no element, so that it is taken after loading.
  BYTE m_bNeedsInit = 0;

 protected:
  virtual void Keep(T value) = 0;
  virtual T Kept() const = 0;

 private:
  void Fetch();
};

class CInstFloatGetAt final : public CInstGetAt<FloatElements> {
 public:
  using CInstGetAt::CInstGetAt;
  float R2L_GetFloat(int, int) override { return m_fValue; }
  float m_fValue = 0.0f;

 protected:
  void Keep(float v) override { m_fValue = v; }
  float Kept() const override { return m_fValue; }
};
class CInstIntGetAt final : public CInstGetAt<IntElements> {
 public:
  using CInstGetAt::CInstGetAt;
  int R2L_GetInt(int, int) override { return m_nValue; }
  int m_nValue = 0;

 protected:
  void Keep(int v) override { m_nValue = v; }
  int Kept() const override { return m_nValue; }
};
class CInstStringGetAt final : public CInstGetAt<StringElements> {
 public:
  using CInstGetAt::CInstGetAt;
  CString R2L_GetString(int, int, CInstReference*) override { return m_sValue.Get(); }
  GuardedString m_sValue;

 protected:
  void Keep(CString v) override { m_sValue.Set(std::move(v)); }
  CString Kept() const override { return m_sValue.Get(); }
};

// A graph of "N" values, each set by "set" from "index" and "value". The
// values are stored.
class CInstCustomGraph final : public CInstFloatArrayResult {
 public:
  using CInstFloatArrayResult::CInstFloatArrayResult;

  void L2R_TriggerId(int id, int k) override;
  void InitAfterLoad() override;
  void SaveData(CArchive& ar) override { SaveFloats(ar, m_aValues.Snapshot()); }
  void LoadData(CArchive& ar, short version) override;

  CapNotice m_capNotice;
  // Set by the after-load initialisation: "set" is ignored before it while
  // the component has an engine, so a design being loaded keeps its graph.
  bool m_bLoaded = false;
};

// A block of "Size" floats of which "Index" selects one: "Value" sets it,
// "Index" reads it. Triggers pass once per id. The block is stored (an
// int32 count, then the floats; a single 0 when empty); the index and the
// value are not.
class CInstFloatArray final : public CInstDataFlow {
 public:
  using CInstDataFlow::CInstDataFlow;

  void L2R_TriggerId(int id, int k) override;
  float R2L_GetFloat(int, int) override { return m_fValue; }
  void SaveData(CArchive& ar) override { SaveFloats(ar, m_data); }
  void LoadData(CArchive& ar, short version) override;

  float m_fValue = 0.0f;
  // The block: "Size" floats, zeros where nothing was set.
  std::vector<float> m_data;
  int m_nIndex = 0;
  int m_nLastTriggerId = -1;
  CapNotice m_capNotice;
};

}  // namespace kn::data
