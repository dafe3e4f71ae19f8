// Catalogue rows of the "Compare" category, in ascending type order.
#include "catalogue/catalogue_rows.h"

namespace kn {
namespace {

using namespace palette;

// 95 "CompInt"
constexpr ConnectorRow kIn95[] = {
    {kKindInt, 0, 1, "", nullptr},
    {kKindInt, 0, 3, "", nullptr},
};
// The output sits one unit inside the right bound: the box {-1, 0, 6, 4} ends at -1 + 6 = 5, so x
// is 4. Its y of 2 is half the height of 4, midway between the inputs at 1 and 3. Every output in
// this table uses this spot, so a change of box width means moving them all.
constexpr ConnectorRow kOut95[] = {
    {kKindBoolean, 4, 2, "", nullptr},
};
// Disc and caption share a centre. The caption starts at 1.4 and is 1.2 wide and high, so its
// middle is 1.4 + 0.6 = 2 on both axes, which is also the middle of the box: -1 + 6 / 2 = 2 across
// and 4 / 2 = 2 down. Move one without the other and the symbol slips off the disc's centre.
constexpr ElementRow kEl95[] = {
    Circle(1, 1, 2, kGreen),
    Text("==", 1, 1.4, 1.4, 1.2, 1.2, kWhite, kTransparent),
};

// 208 "Less"
constexpr ConnectorRow kIn208[] = {
    {kKindFloat, 0, 1, "", nullptr},
    {kKindFloat, 0, 3, "", nullptr},
};
constexpr ConnectorRow kOut208[] = {
    {kKindBoolean, 4, 2, "", nullptr},
};
// Same disc and caption geometry as kEl95. The symbol is part of the drawing here, because the
// row's own symbol field is nullptr for a Custom body.
constexpr ElementRow kEl208[] = {
    Circle(1, 1, 2, kGreen),
    Text("<", 1, 1.4, 1.4, 1.2, 1.2, kWhite, kTransparent),
};

// 309 (no name)
constexpr ConnectorRow kIn309[] = {
    {kKindInt, 0, 1, "", nullptr},
    {kKindInt, 0, 3, "", nullptr},
};
// Rows 309 to 312 have identical connectors, two ints in and one Boolean out; what separates them
// is the type number and the symbol in kRows, which runs <, <=, >, >=.
constexpr ConnectorRow kOut309[] = {
    {kKindBoolean, 4, 2, "", nullptr},
};

// 310 (no name)
constexpr ConnectorRow kIn310[] = {
    {kKindInt, 0, 1, "", nullptr},
    {kKindInt, 0, 3, "", nullptr},
};
constexpr ConnectorRow kOut310[] = {
    {kKindBoolean, 4, 2, "", nullptr},
};

// 311 (no name)
constexpr ConnectorRow kIn311[] = {
    {kKindInt, 0, 1, "", nullptr},
    {kKindInt, 0, 3, "", nullptr},
};
constexpr ConnectorRow kOut311[] = {
    {kKindBoolean, 4, 2, "", nullptr},
};

// 312 (no name)
constexpr ConnectorRow kIn312[] = {
    {kKindInt, 0, 1, "", nullptr},
    {kKindInt, 0, 3, "", nullptr},
};
constexpr ConnectorRow kOut312[] = {
    {kKindBoolean, 4, 2, "", nullptr},
};

// 313 (no name)
constexpr ConnectorRow kIn313[] = {
    {kKindFloat, 0, 1, "", nullptr},
    {kKindFloat, 0, 3, "", nullptr},
};
// Float equality. The float comparisons are not contiguous: "<" is row 208, "=" is this one, and
// "<=", ">" and ">=" are 315 to 317.
constexpr ConnectorRow kOut313[] = {
    {kKindBoolean, 4, 2, "", nullptr},
};

// 314 (no name)
constexpr ConnectorRow kIn314[] = {
    {kKindString, 0, 1, "", nullptr},
    {kKindString, 0, 3, "", nullptr},
};
// The one string comparison in the table. It shows the same "=" as 313, so only the input kind
// tells the two apart.
constexpr ConnectorRow kOut314[] = {
    {kKindBoolean, 4, 2, "", nullptr},
};

// 315 (no name)
constexpr ConnectorRow kIn315[] = {
    {kKindFloat, 0, 1, "", nullptr},
    {kKindFloat, 0, 3, "", nullptr},
};
constexpr ConnectorRow kOut315[] = {
    {kKindBoolean, 4, 2, "", nullptr},
};

// 316 (no name)
constexpr ConnectorRow kIn316[] = {
    {kKindFloat, 0, 1, "", nullptr},
    {kKindFloat, 0, 3, "", nullptr},
};
constexpr ConnectorRow kOut316[] = {
    {kKindBoolean, 4, 2, "", nullptr},
};

// 317 (no name)
constexpr ConnectorRow kIn317[] = {
    {kKindFloat, 0, 1, "", nullptr},
    {kKindFloat, 0, 3, "", nullptr},
};
constexpr ConnectorRow kOut317[] = {
    {kKindBoolean, 4, 2, "", nullptr},
};

// 318 (no name)
constexpr ConnectorRow kIn318[] = {
    {kKindStream, 0, 1, "", nullptr},
    {kKindStream, 0, 3, "", nullptr},
};
// The result kind follows the operand kind: stream inputs give kKindStreamBoolean, not the plain
// kKindBoolean of the rows above.
constexpr ConnectorRow kOut318[] = {
    {kKindStreamBoolean, 4, 2, "", nullptr},
};

// 319 (no name)
constexpr ConnectorRow kIn319[] = {
    {kKindStream, 0, 1, "", nullptr},
    {kKindStream, 0, 3, "", nullptr},
};
constexpr ConnectorRow kOut319[] = {
    {kKindStreamBoolean, 4, 2, "", nullptr},
};

// 320 (no name)
constexpr ConnectorRow kIn320[] = {
    {kKindStream, 0, 1, "", nullptr},
    {kKindStream, 0, 3, "", nullptr},
};
constexpr ConnectorRow kOut320[] = {
    {kKindStreamBoolean, 4, 2, "", nullptr},
};

// 321 (no name)
constexpr ConnectorRow kIn321[] = {
    {kKindStream, 0, 1, "", nullptr},
    {kKindStream, 0, 3, "", nullptr},
};
constexpr ConnectorRow kOut321[] = {
    {kKindStreamBoolean, 4, 2, "", nullptr},
};

// 322 (no name)
constexpr ConnectorRow kIn322[] = {
    {kKindMono, 0, 1, "", nullptr},
    {kKindMono, 0, 3, "", nullptr},
};
// Mono operands have a result kind of their own as well, kKindMonoBoolean. Rows 322 to 325 repeat
// the <, <=, >, >= sequence of 318 to 321.
constexpr ConnectorRow kOut322[] = {
    {kKindMonoBoolean, 4, 2, "", nullptr},
};

// 323 (no name)
constexpr ConnectorRow kIn323[] = {
    {kKindMono, 0, 1, "", nullptr},
    {kKindMono, 0, 3, "", nullptr},
};
constexpr ConnectorRow kOut323[] = {
    {kKindMonoBoolean, 4, 2, "", nullptr},
};

// 324 (no name)
constexpr ConnectorRow kIn324[] = {
    {kKindMono, 0, 1, "", nullptr},
    {kKindMono, 0, 3, "", nullptr},
};
constexpr ConnectorRow kOut324[] = {
    {kKindMonoBoolean, 4, 2, "", nullptr},
};

// 325 (no name)
constexpr ConnectorRow kIn325[] = {
    {kKindMono, 0, 1, "", nullptr},
    {kKindMono, 0, 3, "", nullptr},
};
constexpr ConnectorRow kOut325[] = {
    {kKindMonoBoolean, 4, 2, "", nullptr},
};

// Each row must name the arrays that carry its own number. They all have the same element type, so
// kOut318 in row 322 would still compile and give a mono comparison a stream result. Operator rows
// carry symbol and colours in the row and leave the element list empty, while Custom rows do the
// reverse. The colours are green and white for int, float and string, and white and blue for
// stream and mono.
constexpr EntryRow kRows[] = {
    {95, "CompInt", {"rel", "Compare"}, {-1, 0, 6, 4}, BodyForm::Custom, nullptr, 0, 0,
     kIn95, kOut95, kEl95},
    {208, "Less", {"rel", "Compare"}, {-1, 0, 6, 4}, BodyForm::Custom, nullptr, 0, 0,
     kIn208, kOut208, kEl208},
    {309, "", {"rel", "Compare"}, {-1, 0, 6, 4}, BodyForm::Operator, "<", kGreen, kWhite,
     kIn309, kOut309, {}},
    {310, "", {"rel", "Compare"}, {-1, 0, 6, 4}, BodyForm::Operator, "<=", kGreen, kWhite,
     kIn310, kOut310, {}},
    {311, "", {"rel", "Compare"}, {-1, 0, 6, 4}, BodyForm::Operator, ">", kGreen, kWhite,
     kIn311, kOut311, {}},
    {312, "", {"rel", "Compare"}, {-1, 0, 6, 4}, BodyForm::Operator, ">=", kGreen, kWhite,
     kIn312, kOut312, {}},
    {313, "", {"rel", "Compare"}, {-1, 0, 6, 4}, BodyForm::Operator, "=", kGreen, kWhite,
     kIn313, kOut313, {}},
    {314, "", {"rel", "Compare"}, {-1, 0, 6, 4}, BodyForm::Operator, "=", kGreen, kWhite,
     kIn314, kOut314, {}},
    {315, "", {"rel", "Compare"}, {-1, 0, 6, 4}, BodyForm::Operator, "<=", kGreen, kWhite,
     kIn315, kOut315, {}},
    {316, "", {"rel", "Compare"}, {-1, 0, 6, 4}, BodyForm::Operator, ">", kGreen, kWhite,
     kIn316, kOut316, {}},
    {317, "", {"rel", "Compare"}, {-1, 0, 6, 4}, BodyForm::Operator, ">=", kGreen, kWhite,
     kIn317, kOut317, {}},
    {318, "", {"rel", "low", "Compare"}, {-1, 0, 6, 4}, BodyForm::Operator, "<", kWhite, kBlue,
     kIn318, kOut318, {}},
    {319, "", {"rel", "low", "Compare"}, {-1, 0, 6, 4}, BodyForm::Operator, "<=", kWhite, kBlue,
     kIn319, kOut319, {}},
    {320, "", {"rel", "low", "Compare"}, {-1, 0, 6, 4}, BodyForm::Operator, ">", kWhite, kBlue,
     kIn320, kOut320, {}},
    {321, "", {"rel", "low", "Compare"}, {-1, 0, 6, 4}, BodyForm::Operator, ">=", kWhite, kBlue,
     kIn321, kOut321, {}},
    {322, "", {"sup", "Compare"}, {-1, 0, 6, 4}, BodyForm::Operator, "<", kWhite, kBlue,
     kIn322, kOut322, {}},
    {323, "", {"sup", "Compare"}, {-1, 0, 6, 4}, BodyForm::Operator, "<=", kWhite, kBlue,
     kIn323, kOut323, {}},
    {324, "", {"sup", "Compare"}, {-1, 0, 6, 4}, BodyForm::Operator, ">", kWhite, kBlue,
     kIn324, kOut324, {}},
    {325, "", {"sup", "Compare"}, {-1, 0, 6, 4}, BodyForm::Operator, ">=", kWhite, kBlue,
     kIn325, kOut325, {}},
};

}  // namespace

// The span refers to kRows itself, which has static storage, so it stays valid for the whole run
// and nothing has to be freed.
std::span<const EntryRow> CatalogueRowsCompare() { return kRows; }

}  // namespace kn
