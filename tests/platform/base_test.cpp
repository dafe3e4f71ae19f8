/*
 * Checks the platform layer's strings, code page conversion, collections, mutex, message boxes,
 * clocks and rectangles. Most tests call one small group of functions and compare exact results.
 * The mutex and message box tests also start threads, because there the outcome depends on which
 * thread calls; each thread is joined before its result is read. The message box tests change
 * process-wide state, namely the user-interface thread and the presenter, so the order of their
 * steps matters.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include "platform/afx.h"

namespace {

TEST(CString, EditingMembers) {
  CString s("  Hello, World  ");
  s.Trim();
  EXPECT_EQ(s, "Hello, World");
  EXPECT_EQ(s.Find(','), 5);
  EXPECT_EQ(s.Find("World"), 7);
  EXPECT_EQ(s.Find('x'), -1);
  EXPECT_EQ(s.Left(5), "Hello");
  EXPECT_EQ(s.Right(5), "World");
  EXPECT_EQ(s.Mid(7), "World");
  // A count beyond the end is cut to what is left, and a start beyond the end gives an empty
  // string.
  EXPECT_EQ(s.Mid(7, 100), "World");
  EXPECT_EQ(s.Mid(100), "");
  // The result is the number of replacements, not the new length.
  EXPECT_EQ(s.Replace("l", "LL"), 3);
  EXPECT_EQ(s, "HeLLLLo, WorLLd");
  EXPECT_EQ(CString("abc").CompareNoCase("ABC"), 0);
  EXPECT_LT(CString("abc").Compare("abd"), 0);
  CString f;
  f.Format("%d:%s:%g", 42, "x", 0.5);
  EXPECT_EQ(f, "42:x:0.5");
  // Tokenize keeps its place in pos between calls. Leading and doubled separators yield no empty
  // tokens, so an empty result together with pos -1 means the list is used up.
  int pos = 0;
  CString list(",a,,b");
  EXPECT_EQ(list.Tokenize(",", pos), "a");
  EXPECT_EQ(list.Tokenize(",", pos), "b");
  EXPECT_EQ(list.Tokenize(",", pos), "");
  EXPECT_EQ(pos, -1);
}

TEST(CodePage, Windows1252ToUnicodeAndBack) {
  const std::string cp("\xE9\x80\x9F", 3);  // é € Ÿ
  EXPECT_EQ(kn::Cp1252ToUtf8(cp), "\xC3\xA9\xE2\x82\xAC\xC5\xB8");
  EXPECT_EQ(kn::Utf8ToCp1252(kn::Cp1252ToUtf8(cp)), cp);
  // Includes the bytes to which Windows-1252 assigns no character, such as 0x81; they must survive
  // the round trip as well.
  std::string all;
  for (int c = 1; c < 256; ++c) all += static_cast<char>(c);
  EXPECT_EQ(kn::Utf8ToCp1252(kn::Cp1252ToUtf8(all)), all);
  EXPECT_EQ(kn::Utf16ToCp1252(kn::Cp1252ToUtf16(all)), all);
  EXPECT_EQ(kn::Utf8ToCp1252("\xE4\xB8\xAD"), "?");  // not in the code page
  EXPECT_EQ(kn::Utf8ToCp1252("\xC3"), "?");          // cut short
}

TEST(Collections, ArraysAndMaps) {
  CStringArray a;
  a.Add("one");
  a.Add("three");
  a.InsertAt(1, "two");
  ASSERT_EQ(a.GetSize(), 3);
  EXPECT_EQ(a[1], "two");
  a.RemoveAt(0);
  EXPECT_EQ(a.GetAt(0), "two");
  EXPECT_THROW(a.GetAt(5), std::out_of_range);
  // Two elements remain here, so setting index 4 grows the array to five and fills the gap.
  a.SetAtGrow(4, "five");
  EXPECT_EQ(a.GetSize(), 5);

  CMapStringToPtr m;
  int x = 0;
  m.SetAt("key", &x);
  void* p = nullptr;
  EXPECT_TRUE(m.Lookup("key", p));
  EXPECT_EQ(p, &x);
  // Keys are case-sensitive.
  EXPECT_FALSE(m.Lookup("Key", p));
  EXPECT_TRUE(m.RemoveKey("key"));
  EXPECT_EQ(m.GetCount(), 0);
}

// Each Lock needs its own Unlock: after two locks and one unlock the other thread still times out
// after 50 ms, and only the second unlock lets it in.
TEST(Mutex, ReentersOnOneThreadAndExcludesAnother) {
  CMutex m;
  ASSERT_TRUE(m.Lock());
  ASSERT_TRUE(m.Lock());  // the same thread again
  std::atomic<int> got{-1};
  std::thread other([&] { got = m.Lock(50) ? 1 : 0; });
  other.join();
  EXPECT_EQ(got, 0);
  m.Unlock();
  std::thread stillHeld([&] { got = m.Lock(50) ? 1 : 0; });
  stillHeld.join();
  EXPECT_EQ(got, 0);
  m.Unlock();
  std::thread free([&] {
    got = m.Lock(50) ? 1 : 0;
    // Ownership belongs to the thread, so the one that got the lock must release it before it
    // ends.
    if (got) m.Unlock();
  });
  free.join();
  EXPECT_EQ(got, 1);
}

TEST(MessageBox, ScriptedAnswersAndDefaults) {
  {
    kn::ScriptedMessageBoxes boxes({IDYES, IDNO});
    EXPECT_EQ(AfxMessageBox("first?", MB_YESNO | MB_ICONQUESTION), IDYES);
    EXPECT_EQ(MessageBox("second?", "Title", MB_YESNO), IDNO);
    EXPECT_EQ(AfxMessageBox("third", MB_OKCANCEL), IDCANCEL);  // script used up
    auto asked = boxes.Asked();
    ASSERT_EQ(asked.size(), 3u);
    EXPECT_EQ(asked[0].text, "first?");
    EXPECT_EQ(asked[1].caption, "Title");
  }
  // Off the user-interface thread nothing blocks: the default comes back.
  kn::SetUiThread();
  int answer = 0;
  std::thread audio([&] { answer = AfxMessageBox("from the audio thread", MB_YESNO); });
  audio.join();
  EXPECT_EQ(answer, IDNO);
  // The unanswered message is still logged.
  EXPECT_EQ(kn::MessageLog().back().text, "from the audio thread");
}

TEST(MessageBox, EveryShownBoxIsWrittenToStandardError) {
  kn::SetUiThread();
  kn::SetMessageBoxPresenter([](const kn::MessageBoxRequest&) { return IDYES; });
  ::testing::internal::CaptureStderr();
  const int answer = MessageBox("Keep going?", "Question", MB_YESNO);
  const std::string shown = ::testing::internal::GetCapturedStderr();
  // Removes the presenter, which would otherwise answer the next box as well.
  kn::SetMessageBoxPresenter(nullptr);
  EXPECT_EQ(answer, IDYES);  // the presenter answered
  EXPECT_EQ(shown, "[message] Question: Keep going?\n");
  // Without a presenter (the off-screen program) the default comes back,
  // written all the same.
  ::testing::internal::CaptureStderr();
  EXPECT_EQ(AfxMessageBox("Nobody sees this.", MB_OKCANCEL), IDCANCEL);
  EXPECT_EQ(::testing::internal::GetCapturedStderr(), "[message] Nobody sees this.\n");
}

TEST(System, ProgramFolderAndClocks) {
  CString folder = kn::GetProgramFolder();
  EXPECT_FALSE(folder.IsEmpty());
  // Found at position 0, meaning the path begins with the folder.
  EXPECT_TRUE(kn::GetProgramPath().Find(folder) == 0);
  LONGLONG a = 0, b = 0, f = 0;
  QueryPerformanceCounter(&a);
  QueryPerformanceFrequency(&f);
  Sleep(2);
  QueryPerformanceCounter(&b);
  // The frequency is in ticks per second, so f / 1000 is one millisecond, half of the time slept.
  EXPECT_GE(b - a, f / 1000);
}

TEST(Geometry, RectOperations) {
  CRect r(0, 0, 10, 10);
  EXPECT_TRUE(r.PtInRect({0, 0}));
  // The right and bottom edges lie outside the rectangle, which is also why two rectangles that
  // merely touch have no intersection.
  EXPECT_FALSE(r.PtInRect({10, 5}));
  CRect i;
  EXPECT_TRUE(i.IntersectRect(r, CRect(5, 5, 20, 20)));
  EXPECT_EQ(i, CRect(5, 5, 10, 10));
  EXPECT_FALSE(i.IntersectRect(r, CRect(10, 10, 20, 20)));
  EXPECT_TRUE(i.IsRectNull());
}

}  // namespace
