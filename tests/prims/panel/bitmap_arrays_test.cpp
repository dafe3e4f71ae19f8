// Bitmap Array from File (269), Bitmap Array from Bitmap (280) and Bitmap
// Get At (270): slots grown and cleared, frames taken out, and arrays kept
// in a component's stored data with their empty slots.
#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include "platform/msgbox.h"
#include "prims/panel/bitmap_arrays.h"
#include "prims/panel/bitmap_values.h"
#include "tests/prims/panel/bitmap_fixture.h"
#include "tests/support/temp_folder.h"

namespace kn::test {
namespace {

using kn::panel::kMaxBitmapSlots;

class BitmapArrayTest : public BitmapTest {
 protected:
  // An Array from Bitmap with its image source, index and encoder inputs.
  struct Filler {
    CInstBitmapArray2* array;
    BitmapSource* image;
    ViewProbe* index;
    ValueSource* encoder;
  };
  Filler MakeFiller() {
    auto* array = Make<CInstBitmapArray2>(280);
    return {array, ImageInto(array, 0, nullptr), IntInto(array, 1, 0), TextInto(array, 3, "png")};
  }
  // Sets the slot to a copy of a w x h image of the colour.
  static void SetSlot(Filler& f, int index, std::uint32_t argb, int w = 2, int h = 2) {
    f.image->m_image.reset(argb != 0 ? MakeImage(w, h, argb) : nullptr);
    f.index->m_int = index;
    f.array->L2R_TriggerId(f.array->NewEventId(), 2);
  }

  kn::ScriptedMessageBoxes m_boxes;
};

TEST_F(BitmapArrayTest, SetGrowsTheArrayWithEmptySlotsAndClearEmptiesIt) {
  Filler f = MakeFiller();
  auto [array0, done] = Sinks(f.array);
  SetSlot(f, 3, 0xFF0000FF);
  ASSERT_EQ(f.array->m_images.size(), 4u);
  EXPECT_EQ(f.array->m_images[0], nullptr);
  EXPECT_EQ(f.array->m_images[2], nullptr);
  ASSERT_NE(f.array->m_images[3], nullptr);
  EXPECT_NE(f.array->m_images[3], f.image->m_image.get());  // a copy
  EXPECT_EQ(f.array->m_images[3]->GetPixelFormat(), Gdiplus::PixelFormat32bppPARGB);
  EXPECT_EQ(f.array->R2L_GetBitmapArray(NewId(), 0), &f.array->m_images);
  EXPECT_EQ(done->m_triggers.size(), 1u);

  // Nothing on the input empties the slot; the count stays.
  SetSlot(f, 3, 0);
  EXPECT_EQ(f.array->m_images.size(), 4u);
  EXPECT_EQ(f.array->m_images[3], nullptr);
  EXPECT_EQ(done->m_triggers.size(), 2u);

  // Indices below 0 and beyond the last slot an array may have change
  // nothing and report nothing.
  for (int index : {-1, kMaxBitmapSlots, 0x7FFFFFFF}) {
    SetSlot(f, index, 0xFFFFFFFF);
    EXPECT_EQ(f.array->m_images.size(), 4u) << index;
  }
  EXPECT_EQ(done->m_triggers.size(), 2u);
  SetSlot(f, kMaxBitmapSlots - 1, 0xFFFFFFFF);
  EXPECT_EQ(f.array->m_images.size(), static_cast<std::size_t>(kMaxBitmapSlots));

  Trigger(f.array, 4);
  EXPECT_TRUE(f.array->m_images.empty());
  EXPECT_EQ(done->m_triggers.size(), 3u);
  EXPECT_EQ(array0->m_triggers.size(), 3u);
}

TEST_F(BitmapArrayTest, GetAtCopiesOneSlotAndIgnoresWhatIsNotThere) {
  Filler f = MakeFiller();
  SetSlot(f, 0, 0xFFFF0000);
  SetSlot(f, 2, 0xFF00FF00, 3, 1);
  auto* first = Make<CInstBitmapGetAt>(270);
  auto* second = Make<CInstBitmapGetAt>(270);
  Link(f.array, 0, first, 0);
  Link(f.array, 0, second, 0);
  ViewProbe* index = IntInto(first, 1, 2);
  IntInto(second, 1, 2);
  auto [image0, done] = Sinks(first);

  const int id = NewId();
  first->L2R_TriggerId(id, 2);
  ASSERT_NE(first->m_pImage, nullptr);
  EXPECT_EQ(first->m_pImage->GetWidth(), 3u);
  EXPECT_EQ(PixelOf(first->m_pImage, 2, 0), 0xFF00FF00u);
  // Both triggers carry the incoming id.
  ASSERT_EQ(done->m_triggers.size(), 1u);
  EXPECT_EQ(done->m_triggers[0].id, id);
  EXPECT_EQ(image0->m_triggers[0].id, id);
  // Two readers hold copies of their own.
  Trigger(second, 2);
  EXPECT_NE(second->m_pImage, first->m_pImage);
  EXPECT_TRUE(CompareImages(second->m_pImage, first->m_pImage));

  // An empty slot, an index outside, a cleared array: no change, no trigger.
  Gdiplus::Bitmap* kept = first->m_pImage;
  for (int i : {1, -1, 3}) {
    index->m_int = i;
    Trigger(first, 2);
  }
  Trigger(f.array, 4);
  index->m_int = 0;
  Trigger(first, 2);
  EXPECT_EQ(first->m_pImage, kept);
  EXPECT_EQ(done->m_triggers.size(), 1u);
  // The copy outlives the array's images.
  EXPECT_EQ(PixelOf(first->m_pImage, 0, 0), 0xFF00FF00u);
}

TEST_F(BitmapArrayTest, GetAtShowsItsFrameAfterLoading) {
  Filler f = MakeFiller();
  SetSlot(f, 1, 0xFF102030);
  auto* get = Make<CInstBitmapGetAt>(270);
  Link(f.array, 0, get, 0);
  IntInto(get, 1, 1);
  auto [image0, done] = Sinks(get);
  get->InitAfterLoad();
  EXPECT_EQ(PixelOf(get->m_pImage, 1, 1), 0xFF102030u);
  ASSERT_EQ(done->m_triggers.size(), 1u);
  EXPECT_NE(done->m_triggers[0].id, image0->m_triggers[0].id);
}

TEST_F(BitmapArrayTest, StoredArraysKeepTheirEmptySlotsAndPixels) {
  Filler f = MakeFiller();
  SetSlot(f, 0, 0xFFFF8000, 4, 3);
  SetSlot(f, 2, 0x80406080, 2, 5);  // slot 1 stays empty
  const std::vector<BYTE> bytes = Saved(f.array);
  EXPECT_EQ(bytes[0], 3);
  auto* back = Make<CInstBitmapArray2>(280);
  Load(back, bytes, CSynth::GetSchematicVersion());
  ASSERT_EQ(back->m_images.size(), 3u);
  EXPECT_EQ(back->m_images[1], nullptr);
  EXPECT_TRUE(CompareImages(back->m_images[0], f.array->m_images[0]));
  EXPECT_TRUE(CompareImages(back->m_images[2], f.array->m_images[2]));
  // Saved again and read back: the same slots and pixels.
  TextInto(back, 3, "png");
  auto* again = Make<CInstBitmapArray2>(280);
  Load(again, Saved(back), CSynth::GetSchematicVersion());
  ASSERT_EQ(again->m_images.size(), 3u);
  EXPECT_EQ(again->m_images[1], nullptr);
  EXPECT_TRUE(CompareImages(again->m_images[2], f.array->m_images[2]));

  // "none": the count and one 0 byte a slot; read back as empty slots.
  f.encoder->m_text = "none";
  EXPECT_EQ(Saved(f.array), (std::vector<BYTE>{3, 0, 0, 0, 0, 0, 0}));
  Load(back, Saved(f.array), CSynth::GetSchematicVersion());
  EXPECT_EQ(back->m_images, kn::BitmapVector(3, nullptr));
  EXPECT_TRUE(m_boxes.Asked().empty());
}

TEST_F(BitmapArrayTest, DamagedStoredArrays) {
  Filler f = MakeFiller();
  SetSlot(f, 0, 0xFF000080);
  SetSlot(f, 2, 0xFF008000);
  std::vector<BYTE> bytes = Saved(f.array);
  // Slot 1 with bytes that are no picture: a message, an empty slot, the
  // rest as stored.
  const std::vector<BYTE> junk = {1, 4, 0, 0, 0, 'j', 'u', 'n', 'k'};
  const std::size_t slot1 = 4 + 5 + (bytes[5] | bytes[6] << 8);
  ASSERT_EQ(bytes[slot1], 0);
  bytes.erase(bytes.begin() + static_cast<std::ptrdiff_t>(slot1));
  bytes.insert(bytes.begin() + static_cast<std::ptrdiff_t>(slot1), junk.begin(), junk.end());
  auto* back = Make<CInstBitmapArray2>(280);
  Load(back, bytes, CSynth::GetSchematicVersion());
  ASSERT_EQ(back->m_images.size(), 3u);
  EXPECT_NE(back->m_images[0], nullptr);
  EXPECT_EQ(back->m_images[1], nullptr);
  EXPECT_EQ(PixelOf(back->m_images[2], 0, 0), 0xFF008000u);
  EXPECT_EQ(m_boxes.Asked().size(), 1u);

  // Counts the bytes cannot hold, or beyond the slots an array may have,
  // and a length past the end are the end of the stream; a negative count
  // is an empty array.
  EXPECT_THROW(Load(back, {0xFF, 0xFF, 0, 0, 0}, CSynth::GetSchematicVersion()), CArchiveException);
  std::vector<BYTE> tooMany(80000, 0);
  tooMany[0] = 0x70, tooMany[1] = 0x11, tooMany[2] = 0x01;  // 70,000 slots
  EXPECT_THROW(Load(back, tooMany, CSynth::GetSchematicVersion()), CArchiveException);
  EXPECT_THROW(Load(back, {1, 0, 0, 0, 1, 0xFF, 0xFF, 0, 0}, CSynth::GetSchematicVersion()), CArchiveException);
  Load(back, {0xFF, 0xFF, 0xFF, 0xFF}, CSynth::GetSchematicVersion());
  EXPECT_TRUE(back->m_images.empty());
}

TEST_F(BitmapArrayTest, ArrayFromFileLoadsPicturesIntoSlots) {
  TempFolder folder;
  std::unique_ptr<Gdiplus::Bitmap> image(MakeImage(3, 3, 0xFFABCDEF));
  const std::vector<BYTE> png = kn::panel::EncodeImage(image.get(), "image/png");
  std::ofstream(folder / "f.png", std::ios::binary)
      .write(reinterpret_cast<const char*>(png.data()), static_cast<std::streamsize>(png.size()));

  auto* array = Make<CInstBitmapArray>(269);
  ValueSource* path = TextInto(array, 0, (folder / "f.png").c_str());
  ViewProbe* index = IntInto(array, 1, 2);
  auto [array0, done] = Sinks(array);
  Trigger(array, 2);
  ASSERT_EQ(array->m_images.size(), 3u);
  EXPECT_EQ(PixelOf(array->m_images[2], 1, 1), 0xFFABCDEFu);
  EXPECT_EQ(done->m_triggers.size(), 1u);

  // A missing file or an index outside changes nothing and reports nothing.
  path->m_text = (folder / "none.png").c_str();
  Trigger(array, 2);
  path->m_text = (folder / "f.png").c_str();
  index->m_int = -3;
  Trigger(array, 2);
  EXPECT_EQ(array->m_images.size(), 3u);
  EXPECT_EQ(done->m_triggers.size(), 1u);
  EXPECT_EQ(array0->m_triggers.size(), 1u);
  Trigger(array, 4);
  EXPECT_TRUE(array->m_images.empty());
}

}  // namespace
}  // namespace kn::test
