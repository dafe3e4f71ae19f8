// Links: the test for a module left out of exported designs, and the cut-outs
// around the ends of a drawn link.
#include <gtest/gtest.h>

#include <cmath>

#include "platform/draw/gdiplus.h"
#include "tests/core/links_fixture.h"

class LinkEndsTest : public LinksFixture {};

TEST_F(LinkEndsTest, FlaggedModuleAtEitherEndCounts) {
  Kinds({kKindFloat}, {kKindFloat});
  Probe* plain = Add();
  CInstCustom flagged(&m_synth, nullptr, nullptr, 0, 0);
  flagged.m_flags = 2;
  CInstCustom unflagged(&m_synth, nullptr, nullptr, 0, 0);
  unflagged.m_flags = 1;

  enum Owner { kPlain, kFlagged, kUnflagged };
  CInst* owners[] = {plain, &flagged, &unflagged};
  struct Case {
    Owner start;
    Owner end;
    bool touches;
  } cases[] = {
      {kFlagged, kPlain, true},    {kPlain, kFlagged, true},     {kFlagged, kUnflagged, true},
      {kUnflagged, kPlain, false}, {kPlain, kUnflagged, false}, {kPlain, kPlain, false},
  };
  for (const Case& c : cases) {
    // Connectors of the chosen owners; the link is not entered in their lists.
    CInstOutput out(owners[c.start], 0, 0);
    CInstInput in(owners[c.end], 0, 0);
    CLink link(m_root.get());
    link.m_pStart = &out;
    link.m_pEnd = &in;
    EXPECT_EQ(link.TouchesFlaggedModule(), c.touches) << c.start << " -> " << c.end;
  }
}

// Short curved links: where the circles cut out around the two ends overlap,
// the line stays hidden (the arrow is drawn unclipped and is left out here).
TEST_F(LinkEndsTest, OverlappingEndCirclesBothHideTheLine) {
  Kinds({kKindFloat}, {kKindFloat});
  CSymbolConnector glyph(2);
  glyph.m_penA = 255;
  glyph.m_penB = 255;
  g_symbolsByType[kType]->GetOutput(0)->m_pGlyph = &glyph;
  constexpr float z = 10;
  // Output at (3, 1), input at (5, 3): 28 pixels apart, circles of
  // radius 12 and 20.5.
  CLink* link = Link(Add(kType, 0, 0), Add(kType, 5, 2));
  link->m_pPoints = new CLinkPoints;
  link->m_pPoints->Add(0, 0);
  int lensPixels = 0;
  for (BYTE bx = 0; bx < 9; ++bx) {
    for (BYTE by = 0; by < 6; ++by) {
      link->m_pPoints->SetAt(0, bx, by);
      const kn::LinkGeometry geo = link->ComputeGeometry(z, false, 0, 0, 0.5f);
      Gdiplus::Bitmap bitmap(100, 60);
      {
        Gdiplus::Graphics g(&bitmap);
        link->Draw(&g, z, false, 0, 0);
      }
      for (int y = 0; y < 60; ++y) {
        for (int x = 0; x < 100; ++x) {
          const float px = x + 0.5f, py = y + 0.5f;
          auto within = [&](kn::LinkGeometry::Point c, float r) {
            return std::hypot(px - c.x, py - c.y) < r - 1;
          };
          const kn::LinkGeometry::Point tail = geo.arrow.from, head = geo.arrow.to;
          if (!within(geo.start, 1.2f * z) || !within(geo.end, 2.05f * z)) continue;
          if (within(tail, 2 * z) || within(head, 2 * z) ||
              within({(tail.x + head.x) / 2, (tail.y + head.y) / 2}, 2 * z)) {
            continue;
          }
          ++lensPixels;
          Gdiplus::Color c;
          bitmap.GetPixel(x, y, &c);
          EXPECT_EQ(c.GetValue(), 0u) << int(bx) << "," << int(by) << " at " << x << "," << y;
        }
      }
    }
  }
  EXPECT_GT(lensPixels, 0);
}
