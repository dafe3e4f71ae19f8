// Catalogue rows of the "VST" category, in ascending type order.
#include "catalogue/catalogue_rows.h"

namespace kn {
namespace {

using namespace palette;

// 141 "CanDo"
constexpr ConnectorRow kIn141[] = {
    {kKindTemplate, 0, 3, "", nullptr},
    {kKindString, 0, 5, "CanDo", nullptr},
};
// The template connector stands at y 3 on both sides, and the boolean at y 5 is level with the
// "CanDo" string. Types 142 and 143 take a template in but have none coming out, so this is the
// one type in the file with it on both sides.
constexpr ConnectorRow kOut141[] = {
    {kKindTemplate, 6, 3, "", nullptr},
    {kKindBoolean, 6, 5, "", nullptr},
};

// 142 "VSTparam"
constexpr ConnectorRow kIn142[] = {
    {kKindTemplate, 0, 3, "", nullptr},
    {kKindInt, 0, 5, "Index", nullptr},
};
// None of these rows has a text, and the three strings share one kind, so only their order and y
// (5, 7, 9) tell them apart. Reordering them would change which is which without any compile
// error. The outputs run lower than the inputs and set the box: 9 + 2 = 11.
constexpr ConnectorRow kOut142[] = {
    {kKindFloat, 6, 3, "", nullptr},
    {kKindString, 6, 5, "", nullptr},
    {kKindString, 6, 7, "", nullptr},
    {kKindString, 6, 9, "", nullptr},
};

// 143 "PChange"
constexpr ConnectorRow kIn143[] = {
    {kKindTemplate, 0, 3, "", nullptr},
};
// A lone unlabelled int, level with the template input, which gives the smallest box height number
// used in this table, 3 + 2 = 5.
constexpr ConnectorRow kOut143[] = {
    {kKindInt, 6, 3, "", nullptr},
};

// 179 "TimeInfo"
constexpr ConnectorRow kIn179[] = {
    {kKindFloat, 0, 3, "Used for testing", "BPM"},
};
// These three values also exist as single-output types with the same kinds: 472 for the sample
// rate, 474 for the tempo and 475 for the playing flag. The last connector is at y 7 while kRows
// gives 11 as the fourth box number, so this box does not follow the usual "last y plus 2" and
// can't be worked out from the connectors.
constexpr ConnectorRow kOut179[] = {
    {kKindFloat, 6, 3, "Sample Rate", nullptr},
    {kKindFloat, 6, 5, "Tempo ( BPM )", nullptr},
    {kKindBoolean, 6, 7, "Host is Playing", nullptr},
};

// 180 "SamplePos"
constexpr ConnectorRow kOut180[] = {
    {kKindStream, 6, 3, "Sample Position", nullptr},
};

// 189 "VSTParam"
constexpr ConnectorRow kIn189[] = {
    {kKindPreset, 0, 3, "", nullptr},
    {kKindFloat, 0, 5, "Value", nullptr},
    {kKindString, 0, 7, "Name of parameter (opt)", "Name"},
    {kKindString, 0, 9, "Display value (opt)", "Disp"},
    {kKindString, 0, 11, "Display units (opt)", "Label"},
    {kKindBoolean, 0, 13, "Can be automated (opt)", "Auto"},
    {kKindBoolean, 0, 15, "Store in presets (opt)", "Preset"},
    {kKindFloat, 0, 17, "Default value (opt)", "Def"},
    {kKindBoolean, 0, 19, "Send automation recording to host (opt)", "Rec"},
};
// The two triggers are described as standing on either side of a change, "Before" above "After",
// and kOut409 ends with the same pair. Nine inputs end at y 3 + 8 * 2 = 19, so they, not these
// outputs, set the 21 in kRows. The preset connector is an input here; the preset outputs in this
// file belong to types 190, 191 and 203.
constexpr ConnectorRow kOut189[] = {
    {kKindFloat, 6, 3, "Current value", nullptr},
    {kKindTrigger, 6, 5, "Before Change", nullptr},
    {kKindTrigger, 6, 7, "After Change", nullptr},
};

// 190 "Manager"
constexpr ConnectorRow kIn190[] = {
    {kKindInt, 0, 3, "Number of programs", "NPrgs"},
    {kKindInt, 0, 5, "Current program", "Prog"},
    {kKindString, 0, 7, "Name of the program", "Name"},
    {kKindBoolean, 0, 9, "Lock/Unlock programs", "Lock"},
    {kKindTrigger, 0, 11, "Save current program regardless of lock", "Save"},
    {kKindString, 0, 13, "Set all the program names", "Names"},
};
// Program number and name appear on both sides at the same heights, y 5 and y 7, so each output
// sits level with the input it reports on. The limit of 24 characters lives in the description
// text alone; the string kind in this row carries no length. Both sides end at y 13, so adding a
// row to either one moves the 15 in kRows.
constexpr ConnectorRow kOut190[] = {
    {kKindPreset, 6, 3, "", nullptr},
    {kKindInt, 6, 5, "Current program index", nullptr},
    {kKindString, 6, 7, "Current program name (max 24 chars)", nullptr},
    {kKindString, 6, 9, "Program name list", nullptr},
    {kKindTrigger, 6, 11, "Before program change", nullptr},
    {kKindTrigger, 6, 13, "After program change", nullptr},
};

// 191 "TextFile"
constexpr ConnectorRow kIn191[] = {
    {kKindString, 0, 3, "Path to preset data text file", "Path"},
    {kKindTrigger, 0, 5, "Save preset data to file", "Save"},
    {kKindTrigger, 0, 7, "Load preset data from file", "Load"},
    {kKindBoolean, 0, 9, "False=All programs, True=Current program", "Curr"},
    {kKindBoolean, 0, 11, "Save or load parameter order info", "Order"},
    {kKindString, 0, 13, "Program names used when saving", "Names"},
};
// Names go in through the Names input for saving and come out at y 5 for loading, so the two
// strings serve opposite directions. "Name(s)" goes with the Curr input, where False means all
// programs and True the current one. The triggers cover load and save alike, so on their own they
// do not tell a listener which of the two ran.
constexpr ConnectorRow kOut191[] = {
    {kKindPreset, 6, 3, "", nullptr},
    {kKindString, 6, 5, "Program name(s) when loading", nullptr},
    {kKindTrigger, 6, 7, "Before load/save", nullptr},
    {kKindTrigger, 6, 9, "After load/save", nullptr},
};

// 202 "ToChild"
constexpr ConnectorRow kIn202[] = {
    {kKindPreset, 0, 3, "", nullptr},
};

// 203 "ToParent"
constexpr ConnectorRow kOut203[] = {
    {kKindPreset, 6, 3, "", nullptr},
};

// 204 "Crash"
constexpr ConnectorRow kIn204[] = {
    {kKindInt, 0, 3, "", "Type"},
    {kKindTrigger, 0, 5, "", "Crash"},
};
// The int input labelled "Type" is answered by a string whose description is "type" in lower case,
// so the two differ in kind as well as spelling.
constexpr ConnectorRow kOut204[] = {
    {kKindString, 6, 3, "type", nullptr},
};

// 207 "XIn"
constexpr ConnectorRow kOut207[] = {
    {kKindMono, 6, 3, "", nullptr},
};

// 409 "VSTArray"
constexpr ConnectorRow kIn409[] = {
    {kKindPreset, 0, 3, "", nullptr},
    {kKindInt, 0, 5, "Number of entries", "N"},
    {kKindInt, 0, 7, "Current index", "Index"},
    {kKindFloat, 0, 9, "Value at current index", "Value"},
    {kKindString, 0, 11, "Name for array of params (opt)", "Name"},
    {kKindString, 0, 13, "Display value for param at current index (opt)", "Disp"},
    {kKindString, 0, 15, "Display units (opt)", "Label"},
    {kKindBoolean, 0, 17, "Can be automated (opt)", "Auto"},
    {kKindBoolean, 0, 19, "Store in presets (opt)", "Preset"},
    {kKindFloat, 0, 21, "Default value (opt)", "Def"},
    {kKindFloatArray, 0, 23, "Whole array for current program", "Array"},
    {kKindTrigger, 0, 25, "Resets array for current index to default", "Reset"},
    {kKindBoolean, 0, 27, "Send automation recording to host (opt)", "Rec"},
};
// The whole array comes first, then the single value and the index it belongs to, then the same
// trigger pair as kOut189. The index is level with its input at y 7, but the value is at y 5 here
// and y 9 on the input side. Thirteen inputs end at y 3 + 12 * 2 = 27, which gives 29 in kRows.
constexpr ConnectorRow kOut409[] = {
    {kKindFloatArray, 6, 3, "Graph of parameters", nullptr},
    {kKindFloat, 6, 5, "Value at current index", nullptr},
    {kKindInt, 6, 7, "Current index", nullptr},
    {kKindTrigger, 6, 9, "Before Change", nullptr},
    {kKindTrigger, 6, 11, "After Change", nullptr},
};

// 427 "VST"
constexpr ConnectorRow kIn427[] = {
    {kKindInt, 0, 3, "Type: 0=effect, 1=instrument", "Type"},
    {kKindString, 0, 5, "Plugin Name", "Name"},
    {kKindString, 0, 7, "Vendor Name", "Vendor"},
    {kKindInt, 0, 9, "Version Number", "Ver"},
    {kKindString, 0, 11, "Target Folder", "Folder"},
    {kKindString, 0, 13, "Four Character ID", "ID"},
    {kKindBoolean, 0, 15, "Support for SSE and SSE2", "SSE"},
};

// 453 "Comp"
constexpr ConnectorRow kIn453[] = {
    {kKindInt, 0, 3, "Delay compensation (samples)", "Delay", 5},
};

// 456 "Folder"
constexpr ConnectorRow kIn456[] = {
    {kKindString, 0, 3, "Folder to use while testing inside Kestrion", "Test"},
};
// Both sides are strings at y 3: the input is described as the folder for testing, the output as
// the installed folder. This table declares the two connectors and holds no rule for choosing
// between them.
constexpr ConnectorRow kOut456[] = {
    {kKindString, 6, 3, "Folder where the plugin or exe is installed", nullptr},
};

// 467 "PPQPos"
constexpr ConnectorRow kOut467[] = {
    {kKindStream, 6, 3, "PPQ Position", nullptr},
};

// 468 "BarStart"
constexpr ConnectorRow kOut468[] = {
    {kKindStream, 6, 3, "Bar start position", nullptr},
};

// 469 "TimeSig"
constexpr ConnectorRow kOut469[] = {
    {kKindStream, 6, 3, "Numerator", nullptr},
    {kKindStream, 6, 5, "Denominator", nullptr},
};

// 470 "Tempo"
constexpr ConnectorRow kOut470[] = {
    {kKindStream, 6, 3, "Tempo (BPM)", nullptr},
};

// 471 "Playing"
constexpr ConnectorRow kOut471[] = {
    {kKindStream, 6, 3, "1 if playing, 0 otherwise", nullptr},
};

// 472 "SampRate"
constexpr ConnectorRow kOut472[] = {
    {kKindFloat, 6, 3, "Sample Rate", nullptr},
};

// 473 "Offline"
constexpr ConnectorRow kOut473[] = {
    {kKindBoolean, 6, 3, "True if host is in offline mode", nullptr},
};

// 474 "Tempo"
constexpr ConnectorRow kOut474[] = {
    {kKindFloat, 6, 3, "Tempo (BPM)", nullptr},
};

// 475 "Playing"
constexpr ConnectorRow kOut475[] = {
    {kKindBoolean, 6, 3, "True if host is playing, False otherwise", nullptr},
};

// 476 "EdOpen"
constexpr ConnectorRow kOut476[] = {
    {kKindBoolean, 6, 3, "True if the vst editor window is open in a host", nullptr},
};

// 495 "TimeSig"
constexpr ConnectorRow kOut495[] = {
    {kKindFloat, 6, 3, "Numerator", nullptr},
    {kKindFloat, 6, 5, "Denominator", nullptr},
};

// The type number is the key to rely on, because names repeat: 469 and 495 are both "TimeSig", 470
// and 474 "Tempo", 471 and 475 "Playing". In each pair the lower number has stream outputs and the
// higher one float or boolean outputs. 142 and 189 differ only in the case of one letter, so a
// lookup that ignores case would mix them up. Type 140 has no connectors, so its box of 12 by 7
// stands on its own. Elsewhere the third box number is the output x plus 2, 6 + 2 = 8, and must be
// edited by hand.
constexpr EntryRow kRows[] = {
    {140, "VST Plugin", {"VST"}, {-1, 0, 12, 7}, BodyForm::StandardBox, nullptr, 0, 0,
     {}, {}, {}},
    {141, "CanDo", {"alpha", "VST"}, {-1, 0, 8, 7}, BodyForm::StandardBox, nullptr, 0, 0,
     kIn141, kOut141, {}},
    {142, "VSTparam", {"alpha", "VST"}, {-1, 0, 8, 11}, BodyForm::StandardBox, nullptr, 0, 0,
     kIn142, kOut142, {}},
    {143, "PChange", {"alpha", "VST"}, {-1, 0, 8, 5}, BodyForm::StandardBox, nullptr, 0, 0,
     kIn143, kOut143, {}},
    {179, "TimeInfo", {"sup", "VST"}, {-1, 0, 8, 11}, BodyForm::StandardBox, nullptr, 0, 0,
     kIn179, kOut179, {}},
    {180, "SamplePos", {"rel", "low", "VST"}, {-1, 0, 8, 5}, BodyForm::StandardBox, nullptr, 0, 0,
     {}, kOut180, {}},
    {189, "VSTParam", {"rel", "VST"}, {-1, 0, 8, 21}, BodyForm::StandardBox, nullptr, 0, 0,
     kIn189, kOut189, {}},
    {190, "Manager", {"rel", "VST"}, {-1, 0, 8, 15}, BodyForm::StandardBox, nullptr, 0, 0,
     kIn190, kOut190, {}},
    {191, "TextFile", {"rel", "VST"}, {-1, 0, 8, 15}, BodyForm::StandardBox, nullptr, 0, 0,
     kIn191, kOut191, {}},
    {202, "ToChild", {"sup", "VST"}, {-1, 0, 8, 5}, BodyForm::StandardBox, nullptr, 0, 0,
     kIn202, {}, {}},
    {203, "ToParent", {"sup", "VST"}, {-1, 0, 8, 5}, BodyForm::StandardBox, nullptr, 0, 0,
     {}, kOut203, {}},
    {204, "Crash", {"alpha", "VST"}, {-1, 0, 8, 7}, BodyForm::StandardBox, nullptr, 0, 0,
     kIn204, kOut204, {}},
    {207, "XIn", {"sup", "VST"}, {-1, 0, 8, 5}, BodyForm::StandardBox, nullptr, 0, 0,
     {}, kOut207, {}},
    {409, "VSTArray", {"rel", "VST"}, {-1, 0, 8, 29}, BodyForm::StandardBox, nullptr, 0, 0,
     kIn409, kOut409, {}},
    {427, "VST", {"rel", "low", "VST"}, {-1, 0, 7, 17}, BodyForm::StandardBox, nullptr, 0, 0,
     kIn427, {}, {}},
    {453, "Comp", {"rel", "low", "VST"}, {-1, 0, 8, 5}, BodyForm::StandardBox, nullptr, 0, 0,
     kIn453, {}, {}},
    {456, "Folder", {"rel", "low", "VST"}, {-1, 0, 8, 5}, BodyForm::StandardBox, nullptr, 0, 0,
     kIn456, kOut456, {}},
    {467, "PPQPos", {"rel", "low", "VST"}, {-1, 0, 8, 5}, BodyForm::StandardBox, nullptr, 0, 0,
     {}, kOut467, {}},
    {468, "BarStart", {"rel", "low", "VST"}, {-1, 0, 8, 5}, BodyForm::StandardBox, nullptr, 0, 0,
     {}, kOut468, {}},
    {469, "TimeSig", {"rel", "low", "VST"}, {-1, 0, 8, 7}, BodyForm::StandardBox, nullptr, 0, 0,
     {}, kOut469, {}},
    {470, "Tempo", {"rel", "low", "VST"}, {-1, 0, 8, 5}, BodyForm::StandardBox, nullptr, 0, 0,
     {}, kOut470, {}},
    {471, "Playing", {"rel", "low", "VST"}, {-1, 0, 8, 5}, BodyForm::StandardBox, nullptr, 0, 0,
     {}, kOut471, {}},
    {472, "SampRate", {"rel", "low", "VST"}, {-1, 0, 8, 5}, BodyForm::StandardBox, nullptr, 0, 0,
     {}, kOut472, {}},
    {473, "Offline", {"rel", "low", "VST"}, {-1, 0, 8, 5}, BodyForm::StandardBox, nullptr, 0, 0,
     {}, kOut473, {}},
    {474, "Tempo", {"rel", "low", "VST"}, {-1, 0, 8, 5}, BodyForm::StandardBox, nullptr, 0, 0,
     {}, kOut474, {}},
    {475, "Playing", {"rel", "low", "VST"}, {-1, 0, 8, 5}, BodyForm::StandardBox, nullptr, 0, 0,
     {}, kOut475, {}},
    {476, "EdOpen", {"rel", "low", "VST"}, {-1, 0, 8, 5}, BodyForm::StandardBox, nullptr, 0, 0,
     {}, kOut476, {}},
    {495, "TimeSig", {"rel", "low", "VST"}, {-1, 0, 8, 7}, BodyForm::StandardBox, nullptr, 0, 0,
     {}, kOut495, {}},
};

}  // namespace

// Callers get a read-only view of the static array above, valid until the program ends. The
// unnamed namespace keeps kRows private to this translation unit, which is why every category can
// use that same name; this function is the way to reach the rows from elsewhere.
std::span<const EntryRow> CatalogueRowsVST() { return kRows; }

}  // namespace kn
