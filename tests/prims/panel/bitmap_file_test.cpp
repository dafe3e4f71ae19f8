// Bitmap (105), Bitmap Load (276), Bitmap Save (274) and Bitmap Sample &
// Hold (281): files read and written, the engine's bitmap store, and the
// images kept in a component's stored data.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "platform/msgbox.h"
#include "platform/system.h"
#include "prims/panel/bitmap_file.h"
#include "prims/panel/bitmap_values.h"
#include "tests/prims/panel/bitmap_fixture.h"
#include "tests/support/temp_folder.h"

namespace kn::test {
namespace {

using kn::panel::CopyToPargb;
using kn::panel::EncodeImage;

// Writes the image as a picture file of the MIME type.
void WritePicture(const std::string& path, Gdiplus::Bitmap* image, const char* mime = "image/png") {
  const std::vector<BYTE> bytes = EncodeImage(image, mime);
  std::ofstream(path, std::ios::binary)
      .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

std::string FileText(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// A fresh folder inside the engine's base folder (the program's folder) for
// one test; Relative(name) is the name's path relative to the base folder.
class BaseSubFolder : public TempFolder {
 public:
  BaseSubFolder() : TempFolder(kn::GetProgramFolder().GetString()) {}
  std::string Relative(const std::string& name) const {
    return std::filesystem::path(path()).filename().string() + "/" + name;
  }
};

class BitmapFileTest : public BitmapTest {
 protected:
  BaseSubFolder m_folder;
  kn::ScriptedMessageBoxes m_boxes;
};

TEST_F(BitmapFileTest, BitmapLoadsIntoTheStoreAndSharesEqualImages) {
  std::unique_ptr<Gdiplus::Bitmap> red(MakeImage(5, 3, 0xFFFF0000));
  WritePicture(m_folder / "red.png", red.get());
  WritePicture(m_folder / "also red.bmp", red.get(), "image/bmp");

  auto* a = Make<CInstBitmapFile>(105);
  auto* b = Make<CInstBitmapFile>(105);
  ValueSource* path = TextInto(a, 0, m_folder.Relative("red.png").c_str());  // in the base folder
  TextInto(b, 0, (m_folder / "also red.bmp").c_str());
  ValueSource* sinks[3] = {SinkOf(a), Source(), Source()};
  Link(a, 1, sinks[1], 0);
  Link(a, 2, sinks[2], 0);
  for (ValueSource* s : sinks) s->m_triggers.clear();

  Trigger(a, 1);
  ASSERT_NE(a->m_pBitmap, nullptr);
  EXPECT_EQ(a->m_pBitmap->m_sFileName, CString((m_folder / "red.png").c_str()));
  EXPECT_EQ(a->R2L_GetInt(NewId(), 1), 5);
  EXPECT_EQ(a->R2L_GetInt(NewId(), 2), 3);
  EXPECT_EQ(a->R2L_GetInt(NewId(), 0), 0);
  EXPECT_EQ(PixelOf(a->R2L_GetBitmap(NewId(), 0), 4, 2), 0xFFFF0000u);
  EXPECT_EQ(a->R2L_GetKNBitmap(NewId(), 0), a->m_pBitmap);
  // One trigger out of each output, each with an id of its own.
  for (ValueSource* s : sinks) ASSERT_EQ(s->m_triggers.size(), 1u);
  EXPECT_NE(sinks[0]->m_triggers[0].id, sinks[1]->m_triggers[0].id);
  EXPECT_NE(sinks[1]->m_triggers[0].id, sinks[2]->m_triggers[0].id);

  // The same pixels from another file: the same shared bitmap, counted twice.
  Trigger(b, 1);
  EXPECT_EQ(b->m_pBitmap, a->m_pBitmap);
  EXPECT_EQ(a->m_pBitmap->m_nRefs, 2);
  EXPECT_EQ(m_synth.m_bitmapStore.GetCount(), 1);
  // Loading the same file again: released, then found equal.
  Trigger(a, 1);
  EXPECT_EQ(a->m_pBitmap, b->m_pBitmap);
  EXPECT_EQ(a->m_pBitmap->m_nRefs, 2);

  // A missing file empties the component and sends nothing.
  path->m_text = m_folder.Relative("missing.png").c_str();
  sinks[0]->m_triggers.clear();
  Trigger(a, 1);
  EXPECT_EQ(a->m_pBitmap, nullptr);
  EXPECT_EQ(b->m_pBitmap->m_nRefs, 1);
  EXPECT_EQ(a->R2L_GetInt(NewId(), 1), 0);
  EXPECT_EQ(a->R2L_GetBitmap(NewId(), 0), nullptr);
  EXPECT_TRUE(sinks[0]->m_triggers.empty());
  // A trigger on the path input loads nothing.
  path->m_text = m_folder.Relative("red.png").c_str();
  Trigger(a, 0);
  EXPECT_EQ(a->m_pBitmap, nullptr);
}

TEST_F(BitmapFileTest, PipesDevicesAndFoldersAreNoPictureFiles) {
  const std::string fifo = m_folder / "pipe.png";
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  for (const std::string& path : {fifo, std::string("/dev/zero"), m_folder.path()}) {
    SCOPED_TRACE(path);
    auto* bitmap = Make<CInstBitmapFile>(105);
    TextInto(bitmap, 0, path.c_str());
    Trigger(bitmap, 1);  // would block on the pipe, were it opened
    EXPECT_EQ(bitmap->m_pBitmap, nullptr);
    EXPECT_FALSE(Make<CInstBitmapLoad>(276)->LoadFile(path.c_str()));
  }
}

TEST_F(BitmapFileTest, BitmapStoresAnIndexWithAnEngineAndPngBytesWithout) {
  std::unique_ptr<Gdiplus::Bitmap> image(MakeImage(4, 4, 0x80336699));
  WritePicture(m_folder / "a.png", image.get());
  auto* bitmap = Make<CInstBitmapFile>(105);
  TextInto(bitmap, 0, (m_folder / "a.png").c_str());
  Trigger(bitmap, 1);
  ASSERT_NE(bitmap->m_pBitmap, nullptr);

  // In an engine: form byte 1 and the store position.
  EXPECT_EQ(Saved(bitmap), (std::vector<BYTE>{1, 0, 0, 0, 0}));
  auto* back = Make<CInstBitmapFile>(105);
  Load(back, Saved(bitmap), CSynth::GetSchematicVersion());
  EXPECT_EQ(back->m_pBitmap, bitmap->m_pBitmap);
  EXPECT_EQ(bitmap->m_pBitmap->m_nRefs, 2);
  // A negative index leaves it empty.
  Load(back, {1, 0xFF, 0xFF, 0xFF, 0xFF}, CSynth::GetSchematicVersion());
  EXPECT_EQ(back->m_pBitmap, nullptr);
  EXPECT_EQ(bitmap->m_pBitmap->m_nRefs, 1);
  Load(back, {1, 0, 0, 0, 0}, CSynth::GetSchematicVersion());

  // Without an engine: form byte 0, the length and the PNG bytes...
  CInstBitmapFile loose(nullptr, nullptr, GetSymbolByType(105), 0, 0);
  loose.Hold(g_bitmapStore.Add(new CKNBitmap(CopyToPargb(bitmap->m_pBitmap->m_pImage))));
  const std::vector<BYTE> embedded = Saved(&loose);
  loose.Hold(nullptr);
  g_bitmapStore.PurgeUnused(true);
  ASSERT_GT(embedded.size(), 9u);
  EXPECT_EQ(embedded[0], 0);
  EXPECT_EQ(embedded[6], 'P');
  // ... read back with the same pixels, so the engine's store shares them.
  auto* fromBytes = Make<CInstBitmapFile>(105);
  Load(fromBytes, embedded, CSynth::GetSchematicVersion());
  EXPECT_EQ(fromBytes->m_pBitmap, bitmap->m_pBitmap);
  // A design of version 78 has no form byte.
  auto* old = Make<CInstBitmapFile>(105);
  Load(old, std::vector<BYTE>(embedded.begin() + 1, embedded.end()), 78);
  EXPECT_EQ(old->m_pBitmap, bitmap->m_pBitmap);
  EXPECT_EQ(bitmap->m_pBitmap->m_nRefs, 4);
  EXPECT_TRUE(m_boxes.Asked().empty());

  // Damaged PNG bytes: one message, the component stays empty, and the
  // stream stays in step.
  std::vector<BYTE> damaged = {0, 6, 0, 0, 0, 0x89, 'P', 'N', 'G', 0, 0, 0x2A};
  auto* broken = Make<CInstBitmapFile>(105);
  {
    CMemFile file(damaged.data(), static_cast<UINT>(damaged.size()));
    CArchive ar(&file, CArchive::load);
    broken->LoadData(ar, CSynth::GetSchematicVersion());
    BYTE after = 0;
    ar >> after;
    EXPECT_EQ(after, 0x2A);
  }
  EXPECT_EQ(broken->m_pBitmap, nullptr);
  EXPECT_EQ(m_boxes.Asked().size(), 1u);
  // A length beyond the bytes left is the end of the stream.
  EXPECT_THROW(Load(broken, {0, 0xFF, 0xFF, 0xFF, 0x7F, 1, 2}, CSynth::GetSchematicVersion()), CArchiveException);
}

TEST_F(BitmapFileTest, DetachingReleasesTheBitmapAndAttachingTakesItBack) {
  std::unique_ptr<Gdiplus::Bitmap> image(MakeImage(2, 2, 0xFF00FF00));
  WritePicture(m_folder / "g.png", image.get());
  auto* bitmap = Make<CInstBitmapFile>(105);
  TextInto(bitmap, 0, (m_folder / "g.png").c_str());
  Trigger(bitmap, 1);
  CKNBitmap* held = bitmap->m_pBitmap;
  ASSERT_NE(held, nullptr);
  bitmap->UnregisterFromSynth();
  EXPECT_EQ(bitmap->m_pBitmap, nullptr);
  EXPECT_EQ(bitmap->m_nStoreIndex, 0);
  EXPECT_EQ(held->m_nRefs, 0);
  bitmap->RegisterWithSynth();
  EXPECT_EQ(bitmap->m_pBitmap, held);
  EXPECT_EQ(bitmap->m_nStoreIndex, -1);
  EXPECT_EQ(held->m_nRefs, 1);
}

TEST_F(BitmapFileTest, BitmapLoadReadsThroughBmpAndFailsQuietlyOnAMissingFile) {
  std::unique_ptr<Gdiplus::Bitmap> image(MakeImage(3, 2, 0xFF123456));
  WritePicture(m_folder / "p.png", image.get());
  auto* load = Make<CInstBitmapLoad>(276);
  ValueSource* path = TextInto(load, 0, m_folder.Relative("p.png").c_str());
  auto [image0, done] = Sinks(load);
  EXPECT_FALSE(load->TriggerOnConnect(1));

  Trigger(load, 1);
  ASSERT_NE(load->m_pImage, nullptr);
  EXPECT_EQ(load->m_pImage->GetWidth(), 3u);
  EXPECT_EQ(PixelOf(load->m_pImage, 2, 1), 0xFF123456u);
  EXPECT_EQ(load->R2L_GetBitmap(NewId(), 5), load->m_pImage);
  EXPECT_EQ(image0->m_triggers.size(), 1u);
  EXPECT_EQ(done->m_triggers.size(), 1u);

  // A missing file: the image stays and no success is reported.
  Gdiplus::Bitmap* kept = load->m_pImage;
  path->m_text = m_folder.Relative("gone.png").c_str();
  Trigger(load, 1);
  EXPECT_EQ(load->m_pImage, kept);
  EXPECT_EQ(done->m_triggers.size(), 1u);
  EXPECT_EQ(image0->m_triggers.size(), 1u);

  // Clear empties it without a trigger.
  Trigger(load, 2);
  EXPECT_EQ(load->m_pImage, nullptr);
  EXPECT_EQ(image0->m_triggers.size(), 1u);
}

TEST_F(BitmapFileTest, BitmapSaveWritesEveryEncoderIntoTheBaseFolder) {
  struct Case {
    const char* encoder;
    const char* magic;
  };
  const Case cases[] = {{"bmp", "BM"},      {"jpeg", "\xFF\xD8"}, {"gif", "GIF8"},  {"tiff", "II*"},
                        {"png", "\x89PNG"}, {"JPEG", "\x89PNG"},  {"", "\x89PNG"}, {"webp", "\x89PNG"}};
  auto* save = Make<CInstBitmapSave>(274);
  ImageInto(save, 0, MakeImage(6, 4, 0xFF2040C0));
  ValueSource* path = TextInto(save, 1, "");
  ValueSource* encoder = TextInto(save, 3, "");
  ValueSource* finished = SinkOf(save);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.encoder);
    const std::string name = std::string("out-") + c.encoder + ".img";
    path->m_text = m_folder.Relative(name).c_str();
    encoder->m_text = c.encoder;
    finished->m_triggers.clear();
    Trigger(save, 2);
    EXPECT_EQ(finished->m_triggers.size(), 1u);
    EXPECT_EQ(FileText(m_folder / name).rfind(c.magic, 0), 0u);
  }
  // The png file reads back with the same pixels.
  std::unique_ptr<Gdiplus::Bitmap> back(Gdiplus::Bitmap::FromFile((m_folder / "out-png.img").c_str()));
  EXPECT_EQ(PixelOf(back.get(), 5, 3), 0xFF2040C0u);
}

TEST_F(BitmapFileTest, BitmapSaveRefusesSpecialPathsAndReportsNoSuccessThen) {
  auto* save = Make<CInstBitmapSave>(274);
  BitmapSource* source = ImageInto(save, 0, MakeImage(2, 2, 0xFFFFFFFF));
  ValueSource* path = TextInto(save, 1, "");
  ValueSource* finished = SinkOf(save);
  const std::string fifo = m_folder / "pipe";
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  std::filesystem::create_directory(m_folder / "folder");
  std::filesystem::create_symlink("/dev/null", m_folder / "null-link");
  const std::string refused[] = {"/dev/null", "/proc/self/comm", "/sys/kernel/notes", fifo, m_folder / "folder",
                                 m_folder / "null-link", m_folder / "no-such-folder/x.png", "", "../"};
  for (const std::string& p : refused) {
    SCOPED_TRACE(p);
    path->m_text = p.c_str();
    Trigger(save, 2);
    EXPECT_TRUE(finished->m_triggers.empty());
  }
  // A target that is no file is named with the reason.
  bool told = false;
  for (const kn::MessageBoxRequest& box : kn::MessageLog()) {
    told = told || std::string(box.text.GetString()) == "Bitmap Save: Cannot write \"" + fifo + "\": it is a named pipe";
  }
  EXPECT_TRUE(told);

  // An existing picture is replaced whole; an image that cannot be encoded
  // leaves it as it was, and so does a missing image.
  path->m_text = m_folder.Relative("keep.png").c_str();
  Trigger(save, 2);
  ASSERT_EQ(finished->m_triggers.size(), 1u);
  const std::string first = FileText(m_folder / "keep.png");
  source->m_image.reset(MakeImage(3, 3, 0xFF000000));
  Trigger(save, 2);
  EXPECT_EQ(finished->m_triggers.size(), 2u);
  const std::string second = FileText(m_folder / "keep.png");
  EXPECT_NE(second, first);
  source->m_image.reset(new Gdiplus::Bitmap(0, 0));
  Trigger(save, 2);
  source->m_image.reset();
  Trigger(save, 2);
  EXPECT_EQ(finished->m_triggers.size(), 2u);
  EXPECT_EQ(FileText(m_folder / "keep.png"), second);
  // Nothing is left beside it: the pipe, the folder, the link and the file.
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(m_folder.path()), {}), 4);
}

TEST_F(BitmapFileTest, SampleAndHoldCopiesAndStoresItsImage) {
  auto* hold = Make<CInstBitmapSH>(281);
  // Half-transparent, in a colour that survives premultiplying and back
  // exactly (every channel a multiple of 255 / alpha), whichever way the
  // drawing library rounds on this processor.
  BitmapSource* source = ImageInto(hold, 0, MakeImage(3, 3, 0x33503C28, Gdiplus::PixelFormat32bppARGB));
  ValueSource* encoder = TextInto(hold, 2, "png");
  auto [image0, done] = Sinks(hold);

  Trigger(hold, 1);
  ASSERT_NE(hold->m_pImage, nullptr);
  EXPECT_NE(hold->m_pImage, source->m_image.get());
  EXPECT_EQ(hold->m_pImage->GetPixelFormat(), Gdiplus::PixelFormat32bppPARGB);
  EXPECT_TRUE(CompareImages(hold->m_pImage, source->m_image.get()));
  EXPECT_EQ(image0->m_triggers.size(), 1u);
  EXPECT_EQ(done->m_triggers.size(), 1u);

  // Stored and read back with the same pixels.
  const std::vector<BYTE> bytes = Saved(hold);
  ASSERT_GT(bytes.size(), 5u);
  EXPECT_EQ(bytes[0], 1);
  auto* back = Make<CInstBitmapSH>(281);
  Load(back, bytes, CSynth::GetSchematicVersion());
  EXPECT_TRUE(CompareImages(back->m_pImage, hold->m_pImage));

  // "none" stores one 0 byte and comes back empty.
  encoder->m_text = "none";
  EXPECT_EQ(Saved(hold), std::vector<BYTE>{0});
  Load(back, Saved(hold), CSynth::GetSchematicVersion());
  EXPECT_EQ(back->m_pImage, nullptr);

  // Nothing on the input: empty, and both triggers still go out.
  source->m_image.reset();
  Trigger(hold, 1);
  EXPECT_EQ(hold->m_pImage, nullptr);
  EXPECT_EQ(done->m_triggers.size(), 2u);
  Trigger(hold, 2);  // other inputs are ignored
  EXPECT_EQ(done->m_triggers.size(), 2u);

  // Damaged bytes: a message, an empty image.
  Load(back, {1, 3, 0, 0, 0, 1, 2, 3}, CSynth::GetSchematicVersion());
  EXPECT_EQ(back->m_pImage, nullptr);
  EXPECT_EQ(m_boxes.Asked().size(), 1u);
}

}  // namespace
}  // namespace kn::test
