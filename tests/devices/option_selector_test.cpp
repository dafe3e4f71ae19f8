// The option selector base: list height and rows, single and multiple
// selection, unavailable options, mouse, resizing, the stream and the
// shortening of names.
#include <gtest/gtest.h>

#include "core/connectors.h"
#include "core/mouse_msg.h"
#include "devices/option_selector.h"
#include "platform/file.h"
#include "tests/support/midi_probes.h"

namespace kn::test {
namespace {

// A concrete selector for the tests, since the base leaves the option names and their availability
// to its subclasses. The tests build each one with a null synth, so the paths they use must work
// without an engine.
class Options : public CInstOptionSelector {
 public:
  Options(CSynth* synth, std::vector<const char*> names, bool single = true)
      : CInstOptionSelector(synth, nullptr, GetSymbolByType(144), 10, 20) {
    // Names are added in order, and a name's position in the list is the index that toggling,
    // selection and row rectangles use.
    for (const char* n : names) m_options.Add(n);
    m_bSingle = single;
  }
  bool IsOptionUnavailable(int index) override { return index == m_nUnavailable; }
  // The one index refused as unavailable; at -1 it matches no real option.
  int m_nUnavailable = -1;
};

// Close comes before the copy because a storing archive buffers its writes; without it the file's
// length could fall short of what SaveData wrote.
std::vector<BYTE> Save(CInst& inst) {
  CMemFile file(64);
  CArchive ar(&file, CArchive::store);
  inst.SaveData(ar);
  ar.Close();
  return std::vector<BYTE>(file.Data(), file.Data() + file.GetLength());
}

// The file works directly on the vector's bytes, which must therefore stay alive throughout the
// call. The cast only satisfies the constructor, as a loading archive does not write.
void Load(CInst& inst, const std::vector<BYTE>& bytes, short version) {
  CMemFile file(const_cast<BYTE*>(bytes.data()), static_cast<UINT>(bytes.size()));
  CArchive ar(&file, CArchive::load);
  inst.LoadData(ar, version);
}

class OptionSelectorTest : public MidiDesignFixture {};

TEST_F(OptionSelectorTest, ListHeightAndRows) {
  Options none(nullptr, {});
  Options three(nullptr, {"a", "b", "c"});
  // An empty list is as high as one row would make it, leaving room for the placeholder text: 3 +
  // 2 * 1 = 5, against 3 + 2 * 3 = 9 for three names.
  EXPECT_EQ(none.GetListHeight(), 5);
  EXPECT_EQ(three.GetListHeight(), 9);
  EXPECT_EQ(none.GetEmptyText(), CString("<no options>"));
  for (int i = 0; i < 3; ++i) {
    const Gdiplus::RectF r = three.GetRowRect(i, 10, 20, 2);
    // Rows start 2.2 units below the top and repeat every 2 units, but are only 1.6 high, which
    // leaves a gap of 0.4 between them. Position is added before scaling: row 1 gives (20 + 2.2 +
    // 2) * 2 = 48.4.
    EXPECT_FLOAT_EQ(r.Y, (20 + 2.2f + 2 * i) * 2) << i;
    EXPECT_FLOAT_EQ(r.X, 10.5f * 2);
    EXPECT_FLOAT_EQ(r.Width, 9.5f * 2);
    EXPECT_FLOAT_EQ(r.Height, 1.6f * 2);
  }
  int x, y, w, h;
  three.GetRect(&x, &y, &w, &h, 2);
  // At scale 2 the rectangle reaches 2 pixels beyond the body on each side: x is 10 * 2 - 2 = 18
  // and the width is 12 * 2 + 4 = 28.
  EXPECT_EQ((std::vector<int>{x, y, w, h}), (std::vector<int>{18, 40, 28, 18}));
  EXPECT_FALSE(none.HitTestBody(1, 3));
  EXPECT_TRUE(three.HitTestBody(0.5f, 2.2f));
  // The right and bottom edges are exclusive. The last of three rows ends at 2.2 + 2 * 2 + 1.6 =
  // 7.8, so 7.7 hits and 7.8 misses.
  EXPECT_TRUE(three.HitTestBody(9.9f, 7.7f));
  EXPECT_FALSE(three.HitTestBody(10.0f, 3));
  EXPECT_FALSE(three.HitTestBody(1, 7.8f));
}

TEST_F(OptionSelectorTest, SingleAndMultipleSelection) {
  Options single(nullptr, {"a", "b", "c"});
  single.ToggleOption(1);
  EXPECT_EQ(single.GetSelected(), 1);
  single.ToggleOption(2);
  EXPECT_EQ(single.GetSelected(), 2);
  single.ToggleOption(2);  // the selected one again: none
  EXPECT_EQ(single.GetSelected(), -1);
  EXPECT_EQ(single.CountSelected(), 0);
  single.m_nUnavailable = 0;
  single.ToggleOption(0);
  EXPECT_EQ(single.GetSelected(), -1);
  // -1 is what GetSelected answers for no selection, and must not itself count as a selected
  // option.
  EXPECT_FALSE(single.IsSelected(-1));

  Options multiple(nullptr, {"a", "b", "c"}, false);
  multiple.ToggleOption(2);
  multiple.ToggleOption(7);  // beyond the names: the flags grow
  multiple.ToggleOption(1);
  // With several options on, GetSelected answers the lowest index, not the first or last toggled:
  // 2, 7 and 1 give 1, and clearing 1 gives 2.
  EXPECT_EQ(multiple.GetSelected(), 1);
  EXPECT_EQ(multiple.CountSelected(), 3);
  EXPECT_TRUE(multiple.IsSelected(7));
  EXPECT_FALSE(multiple.IsSelected(8));
  multiple.ToggleOption(1);
  EXPECT_EQ(multiple.GetSelected(), 2);
  EXPECT_EQ(multiple.GetOptionName(3), CString(""));
}

TEST_F(OptionSelectorTest, LeftClickOnARowToggles) {
  Options options(nullptr, {"a", "b"});
  CMouseMsg msg;
  msg.m_fX = 10 + 1;
  // Mouse positions include the selector's own place (10, 20). Row 1 covers 4.2 to 5.8 below the
  // top, so 4.5 falls in it.
  msg.m_fY = 20 + 4.5f;  // row 1
  msg.m_nKind = CMouseMsg::RButtonDown;
  options.OnBodyMouse(&msg);
  EXPECT_EQ(options.GetSelected(), -1);
  msg.m_nKind = CMouseMsg::LButtonDown;
  options.OnBodyMouse(&msg);
  EXPECT_EQ(options.GetSelected(), 1);
  // Row 0 ends at 3.8 and row 1 starts at 4.2, so this click changes nothing.
  msg.m_fY = 20 + 4.0f;  // between the rows
  options.OnBodyMouse(&msg);
  EXPECT_EQ(options.GetSelected(), 1);
  EXPECT_FALSE(msg.m_bHandled);
}

TEST_F(OptionSelectorTest, ResizeKeepsAMinimumAndMovesTheOutputs) {
  Options options(nullptr, {"a"});
  options.Resize(5, 99);
  // The width is the given x less 2, but at least 6: 5 - 2 = 3 is raised to 6, while 20.7 - 2 =
  // 18.7 stands. The second argument has no effect on the height.
  EXPECT_FLOAT_EQ(options.m_fWidth, 6);
  options.Resize(20.7f, 0);
  EXPECT_FLOAT_EQ(options.m_fWidth, 18.7f);
  ASSERT_EQ(options.GetOutputCount(), 1);
  // The output's offset is a whole number, so the width of 18.7 is cut to 18.
  EXPECT_EQ(options.OutputAt(0)->m_xOffset, 18);
  EXPECT_FLOAT_EQ(options.m_fHeight, 8);
}

TEST_F(OptionSelectorTest, StreamKeepsWidthHeightAndSelection) {
  Options single(nullptr, {"a", "b", "c"});
  single.m_fWidth = 14;
  single.ToggleOption(2);
  const std::vector<BYTE> bytes = Save(single);
  EXPECT_EQ(bytes.size(), 12u);
  Options back(nullptr, {"a", "b", "c"});
  Load(back, bytes, 13);
  EXPECT_EQ(back.GetSelected(), 2);
  EXPECT_FLOAT_EQ(back.m_fWidth, 14);

  Options multiple(nullptr, {"a", "b", "c"}, false);
  multiple.ToggleOption(0);
  multiple.ToggleOption(2);
  Options multipleBack(nullptr, {"a", "b", "c"}, false);
  multipleBack.m_nUnavailable = 2;  // a stored option that cannot be had stays off
  Load(multipleBack, Save(multiple), 100);
  EXPECT_TRUE(multipleBack.IsSelected(0));
  EXPECT_FALSE(multipleBack.IsSelected(2));

  Options old(nullptr, {"a"});
  // The same bytes that loaded at version 13 are ignored at 12, so the constructor's width, height
  // and empty selection remain.
  Load(old, bytes, 12);  // older streams hold nothing
  EXPECT_FLOAT_EQ(old.m_fWidth, 12);
  EXPECT_FLOAT_EQ(old.m_fHeight, 8);
  EXPECT_EQ(old.GetSelected(), -1);

  // A count beyond the bytes is refused before anything is read.
  const std::vector<BYTE> bad = {0, 0, 0x40, 0x41, 0, 0, 0, 0x41, 0xFF, 0xFF, 0xFF, 0x0F};
  Options broken(nullptr, {"a"}, false);
  EXPECT_THROW(Load(broken, bad, 13), CArchiveException);
}

TEST_F(OptionSelectorTest, LongNamesEndInDots) {
  auto width = [](const CString& s) { return static_cast<float>(s.GetLength()); };  // one unit a character
  // A name is kept only if strictly narrower than the room; otherwise the longest prefix that fits
  // together with its dots is used. For "exactly" in 7, "exac..." measures 7 and fails, so
  // "exa..." is shown. The dots remain even where they are wider than the room.
  const struct {
    const char* name;
    float available;
    const char* shown;
  } cases[] = {
      {"short", 6, "short"},
      {"exactly", 7, "exa..."},  // not narrower than the room: shortened
      {"a long device name", 8, "a lo..."},  // the first candidate that does not fit, less one
      {"abc", 1, "..."},
      {"x", 0.5f, "..."},
  };
  for (const auto& c : cases) EXPECT_EQ(CInstOptionSelector::FitText(c.name, c.available, width), CString(c.shown)) << c.name;
}

TEST_F(OptionSelectorTest, DrawsBodyRowsAndSelection) {
  Options options(nullptr, {"first", "second"});
  options.ToggleOption(1);
  Gdiplus::Bitmap bitmap(200, 120, PixelFormat32bppARGB);
  Gdiplus::Graphics g(&bitmap);
  // Drawn at the origin rather than at the selector's own place. At 8 pixels a unit, row 0 covers
  // y 17.6 to 30.4 and row 1 covers 33.6 to 46.4, with both starting at x 4; the pixels sampled
  // below depend on these numbers.
  options.DrawAt(&g, 0, 0, 8);
  auto pixel = [&](int x, int y) {
    Gdiplus::Color c;
    bitmap.GetPixel(x, y, &c);
    return c.GetValue();
  };
  EXPECT_EQ(pixel(2, 30), 0xFF606060u);   // body, left of the rows
  EXPECT_EQ(pixel(56, 24), 0xFF808080u);  // row 0, right of its text
  EXPECT_EQ(pixel(56, 40), 0xFF600000u);  // row 1, selected
  EXPECT_EQ(pixel(85, 6), 0xFFFFFFFFu);   // title bar, right of the title
}

}  // namespace
}  // namespace kn::test
