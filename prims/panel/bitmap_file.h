// The bitmap values kept and moved between files and designs:
// - "Bitmap" (105) holds one shared bitmap of its engine's bitmap store,
//   loaded from a file, and keeps it in the design (as its position in the
//   store, or embedded as PNG without an engine);
// - "Bitmap Load" (276) reads a picture file into an image of its own;
// - "Bitmap Save" (274) writes the image on its input to a file;
// - "Bitmap Sample & Hold" (281) keeps a copy of the image on its input and
//   may store it in the design.
// Path inputs name files as the other file components do (resolved against
// the engine's base folder); only regular files are read or written. A
// load or save that fails sends no trigger.
//
// Everything runs on the thread that delivers the trigger (the
// user-interface thread in practice); the fields are touched by no other.
#pragma once

#include "core/inst.h"
#include "platform/draw/gdiplus.h"

class CBitmapStore;
class CKNBitmap;

class CInstBitmapFile final : public CInst {
 public:
  CInstBitmapFile(CSynth* synth, CInstContainer* parent, CSymbol* symbol, BYTE x, BYTE y);
  ~CInstBitmapFile() override;

  CString GetName() override { return "Bitmap"; }
  CString GetHelpText() override;
  void L2R_TriggerId(int id, int k) override;
  Gdiplus::Bitmap* R2L_GetBitmap(int id, int k) override;
  CKNBitmap* R2L_GetKNBitmap(int id, int k) override;
  int R2L_GetInt(int id, int k) override;
  void SaveData(CArchive& ar) override;
  void LoadData(CArchive& ar, short version) override;
  void UnregisterFromSynth() override;
  void RegisterWithSynth() override;

  // The store this component's bitmaps belong to: its engine's, else the
  // process-wide one.
  CBitmapStore& Store();
  // Holds the bitmap (a reference the store counted already), releasing the
  // one held before.
  void Hold(CKNBitmap* bitmap);

  CKNBitmap* m_pBitmap = nullptr;  // a reference counted by Store()
  int m_nStoreIndex = -1;          // store position kept while detached

 private:
  CBitmapStore* m_pHeldIn = nullptr;  // the store m_pBitmap was counted in
};

class CInstBitmapLoad final : public CInst {
 public:
  using CInst::CInst;
  ~CInstBitmapLoad() override;

  CString GetName() override { return "Bitmap Load"; }
  CString GetHelpText() override { return "Loads a bitmap specified by an input path"; }
  void L2R_TriggerId(int id, int k) override;
  Gdiplus::Bitmap* R2L_GetBitmap(int, int) override { return m_pImage; }
  bool TriggerOnConnect(int) override { return false; }

  // Replaces the image by the picture file at the (resolved) path, read
  // through an in-memory BMP copy; false, and nothing changes, when no
  // picture file is there.
  bool LoadFile(const CString& path);

  Gdiplus::Bitmap* m_pImage = nullptr;  // owned
};

class CInstBitmapSave final : public CInst {
 public:
  using CInst::CInst;

  CString GetName() override { return "Bitmap Save"; }
  CString GetHelpText() override;
  void L2R_TriggerId(int id, int k) override;
};

class CInstBitmapSH final : public CInst {
 public:
  using CInst::CInst;
  ~CInstBitmapSH() override;

  CString GetName() override { return "Bitmap Sample & Hold"; }
  CString GetHelpText() override { return "Holds the state of an input bitmap when it receives a trigger"; }
  void L2R_TriggerId(int id, int k) override;
  Gdiplus::Bitmap* R2L_GetBitmap(int, int) override { return m_pImage; }
  void SaveData(CArchive& ar) override;
  void LoadData(CArchive& ar, short version) override;

  Gdiplus::Bitmap* m_pImage = nullptr;  // owned
};
