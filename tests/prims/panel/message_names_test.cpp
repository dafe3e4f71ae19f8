// How a message names a component of the panel's types: the drawing and
// transforming components give no name of their own, so a message names
// each by its catalogue entry's name, exactly as it stands there, and a
// type whose entry has no name by its type number; never as "a component".
#include <gtest/gtest.h>

#include <string>

#include "core/loop_report.h"
#include "tests/prims/panel/panel_fixture.h"

namespace kn::test {
namespace {

using MessageNames = PanelTest;

TEST_F(MessageNames, AComponentWithoutANameOfItsOwnIsNamedByItsCatalogueEntry) {
  struct Case {
    short type;
    const char* name;
  };
  const Case cases[] = {
      {84, "Translate"}, {107, "Rotate"}, {116, "Loop"},  {131, "RedrawA"}, {132, "Redraw"},
      {162, "Scale"},    {423, "Pixel"},  {425, "Grid"},  {428, "Clip"},    {133, "a component of type 133"},
  };
  int number = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.type);
    CInst* inst = MakeIn(m_root.get(), c.type);
    ASSERT_NE(inst, nullptr);
    ++number;
    EXPECT_STREQ(DescribeForMessage(inst).GetString(),
                 (std::string(c.name) + ", number " + std::to_string(number) + " in module \"top\"").c_str());
    inst->m_sLabel = "x";
    EXPECT_STREQ(DescribeForMessage(inst).GetString(),
                 ("\"x\" (" + std::string(c.name) + "), number " + std::to_string(number) + " in module \"top\"")
                     .c_str());
  }
}

}  // namespace
}  // namespace kn::test
