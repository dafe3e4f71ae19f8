// Bitmap arrays: indexed lists of images, slots may be empty.
// - "Bitmap Array from File" (269) loads picture files into chosen slots;
// - "Bitmap Array from Bitmap" (280) copies the image on its input into a
//   chosen slot;
// - "Bitmap Get At" (270) keeps a copy of one slot's image.
// Both arrays keep their images in the design, encoded with the encoder
// named on input 3; empty slots keep their places through a save and a
// load. Slot indices run from 0 to kMaxBitmapSlots - 1; a Load or Set with
// an index outside them changes nothing and sends nothing.
//
// Everything runs on the thread that delivers the trigger (the
// user-interface thread in practice); the fields are touched by no other.
#pragma once

#include "core/inst.h"
#include "platform/draw/gdiplus.h"

// The base of both arrays: the slots, their growth, Clear, and the stored
// form.
class CInstBitmapArrayBase : public CInst {
 public:
  using CInst::CInst;
  ~CInstBitmapArrayBase() override;

  kn::BitmapVector* R2L_GetBitmapArray(int, int) override { return &m_images; }
  // Input 2 fills a slot (Fill), then triggers output 0 and output 1;
  // input 4 clears the array.
  void L2R_TriggerId(int id, int k) final;
  void SaveData(CArchive& ar) override;
  void LoadData(CArchive& ar, short version) override;

  // Deletes every image and empties the array.
  void Clear();

  kn::BitmapVector m_images;  // owned images; null slots are empty

 protected:
  // Fills the slot that the trigger on input 2 asks for; false when
  // nothing changed.
  virtual bool Fill() = 0;
  // Puts the image (owned from now, or null) into the slot, growing the
  // array with empty slots up to it and deleting the slot's previous image.
  // False, the image deleted and nothing changed, for an index outside the
  // slots an array may have.
  bool PutAt(int index, Gdiplus::Bitmap* image);
};

class CInstBitmapArray final : public CInstBitmapArrayBase {
 public:
  using CInstBitmapArrayBase::CInstBitmapArrayBase;

  CString GetName() override { return "Bitmap Array from File"; }
  CString GetHelpText() override;

  // Loads the picture file at the (resolved) path into the slot, through an
  // in-memory PNG copy; false, and nothing changes, when there is no
  // picture file there or the index is outside the slots.
  bool LoadFileAt(const CString& path, int index);

 protected:
  // The file of input 0 into the slot of input 1.
  bool Fill() override;
};

class CInstBitmapArray2 final : public CInstBitmapArrayBase {
 public:
  using CInstBitmapArrayBase::CInstBitmapArrayBase;

  CString GetName() override { return "Bitmap Array from Bitmap"; }
  CString GetHelpText() override { return "Collection of bitmaps that can be set one by one by index"; }

  // Puts a premultiplied copy of input 0's image into the slot (the slot
  // empties when there is none); false for an index outside the slots.
  bool SetAt(int index);

 protected:
  // Input 0's image into the slot of input 1.
  bool Fill() override;
};

class CInstBitmapGetAt final : public CInst {
 public:
  using CInst::CInst;
  ~CInstBitmapGetAt() override;

  CString GetName() override { return "Bitmap Get At"; }
  CString GetHelpText() override { return "Extracts a bitmap from an array of bitmaps"; }
  void L2R_TriggerId(int id, int k) override;
  void InitAfterLoad() override;
  Gdiplus::Bitmap* R2L_GetBitmap(int, int) override { return m_pImage; }

  // Takes a copy of the slot input 1 names from the array on input 0; false,
  // and nothing changes, without an array, outside it or at an empty slot.
  bool Take();

  Gdiplus::Bitmap* m_pImage = nullptr;  // owned
};
