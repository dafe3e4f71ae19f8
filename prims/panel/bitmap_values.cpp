/*
 * Gives the bitmap primitives one set of rules for sizes, encoding, storage, files and inputs.
 * Images leave through EncodeImage, either into an archive by SaveStoredImage or as bytes that
 * WritePictureFile puts on disk, and come back through DecodeImage. Failures travel as values: an
 * empty byte vector, a null image or false, which the next step recognises. The input helpers pull
 * a value from a component's connector and fall back to null, zero or empty text when the
 * connector does not exist; they need a non-null component.
 */
#include "prims/panel/bitmap_values.h"

#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <system_error>

#include "core/bitmap_store.h"
#include "core/connectors.h"
#include "core/synth.h"
#include "platform/archive.h"
#include "platform/codepage.h"
#include "platform/parse_path.h"

namespace kn::panel {

namespace fs = std::filesystem;

bool BitmapSizeAllowed(std::int64_t w, std::int64_t h) {
  // The sides are bounded before the product is formed, so w * h cannot overflow. 16384 x 4096 is
  // exactly 2^26 pixels and passes; 16384 x 4097 does not.
  if (w < 0 || h < 0 || w > kMaxBitmapSide || h > kMaxBitmapSide) return false;
  return w * h <= kMaxBitmapPixels;
}

CString NormaliseEncoderName(const CString& name) {
  // The match is on the whole word, so "jpg" is not taken for "jpeg" and becomes "png".
  for (const char* word : {"bmp", "jpeg", "gif", "tiff", "png"}) {
    if (name == word) return name;
  }
  return "png";
}

// Does not normalise the word; SaveStoredImage passes it through NormaliseEncoderName first.
CString EncoderMimeType(const CString& name) { return "image/" + name; }

int FindEncoderByMimeType(const CString& mimeType, CLSID* clsid) {
  const std::u16string wide = kn::Cp1252ToUtf16(mimeType.GetString());
  return GetEncoderClsid(wide.c_str(), clsid);
}

bool HasPixels(Gdiplus::Image* image) {
  return image != nullptr && image->GetWidth() > 0 && image->GetHeight() > 0;
}

std::vector<BYTE> EncodeImage(Gdiplus::Image* image, const CString& mimeType) {
  std::vector<BYTE> bytes;
  CLSID encoder{};
  if (!HasPixels(image) || FindEncoderByMimeType(mimeType, &encoder) < 0) return bytes;
  // Bytes left by a failed save are dropped, because callers take a non-empty result for a
  // complete picture.
  if (image->SaveToMemory(&bytes, &encoder) != Gdiplus::Ok) bytes.clear();
  return bytes;
}

Gdiplus::Bitmap* DecodeImage(const std::vector<BYTE>& bytes) {
  // The caller owns the result and has to check its status and size, as LoadStoredImage does.
  return Gdiplus::Bitmap::FromMemory(bytes.data(), bytes.size());
}

Gdiplus::Bitmap* CopyImage(Gdiplus::Bitmap* image, Gdiplus::PixelFormat format) {
  if (!HasPixels(image)) return nullptr;
  const Gdiplus::Rect all(0, 0, static_cast<INT>(image->GetWidth()), static_cast<INT>(image->GetHeight()));
  return image->Clone(all, format);
}

void SaveStoredImage(CArchive& ar, Gdiplus::Bitmap* image, const CString& encoderName) {
  if (image == nullptr || encoderName == "none") {
    ar << static_cast<BYTE>(0);
    return;
  }
  const std::vector<BYTE> bytes = EncodeImage(image, EncoderMimeType(NormaliseEncoderName(encoderName)));
  // The casts fix the stored widths, which LoadStoredImage must read back in the same order. A
  // picture of 500 bytes takes 1 + 4 + 500 bytes. When encoding fails, a present byte 1 with
  // length 0 is written, which loads as no image.
  ar << static_cast<BYTE>(1) << static_cast<LONG>(bytes.size());
  if (!bytes.empty()) ar.Write(bytes.data(), static_cast<UINT>(bytes.size()));
}

Gdiplus::Bitmap* LoadStoredImage(CArchive& ar, bool* damaged) {
  BYTE present = 0;
  ar >> present;
  if (present == 0) return nullptr;
  LONG length = 0;
  ar >> length;
  const std::vector<BYTE> bytes = ReadPictureBytes(ar, length);
  if (bytes.empty()) return nullptr;
  std::unique_ptr<Gdiplus::Bitmap> image(DecodeImage(bytes));
  // The flag is only ever raised here, so the caller clears it beforehand and may share it between
  // several loads.
  if (image->GetLastStatus() != Gdiplus::Ok || !HasPixels(image.get())) {
    *damaged = true;
    return nullptr;
  }
  return image.release();
}

// --- Files -------------------------------------------------------------------

namespace {

// Path text is held in code page 1252; the file system gets it as UTF-8.
fs::path FsPath(const CString& path) { return fs::path(kn::Cp1252ToUtf8(path.GetString())); }

// Whether the folder is, or lies in, one of the system's device and process
// folders.
bool InSystemFolder(const fs::path& canonical) {
  const std::string text = canonical.string();
  for (std::string_view root : {"/dev", "/proc", "/sys"}) {
    // The character after the root must end the name: "/dev" and "/dev/shm" match, "/device" does
    // not. The path must be canonical, since links and ".." are not followed here.
    if (text.compare(0, root.size(), root) == 0 && (text.size() == root.size() || text[root.size()] == '/')) {
      return true;
    }
  }
  return false;
}

}  // namespace

CString BitmapFilePath(CInst* c, const CString& text) {
  CSynth* synth = c != nullptr ? c->GetSynth() : nullptr;
  return kn::ResolvePath(text, synth != nullptr ? synth->GetBaseFolder() : CString());
}

bool IsPictureFile(const CString& path) {
  if (path.IsEmpty()) return false;
  std::error_code error;
  // The error_code form turns a failed lookup into false instead of an exception.
  return fs::is_regular_file(FsPath(path), error);
}

bool WritePictureFile(const CString& path, const std::vector<BYTE>& bytes, kn::WriteFailure* failure) {
  // Empty bytes are refused so that a failed EncodeImage cannot replace an existing picture.
  if (path.IsEmpty() || bytes.empty()) return false;
  const fs::path file = FsPath(path);
  if (!file.is_absolute() || !file.has_filename()) return false;
  // The program's file writer checks the target and replaces it whole, and
  // no picture is written into the system's device and process folders.
  kn::WriteTarget target;
  if (!kn::FindWriteTarget(file.string(), &target, failure)) return false;
  std::error_code error;
  // The folder of the target found is resolved, so a link is judged by where it leads. A folder
  // that cannot be resolved is refused too.
  const fs::path folder = fs::canonical(fs::path(target.file).parent_path(), error);
  if (error || InSystemFolder(folder)) {
    if (failure != nullptr) {
      failure->refused = true;
      failure->message = "Cannot write \"" + file.string() + "\": it lies in a system folder";
    }
    return false;
  }
  return kn::ReplaceFile(file.string(), std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()),
                         failure);
}

// --- Inputs ------------------------------------------------------------------

Gdiplus::Bitmap* InputImage(CInst* c, int k, int id) {
  CInstInput* in = c->InputAt(k);
  return in != nullptr ? in->R2L_GetBitmap(id, k) : nullptr;
}

CString InputText(CInst* c, int k, int id) {
  CInstInput* in = c->InputAt(k);
  return in != nullptr ? in->R2L_GetString(id, k, nullptr) : CString();
}

int InputInt(CInst* c, int k, int id) {
  CInstInput* in = c->InputAt(k);
  return in != nullptr ? in->R2L_GetInt(id, k) : 0;
}

float InputFloat(CInst* c, int k, int id) {
  CInstInput* in = c->InputAt(k);
  return in != nullptr ? in->R2L_GetFloat(id, k) : 0.0f;
}

bool InputLinked(CInst* c, int k) {
  CInstInput* in = c->InputAt(k);
  return in != nullptr && in->GetLinkCount() > 0;
}

void SendTrigger(CInst* c, int out, int id) {
  // Does nothing when the component has no such output.
  if (CInstOutput* o = c->OutputAt(out)) o->L2R_TriggerId(id, out);
}

BitmapInput ReadBitmapInput(CInst* c, int k, int id) {
  BitmapInput found;
  CInstInput* in = c->InputAt(k);
  if (in == nullptr) return found;
  if (Gdiplus::Bitmap* image = in->R2L_GetBitmap(id, k)) {
    found.image = image;
    found.width = static_cast<int>(image->GetWidth());
    found.height = static_cast<int>(image->GetHeight());
    return found;
  }
  // The shared bitmap is asked for only when the plain answer is null, and under a fresh event id.
  // Its image may still be null while the recorded size is not 0, so consumers test image, not
  // width.
  found.shared = in->R2L_GetKNBitmap(c->NewEventId(), k);
  if (found.shared != nullptr) {
    found.image = found.shared->m_pImage;
    found.width = found.shared->m_nWidth;
    found.height = found.shared->m_nHeight;
  }
  return found;
}

}  // namespace kn::panel
