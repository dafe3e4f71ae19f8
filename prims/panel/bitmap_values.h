// What the bitmap primitives share: the encoder names and their encoders,
// images encoded to bytes and decoded back, copies, the stored form of an
// image in a component's data, the files the path inputs name, the limits on
// sizes and slots that a design or an input may ask for, and the reading of
// a bitmap input.
//
// Bitmap values belong to the component that answers them; a consumer
// copies what it keeps. Everything here runs on the thread that delivers
// the trigger or request (the user-interface thread in practice); nothing
// is shared.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "core/inst.h"
#include "platform/cstring.h"
#include "platform/draw/gdiplus.h"
#include "platform/file_writer.h"

class CArchive;
class CKNBitmap;

namespace kn::panel {

// The largest width or height of an image made from a size that a design
// gives (Bitmap Create, Bitmap Resize, ARGBtoBmp), and the largest number
// of pixels (256 MiB at 4 bytes a pixel).
inline constexpr int kMaxBitmapSide = 16384;
inline constexpr std::int64_t kMaxBitmapPixels = std::int64_t{1} << 26;
// The number of slots a bitmap array may have: indices 0 to 65,535.
inline constexpr int kMaxBitmapSlots = 65536;

// Whether an image of w x h pixels may be made: neither side negative or
// beyond kMaxBitmapSide, and at most kMaxBitmapPixels pixels. A side of 0
// is allowed (the image then has no pixels).
bool BitmapSizeAllowed(std::int64_t w, std::int64_t h);

// "bmp", "jpeg", "gif", "tiff" or "png" exactly as given; any other word
// becomes "png".
CString NormaliseEncoderName(const CString& name);
// "image/" followed by the word.
CString EncoderMimeType(const CString& name);
// The position of the first installed encoder with exactly this MIME type,
// its class id copied; -1 when there is none.
int FindEncoderByMimeType(const CString& mimeType, CLSID* clsid);

// The image encoded with the encoder of the MIME type; empty when there is
// no such encoder, no image or no pixels, or the encoding fails.
std::vector<BYTE> EncodeImage(Gdiplus::Image* image, const CString& mimeType);
// A new image decoded from the bytes, in the format the decoder gives; an
// image object without pixels when they do not decode (never null).
Gdiplus::Bitmap* DecodeImage(const std::vector<BYTE>& bytes);
// A copy of the whole image in the format; null for no image or an image
// without pixels.
Gdiplus::Bitmap* CopyImage(Gdiplus::Bitmap* image, Gdiplus::PixelFormat format);
inline Gdiplus::Bitmap* CopyToPargb(Gdiplus::Bitmap* image) {
  return CopyImage(image, Gdiplus::PixelFormat32bppPARGB);
}
// Whether the image has pixels.
bool HasPixels(Gdiplus::Image* image);

// The stored form of an optional image: a present byte (1 when an image
// follows), then the image's length (32-bit signed) and its bytes encoded
// with the encoder of the (normalised) name. Nothing follows the present
// byte 0 of a missing image or of the name "none".
void SaveStoredImage(CArchive& ar, Gdiplus::Bitmap* image, const CString& encoderName);
// Reads that form: the decoded image, or null when none is stored or its
// length is 0. Bytes that do not decode give null and set *damaged. A
// length beyond the bytes left is the archive's end of file.
Gdiplus::Bitmap* LoadStoredImage(CArchive& ar, bool* damaged);

// The file a path text of the component names: resolved against its
// engine's base folder (a path without a folder goes into it); without an
// engine only an absolute path names a file. Empty when none is named.
CString BitmapFilePath(CInst* c, const CString& text);
// Whether the path names an existing regular file (a device, a pipe or a
// folder is no picture file and is never opened).
bool IsPictureFile(const CString& path);
// Writes the bytes to the path through the program's file writer
// (platform/file_writer.h), replacing a regular file there in one step, so
// that a failure leaves the old file as it was. Refuses an empty or relative
// path, a path that names anything but a regular file, a link to one or a
// new name, and any path in the system's device and process folders (/dev,
// /proc, /sys). True when the file was written; else the failure is filled
// in when given.
bool WritePictureFile(const CString& path, const std::vector<BYTE>& bytes, kn::WriteFailure* failure = nullptr);

// The image on input k of c: its R2L_GetBitmap answer, else the image of
// the shared bitmap its R2L_GetKNBitmap answers, with the recorded size of
// that bitmap. No image: null and 0 x 0.
struct BitmapInput {
  Gdiplus::Bitmap* image = nullptr;
  int width = 0;
  int height = 0;
  CKNBitmap* shared = nullptr;
};
BitmapInput ReadBitmapInput(CInst* c, int k, int id);

// Input k's plain answers: the image (R2L_GetBitmap) and the text; null and
// empty when c has no input k.
Gdiplus::Bitmap* InputImage(CInst* c, int k, int id);
CString InputText(CInst* c, int k, int id);
int InputInt(CInst* c, int k, int id);
float InputFloat(CInst* c, int k, int id);
bool InputLinked(CInst* c, int k);
// Sends a trigger with the id out of output `out` of c.
void SendTrigger(CInst* c, int out, int id);

}  // namespace kn::panel
