/*
 * Checks the catalogue's entry rows against facts written out by hand here: which types exist, how
 * they are grouped and tagged, where connectors and drawing elements sit, and what single entries
 * hold. Tests reach the rows in two ways, through AllRows, which walks the groups, and through
 * FindCatalogueRow, which looks up one type; the first test ties the two together. Broad tests
 * state rules for whole sets of rows, and the later spot checks pin exact values for types the
 * rules leave open. The tests only read the catalogue and share no changing state, so they can run
 * in any order. An EXPECT failure lets the loop carry on, while an ASSERT failure ends that test
 * and leaves its remaining rows unchecked.
 */
#include "catalogue/catalogue_rows.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>
#include <string_view>
#include <vector>

namespace kn {
namespace {

// Flattens the groups in group order, so the result is not sorted by type across groups. The
// pointers refer to rows reached through a loop copy of each group, so they stay valid only if a
// group is a view of rows stored elsewhere.
std::vector<const EntryRow*> AllRows() {
  std::vector<const EntryRow*> rows;
  for (auto group : CatalogueRowGroups())
    for (const EntryRow& row : group) rows.push_back(&row);
  return rows;
}

// Both ends of a span are included, so a single type is written as an equal pair such as {608,
// 608}. An empty list of spans matches nothing.
bool InList(int type, std::initializer_list<std::pair<int, int>> spans) {
  return std::any_of(spans.begin(), spans.end(),
                     [type](auto s) { return type >= s.first && type <= s.second; });
}

// A second, hand-kept statement of which types exist, independent of the rows. The spans add up to
// 380 + 64 + 59 + 6 = 509 types, which is what the entry count has to equal for the first test to
// pass. A new entry needs a change here as well.
bool HasEntry(int type) {
  return InList(type, {{1, 380}, {400, 463}, {467, 525}, {608, 608}, {613, 613},
                       {618, 618}, {621, 621}, {640, 640}, {644, 644}});
}

// ---------------------------------------------------------------------------
// Whole-catalogue invariants

TEST(CatalogueRows, HoldsExactlyTheEntriesOfTheTypeTable) {
  const auto rows = AllRows();
  // The entry count is the number of rows, while the type count is one more than the highest type.
  // They differ because the type numbers have gaps.
  EXPECT_EQ(rows.size(), static_cast<size_t>(kCatalogueEntryCount));
  EXPECT_EQ(kCatalogueTypeCount, 645);

  std::set<int> types;
  // The insert reports false when the type is already in the set, so a type that appears in two
  // rows or two groups is named in the failure.
  for (const EntryRow* row : rows) EXPECT_TRUE(types.insert(row->type).second) << "type " << row->type << " twice";
  EXPECT_EQ(*types.rbegin(), kCatalogueTypeCount - 1);

  int found = 0;
  // The range starts below zero and runs well past the last type, so the lookup has to answer null
  // for numbers outside the table as well as for gaps inside it.
  for (int type = -5; type < 1000; ++type) {
    const EntryRow* row = FindCatalogueRow(type);
    EXPECT_EQ(row != nullptr, HasEntry(type)) << "type " << type;
    // A missing row has nothing more to compare; without this skip the next check would
    // dereference null.
    if (row == nullptr) continue;
    EXPECT_EQ(row->type, type);
    ++found;
  }
  // Ties the lookup to the walk over the groups: as many types can be found as there are rows.
  EXPECT_EQ(found, kCatalogueEntryCount);
}

// A row's category: its tag that is no placement or release qualifier.
std::string_view CategoryOf(const EntryRow& row) {
  // Stays empty for a row without tags, which makes the untagged rows a category of their own. If
  // several tags pass the filter the last one wins; tags "rel", "low", "Maths" give "Maths".
  std::string_view category;
  for (int i = 0; i < row.TagCount(); ++i) {
    const std::string_view tag = row.tags[i];
    if (tag != "rel" && tag != "sup" && tag != "high" && tag != "low" && tag != "alpha" && tag != "beta")
      category = tag;
  }
  return category;
}

TEST(CatalogueRows, OneGroupPerCategoryInAscendingTypeOrder) {
  std::set<std::string_view> seen;
  // Starting at 0 with a strict comparison also demands that the first group begins with a type
  // above 0.
  int previousFirst = 0;
  for (auto group : CatalogueRowGroups()) {
    // Has to stop the test, because front() on an empty group is undefined.
    ASSERT_FALSE(group.empty());
    const std::string_view category = CategoryOf(group.front());
    EXPECT_TRUE(seen.insert(category).second) << "category \"" << category << "\" in two groups";
    // Only the first types of the groups are compared, so groups may interleave. Groups holding
    // {1, 10} and {2, 5} would pass, since 1 is below 2, although 10 is above 5.
    EXPECT_GT(group.front().type, previousFirst) << "groups ordered by their lowest type";
    previousFirst = group.front().type;
    // Restarts for each group, because the ascending order holds within a group and not across the
    // whole catalogue.
    int previous = 0;
    for (const EntryRow& row : group) {
      EXPECT_EQ(CategoryOf(row), category) << "type " << row.type;
      EXPECT_GT(row.type, previous) << "rows in ascending type order";
      previous = row.type;
    }
  }
  // The 27 group tags listed in TagsAreStatusLevelGroupInOrder plus the empty category of the
  // untagged rows. A new category changes this number and that list together.
  EXPECT_EQ(seen.size(), 28u);
  EXPECT_TRUE(seen.count("Maths"));
  EXPECT_TRUE(seen.count("")) << "the untagged rows";
}

TEST(CatalogueRows, EmptySlots) {
  // Picks the edges of the gaps, where an off-by-one would show: 381 and 399 bound one gap, 464 to
  // 466 fill another, and 645 is the first number past the last type. The next loop takes the
  // existing types next to those edges.
  for (int type : {0, 381, 390, 399, 464, 465, 466, 526, 600, 607, 609, 612, 614, 617, 619,
                   620, 622, 639, 641, 643, 645, 999})
    EXPECT_EQ(FindCatalogueRow(type), nullptr) << type;
  for (int type : {1, 380, 400, 463, 467, 525, 608, 613, 618, 621, 640, 644})
    EXPECT_NE(FindCatalogueRow(type), nullptr) << type;
}

TEST(CatalogueRows, ConnectorKindsAreValid) {
  int connectors = 0;
  int accepting = 0;  // only the input of 206 lists a further kind
  for (const EntryRow* row : AllRows()) {
    // Inputs and outputs go through the same checks, so the totals below count both sides.
    for (auto list : {row->inputs, row->outputs}) {
      for (const ConnectorRow& c : list) {
        ++connectors;
        // Every kind used has a template descriptor; the unnamed kinds are not used.
        EXPECT_GE(c.kind, kKindString) << row->type;
        EXPECT_LE(c.kind, kKindStreamDouble) << row->type;
        // The double stream kind belongs to the double-stream maths types only.
        if (c.kind == kKindStreamDouble) {
          // The rule runs one way: a double stream connector implies a type from 520 to 525, but
          // these types may also have connectors of other kinds, as 520 does with its plain stream
          // input.
          EXPECT_GE(row->type, 520);
          EXPECT_LE(row->type, 525);
        }
        // A connector without a name carries an empty string and not null, so code that reads the
        // name needs no null check.
        ASSERT_NE(c.name, nullptr);
        if (c.acceptedKind != kKindNone) ++accepting;
      }
    }
  }
  // An exact total, so a connector added or dropped anywhere fails here even if no spot check
  // covers its entry. It has to be updated with each such change.
  EXPECT_EQ(connectors, 1741);
  EXPECT_EQ(accepting, 1);
}

TEST(CatalogueRows, TagsAreStatusLevelGroupInOrder) {
  const std::set<std::string_view> status = {"rel", "sup", "alpha", "beta"};
  const std::set<std::string_view> level = {"low", "high"};
  const std::set<std::string_view> group = {
      "Element", "External", "Convert", "Modifier", "MIDI",  "Maths",    "Control",
      "System",  "Display",  "Other",   "Edit",     "Analysis", "OSC",   "Envelope",
      "Effect",  "Filter",   "LFO",     "GUI",      "Flow",  "Compare",  "Bitmap",
      "Slider",  "VST",      "Array",   "Code",     "Wave",  "Delay"};
  for (const EntryRow* row : AllRows()) {
    // The lowest rank the next tag may have. Tags "rel", "low", "Maths" move it from 0 to 1, 2 and
    // 3; "rel", "Maths" passes too, because a level may be left out.
    int stage = 0;  // 0 status, 1 level, 2 group, 3 done
    for (int i = 0; i < row->TagCount(); ++i) {
      std::string_view tag = row->tags[i];
      // The three sets share no tag, so the order of the lookups does not matter. A tag found in
      // none of them gets -1 and ends the test.
      int rank = status.count(tag) ? 0 : level.count(tag) ? 1 : group.count(tag) ? 2 : -1;
      ASSERT_GE(rank, 0) << row->type << " has an unknown tag " << tag;
      EXPECT_GE(rank, stage) << row->type;
      // Going one past the rank bars a second tag of the same rank as well as a step back: "rel"
      // followed by "beta" gives rank 0 against stage 1.
      stage = rank + 1;
    }
    // The slots after the last tag, up to three in all, have to be null, so a tag cannot hide
    // behind a gap.
    for (int i = row->TagCount(); i < 3; ++i) EXPECT_EQ(row->tags[i], nullptr);
  }
  // Entries without tags.
  for (int type : {12, 14, 68})
    EXPECT_EQ(FindCatalogueRow(type)->TagCount(), 0) << type;
}

// Inputs sit on the left edge, outputs on the right edge of the body (one unit
// inside the rectangle's right side), every connector within the rectangle's
// height; a few entries keep their outputs elsewhere.
TEST(CatalogueRows, ConnectorPositionsFollowTheBody) {
  // Types with at least one output away from the right edge. The spot checks below give positions
  // for most of them.
  const std::set<int> offBody = {22, 71, 144, 154, 155, 167, 175, 176, 236};
  std::set<int> seenOff;
  for (const EntryRow* row : AllRows()) {
    const RectRow& r = row->rect;
    for (const ConnectorRow& c : row->inputs) {
      EXPECT_EQ(c.x, 0.0) << row->type;
      EXPECT_GE(c.y, r.top) << row->type;
      EXPECT_LE(c.y, r.top + r.height) << row->type;
    }
    for (const ConnectorRow& c : row->outputs) {
      // Type 402 has left 0 and width 8, so its output belongs at x 7; type 644 has left -1 and
      // width 6, so it belongs at x 4. The match is exact. A stray output is recorded here and not
      // failed at once, so that the whole set can be compared at the end.
      if (c.x != r.left + r.width - 1) seenOff.insert(row->type);
      EXPECT_GE(c.y, r.top) << row->type;
      EXPECT_LE(c.y, r.top + r.height) << row->type;
    }
  }
  // Equality works in both directions: a new type with a stray output fails, and so does a listed
  // type whose outputs are all back on the edge.
  EXPECT_EQ(seenOff, offBody);
}

// One body form with the types that use it, given as spans with both ends included.
struct FormCase {
  BodyForm form;
  std::vector<std::pair<int, int>> types;
};

// The types each shared builder builds; every other entry is custom.
TEST(CatalogueRows, FormsOfTheSharedBuilders) {
  const std::vector<FormCase> cases = {
      {BodyForm::StandardBox,
       {{12, 14}, {16, 18}, {27, 27}, {28, 28}, {30, 30}, {32, 34}, {36, 36}, {40, 40},
        {41, 41}, {45, 47}, {52, 55}, {62, 62}, {64, 64}, {65, 65}, {68, 68}, {70, 70},
        {72, 72}, {77, 77}, {79, 79}, {84, 84}, {87, 87}, {89, 89}, {96, 96}, {98, 98},
        {102, 102}, {103, 103}, {105, 111}, {116, 116}, {120, 120}, {121, 121}, {124, 124},
        {126, 126}, {130, 132}, {134, 134}, {140, 146}, {150, 150}, {152, 152}, {156, 163},
        {165, 172}, {175, 184}, {187, 194}, {196, 196}, {199, 199}, {200, 200}, {202, 207},
        {209, 228}, {230, 230}, {232, 235}, {237, 239}, {241, 243}, {249, 249}, {253, 253},
        {257, 257}, {258, 258}, {260, 263}, {266, 282}, {284, 288}, {326, 330}, {333, 357},
        {361, 380}, {400, 400}, {403, 403}, {405, 405}, {407, 409}, {420, 420}, {421, 421},
        {426, 430}, {433, 433}, {435, 437}, {443, 443}, {445, 449}, {451, 463}, {467, 477},
        {479, 495}, {499, 501}, {503, 506}, {512, 521}, {523, 523}, {608, 608}, {613, 613},
        {618, 618}, {621, 621}}},
      {BodyForm::ModuleInput,
       {{2, 3}, {23, 23}, {60, 60}, {73, 73}, {75, 75}, {80, 80}, {82, 82}, {91, 91},
        {112, 112}, {114, 114}, {122, 122}, {135, 135}, {138, 138}}},
      {BodyForm::ModuleOutput,
       {{4, 5}, {24, 24}, {61, 61}, {74, 74}, {76, 76}, {81, 81}, {83, 83}, {92, 92},
        {113, 113}, {115, 115}, {123, 123}, {136, 136}, {139, 139}, {419, 419}}},
      {BodyForm::Converter,
       {{7, 8}, {19, 19}, {31, 31}, {37, 37}, {151, 151}, {153, 153}, {185, 186}, {644, 644}}},
      {BodyForm::ValueEdit, {{11, 11}, {29, 29}, {88, 88}, {117, 119}, {406, 406}}},
      {BodyForm::Operator,
       {{56, 59}, {78, 78}, {133, 133}, {289, 292}, {294, 301}, {307, 325}, {439, 440},
        {507, 509}}},
      {BodyForm::FunctionBar,
       {{240, 240}, {256, 256}, {302, 306}, {410, 418}, {422, 425}, {431, 432}, {434, 434},
        {438, 438}, {441, 442}, {478, 478}, {510, 511}}},
  };
  for (const FormCase& fc : cases) {
    // Each row is compared with each of the seven shared forms, so a type in none of the lists has
    // to carry some other form.
    for (const EntryRow* row : AllRows()) {
      bool listed = std::any_of(fc.types.begin(), fc.types.end(), [row](auto s) {
        return row->type >= s.first && row->type <= s.second;
      });
      // Compares two truth values, which catches a listed type with the wrong form as well as an
      // unlisted type that claims this one.
      EXPECT_EQ(row->form == fc.form, listed)
          << row->type << " form " << BodyFormName(row->form) << " / " << BodyFormName(fc.form);
    }
  }
}

// What each form implies for the rectangle and the connector positions.
TEST(CatalogueRows, RowsAgreeWithTheirForm) {
  for (const EntryRow* row : AllRows()) {
    const RectRow& r = row->rect;
    const double w = r.width, h = r.height;
    switch (row->form) {
      case BodyForm::StandardBox:
        EXPECT_EQ(r.left, -1.0) << row->type;
        EXPECT_EQ(r.top, 0.0) << row->type;
        // Connectors of a standard box stand two units apart from y 3 down, so indices 0, 1 and 2
        // give 3, 5 and 7. Inputs and outputs count separately and share the same heights.
        for (size_t i = 0; i < row->inputs.size(); ++i) {
          if (row->type == 120) continue;  // its two inputs sit one row up
          EXPECT_EQ(row->inputs[i].y, 2.0 * i + 3) << row->type;
        }
        for (size_t j = 0; j < row->outputs.size(); ++j) {
          EXPECT_EQ(row->outputs[j].y, 2.0 * j + 3) << row->type;
        }
        break;
      case BodyForm::ModuleInput:
      case BodyForm::ModuleOutput: {
        // The two module forms mirror each other, so one branch serves both: a module input has
        // just one output, a module output just one input.
        const bool in = row->form == BodyForm::ModuleInput;
        EXPECT_EQ(r.left, in ? 0.0 : -1.0) << row->type;
        EXPECT_EQ(w, 8.0);
        EXPECT_EQ(h, 2.0);
        // Both sizes are asserted before the connector is picked, since the line after them
        // indexes whichever list should hold it.
        ASSERT_EQ(row->inputs.size(), in ? 0u : 1u) << row->type;
        ASSERT_EQ(row->outputs.size(), in ? 1u : 0u) << row->type;
        const ConnectorRow& c = in ? row->outputs[0] : row->inputs[0];
        // The body of a module input starts at 0 and is 8 wide, so its output lies at 0 + 8 - 1 =
        // 7. The input of a module output lies at 0 like other inputs.
        EXPECT_EQ(c.x, in ? 7.0 : 0.0);
        EXPECT_EQ(c.y, 1.0);
        EXPECT_STREQ(c.name, "");
        break;
      }
      case BodyForm::Converter:
        EXPECT_EQ(w, 6.0) << row->type;
        ASSERT_EQ(row->inputs.size(), 1u);
        EXPECT_EQ(row->inputs[0].y, 1.0);
        // Only the first output is fixed by the form. Type 8 has a second one at y 3, which the
        // connector spot checks cover.
        EXPECT_EQ(row->outputs[0].x, 4.0);
        EXPECT_EQ(row->outputs[0].y, 1.0);
        break;
      case BodyForm::ValueEdit:
        EXPECT_EQ(r.top, -1.0) << row->type;
        // The name decides the width here: a row named "Boolean" is 10 wide, the other value edits
        // are 14.
        EXPECT_EQ(w, std::string_view(row->name) == "Boolean" ? 10.0 : 14.0) << row->type;
        ASSERT_EQ(row->inputs.size(), 1u);
        ASSERT_EQ(row->outputs.size(), 1u);
        EXPECT_EQ(row->inputs[0].kind, row->outputs[0].kind);
        // Comes to 8 for the "Boolean" edit and 12 for the others, which is one unit inside the
        // right side of a body whose left is -1.
        EXPECT_EQ(row->outputs[0].x, w - 2);
        EXPECT_TRUE(row->elements.empty()) << "the value edit builder draws it all";
        break;
      case BodyForm::Operator:
        // An operator leaves its name empty and keeps its sign in formText, so code that shows a
        // title cannot rely on the name for these types.
        EXPECT_STREQ(row->name, "") << row->type;
        ASSERT_NE(row->formText, nullptr);
        EXPECT_EQ(w, 6.0);
        EXPECT_EQ(h, 4.0);
        ASSERT_EQ(row->inputs.size(), 2u);
        // Both operands have the same kind. The output kind is left open here, because comparisons
        // answer with a Boolean kind.
        EXPECT_EQ(row->inputs[0].kind, row->inputs[1].kind);
        EXPECT_EQ(row->inputs[1].y, 3.0);
        EXPECT_EQ(row->outputs[0].x, 4.0);
        EXPECT_EQ(row->outputs[0].y, 2.0);
        break;
      case BodyForm::FunctionBar:
        EXPECT_EQ(w, 7.0) << row->type;
        EXPECT_EQ(row->colourB, palette::kWhite);
        EXPECT_EQ(row->inputs[0].y, 2.0);
        EXPECT_EQ(row->outputs[0].x, 5.0);
        EXPECT_EQ(row->outputs[0].y, 2.0);
        break;
      // Custom rows share no builder, so the form implies nothing about them; the spot checks pin
      // some of them one by one.
      case BodyForm::Custom:
        break;
    }
    // Only the standard box draws captions beside its inputs.
    for (const ConnectorRow& c : row->inputs) {
      // A null caption means that none is drawn, and the width is then not checked.
      if (c.caption == nullptr) continue;
      EXPECT_EQ(row->form, BodyForm::StandardBox) << row->type;
      EXPECT_GE(c.captionWidth, 2.0);
      EXPECT_LE(c.captionWidth, 6.0);
    }
    for (const ConnectorRow& c : row->outputs) EXPECT_EQ(c.caption, nullptr) << row->type;
  }
}

TEST(CatalogueRows, ElementsAreWellFormed) {
  int leftRounded = 0;
  for (const EntryRow* row : AllRows()) {
    for (const ElementRow& e : row->elements) {
      switch (e.kind) {
        case ElementKind::Text:
          ASSERT_NE(e.text, nullptr);
          EXPECT_GT(e.size, 0.0);
          EXPECT_GT(e.w, 0.0);
          // Counted over the whole catalogue, so that the final check can tell that no other text
          // is rounded this way.
          if (!e.roundRight) ++leftRounded;
          break;
        case ElementKind::NamedArea:
          EXPECT_STREQ(e.text, kEditAreaName);
          break;
        case ElementKind::Line:
          // Only the size is checked. Width and height of a line may be negative, as in type 525,
          // where one line has a height of -0.8.
          EXPECT_GT(e.size, 0.0) << row->type;
          break;
        case ElementKind::Circle:
          // Equal sides keep the circle from becoming an ellipse.
          EXPECT_EQ(e.w, e.h);
          break;
        case ElementKind::Fill:
        case ElementKind::RoundRect:
          EXPECT_GT(e.w, 0.0);
          EXPECT_GT(e.h, 0.0);
          break;
      }
    }
  }
  // Type 500 has just two elements, and EntrySpotChecks finds both of them without the right
  // rounding, so a total of two leaves none for other types.
  EXPECT_EQ(leftRounded, 2) << "only the captions of type 500";
}

// ---------------------------------------------------------------------------
// Spot checks of the entries that are easy to get wrong

struct ConnectorCase {
  int type;
  bool input;
  int index;
  int kind;
  double x, y;
  const char* name;
  const char* caption;  // nullptr: no caption
};

TEST(CatalogueRows, ConnectorSpotChecks) {
  const ConnectorCase cases[] = {
      // Outputs off the body's right edge.
      {144, false, 0, kKindMidi, 12, 3, "", nullptr},
      {167, false, 0, kKindFloat, 12, 3, "", nullptr},
      {175, false, 0, kKindBitmap, 5, 3, "", nullptr},
      {176, false, 0, kKindIntArray, 5, 3, "A", nullptr},
      {176, false, 4, kKindTrigger, 5, 11, "", nullptr},
      {154, false, 0, kKindString, 22, 1, "", nullptr},
      {155, false, 0, kKindString, 22, 1, "", nullptr},
      {236, false, 0, kKindString, 12, 1, "", nullptr},
      {71, false, 0, kKindPoly, 24, 2, "", nullptr},
      // Names with their typos kept.
      {87, true, 1, kKindInt, 0, 5, "Currnet Entry Index", "Index"},
      {400, false, 1, kKindFloat, 5, 5, "Propety View Width", nullptr},
      {400, false, 2, kKindFloat, 5, 7, "Propety View Height", nullptr},
      {266, true, 1, kKindInt, 0, 5, "Trasition start value", "From"},
      {350, false, 2, kKindInt, 5, 7, "Curren size of the array", nullptr},
      {514, false, 2, kKindIntArray, 6, 7,
       "Array indicating device availablilty (1=available,0=in use)", nullptr},
      {18, true, 4, kKindInt, 0, 11, "Type (0=ok, 1=ok//cancel, 2=yes//no)", "type"},
      // Vertical bars inside literals.
      {269, true, 3, kKindString, 0, 9, "Encoder for storing none|bmp|jpeg|gif|tiff|png", "Enc"},
      {274, true, 3, kKindString, 0, 9, "Encoder bmp|jpeg|gif|tiff|png", "Enc"},
      // Parser-rule boxes: rows at odd y from 1.
      {244, false, 1, kKindFloat, 4, 3, "", nullptr},
      {247, true, 1, kKindString, 0, 3, "", nullptr},
      {250, false, 2, kKindString, 6, 5, "", nullptr},
      {248, false, 0, kKindRule, 4, 1, "", nullptr},
      // Double streams.
      {520, true, 0, kKindStream, 0, 3, "", nullptr},
      {520, false, 0, kKindStreamDouble, 6, 3, "", nullptr},
      {521, true, 0, kKindStreamDouble, 0, 3, "", nullptr},
      {521, false, 0, kKindStream, 6, 3, "", nullptr},
      {522, true, 1, kKindStreamDouble, 0, 3, "", nullptr},
      {525, false, 0, kKindStreamDouble, 4, 2, "", nullptr},
      // Hand-placed connectors.
      {94, true, 2, kKindBoolean, 0, 5, "", nullptr},
      {120, true, 0, kKindPointer, 0, 1, "", nullptr},
      {120, false, 0, kKindTemplate, 6, 3, "", nullptr},
      {137, true, 0, kKindInt, 0, 3, "Index", nullptr},
      {149, false, 0, kKindTemplate, 6, 3, "", nullptr},
      {259, false, 0, kKindTrigger, 4, 1, "", nullptr},
      {293, true, 2, kKindBoolean, 0, 5, "", nullptr},
      {408, true, 2, kKindString, 0, 7, "Sets the selection", "Set"},
      {8, false, 1, kKindString, 4, 3, "", nullptr},
      {21, false, 1, kKindGraph, 16, 5, "", nullptr},
      {51, true, 1, kKindFloat, 0, 4, "Max", nullptr},
      {402, false, 0, kKindTemplate, 7, 1, "", nullptr},
      // An input with a caption but no name, one with a name but no caption.
      {204, true, 0, kKindInt, 0, 3, "", "Type"},
      {486, true, 5, kKindBoolean, 0, 13,
       "Use a new voice when triggering a note that is already playing", nullptr},
  };
  for (const ConnectorCase& cc : cases) {
    // Adds the type, side and index to each failure in this pass of the loop, since the checks
    // below print only the values.
    SCOPED_TRACE(testing::Message() << "type " << cc.type << (cc.input ? " input " : " output ")
                                    << cc.index);
    const EntryRow* row = FindCatalogueRow(cc.type);
    ASSERT_NE(row, nullptr);
    auto list = cc.input ? row->inputs : row->outputs;
    // Guards the indexing that follows; a missing connector ends the test here.
    ASSERT_LT(static_cast<size_t>(cc.index), list.size());
    const ConnectorRow& c = list[cc.index];
    EXPECT_EQ(c.kind, cc.kind);
    EXPECT_EQ(c.x, cc.x);
    EXPECT_EQ(c.y, cc.y);
    EXPECT_STREQ(c.name, cc.name);
    // An absent caption has to be a null pointer. An empty string would not pass, so the two are
    // kept apart.
    if (cc.caption == nullptr) {
      EXPECT_EQ(c.caption, nullptr);
    } else {
      EXPECT_STREQ(c.caption, cc.caption);
    }
  }
}

TEST(CatalogueRows, CaptionWidths) {
  struct Case {
    // The second number is the index of the input within the entry, not a kind.
    int type, input;
    double width;
  };
  const Case cases[] = {{70, 0, 4}, {70, 1, 5}, {205, 3, 2},  {54, 0, 3},
                        {487, 1, 6}, {513, 1, 6}, {340, 0, 5}, {41, 0, 4}};
  for (const Case& c : cases) {
    const ConnectorRow& in = FindCatalogueRow(c.type)->inputs[c.input];
    ASSERT_NE(in.caption, nullptr) << c.type;
    EXPECT_EQ(in.captionWidth, c.width) << c.type;
  }
  // ConnectorKindsAreValid counts just one connector with a further accepted kind, and this line
  // says which one it is and what it accepts.
  EXPECT_EQ(FindCatalogueRow(206)->inputs[0].acceptedKind, kKindMono4);
}

TEST(CatalogueRows, ParserRuleBoxes) {
  struct Case {
    int type;
    const char* caption;
  };
  const Case cases[] = {{244, "real"}, {245, "int"},   {246, "|"}, {247, "str"},
                        {250, "Action"}, {251, "Alnum"}, {252, ">>"}, {254, "Alpha"},
                        {255, "+"},    {264, "!"},     {265, "rng"}};
  for (const Case& c : cases) {
    const EntryRow* row = FindCatalogueRow(c.type);
    ASSERT_NE(row, nullptr);
    EXPECT_EQ(row->form, BodyForm::Custom);
    ASSERT_EQ(row->elements.size(), 1u) << c.type;
    const ElementRow& e = row->elements[0];
    EXPECT_EQ(e.kind, ElementKind::Text);
    EXPECT_STREQ(e.text, c.caption);
    EXPECT_EQ(e.colour, palette::kMaroon);
    EXPECT_EQ(e.background, palette::kWhite);
    EXPECT_EQ(e.x, 0.5);
    // Type 250 has its outputs at x 6, so its body is 8 wide and the text 5 wide, running from 0.5
    // to 5.5 and ending short of the outputs.
    EXPECT_EQ(e.w, row->rect.width - 3);
    EXPECT_EQ(e.h, 2.0);
    // These rows start at y 1 and not at 3 as in the standard box: indices 0, 1 and 2 give 1, 3
    // and 5.
    for (size_t i = 0; i < row->inputs.size(); ++i) EXPECT_EQ(row->inputs[i].y, 2.0 * i + 1);
    for (size_t j = 0; j < row->outputs.size(); ++j) {
      EXPECT_EQ(row->outputs[j].x, row->rect.width - 2);
      EXPECT_EQ(row->outputs[j].y, 2.0 * j + 1);
    }
  }
  // The star rule has no text, only its circle and four lines.
  const EntryRow* star = FindCatalogueRow(248);
  // The count is asserted first because the lines below index all five elements.
  ASSERT_EQ(star->elements.size(), 5u);
  EXPECT_EQ(star->elements[0].kind, ElementKind::Circle);
  for (size_t i = 1; i < 5; ++i) EXPECT_EQ(star->elements[i].kind, ElementKind::Line);
}

TEST(CatalogueRows, OperatorCircles289To325) {
  using namespace palette;
  // Expected sign, colours and kinds of one operator; a single input kind is enough, since
  // RowsAgreeWithTheirForm checks that both inputs match.
  struct Case {
    int type;
    const char* op;
    Argb circle, glyph;
    int in, out;
  };
  // Two patterns run through the table. Int, float and string operators have a white glyph on
  // green, stream and mono ones a blue glyph on white. Arithmetic keeps the input kind, while a
  // comparison gives Boolean, StreamBoolean or MonoBoolean to match its input.
  const Case cases[] = {
      {289, "Mult", kGreen, kWhite, kKindInt, kKindInt},
      {290, "Div", kGreen, kWhite, kKindInt, kKindInt},
      {291, "Sub", kGreen, kWhite, kKindInt, kKindInt},
      {292, "Add", kGreen, kWhite, kKindInt, kKindInt},
      {294, "Div", kWhite, kBlue, kKindStream, kKindStream},
      {295, "Sub", kWhite, kBlue, kKindStream, kKindStream},
      {296, "Div", kWhite, kBlue, kKindMono, kKindMono},
      {297, "Sub", kWhite, kBlue, kKindMono, kKindMono},
      {298, "Add", kWhite, kBlue, kKindMono, kKindMono},
      {299, "M", kGreen, kWhite, kKindInt, kKindInt},
      {300, "m", kGreen, kWhite, kKindInt, kKindInt},
      {301, "Mod", kGreen, kWhite, kKindInt, kKindInt},
      {307, "m", kWhite, kBlue, kKindMono, kKindMono},
      {308, "M", kWhite, kBlue, kKindMono, kKindMono},
      {309, "<", kGreen, kWhite, kKindInt, kKindBoolean},
      {310, "<=", kGreen, kWhite, kKindInt, kKindBoolean},
      {311, ">", kGreen, kWhite, kKindInt, kKindBoolean},
      {312, ">=", kGreen, kWhite, kKindInt, kKindBoolean},
      {313, "=", kGreen, kWhite, kKindFloat, kKindBoolean},
      {314, "=", kGreen, kWhite, kKindString, kKindBoolean},
      {315, "<=", kGreen, kWhite, kKindFloat, kKindBoolean},
      {316, ">", kGreen, kWhite, kKindFloat, kKindBoolean},
      {317, ">=", kGreen, kWhite, kKindFloat, kKindBoolean},
      {318, "<", kWhite, kBlue, kKindStream, kKindStreamBoolean},
      {319, "<=", kWhite, kBlue, kKindStream, kKindStreamBoolean},
      {320, ">", kWhite, kBlue, kKindStream, kKindStreamBoolean},
      {321, ">=", kWhite, kBlue, kKindStream, kKindStreamBoolean},
      {322, "<", kWhite, kBlue, kKindMono, kKindMonoBoolean},
      {323, "<=", kWhite, kBlue, kKindMono, kKindMonoBoolean},
      {324, ">", kWhite, kBlue, kKindMono, kKindMonoBoolean},
      {325, ">=", kWhite, kBlue, kKindMono, kKindMonoBoolean},
  };
  for (const Case& c : cases) {
    const EntryRow* row = FindCatalogueRow(c.type);
    ASSERT_NE(row, nullptr);
    EXPECT_EQ(row->form, BodyForm::Operator) << c.type;
    EXPECT_STREQ(row->formText, c.op) << c.type;
    EXPECT_EQ(row->colourA, c.circle) << c.type;
    EXPECT_EQ(row->colourB, c.glyph) << c.type;
    EXPECT_EQ(row->inputs[0].kind, c.in) << c.type;
    EXPECT_EQ(row->outputs[0].kind, c.out) << c.type;
    EXPECT_STREQ(row->name, "") << c.type;
  }
  // Within 289 to 325 the hand-built "BSel" and the function bars are not circles.
  EXPECT_EQ(FindCatalogueRow(293)->form, BodyForm::Custom);
  EXPECT_STREQ(FindCatalogueRow(293)->name, "BSel");
  for (int type = 302; type <= 306; ++type)
    EXPECT_EQ(FindCatalogueRow(type)->form, BodyForm::FunctionBar) << type;
}

TEST(CatalogueRows, HandBuiltOperatorCircles) {
  using namespace palette;
  // Circle in the square (1, 1, 2, 2), then the glyph lines or the letter.
  struct Case {
    // The element count includes the circle, so 3 means a circle and two further elements. The
    // second kind tells a glyph drawn with lines from one written as text.
    int type;
    Argb circle;
    size_t elements;
    ElementKind second;
  };
  const Case cases[] = {{15, kWhite, 3, ElementKind::Line},  {63, kGreen, 2, ElementKind::Line},
                        {85, kWhite, 2, ElementKind::Text},  {95, kGreen, 2, ElementKind::Text},
                        {173, kGreen, 4, ElementKind::Line}, {208, kGreen, 2, ElementKind::Text},
                        {522, kWhite, 3, ElementKind::Line}, {524, kWhite, 2, ElementKind::Line},
                        {525, kWhite, 3, ElementKind::Line}, {640, kWhite, 3, ElementKind::Line}};
  for (const Case& c : cases) {
    const EntryRow* row = FindCatalogueRow(c.type);
    // Each expected count is at least 2, so passing this check also makes the two element accesses
    // below valid.
    ASSERT_EQ(row->elements.size(), c.elements) << c.type;
    const ElementRow& circle = row->elements[0];
    EXPECT_EQ(circle.kind, ElementKind::Circle);
    EXPECT_EQ(circle.colour, c.circle) << c.type;
    EXPECT_EQ(circle.x, 1.0);
    EXPECT_EQ(circle.w, 2.0);
    EXPECT_EQ(row->elements[1].kind, c.second) << c.type;
  }
  // The "Mult" cross of 525 in blue.
  const ElementRow& line = FindCatalogueRow(525)->elements[2];
  // With a negative height the line runs from (1.6, 2.4) to (2.4, 1.6), centred on (2, 2), the
  // middle of the circle. The exact comparison needs fields that keep the same double values as
  // these literals, since 1.6 has no exact binary form.
  EXPECT_EQ(line.x, 1.6);
  EXPECT_EQ(line.y, 2.4);
  EXPECT_EQ(line.w, 0.8);
  EXPECT_EQ(line.h, -0.8);
  EXPECT_EQ(line.colour, kBlue);
  EXPECT_EQ(line.size, 0.2);
}

TEST(CatalogueRows, EntrySpotChecks) {
  struct Case {
    int type;
    const char* name;
    RectRow rect;
    size_t inputs, outputs, elements;
  };
  // Each row gives left, top, width and height, then the numbers of inputs, outputs and elements.
  // An element count of 0 does not mean an empty picture, since the builder of a form can draw the
  // body itself.
  const Case cases[] = {
      {1, "Module", {-1, -2, 9, 4}, 0, 0, 1},
      {11, "Float", {-1, -1, 14, 4}, 1, 1, 0},
      {22, "Assembler", {-1, 0, 20, 18}, 0, 1, 1},
      {25, "EditML", {-1, 0, 38, 42}, 1, 1, 2},
      {50, "ADSR", {-1, 0, 28, 18}, 1, 1, 0},
      {137, "Select", {-1, 0, 8, 7}, 2, 1, 2},
      {150, "KNPlugin", {-1, 0, 8, 7}, 0, 0, 0},
      {402, "Link", {0, 0, 8, 2}, 0, 1, 2},
      {406, "Boolean", {-1, -1, 10, 4}, 1, 1, 0},
      {409, "VSTArray", {-1, 0, 8, 29}, 13, 5, 0},
      {444, "SSelect", {-1, 0, 8, 7}, 2, 1, 2},
      {500, "Audio In", {-1, 0, 10, 7}, 0, 2, 2},
      {513, "MIDI Out", {-1, 0, 10, 7}, 2, 2, 0},
      {644, "I2PI", {-1, 0, 6, 2}, 1, 1, 0},
  };
  for (const Case& c : cases) {
    const EntryRow* row = FindCatalogueRow(c.type);
    ASSERT_NE(row, nullptr) << c.type;
    EXPECT_STREQ(row->name, c.name) << c.type;
    EXPECT_EQ(row->rect.left, c.rect.left) << c.type;
    EXPECT_EQ(row->rect.top, c.rect.top) << c.type;
    EXPECT_EQ(row->rect.width, c.rect.width) << c.type;
    EXPECT_EQ(row->rect.height, c.rect.height) << c.type;
    EXPECT_EQ(row->inputs.size(), c.inputs) << c.type;
    EXPECT_EQ(row->outputs.size(), c.outputs) << c.type;
    EXPECT_EQ(row->elements.size(), c.elements) << c.type;
  }
  // The title can differ from the name: the table above has "MIDI Out" as the name of this same
  // type 513.
  EXPECT_STREQ(FindCatalogueRow(513)->Title(), "MIDI Out Sel");
  EXPECT_STREQ(FindCatalogueRow(512)->Title(), "MIDI In Sel");

  // Named areas larger than the rectangle are kept as given.
  for (int type : {22, 154, 155, 236}) {
    // The named area is the last element of these entries. In type 22 it measures 32 by 38 against
    // a body of 20 by 18, so nothing may clip it to the rectangle.
    const ElementRow& area = FindCatalogueRow(type)->elements.back();
    EXPECT_EQ(area.kind, ElementKind::NamedArea) << type;
    EXPECT_EQ(area.w, 32.0);
    EXPECT_EQ(area.h, 38.0);
  }
  // The captions of 500 are rounded on their left end.
  for (const ElementRow& e : FindCatalogueRow(500)->elements) EXPECT_FALSE(e.roundRight);
}

TEST(CatalogueRows, ModuleElementKinds) {
  // Lists the 14 types that FormsOfTheSharedBuilders gives the ModuleInput form. Type 419 has the
  // ModuleOutput form too, but no partner here.
  const std::pair<int, int> pairs[] = {
      {kKindString, 2},   {kKindFloat, 3},    {kKindPoly, 23},    {kKindView, 60},
      {kKindMidi, 73},    {kKindMono, 75},    {kKindColour, 80},  {kKindArea, 82},
      {kKindInt, 91},     {kKindTrigger, 112}, {kKindBitmap, 114}, {kKindPointer, 122},
      {kKindBus, 135},    {kKindTemplate, 138}};
  for (auto [k, inType] : pairs) {
    const EntryRow* in = FindCatalogueRow(inType);
    // Types 2 and 3 stand side by side, so their partners are two further on, at 4 and 5. From 23
    // on the partner follows directly, as 24 does.
    const EntryRow* out = FindCatalogueRow(inType + (inType < 4 ? 2 : 1));
    ASSERT_EQ(in->form, BodyForm::ModuleInput);
    ASSERT_EQ(out->form, BodyForm::ModuleOutput) << out->type;
    // The kind sits on opposite sides of a pair: a module input hands it on through its output, a
    // module output takes it in through its input.
    EXPECT_EQ(in->outputs[0].kind, k) << inType;
    EXPECT_EQ(out->inputs[0].kind, k) << out->type;
    if (inType != 138) {  // 138 "In", 139 "Out"
      EXPECT_STREQ(in->name, out->name);
    }
  }
}

TEST(CatalogueRows, KindNames) {
  // Two kinds of answer have to be told apart: kKindNone and kKindLast give an empty string, while
  // the numbers -1 and 49 give null. A caller that may pass such numbers has to test for null
  // before using the name.
  EXPECT_STREQ(ConnKindName(kKindNone), "");
  EXPECT_STREQ(ConnKindName(kKindFloat), "Float");
  EXPECT_STREQ(ConnKindName(kKindStreamBoolean), "StreamBoolean");
  EXPECT_STREQ(ConnKindName(kKindStreamDouble), "StreamDouble");
  EXPECT_STREQ(ConnKindName(kKindLast), "");
  EXPECT_EQ(ConnKindName(-1), nullptr);
  EXPECT_EQ(ConnKindName(49), nullptr);
}

}  // namespace
}  // namespace kn
