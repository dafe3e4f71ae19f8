// Catalogue rows of the "Other" category, in ascending type order.
#include "catalogue/catalogue_rows.h"

namespace kn {
namespace {

using namespace palette;

// 22 "Assembler"
constexpr ConnectorRow kOut22[] = {
    {kKindCode, 22, 1, "", nullptr},
};
// The last two numbers, 32 and 38, differ from the 20 by 18 box in kRows, so do not copy one pair
// over the other.
constexpr ElementRow kEl22[] = {
    EditArea(2, 2, 32, 38),
};

// 145 "Analyser"
constexpr ConnectorRow kIn145[] = {
    {kKindPoly, 0, 3, "Signal", nullptr},
    {kKindInt, 0, 5, "Number of Samples", "NS"},
    {kKindTrigger, 0, 7, "Recalculate Now", "Recalc"},
};
constexpr ConnectorRow kOut145[] = {
    {kKindFloatArray, 6, 3, "Graph of Samples", nullptr},
    {kKindString, 6, 5, "Code", nullptr},
    {kKindFloatArray, 6, 7, "Clock Cycles", nullptr},
};

// 154 "Code"
constexpr ConnectorRow kOut154[] = {
    {kKindString, 22, 1, "", nullptr},
};
// Same area as type 22, but this entry puts out a string where that one puts out the code kind. In
// both, the output x of 22 lies beyond the box width of 20.
constexpr ElementRow kEl154[] = {
    EditArea(2, 2, 32, 38),
};

// 167 "Settings"
constexpr ConnectorRow kOut167[] = {
    {kKindFloat, 12, 3, "", nullptr},
};

// 182 "Array"
constexpr ConnectorRow kIn182[] = {
    {kKindInt, 0, 3, "Number of entries", "N"},
    {kKindInt, 0, 5, "Current index", "index"},
    {kKindFloat, 0, 7, "Value at current index", "value"},
    {kKindTrigger, 0, 9, "Set value at current index", "set"},
};
// Going by the descriptions, index and value only prepare a write and the set trigger carries it
// out. The output is the whole float array, not the entry at the index.
constexpr ConnectorRow kOut182[] = {
    {kKindFloatArray, 6, 3, "", nullptr},
};

// 205 "Pack"
constexpr ConnectorRow kIn205[] = {
    {kKindMono, 0, 3, "", "1", 2},
    {kKindMono, 0, 5, "", "2", 2},
    {kKindMono, 0, 7, "", "3", 2},
    {kKindMono, 0, 9, "", "4", 2},
};
// Four mono inputs join into one mono4 output, and 206 is the mirror image, so both boxes are 6 by
// 11, with the four-row side setting the height.
constexpr ConnectorRow kOut205[] = {
    {kKindMono4, 4, 3, "", nullptr},
};

// 206 "Unpack"
constexpr ConnectorRow kIn206[] = {
    {kKindMono4, 0, 3, "", nullptr, 4, kKindMono4},
};
// These outputs have neither labels nor descriptions, so their order from top to bottom is all
// that tells them apart. The input in kIn206 names its kind twice, in the first and the last
// field; look at both when one changes.
constexpr ConnectorRow kOut206[] = {
    {kKindMono, 4, 3, "", nullptr},
    {kKindMono, 4, 5, "", nullptr},
    {kKindMono, 4, 7, "", nullptr},
    {kKindMono, 4, 9, "", nullptr},
};

// 243 "CParser"
constexpr ConnectorRow kIn243[] = {
    {kKindString, 0, 3, "", nullptr},
};
// This is the one box in the table that gives out a rule without taking one in, so a chain of rule
// boxes begins here.
constexpr ConnectorRow kOut243[] = {
    {kKindRule, 5, 3, "", nullptr},
    {kKindBoolean, 5, 5, "success", nullptr},
    {kKindTrigger, 5, 7, "before", nullptr},
    {kKindTrigger, 5, 9, "after", nullptr},
};

// 244 "RReal"
constexpr ConnectorRow kIn244[] = {
    {kKindRule, 0, 1, "", nullptr},
};
// The rule input and the first rule output share y 1, so boxes joined in a row line up. The lowest
// connector is at 3 and the height is 4: these Custom boxes add 1 below it, not 2 as the standard
// ones do.
constexpr ConnectorRow kOut244[] = {
    {kKindRule, 4, 1, "", nullptr},
    {kKindFloat, 4, 3, "", nullptr},
};
// The fifth argument is the box width less 3: 3 for a width of 6, 4 for the width 7 of 254, and 5
// for the width 8 of 250 and 251. A wider caption therefore needs both numbers changed.
constexpr ElementRow kEl244[] = {
    Text("real", 0.8, 0.5, 0, 3, 2, kMaroon, kWhite),
};

// 245 "RInt"
constexpr ConnectorRow kIn245[] = {
    {kKindRule, 0, 1, "", nullptr},
};
// Differs from 244 in the value kind: integer here, float there.
constexpr ConnectorRow kOut245[] = {
    {kKindRule, 4, 1, "", nullptr},
    {kKindInt, 4, 3, "", nullptr},
};
constexpr ElementRow kEl245[] = {
    Text("int", 0.8, 0.5, 0, 3, 2, kMaroon, kWhite),
};

// 246 "ROr"
constexpr ConnectorRow kIn246[] = {
    {kKindRule, 0, 1, "", nullptr},
};
// Both outputs are rules without any text, so only their position separates them. 252 has the same
// pair.
constexpr ConnectorRow kOut246[] = {
    {kKindRule, 4, 1, "", nullptr},
    {kKindRule, 4, 3, "", nullptr},
};
constexpr ElementRow kEl246[] = {
    Text("|", 0.8, 0.5, 0, 3, 2, kMaroon, kWhite),
};

// 247 "RString"
constexpr ConnectorRow kIn247[] = {
    {kKindRule, 0, 1, "", nullptr},
    {kKindString, 0, 3, "", nullptr},
};
constexpr ConnectorRow kOut247[] = {
    {kKindRule, 4, 1, "", nullptr},
};
constexpr ElementRow kEl247[] = {
    Text("str", 0.8, 0.5, 0, 3, 2, kMaroon, kWhite),
};

// 248 "RStar"
constexpr ConnectorRow kIn248[] = {
    {kKindRule, 0, 1, "", nullptr},
};
// With nothing below y 1 the height drops to 2, as it also does for 251, 254, 255 and 264.
constexpr ConnectorRow kOut248[] = {
    {kKindRule, 4, 1, "", nullptr},
};
// The sign is built from shapes, not text. With the third and fourth line numbers read as extents,
// the four strokes cross at (2, 1): 1.6 + 0.8 / 2 = 2 and 0.6 + 0.8 / 2 = 1, while the negative
// extent gives 1.4 - 0.8 / 2 = 1. That is also the middle of a circle of size 2 placed at (1, 0),
// so the five rows have to be moved together.
constexpr ElementRow kEl248[] = {
    Circle(1, 0, 2, kWhite),
    Line(1.6, 0.6, 0.8, 0.8, kMaroon, 0.2),
    Line(1.6, 1.4, 0.8, -0.8, kMaroon, 0.2),
    Line(2, 0.5, 0, 1, kMaroon, 0.2),
    Line(1.5, 1, 1, 0, kMaroon, 0.2),
};

// 249 "NL"
constexpr ConnectorRow kOut249[] = {
    {kKindString, 5, 3, "", nullptr},
};

// 250 "RAction"
constexpr ConnectorRow kIn250[] = {
    {kKindRule, 0, 1, "", nullptr},
};
// Besides two rules this box gives out a string at y 5, which makes the height 5 + 1 = 6.
constexpr ConnectorRow kOut250[] = {
    {kKindRule, 6, 1, "", nullptr},
    {kKindRule, 6, 3, "", nullptr},
    {kKindString, 6, 5, "", nullptr},
};
constexpr ElementRow kEl250[] = {
    Text("Action", 0.8, 0.5, 0, 5, 2, kMaroon, kWhite),
};

// 251 "RAlnum"
constexpr ConnectorRow kIn251[] = {
    {kKindRule, 0, 1, "", nullptr},
};
constexpr ConnectorRow kOut251[] = {
    {kKindRule, 6, 1, "", nullptr},
};
constexpr ElementRow kEl251[] = {
    Text("Alnum", 0.8, 0.5, 0, 5, 2, kMaroon, kWhite),
};

// 252 "RSeq"
constexpr ConnectorRow kIn252[] = {
    {kKindRule, 0, 1, "", nullptr},
};
constexpr ConnectorRow kOut252[] = {
    {kKindRule, 4, 1, "", nullptr},
    {kKindRule, 4, 3, "", nullptr},
};
constexpr ElementRow kEl252[] = {
    Text(">>", 0.8, 0.5, 0, 3, 2, kMaroon, kWhite),
};

// 254 "RAlpha"
constexpr ConnectorRow kIn254[] = {
    {kKindRule, 0, 1, "", nullptr},
};
constexpr ConnectorRow kOut254[] = {
    {kKindRule, 5, 1, "", nullptr},
};
// This caption is as long as the one of 251 but its box is 7 wide, not 8, so the width does not
// follow from the text length.
constexpr ElementRow kEl254[] = {
    Text("Alpha", 0.8, 0.5, 0, 4, 2, kMaroon, kWhite),
};

// 255 "RPlus"
constexpr ConnectorRow kIn255[] = {
    {kKindRule, 0, 1, "", nullptr},
};
constexpr ConnectorRow kOut255[] = {
    {kKindRule, 4, 1, "", nullptr},
};
constexpr ElementRow kEl255[] = {
    Text("+", 0.8, 0.5, 0, 3, 2, kMaroon, kWhite),
};

// 258 "AfterLoad"
constexpr ConnectorRow kOut258[] = {
    {kKindTrigger, 6, 3, "", nullptr},
};

// 260 "Dbg"
constexpr ConnectorRow kIn260[] = {
    {kKindTrigger, 0, 3, "", "clear"},
    {kKindInt, 0, 5, "", "type"},
};
// Not to be mixed up with 279: this box takes a trigger and an integer and gives two strings,
// while 279 takes a string and a trigger and gives one.
constexpr ConnectorRow kOut260[] = {
    {kKindString, 5, 3, "", nullptr},
    {kKindString, 5, 5, "type name", nullptr},
};

// 261 "Sleep"
constexpr ConnectorRow kIn261[] = {
    {kKindTrigger, 0, 3, "", "sleep"},
    {kKindInt, 0, 5, "", "time"},
};
// No unit is stated for the time input in kIn261, so do not assume one from this row.
constexpr ConnectorRow kOut261[] = {
    {kKindTrigger, 5, 3, "", nullptr},
};

// 264 "ROpt"
constexpr ConnectorRow kIn264[] = {
    {kKindRule, 0, 1, "", nullptr},
};
constexpr ConnectorRow kOut264[] = {
    {kKindRule, 4, 1, "", nullptr},
};
constexpr ElementRow kEl264[] = {
    Text("!", 0.8, 0.5, 0, 3, 2, kMaroon, kWhite),
};

// 265 "RRange"
constexpr ConnectorRow kIn265[] = {
    {kKindRule, 0, 1, "", nullptr},
    {kKindString, 0, 3, "", nullptr},
};
constexpr ConnectorRow kOut265[] = {
    {kKindRule, 4, 1, "", nullptr},
};
constexpr ElementRow kEl265[] = {
    Text("rng", 0.8, 0.5, 0, 3, 2, kMaroon, kWhite),
};

// 279 "Debug"
constexpr ConnectorRow kIn279[] = {
    {kKindString, 0, 3, "", nullptr},
    {kKindTrigger, 0, 5, "", nullptr},
};
constexpr ConnectorRow kOut279[] = {
    {kKindString, 5, 3, "", nullptr},
};

// 284 "Clock"
constexpr ConnectorRow kIn284[] = {
    {kKindPoly, 0, 3, "", nullptr},
    {kKindTrigger, 0, 5, "", "Update"},
};
constexpr ConnectorRow kOut284[] = {
    {kKindPoly, 5, 3, "", nullptr},
    {kKindInt, 5, 5, "N cycles", nullptr},
    {kKindTrigger, 5, 7, "Done", nullptr},
};

// 285 "Dlg"
constexpr ConnectorRow kIn285[] = {
    {kKindFloat, 0, 3, "", "Width"},
    {kKindFloat, 0, 5, "", "Height"},
    {kKindFloat, 0, 7, "", "Step"},
    {kKindTrigger, 0, 9, "", "Show"},
    {kKindTrigger, 0, 11, "", "Hide"},
};
// Show and Hide are two triggers instead of one boolean, so no connector here tells whether it is
// shown at the moment.
constexpr ConnectorRow kOut285[] = {
    {kKindView, 5, 3, "", nullptr},
};

// 341 "ToInt"
constexpr ConnectorRow kIn341[] = {
    {kKindMem, 0, 3, "", nullptr},
};
// A memory reference becomes two plain integers. Keep them together, because an address without
// its byte count gives no limit for reading.
constexpr ConnectorRow kOut341[] = {
    {kKindInt, 6, 3, "Address", nullptr},
    {kKindInt, 6, 5, "N bytes", nullptr},
};

// 342 "Read"
constexpr ConnectorRow kIn342[] = {
    {kKindMemStereo, 0, 3, "", nullptr},
    {kKindPoly, 0, 5, "", "Index"},
};
// 342 and 349 share their name and box size. The input kind, stereo or mono memory, tells them
// apart, and the stereo one has separate Left and Right outputs.
constexpr ConnectorRow kOut342[] = {
    {kKindPoly, 6, 3, "Left", nullptr},
    {kKindPoly, 6, 5, "Right", nullptr},
};

// 343 "Counter"
constexpr ConnectorRow kIn343[] = {
    {kKindTrigger, 0, 3, "", "Reset"},
};
constexpr ConnectorRow kOut343[] = {
    {kKindPoly, 6, 3, "", nullptr},
};

// 349 "Read"
constexpr ConnectorRow kIn349[] = {
    {kKindMemMono, 0, 3, "", nullptr},
    {kKindPoly, 0, 5, "", "Index"},
};
// With one output, the Index input at 5 is the lowest connector, so the height stays 7.
constexpr ConnectorRow kOut349[] = {
    {kKindPoly, 6, 3, "", nullptr},
};

// 351 "DataBase"
constexpr ConnectorRow kIn351[] = {
    {kKindString, 0, 3, "", nullptr},
    {kKindTrigger, 0, 5, "", "Open"},
};
// The database connector can feed 352, whose record set in turn fits 353 and 354. The boolean has
// neither label nor description, so these rows do not say what it reports.
constexpr ConnectorRow kOut351[] = {
    {kKindDataBase, 5, 3, "", nullptr},
    {kKindBoolean, 5, 5, "", nullptr},
};

// 352 "Query"
constexpr ConnectorRow kIn352[] = {
    {kKindDataBase, 0, 3, "", nullptr},
    {kKindString, 0, 5, "", "SQL"},
    {kKindTrigger, 0, 7, "", "Open"},
};
// This box and 351 each have their own Open trigger, and this one depends on the database
// connector that 351 supplies, so 351 comes first.
constexpr ConnectorRow kOut352[] = {
    {kKindRecordSet, 5, 3, "", nullptr},
    {kKindTrigger, 5, 5, "Done", nullptr},
};

// 353 "GetField"
constexpr ConnectorRow kIn353[] = {
    {kKindRecordSet, 0, 3, "", nullptr},
    {kKindString, 0, 5, "", "Name"},
};
// The record set is passed on beside the string, so several of these boxes can be chained on one
// query, each with its own Name.
constexpr ConnectorRow kOut353[] = {
    {kKindRecordSet, 5, 3, "", nullptr},
    {kKindString, 5, 5, "", nullptr},
};

// 354 "Loop"
constexpr ConnectorRow kIn354[] = {
    {kKindRecordSet, 0, 3, "", nullptr},
};
constexpr ConnectorRow kOut354[] = {
    {kKindRecordSet, 5, 3, "", nullptr},
};

// 368 "down"
constexpr ConnectorRow kIn368[] = {
    {kKindStream, 0, 3, "", nullptr},
};
constexpr ConnectorRow kOut368[] = {
    {kKindStream, 6, 3, "", nullptr},
};

// 370 "draw"
constexpr ConnectorRow kIn370[] = {
    {kKindView, 0, 3, "", nullptr},
    {kKindString, 0, 5, "", nullptr},
};
// The view input accepts what 285 gives out, and a view leaves at the same y, so these boxes can
// be chained.
constexpr ConnectorRow kOut370[] = {
    {kKindView, 6, 3, "", nullptr},
};

// 371 "DHtml"
constexpr ConnectorRow kIn371[] = {
    {kKindString, 0, 3, "", nullptr},
    {kKindTrigger, 0, 5, "", nullptr},
};

// 501 "ClearAudio"
constexpr ConnectorRow kIn501[] = {
    {kKindTrigger, 0, 3, "Clear playing notes and flush all audio streams", "Clear", 6},
};

// Custom entries supply a kEl array as the last field and standard boxes pass {}, so change the
// form and that field together. A side without connectors is {} as well: 22, 154, 167, 249 and 258
// have no inputs, 371 and 501 no outputs. Standard heights are the lowest connector plus 2, apart
// from 368, which is 7 high with connectors at 3. Read occurs twice, so a name does not identify a
// row.
constexpr EntryRow kRows[] = {
    {22, "Assembler", {"rel", "Other"}, {-1, 0, 20, 18}, BodyForm::Custom, nullptr, 0, 0,
     {}, kOut22, kEl22},
    {145, "Analyser", {"rel", "Other"}, {-1, 0, 8, 9}, BodyForm::StandardBox, nullptr, 0, 0,
     kIn145, kOut145, {}},
    {154, "Code", {"rel", "Other"}, {-1, 0, 20, 18}, BodyForm::Custom, nullptr, 0, 0,
     {}, kOut154, kEl154},
    {167, "Settings", {"sup", "Other"}, {-1, 0, 16, 5}, BodyForm::StandardBox, nullptr, 0, 0,
     {}, kOut167, {}},
    {182, "Array", {"sup", "Other"}, {-1, 0, 8, 11}, BodyForm::StandardBox, nullptr, 0, 0,
     kIn182, kOut182, {}},
    {205, "Pack", {"rel", "Other"}, {-1, 0, 6, 11}, BodyForm::StandardBox, nullptr, 0, 0,
     kIn205, kOut205, {}},
    {206, "Unpack", {"rel", "Other"}, {-1, 0, 6, 11}, BodyForm::StandardBox, nullptr, 0, 0,
     kIn206, kOut206, {}},
    {243, "CParser", {"beta", "Other"}, {-1, 0, 7, 11}, BodyForm::StandardBox, nullptr, 0, 0,
     kIn243, kOut243, {}},
    {244, "RReal", {"beta", "Other"}, {-1, 0, 6, 4}, BodyForm::Custom, nullptr, 0, 0,
     kIn244, kOut244, kEl244},
    {245, "RInt", {"beta", "Other"}, {-1, 0, 6, 4}, BodyForm::Custom, nullptr, 0, 0,
     kIn245, kOut245, kEl245},
    {246, "ROr", {"beta", "Other"}, {-1, 0, 6, 4}, BodyForm::Custom, nullptr, 0, 0,
     kIn246, kOut246, kEl246},
    {247, "RString", {"beta", "Other"}, {-1, 0, 6, 4}, BodyForm::Custom, nullptr, 0, 0,
     kIn247, kOut247, kEl247},
    {248, "RStar", {"beta", "Other"}, {-1, 0, 6, 2}, BodyForm::Custom, nullptr, 0, 0,
     kIn248, kOut248, kEl248},
    {249, "NL", {"rel", "Other"}, {-1, 0, 7, 5}, BodyForm::StandardBox, nullptr, 0, 0,
     {}, kOut249, {}},
    {250, "RAction", {"beta", "Other"}, {-1, 0, 8, 6}, BodyForm::Custom, nullptr, 0, 0,
     kIn250, kOut250, kEl250},
    {251, "RAlnum", {"beta", "Other"}, {-1, 0, 8, 2}, BodyForm::Custom, nullptr, 0, 0,
     kIn251, kOut251, kEl251},
    {252, "RSeq", {"beta", "Other"}, {-1, 0, 6, 4}, BodyForm::Custom, nullptr, 0, 0,
     kIn252, kOut252, kEl252},
    {254, "RAlpha", {"beta", "Other"}, {-1, 0, 7, 2}, BodyForm::Custom, nullptr, 0, 0,
     kIn254, kOut254, kEl254},
    {255, "RPlus", {"beta", "Other"}, {-1, 0, 6, 2}, BodyForm::Custom, nullptr, 0, 0,
     kIn255, kOut255, kEl255},
    {258, "AfterLoad", {"rel", "Other"}, {-1, 0, 8, 5}, BodyForm::StandardBox, nullptr, 0, 0,
     {}, kOut258, {}},
    {260, "Dbg", {"alpha", "Other"}, {-1, 0, 7, 7}, BodyForm::StandardBox, nullptr, 0, 0,
     kIn260, kOut260, {}},
    {261, "Sleep", {"sup", "Other"}, {-1, 0, 7, 7}, BodyForm::StandardBox, nullptr, 0, 0,
     kIn261, kOut261, {}},
    {264, "ROpt", {"beta", "Other"}, {-1, 0, 6, 2}, BodyForm::Custom, nullptr, 0, 0,
     kIn264, kOut264, kEl264},
    {265, "RRange", {"beta", "Other"}, {-1, 0, 6, 4}, BodyForm::Custom, nullptr, 0, 0,
     kIn265, kOut265, kEl265},
    {279, "Debug", {"Other"}, {-1, 0, 7, 7}, BodyForm::StandardBox, nullptr, 0, 0,
     kIn279, kOut279, {}},
    {284, "Clock", {"Other"}, {-1, 0, 7, 9}, BodyForm::StandardBox, nullptr, 0, 0,
     kIn284, kOut284, {}},
    {285, "Dlg", {"Other"}, {-1, 0, 7, 13}, BodyForm::StandardBox, nullptr, 0, 0,
     kIn285, kOut285, {}},
    {341, "ToInt", {"Other"}, {-1, 0, 8, 7}, BodyForm::StandardBox, nullptr, 0, 0,
     kIn341, kOut341, {}},
    {342, "Read", {"sup", "Other"}, {-1, 0, 8, 7}, BodyForm::StandardBox, nullptr, 0, 0,
     kIn342, kOut342, {}},
    {343, "Counter", {"Other"}, {-1, 0, 8, 5}, BodyForm::StandardBox, nullptr, 0, 0,
     kIn343, kOut343, {}},
    {349, "Read", {"sup", "Other"}, {-1, 0, 8, 7}, BodyForm::StandardBox, nullptr, 0, 0,
     kIn349, kOut349, {}},
    {351, "DataBase", {"Other"}, {-1, 0, 7, 7}, BodyForm::StandardBox, nullptr, 0, 0,
     kIn351, kOut351, {}},
    {352, "Query", {"Other"}, {-1, 0, 7, 9}, BodyForm::StandardBox, nullptr, 0, 0,
     kIn352, kOut352, {}},
    {353, "GetField", {"Other"}, {-1, 0, 7, 7}, BodyForm::StandardBox, nullptr, 0, 0,
     kIn353, kOut353, {}},
    {354, "Loop", {"Other"}, {-1, 0, 7, 5}, BodyForm::StandardBox, nullptr, 0, 0,
     kIn354, kOut354, {}},
    {368, "down", {"Other"}, {-1, 0, 8, 7}, BodyForm::StandardBox, nullptr, 0, 0,
     kIn368, kOut368, {}},
    {370, "draw", {"Other"}, {-1, 0, 8, 7}, BodyForm::StandardBox, nullptr, 0, 0,
     kIn370, kOut370, {}},
    {371, "DHtml", {"Other"}, {-1, 0, 8, 7}, BodyForm::StandardBox, nullptr, 0, 0,
     kIn371, {}, {}},
    {501, "ClearAudio", {"rel", "Other"}, {-1, 0, 10, 5}, BodyForm::StandardBox, nullptr, 0, 0,
     kIn501, {}, {}},
};

}  // namespace

// The connector and element arrays behind the rows have static storage like kRows itself, so views
// into them stay valid as long as the program runs.
std::span<const EntryRow> CatalogueRowsOther() { return kRows; }

}  // namespace kn
