// Images, bitmaps, pixel access and the image codecs of the drawing layer.
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstring>
#include <mutex>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>

#include <QBuffer>
#include <QFile>
#include <QImage>
#include <QImageReader>
#include <QImageWriter>

#include "platform/codepage.h"
#include "platform/draw/gdiplus.h"
#include "platform/draw/qt_bridge.h"
#include "platform/file_writer.h"
#include "platform/regular_file.h"

namespace Gdiplus {

namespace {

// Format_Invalid is the answer for a pixel format this layer does not hold; the constructors,
// Bitmap::Clone and LockBits test for it before they touch pixels. A new format must be added here
// first, and UnlockBits needs it to use whole bytes per pixel.
QImage::Format ToQtFormat(PixelFormat f) {
  switch (f) {
    case PixelFormat32bppARGB: return QImage::Format_ARGB32;
    case PixelFormat32bppPARGB: return QImage::Format_ARGB32_Premultiplied;
    case PixelFormat32bppRGB: return QImage::Format_RGB32;
    // GDI+ keeps 24-bit pixels in memory as blue, green, red, which is Qt's BGR888. Format_RGB888
    // would swap red and blue in locked buffers and caller-owned pixels.
    case PixelFormat24bppRGB: return QImage::Format_BGR888;
    default: return QImage::Format_Invalid;
  }
}

// A null name becomes an empty path, which DecodeFile reports as FileNotFound.
QString PathFromWide(const WCHAR* name) {
  return name ? QString::fromUtf16(name) : QString();
}

QString PathFrom1252(const char* name) {
  return name ? QString::fromStdString(kn::Cp1252ToUtf8(name)) : QString();
}

// ---------------------------------------------------------------- codecs

struct Codec {
  const char* qtFormat;
  const WCHAR* mime;
  const WCHAR* name;
  const WCHAR* extensions;
  const WCHAR* description;
};

// The order matters: the position goes into each codec's CLSID, and Encode picks out JPEG as entry
// 1 and TIFF as entry 3. Moving a row means changing those tests too.
constexpr Codec kCodecs[] = {
    {"bmp", u"image/bmp", u"Built-in BMP Codec", u"*.BMP;*.DIB;*.RLE", u"BMP"},
    {"jpeg", u"image/jpeg", u"Built-in JPEG Codec", u"*.JPG;*.JPEG;*.JPE;*.JFIF", u"JPEG"},
    {"gif", u"image/gif", u"Built-in GIF Codec", u"*.GIF", u"GIF"},
    {"tiff", u"image/tiff", u"Built-in TIFF Codec", u"*.TIF;*.TIFF", u"TIFF"},
    {"png", u"image/png", u"Built-in PNG Codec", u"*.PNG", u"PNG"},
};
constexpr UINT kCodecCount = UINT(std::size(kCodecs));

// The codec's table position is added to the first field, so PNG at index 4 gets 0x4B4E0004. The
// kind value separates the two ids that GetImageEncoders reports for each codec.
CLSID CodecId(UINT index, WORD kind) {
  return CLSID{0x4B4E0000u + index, kind, 0x11D3, {0x9A, 0x73, 0, 0, 0x4B, 0x4E, 0x44, 0x52}};
}

// Only ids built with kind 0x1A04 match, so passing the second id of an ImageCodecInfo as the
// encoder gives -1, as does a null pointer.
int CodecIndex(const CLSID* clsid) {
  if (!clsid) return -1;
  for (UINT i = 0; i < kCodecCount; ++i)
    if (*clsid == CodecId(i, 0x1A04)) return int(i);
  return -1;
}

// GIF: 256-colour palette (exact when the image has few enough colours, a
// 6×7×6 cube otherwise), pixels with alpha below 128 transparent, LZW data.
class GifWriter {
 public:
  // Works in two passes: the first collects distinct colours and gives up on an exact palette once
  // there are too many, the second turns each pixel into a palette index. The indices are then
  // LZW-packed and framed as a single-image GIF.
  static std::vector<BYTE> Encode(const QImage& src) {
    const QImage img = src.convertToFormat(QImage::Format_ARGB32);
    const int w = img.width(), h = img.height();
    std::vector<QRgb> palette;
    std::unordered_map<QRgb, BYTE> index;
    bool transparent = false, exact = true;
    for (int y = 0; y < h && exact; ++y) {
      const QRgb* line = reinterpret_cast<const QRgb*>(img.constScanLine(y));
      for (int x = 0; x < w; ++x) {
        // Such a pixel takes no palette entry of its own, whatever its colour bits hold.
        if (qAlpha(line[x]) < 128) { transparent = true; continue; }
        // Alpha is masked off so that the same colour at alpha 200 and at 255 shares one entry;
        // the lookup in the second pass uses the same mask.
        const QRgb c = line[x] & 0xFFFFFF;
        if (index.count(c)) continue;
        // The limit is 255 and not 256 to keep one slot for the transparent index. With 255
        // colours they fill 0 to 254 and transparency gets 255; a 256th colour switches to the
        // cube.
        if (palette.size() == 255) { exact = false; break; }
        index[c] = BYTE(palette.size());
        palette.push_back(c);
      }
    }
    // The cube has 6 * 7 * 6 = 252 entries, so the transparent index becomes 252. The loop order,
    // red outermost and blue innermost, has to agree with the index formula in the second pass.
    if (!exact) {
      palette.clear();
      for (int r = 0; r < 6; ++r)
        for (int g = 0; g < 7; ++g)
          for (int b = 0; b < 6; ++b) palette.push_back(qRgb(r * 51, g * 255 / 6, b * 51));
    }
    const BYTE transparentIndex = BYTE(palette.size());
    // The header announces 256 colours, so the table is padded with black to exactly that length.
    // This must come after transparentIndex is taken from the size.
    palette.resize(256, 0);

    std::vector<BYTE> pixels(std::size_t(w) * h);
    for (int y = 0; y < h; ++y) {
      const QRgb* line = reinterpret_cast<const QRgb*>(img.constScanLine(y));
      for (int x = 0; x < w; ++x) {
        // In the cube case each channel is rounded to its nearest step and weighted 42, 6 and 1.
        // For (200, 100, 50) the steps are 4, 2 and 1, giving 168 + 12 + 1 = 181, whose palette
        // colour is (204, 85, 51).
        const QRgb c = line[x];
        BYTE i;
        if (qAlpha(c) < 128) i = transparentIndex;
        else if (exact) i = index[c & 0xFFFFFF];
        else i = BYTE((qRed(c) * 5 + 127) / 255 * 42 + (qGreen(c) * 6 + 127) / 255 * 6 + (qBlue(c) * 5 + 127) / 255);
        pixels[std::size_t(y) * w + x] = i;
      }
    }

    std::vector<BYTE> out;
    auto put = [&](std::initializer_list<int> bytes) { for (int b : bytes) out.push_back(BYTE(b)); };
    // GIF stores 16-bit numbers low byte first: 300 goes out as 0x2C, 0x01.
    auto put16 = [&](int v) { put({v & 0xFF, (v >> 8) & 0xFF}); };
    put({'G', 'I', 'F', '8', '9', 'a'});
    put16(w);
    put16(h);
    put({0xF7, 0, 0});  // global table of 256 colours
    for (QRgb c : palette) put({qRed(c), qGreen(c), qBlue(c)});
    if (transparent) put({0x21, 0xF9, 4, 1, 0, 0, transparentIndex, 0});
    put({0x2C});
    put16(0);
    put16(0);
    put16(w);
    put16(h);
    put({0, 8});  // no local table; minimum code size 8
    const std::vector<BYTE> data = Lzw(pixels);
    // A data sub-block carries its length in one byte, so the stream is cut at 255 bytes: 600
    // bytes become blocks of 255, 255 and 90.
    for (std::size_t i = 0; i < data.size(); i += 255) {
      const std::size_t n = std::min<std::size_t>(255, data.size() - i);
      out.push_back(BYTE(n));
      out.insert(out.end(), data.begin() + long(i), data.begin() + long(i + n));
    }
    // The zero-length block ends the image data and 0x3B ends the GIF.
    put({0, 0x3B});
    return out;
  }

 private:
  // Codes below 256 are the pixel values themselves, 256 clears the table, 257 ends the data and
  // new strings start at 258. The input 7 7 7 7 is written as 256, 7, 258, 7, 257, where 258
  // stands for the pair 7 7.
  static std::vector<BYTE> Lzw(const std::vector<BYTE>& in) {
    constexpr int kClear = 256, kEnd = 257;
    std::vector<BYTE> out;
    std::uint32_t acc = 0;
    int bits = 0, codeSize = 9, next = kEnd + 1;
    // Codes are packed from the lowest bit up. At most 7 bits are left over between calls and a
    // code has at most 12, so the 32-bit accumulator cannot overflow.
    auto writeCode = [&](int code) {
      acc |= std::uint32_t(code) << bits;
      bits += codeSize;
      while (bits >= 8) {
        out.push_back(BYTE(acc));
        acc >>= 8;
        bits -= 8;
      }
    };
    std::unordered_map<std::uint32_t, int> dict;
    writeCode(kClear);
    if (!in.empty()) {
      int prefix = in[0];
      for (std::size_t i = 1; i < in.size(); ++i) {
        // A prefix code has at most 12 bits, so shifting it by 8 and adding the next byte gives a
        // different key for each pair.
        const std::uint32_t key = (std::uint32_t(prefix) << 8) | in[i];
        const auto it = dict.find(key);
        // The string is already known, so it is only extended; a code is written once the longest
        // known match ends.
        if (it != dict.end()) { prefix = it->second; continue; }
        writeCode(prefix);
        if (next < 4096) {
          dict[key] = next++;
          // The reader widens its codes one entry later than the writer adds.
          if (next > (1 << codeSize) && codeSize < 12) ++codeSize;
        } else {
          // With all 4096 codes used the table starts over. The clear code must go out before
          // codeSize drops back to 9, because the reader still expects 12 bits for it.
          writeCode(kClear);
          dict.clear();
          codeSize = 9;
          next = kEnd + 1;
        }
        prefix = in[i];
      }
      // The loop writes a string only when the next pixel breaks it, so the last one is still
      // pending here.
      writeCode(prefix);
    }
    writeCode(kEnd);
    // The last partial byte is sent with zeros in its unused high bits.
    if (bits > 0) out.push_back(BYTE(acc));
    return out;
  }
};

// Shared by Image::Save and SaveToMemory. A null or unknown encoder id and an image without pixels
// are both InvalidParameter, and nothing has been written to the device by then.
Status Encode(const QImage& image, const CLSID* encoder, QIODevice* device) {
  const int codec = CodecIndex(encoder);
  if (codec < 0) return InvalidParameter;
  if (image.isNull()) return InvalidParameter;
  // Qt's own GIF support only reads, so this format goes through GifWriter. A short write counts
  // as a failure.
  if (std::strcmp(kCodecs[codec].qtFormat, "gif") == 0) {
    const std::vector<BYTE> gif = GifWriter::Encode(image);
    return device->write(reinterpret_cast<const char*>(gif.data()), qint64(gif.size())) ==
                   qint64(gif.size()) ? Ok : Win32Error;
  }
  QImageWriter writer(device, kCodecs[codec].qtFormat);
  if (!writer.canWrite()) return NotImplemented;  // the Qt image plugin is missing
  QImage out = image;
  if (codec == 1) out = image.convertToFormat(QImage::Format_RGB32);  // JPEG has no alpha
  if (codec == 3) writer.setCompression(1);  // lossless TIFF with LZW
  return writer.write(out) ? Ok : Win32Error;
}

// The decoder by the first bytes: only the five formats, so no other image
// plugin is probed or loaded.
const char* SniffFormat(QIODevice* device) {
  // Peeking leaves the device position alone, so the reader created afterwards still starts at the
  // first byte. Input shorter than a signature simply does not match it.
  const QByteArray head = device->peek(8);
  if (head.startsWith("BM")) return "bmp";
  if (head.startsWith("\x89PNG")) return "png";
  if (head.startsWith("\xFF\xD8")) return "jpeg";
  if (head.startsWith("GIF8")) return "gif";
  // The lengths are given because both signatures contain a zero byte; as plain C strings they
  // would end there, and any data starting with MM would pass as TIFF.
  if (head.startsWith(QByteArray("II*\0", 4)) || head.startsWith(QByteArray("MM\0*", 4)))
    return "tiff";
  return nullptr;
}

// The outputs are written only on success. Whatever depth the source had, the result is one of two
// 32-bit formats, chosen by whether the decoded image has an alpha channel.
Status Decode(QIODevice* device, QImage* out, PixelFormat* format) {
  const char* kind = SniffFormat(device);
  if (!kind) return UnknownImageFormat;
  QImageReader reader(device, kind);
  // Orientation stored in the metadata is not applied, so width, height and pixels stay as they
  // are in the data.
  reader.setAutoTransform(false);
  QImage img = reader.read();
  if (img.isNull()) return UnknownImageFormat;
  if (img.hasAlphaChannel()) {
    *format = PixelFormat32bppARGB;
    *out = img.convertToFormat(QImage::Format_ARGB32);
  } else {
    *format = PixelFormat32bppRGB;
    *out = img.convertToFormat(QImage::Format_RGB32);
  }
  return Ok;
}

// Only a regular file is decoded: a pipe or a device is refused, never
// waited for.
Status DecodeFile(const QString& path, QImage* out, PixelFormat* format) {
  if (path.isEmpty()) return FileNotFound;
  const int fd = kn::OpenRegularFile(QFile::encodeName(path).constData(), O_RDONLY);
  // errno is read straight after the open, before another call can change it.
  if (fd < 0) return errno == ENOENT ? FileNotFound : AccessDenied;
  QFile file;
  // After a successful open the QFile owns the descriptor and closes it at the end of the
  // function. Until then it belongs to this function, hence the close on the failure path.
  if (!file.open(fd, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle)) {
    ::close(fd);
    return AccessDenied;
  }
  return Decode(&file, out, format);
}

// The images over caller-owned pixels, by serial number (the upper half
// of QImage::cacheKey(), which stays while the pixels are the same
// buffer). Any thread, under the mutex.
std::mutex g_callerOwnedMutex;
std::unordered_set<qint64> g_callerOwned;

// The constructor over scan0 adds an entry and ~Bitmap removes it. Removing a serial that was
// never recorded does nothing, so the destructor need not know which kind of bitmap it has.
void CallerOwnedPixels(qint64 cacheKey, bool owned) {
  const std::lock_guard<std::mutex> lock(g_callerOwnedMutex);
  if (owned) {
    // Writing to an image changes the lower half of its key, so storing the full key would lose
    // the entry after the first SetPixel.
    g_callerOwned.insert(cacheKey >> 32);
  } else {
    g_callerOwned.erase(cacheKey >> 32);
  }
}

}  // namespace

Status GetImageEncodersSize(UINT* numEncoders, UINT* size) {
  if (!numEncoders || !size) return InvalidParameter;
  *numEncoders = kCodecCount;
  *size = UINT(kCodecCount * sizeof(ImageCodecInfo));
  return Ok;
}

// Callers ask GetImageEncodersSize first and pass an array at least that large; a larger one is
// accepted and only its first kCodecCount entries are filled.
Status GetImageEncoders(UINT numEncoders, UINT size, ImageCodecInfo* encoders) {
  if (!encoders || numEncoders < kCodecCount || size < kCodecCount * sizeof(ImageCodecInfo))
    return InvalidParameter;
  for (UINT i = 0; i < kCodecCount; ++i) {
    const Codec& c = kCodecs[i];
    // The text pointers refer to the static codec table, so they stay valid after the caller's
    // array is gone and must not be freed.
    encoders[i] = ImageCodecInfo{CodecId(i, 0x1A04), CodecId(i, 0x0B96), c.name, nullptr,
                                 c.description, c.extensions, c.mime, 0x10007, 1, 0, 0,
                                 nullptr, nullptr};
  }
  return Ok;
}

// ---------------------------------------------------------------- ImageAttributes

Status ImageAttributes::SetColorMatrix(const ColorMatrix* m, ColorMatrixFlags flags,
                                       ColorAdjustType type) {
  // A refused call returns before anything is stored, so an earlier matrix stays in force.
  if (!m) return InvalidParameter;
  if (flags != ColorMatrixFlagsDefault) return NotImplemented;  // grey handling
  if (type != ColorAdjustTypeDefault && type != ColorAdjustTypeBitmap) return NotImplemented;
  matrix_ = *m;
  hasMatrix_ = true;
  return Ok;
}

// There is a single matrix slot, so the adjust type makes no difference. The old values stay in
// matrix_, and hasMatrix_ tells whether they count.
Status ImageAttributes::ClearColorMatrix(ColorAdjustType) {
  hasMatrix_ = false;
  return Ok;
}

// ---------------------------------------------------------------- Image

Image::Image() : image_(std::make_unique<QImage>()) {}

Image::Image(const QImage& image, PixelFormat format)
    : image_(std::make_unique<QImage>(image.convertToFormat(ToQtFormat(format)))),
      format_(format) {
  // The conversion has already run in the initializer list, and an unsupported format also yields
  // a null image. Testing the format first keeps NotImplemented apart from OutOfMemory, which a
  // null source image gets as well.
  if (ToQtFormat(format) == QImage::Format_Invalid) status_ = NotImplemented;
  else if (image_->isNull()) status_ = OutOfMemory;
}

Image::~Image() = default;

// An object is returned even when the file cannot be opened or decoded. The caller owns it and
// learns of the failure from its status, not from a null pointer.
Image* Image::FromFile(const WCHAR* filename, BOOL) { return new Bitmap(filename); }
Image* Image::FromFile(const char* filename, BOOL) { return new Bitmap(filename); }

Image* Image::Clone() const { return new Bitmap(*image_, format_); }

UINT Image::GetWidth() const { return UINT(image_->width()); }
UINT Image::GetHeight() const { return UINT(image_->height()); }
// Qt keeps dots per metre as an integer, and an inch is 0.0254 m. A resolution set to 96 is held
// as 3780 and reads back as about 96.01, so do not compare for equality.
REAL Image::GetHorizontalResolution() const { return REAL(image_->dotsPerMeterX() * 0.0254); }
REAL Image::GetVerticalResolution() const { return REAL(image_->dotsPerMeterY() * 0.0254); }

Status Image::Save(const WCHAR* filename, const CLSID* encoder, const EncoderParameters*) {
  if (CodecIndex(encoder) < 0 || image_->isNull()) return InvalidParameter;
  // Encoded whole, then written through the program's file writer: only a
  // regular file, a link to one or a new name is replaced, and whole.
  QByteArray bytes;
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::WriteOnly);
  const Status s = Encode(*image_, encoder, &buffer);
  // Leaving here means that a failed encoding never touches the file already at that path.
  if (s != Ok) return s;
  const QByteArray path = QFile::encodeName(PathFromWide(filename));
  if (!kn::ReplaceFile(path.toStdString(), std::string_view(bytes.constData(), static_cast<std::size_t>(bytes.size())))) {
    return Win32Error;
  }
  return Ok;
}

// The name is widened and passed to the other overload; null becomes an empty name. The encoder
// parameters are not passed on, as neither overload uses them.
Status Image::Save(const char* filename, const CLSID* encoder, const EncoderParameters*) {
  const std::u16string name = kn::Cp1252ToUtf16(filename ? filename : "");
  return Save(name.c_str(), encoder);
}

Status Image::SaveToMemory(std::vector<BYTE>* out, const CLSID* encoder,
                           const EncoderParameters*) {
  if (!out) return InvalidParameter;
  QByteArray bytes;
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::WriteOnly);
  const Status s = Encode(*image_, encoder, &buffer);
  // On failure the caller's vector keeps its former contents.
  if (s == Ok) out->assign(bytes.begin(), bytes.end());
  return s;
}

// ---------------------------------------------------------------- Bitmap

struct Bitmap::Lock {
  Rect rect;
  UINT flags = 0;
  PixelFormat format = 0;
  // Stays empty when the caller supplies the memory. Otherwise BitmapData::Scan0 points into it,
  // so it must not be resized while the lock lasts.
  std::vector<BYTE> buffer;
};

Bitmap::Bitmap(INT width, INT height, PixelFormat format) {
  format_ = format;
  if (width <= 0 || height <= 0) { status_ = InvalidParameter; return; }
  if (ToQtFormat(format) == QImage::Format_Invalid) { status_ = NotImplemented; return; }
  *image_ = QImage(width, height, ToQtFormat(format));
  if (image_->isNull()) { status_ = OutOfMemory; return; }
  // QImage leaves new pixels uninitialized. Zero gives transparent pixels in the alpha formats and
  // black in the others.
  image_->fill(0);
}

// The pixels are used in place, not copied, so scan0 must outlive the image and each QImage that
// still shares its buffer.
Bitmap::Bitmap(INT width, INT height, INT stride, PixelFormat format, BYTE* scan0) {
  format_ = format;
  if (width <= 0 || height <= 0 || !scan0) { status_ = InvalidParameter; return; }
  if (ToQtFormat(format) == QImage::Format_Invalid) { status_ = NotImplemented; return; }
  *image_ = QImage(scan0, width, height, stride, ToQtFormat(format));
  // Recorded only after the assignment, since the key has to be that of the image now held.
  CallerOwnedPixels(image_->cacheKey(), true);
}

Bitmap::Bitmap(const WCHAR* filename, BOOL) {
  status_ = DecodeFile(PathFromWide(filename), image_.get(), &format_);
}

Bitmap::Bitmap(const char* filename, BOOL) {
  status_ = DecodeFile(PathFrom1252(filename), image_.get(), &format_);
}

Bitmap::Bitmap(const QImage& image, PixelFormat format) : Image(image, format) {}

// image_ belongs to the base class and is destroyed after this body, so its key can still be read
// here.
Bitmap::~Bitmap() { CallerOwnedPixels(image_->cacheKey(), false); }

Bitmap* Bitmap::FromMemory(const void* data, std::size_t size) {
  // Starts without pixels, which is what stays when the bytes do not decode.
  auto* bmp = new Bitmap(1, 1);
  *bmp->image_ = QImage();
  bmp->format_ = PixelFormatUndefined;
  if (!data || size == 0) { bmp->status_ = InvalidParameter; return bmp; }
  // This constructor copies the bytes, so the caller may release its memory once the call returns.
  QByteArray bytes(static_cast<const char*>(data), qsizetype(size));
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::ReadOnly);
  bmp->status_ = Decode(&buffer, bmp->image_.get(), &bmp->format_);
  return bmp;
}

// Unlike FromFile, a bad rectangle or format gives a null pointer and no object. The rectangle
// must lie wholly inside the image; it is not clipped.
Bitmap* Bitmap::Clone(const Rect& r, PixelFormat format) const {
  if (r.Width <= 0 || r.Height <= 0 || r.X < 0 || r.Y < 0 || r.X + r.Width > image_->width() ||
      r.Y + r.Height > image_->height() || ToQtFormat(format) == QImage::Format_Invalid)
    return nullptr;
  return new Bitmap(image_->copy(r.X, r.Y, r.Width, r.Height), format);
}

// Each value is rounded on its own, halves away from zero, before the range check. X 0.5 with
// Width 9.5 becomes 1 and 10, which needs an image at least 11 pixels wide.
Bitmap* Bitmap::Clone(const RectF& r, PixelFormat format) const {
  return Clone(Rect(INT(std::lround(r.X)), INT(std::lround(r.Y)), INT(std::lround(r.Width)),
                    INT(std::lround(r.Height))), format);
}

Status Bitmap::GetPixel(INT x, INT y, Color* color) const {
  if (!color || x < 0 || y < 0 || x >= image_->width() || y >= image_->height())
    return InvalidParameter;
  if (lock_) return WrongState;
  QRgb v = image_->pixel(x, y);  // raw for 32-bit formats
  // Callers get plain ARGB: half-transparent red stored as 0x80800000 is returned as 0x80FF0000.
  if (image_->format() == QImage::Format_ARGB32_Premultiplied) v = qUnpremultiply(v);
  color->SetValue(v);
  return Ok;
}

Status Bitmap::SetPixel(INT x, INT y, const Color& color) {
  if (x < 0 || y < 0 || x >= image_->width() || y >= image_->height()) return InvalidParameter;
  // During a write lock a change made here would be overwritten when UnlockBits copies the locked
  // rectangle back.
  if (lock_) return WrongState;
  // setPixelColor converts the plain ARGB value to the image's own format, including
  // premultiplying, whereas setPixel would store premultiplied images' bits as given.
  image_->setPixelColor(x, y, QColor::fromRgba(color.GetValue()));
  return Ok;
}

// Hands out a copy of the rectangle in the requested format, not the image's own memory. Edits
// reach the image only through UnlockBits, and one lock can be held at a time. A null rect means
// the whole image.
Status Bitmap::LockBits(const Rect* rect, UINT flags, PixelFormat format, BitmapData* data) {
  if (!data) return InvalidParameter;
  if (lock_) return WrongState;
  const Rect r = rect ? *rect : Rect(0, 0, image_->width(), image_->height());
  if (r.Width <= 0 || r.Height <= 0 || r.X < 0 || r.Y < 0 || r.X + r.Width > image_->width() ||
      r.Y + r.Height > image_->height())
    return InvalidParameter;
  const QImage::Format qf = ToQtFormat(format);
  if (qf == QImage::Format_Invalid) return NotImplemented;
  auto lock = std::make_unique<Lock>();
  lock->rect = r;
  lock->flags = flags;
  lock->format = format;
  // Rows are rounded up to a multiple of 4 bytes: 5 pixels at 24 bits are 120 bits, (120 + 31) /
  // 32 = 4 words, so 16 bytes.
  const int stride = int((GetPixelFormatSize(format) * UINT(r.Width) + 31) / 32 * 4);
  BYTE* dst;
  int dstStride;
  // The caller's own memory is used with the caller's Stride, so both must be set in data before
  // the call.
  if (flags & ImageLockModeUserInputBuf) {
    if (!data->Scan0) return InvalidParameter;
    dst = static_cast<BYTE*>(data->Scan0);
    dstStride = data->Stride;
  } else {
    lock->buffer.resize(std::size_t(stride) * r.Height);
    dst = lock->buffer.data();
    dstStride = stride;
  }
  // Without the read flag the current pixels are not copied in. A write-only user must fill the
  // whole rectangle, because all of it is copied back.
  if (flags & ImageLockModeRead) {
    const QImage part = image_->copy(r.X, r.Y, r.Width, r.Height).convertToFormat(qf);
    // Counts pixel bytes without row padding, 15 for 5 pixels at 24 bits, so the padding in a
    // caller's buffer is left untouched.
    const std::size_t rowBytes = std::size_t(GetPixelFormatSize(format)) * r.Width / 8;
    for (int y = 0; y < r.Height; ++y)
      std::memcpy(dst + std::ptrdiff_t(y) * dstStride, part.constScanLine(y), rowBytes);
  }
  data->Width = UINT(r.Width);
  data->Height = UINT(r.Height);
  data->Stride = dstStride;
  data->PixelFormat = format;
  data->Scan0 = dst;
  // The lock is taken last, so each earlier error return leaves the bitmap unlocked.
  lock_ = std::move(lock);
  return Ok;
}

// Rectangle and format come from the stored lock, but address and stride from data, so the caller
// must pass back the values LockBits filled in.
Status Bitmap::UnlockBits(BitmapData* data) {
  if (!data || !lock_) return InvalidParameter;
  // After a lock without the write flag, edits to the buffer are dropped.
  if (lock_->flags & ImageLockModeWrite) {
    const Rect& r = lock_->rect;
    const QImage part = QImage(static_cast<const uchar*>(data->Scan0), r.Width, r.Height,
                               data->Stride, ToQtFormat(lock_->format))
                            .convertToFormat(image_->format());
    // This length includes row padding, so the copy below is capped at the pixel bytes. For 5
    // pixels at 24 bits it is 16 against 15, and the extra byte would overwrite the pixel to the
    // right of the rectangle.
    const std::size_t rowBytes = std::size_t(part.bytesPerLine());
    const int bpp = image_->depth() / 8;
    for (int y = 0; y < r.Height; ++y)
      std::memcpy(image_->scanLine(r.Y + y) + std::ptrdiff_t(r.X) * bpp, part.constScanLine(y),
                  std::min<std::size_t>(rowBytes, std::size_t(r.Width) * bpp));
  }
  // Frees the internal buffer too, so a Scan0 that pointed into it is invalid from here on.
  lock_.reset();
  return Ok;
}

CachedBitmap::CachedBitmap(Bitmap* bitmap, Graphics* graphics)
    : image_(std::make_unique<QImage>()) {
  // The graphics object is only checked for null. The image is kept premultiplied, the form Qt's
  // raster painting blends most directly.
  if (!bitmap || !graphics || bitmap->qimage().isNull()) { status_ = InvalidParameter; return; }
  *image_ = bitmap->qimage().convertToFormat(QImage::Format_ARGB32_Premultiplied);
}

CachedBitmap::~CachedBitmap() = default;

// Changes only the stored resolution; pixels and size in pixels stay the same.
Status Bitmap::SetResolution(REAL dpiX, REAL dpiY) {
  if (dpiX <= 0 || dpiY <= 0) return InvalidParameter;
  image_->setDotsPerMeterX(int(std::lround(dpiX / 0.0254)));
  image_->setDotsPerMeterY(int(std::lround(dpiY / 0.0254)));
  return Ok;
}

}  // namespace Gdiplus

namespace kn::draw {

// A QImage copy that shares the buffer has the same serial and also answers true, while a deep
// copy has a new one and answers false.
bool HasCallerOwnedPixels(const QImage& image) {
  if (image.isNull()) return false;
  const std::lock_guard<std::mutex> lock(Gdiplus::g_callerOwnedMutex);
  return Gdiplus::g_callerOwned.count(image.cacheKey() >> 32) != 0;
}

}  // namespace kn::draw
