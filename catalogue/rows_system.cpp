// Catalogue rows of the "System" category, in ascending type order.
#include "catalogue/catalogue_rows.h"

namespace kn {
namespace {

using namespace palette;

// 18 "MsgBox"
constexpr ConnectorRow kIn18[] = {
    {kKindTrigger, 0, 3, "Open message box", "open"},
    {kKindString, 0, 5, "Message text", "msg"},
    {kKindString, 0, 7, "Dialog title", "title"},
    {kKindInt, 0, 9, "Icon (0=none, 1=info, 2=question, 3=exclaim, 4=stop)", "icon"},
    {kKindInt, 0, 11, "Type (0=ok, 1=ok//cancel, 2=yes//no)", "type"},
};
// One boolean carries the outcome for all three Type choices: with Type 2, yes gives true and no
// gives false; with Type 1, ok gives true and cancel false. There is no trigger beside it to mark
// the moment of closing.
constexpr ConnectorRow kOut18[] = {
    {kKindBoolean, 5, 3, "Result, ok//yes=true, cancel//no=false", nullptr},
};

// 103 "FileDlg"
constexpr ConnectorRow kIn103[] = {
    {kKindTrigger, 0, 3, "Open Dialog Trigger", "open", 3},
    {kKindString, 0, 5, "File Filters", "filt", 3},
    {kKindInt, 0, 7, "Type: 0=Save, 1=Open", "type", 3},
    {kKindString, 0, 9, "Dialog Title", "title", 3},
    {kKindString, 0, 11, "Start Folder", "fldr", 3},
    {kKindString, 0, 13, "Default file name (inc extension)", "nme", 3},
    {kKindString, 0, 15, "Default file extension", "ext", 3},
};
// The outcome is split over two triggers here, where MsgBox uses a boolean. The seven inputs run
// down to y 15 while the outputs stop at 7, so the inputs decide the box in kRows: 15 + 2 = 17.
constexpr ConnectorRow kOut103[] = {
    {kKindString, 5, 3, "Chosen File Path", nullptr},
    {kKindTrigger, 5, 5, "OK", nullptr},
    {kKindTrigger, 5, 7, "Cancel", nullptr},
};

// 171 "ColourDlg"
constexpr ConnectorRow kIn171[] = {
    {kKindTrigger, 0, 3, "Open Dialog Trigger", nullptr},
    {kKindInt, 0, 5, "Alpha Blend", nullptr},
    {kKindColour, 0, 7, "Set Colour", nullptr},
};
// Laid out like kOut103, with the chosen value first and the two outcome triggers below it. The
// value has the same kind as the "Set Colour" input, so a colour goes in and comes out in one
// form.
constexpr ConnectorRow kOut171[] = {
    {kKindColour, 5, 3, "Chosen Colour", nullptr},
    {kKindTrigger, 5, 5, "OK", nullptr},
    {kKindTrigger, 5, 7, "Cancel", nullptr},
};

// 181 "Tick25"
constexpr ConnectorRow kOut181[] = {
    {kKindTrigger, 6, 3, "", nullptr},
};

// 210 "KeyDown"
constexpr ConnectorRow kIn210[] = {
    {kKindBoolean, 0, 3, "", nullptr},
};
// These rows equal those of kOut211, but the two arrays are separate objects, so an edit to one
// does not reach the other.
constexpr ConnectorRow kOut210[] = {
    {kKindInt, 5, 3, "Char", nullptr},
    {kKindInt, 5, 5, "RepCnt", nullptr},
    {kKindInt, 5, 7, "Flags", nullptr},
};

// 211 "KeyUp"
constexpr ConnectorRow kIn211[] = {
    {kKindBoolean, 0, 3, "", nullptr},
};
// KeyUp repeats KeyDown on both sides; in kRows the two types differ in number, name and the
// arrays they point to.
constexpr ConnectorRow kOut211[] = {
    {kKindInt, 5, 3, "Char", nullptr},
    {kKindInt, 5, 5, "RepCnt", nullptr},
    {kKindInt, 5, 7, "Flags", nullptr},
};

// 253 "Pressed"
constexpr ConnectorRow kIn253[] = {
    {kKindString, 0, 3, "Key or virtual key code", "Key"},
};
// Column 6 goes with a third box number of 8 in kRows, where KeyDown and KeyUp pair column 5 with
// 7.
constexpr ConnectorRow kOut253[] = {
    {kKindBoolean, 6, 3, "Pressed?", nullptr},
};

// 262 "TThread"
constexpr ConnectorRow kIn262[] = {
    {kKindTrigger, 0, 3, "", nullptr},
};
// The text is an empty string but the label is a null pointer, so code that reads these two fields
// has to cope with both forms.
constexpr ConnectorRow kOut262[] = {
    {kKindTrigger, 5, 3, "", nullptr},
};

// 271 "Find"
constexpr ConnectorRow kIn271[] = {
    {kKindString, 0, 3, "Path to folder + filter", "Filter"},
    {kKindTrigger, 0, 5, "Starts finding", "Find"},
};
// The count has its own connector next to the array. Outputs reach y 7 and inputs stop at 5, so
// this side sets the box height number of 9.
constexpr ConnectorRow kOut271[] = {
    {kKindStringArray, 5, 3, "Filenames with extensions", nullptr},
    {kKindInt, 5, 5, "Number of files found", nullptr},
    {kKindTrigger, 5, 7, "Done", nullptr},
};

// 286 "Exec"
constexpr ConnectorRow kIn286[] = {
    {kKindString, 0, 3, "", "Path"},
    {kKindString, 0, 5, "", "Args"},
    {kKindTrigger, 0, 7, "", nullptr},
};
// There is no connector for an exit code or error, so "Done" is all this type can report.
constexpr ConnectorRow kOut286[] = {
    {kKindTrigger, 5, 3, "Done", nullptr},
};

// 287 "Save"
constexpr ConnectorRow kIn287[] = {
    {kKindString, 0, 3, "The text to save to file", "Text"},
    {kKindString, 0, 5, "Full path to the target file", "Path"},
    {kKindTrigger, 0, 7, "Save the file", "Save"},
};
// As with Exec, no output tells success from failure.
constexpr ConnectorRow kOut287[] = {
    {kKindTrigger, 5, 3, "Trigger sent when done", nullptr},
};

// 288 "Load"
constexpr ConnectorRow kIn288[] = {
    {kKindString, 0, 3, "Full path to text file", "Path"},
    {kKindTrigger, 0, 5, "Loads the text file", "Load"},
};
// The text comes above its trigger, which puts "done" at y 5, level with the Load trigger on the
// input side.
constexpr ConnectorRow kOut288[] = {
    {kKindString, 5, 3, "The contents of the file", nullptr},
    {kKindTrigger, 5, 5, "Trigger sent when done", nullptr},
};

// 327 "Timer"
constexpr ConnectorRow kIn327[] = {
    {kKindInt, 0, 3, "Time Duration in Milliseconds", "Dur"},
    {kKindTrigger, 0, 5, "Starts the timer", "Start"},
    {kKindTrigger, 0, 7, "Stops the timer", "Stop"},
};
// Elapsed time is the one event with an output; Stop has no connector that answers it.
constexpr ConnectorRow kOut327[] = {
    {kKindTrigger, 6, 3, "Trigger when duration has elapsed", nullptr},
};

// 329 "ShowCur"
constexpr ConnectorRow kIn329[] = {
    {kKindBoolean, 0, 3, "Show the mouse cursor", "Show"},
    {kKindBoolean, 0, 5, "Hold the cursor position while hidden", "Hold"},
};

// 443 "Fonts"
constexpr ConnectorRow kIn443[] = {
    {kKindTrigger, 0, 3, "Refreshes the font list", "Update"},
};
// The same list is offered in two forms, array and delimited string, and the text does not name
// the delimiter.
constexpr ConnectorRow kOut443[] = {
    {kKindStringArray, 6, 3, "Array of font names", nullptr},
    {kKindString, 6, 5, "Delimited string of font names", nullptr},
    {kKindInt, 6, 7, "Number of fonts", nullptr},
};

// 455 "WebURL"
constexpr ConnectorRow kIn455[] = {
    {kKindString, 0, 3, "URL of web page or file", "URL", 5},
    {kKindTrigger, 0, 5, "Opens the URL in the default browser", "DoIt", 5},
};

// 459 "Tick40"
constexpr ConnectorRow kOut459[] = {
    {kKindTrigger, 6, 3, "", nullptr},
};

// 460 "Tick100"
constexpr ConnectorRow kOut460[] = {
    {kKindTrigger, 6, 3, "", nullptr},
};

// 484 "Time"
constexpr ConnectorRow kIn484[] = {
    {kKindTrigger, 0, 3, "Gets (and stores) the current time", "Get"},
};
// Weekday and Month count from 0, so a Sunday 1 March reads 0, 1, 2 in the first three outputs.
// Eight rows in steps of 2 end at y 3 + 7 * 2 = 17, hence the 19 in kRows.
constexpr ConnectorRow kOut484[] = {
    {kKindInt, 6, 3, "Weekday: 0=Sun, 1=Mon...", nullptr},
    {kKindInt, 6, 5, "Day", nullptr},
    {kKindInt, 6, 7, "Month: 0=Jan, 1=Feb...", nullptr},
    {kKindInt, 6, 9, "Year", nullptr},
    {kKindInt, 6, 11, "Hour", nullptr},
    {kKindInt, 6, 13, "Minute", nullptr},
    {kKindInt, 6, 15, "Second", nullptr},
    {kKindInt, 6, 17, "Millisec", nullptr},
};

// 485 "FullScr"
constexpr ConnectorRow kIn485[] = {
    {kKindTrigger, 0, 3, "Toggle full screen mode", "Toggle", 5},
};

// Each row ties a type number to its tags, box and connector arrays. A side without connectors
// passes {}, as in 181 and 329, since C++ has no zero-length array to name. Where there are
// outputs, the third box number is their x plus 2; the fourth is the largest connector y plus 2.
// Timer has outputs at x 6 and a last y of 7, giving 8 and 9. Nothing here computes these numbers,
// so adding a connector also means editing the box. The category is the last tag.
constexpr EntryRow kRows[] = {
    {18, "MsgBox", {"rel", "System"}, {-1, 0, 7, 13}, BodyForm::StandardBox, nullptr, 0, 0,
     kIn18, kOut18, {}},
    {103, "FileDlg", {"rel", "low", "System"}, {-1, 0, 7, 17}, BodyForm::StandardBox, nullptr, 0, 0,
     kIn103, kOut103, {}},
    {171, "ColourDlg", {"rel", "System"}, {-1, 0, 7, 9}, BodyForm::StandardBox, nullptr, 0, 0,
     kIn171, kOut171, {}},
    {181, "Tick25", {"rel", "System"}, {-1, 0, 8, 5}, BodyForm::StandardBox, nullptr, 0, 0,
     {}, kOut181, {}},
    {210, "KeyDown", {"alpha", "System"}, {-1, 0, 7, 9}, BodyForm::StandardBox, nullptr, 0, 0,
     kIn210, kOut210, {}},
    {211, "KeyUp", {"alpha", "System"}, {-1, 0, 7, 9}, BodyForm::StandardBox, nullptr, 0, 0,
     kIn211, kOut211, {}},
    {253, "Pressed", {"rel", "System"}, {-1, 0, 8, 5}, BodyForm::StandardBox, nullptr, 0, 0,
     kIn253, kOut253, {}},
    {262, "TThread", {"beta", "System"}, {-1, 0, 7, 5}, BodyForm::StandardBox, nullptr, 0, 0,
     kIn262, kOut262, {}},
    {271, "Find", {"rel", "System"}, {-1, 0, 7, 9}, BodyForm::StandardBox, nullptr, 0, 0,
     kIn271, kOut271, {}},
    {286, "Exec", {"rel", "System"}, {-1, 0, 7, 9}, BodyForm::StandardBox, nullptr, 0, 0,
     kIn286, kOut286, {}},
    {287, "Save", {"rel", "System"}, {-1, 0, 7, 9}, BodyForm::StandardBox, nullptr, 0, 0,
     kIn287, kOut287, {}},
    {288, "Load", {"rel", "System"}, {-1, 0, 7, 7}, BodyForm::StandardBox, nullptr, 0, 0,
     kIn288, kOut288, {}},
    {327, "Timer", {"rel", "System"}, {-1, 0, 8, 9}, BodyForm::StandardBox, nullptr, 0, 0,
     kIn327, kOut327, {}},
    {329, "ShowCur", {"rel", "System"}, {-1, 0, 8, 7}, BodyForm::StandardBox, nullptr, 0, 0,
     kIn329, {}, {}},
    {443, "Fonts", {"rel", "System"}, {-1, 0, 8, 9}, BodyForm::StandardBox, nullptr, 0, 0,
     kIn443, kOut443, {}},
    {455, "WebURL", {"rel", "System"}, {-1, 0, 8, 7}, BodyForm::StandardBox, nullptr, 0, 0,
     kIn455, {}, {}},
    {459, "Tick40", {"sup", "System"}, {-1, 0, 8, 5}, BodyForm::StandardBox, nullptr, 0, 0,
     {}, kOut459, {}},
    {460, "Tick100", {"rel", "System"}, {-1, 0, 8, 5}, BodyForm::StandardBox, nullptr, 0, 0,
     {}, kOut460, {}},
    {484, "Time", {"rel", "System"}, {-1, 0, 8, 19}, BodyForm::StandardBox, nullptr, 0, 0,
     kIn484, kOut484, {}},
    {485, "FullScr", {"rel", "System"}, {-1, 0, 8, 5}, BodyForm::StandardBox, nullptr, 0, 0,
     kIn485, {}, {}},
};

}  // namespace

// The span points at constexpr data with static storage, so it stays valid for the whole run and
// copies no rows. Its length comes from the array, so a new row needs no count changed.
std::span<const EntryRow> CatalogueRowsSystem() { return kRows; }

}  // namespace kn
