// Catalogue rows of the "Wave" category, in ascending type order.
#include "catalogue/catalogue_rows.h"

namespace kn {
namespace {

using namespace palette;

// 340 "WaveFile"
constexpr ConnectorRow kIn340[] = {
    {kKindString, 0, 3, "Path to wave file", "Path", 5},
    {kKindTrigger, 0, 5, "Loads the wave file", "Load", 5},
    {kKindTrigger, 0, 7, "Deletes the wave", "Del", 5},
};
// With no trigger among the outputs, Status is how a load can be followed: 1 while loading, then
// 2, or 3 or 4 for the two kinds of failure. Column 7 pairs with a third box number of 9 in kRows,
// a layout shared with type 364.
constexpr ConnectorRow kOut340[] = {
    {kKindMem, 7, 3, "", nullptr},
    {kKindInt, 7, 5, "Samples per second", nullptr},
    {kKindInt, 7, 7, "Number of channels", nullptr},
    {kKindInt, 7, 9, "Number of samples per channels", nullptr},
    {kKindInt, 7, 11, "Status: 0=empty, 1=loading, 2=loaded, 3=badfile, 4=badformat", nullptr},
};

// 344 "Mem"
constexpr ConnectorRow kIn344[] = {
    {kKindInt, 0, 3, "Size in bytes", "Size"},
    {kKindTrigger, 0, 5, "Creates the buffer", "Create"},
    {kKindTrigger, 0, 7, "Deletes the buffer", "Delete"},
};
// The byte size goes in but is not offered again as an output, so a reader of the buffer has to
// get it elsewhere.
constexpr ConnectorRow kOut344[] = {
    {kKindMem, 6, 3, "", nullptr},
};

// 345 "Write"
constexpr ConnectorRow kIn345[] = {
    {kKindMemStereo, 0, 3, "", nullptr},
    {kKindMono, 0, 5, "", "Index"},
    {kKindMono, 0, 7, "", "Left"},
    {kKindMono, 0, 9, "", "Right"},
};
// Left and Right sit at y 3 and 5 here but at 7 and 9 as inputs, so matching signals are not level
// with each other.
constexpr ConnectorRow kOut345[] = {
    {kKindMono, 6, 3, "Left", nullptr},
    {kKindMono, 6, 5, "Right", nullptr},
};

// 346 "GetAt"
constexpr ConnectorRow kIn346[] = {
    {kKindMemArray, 0, 3, "", nullptr},
    {kKindInt, 0, 5, "", "Index"},
    {kKindTrigger, 0, 7, "Gets the memory at specified index", "Get"},
};
// This GetAt works on a trigger and answers with "Done"; type 361 has the same name and neither
// trigger.
constexpr ConnectorRow kOut346[] = {
    {kKindMem, 5, 3, "Mem at specified index", nullptr},
    {kKindTrigger, 5, 5, "Done", nullptr},
};

// 347 "MinMax"
constexpr ConnectorRow kIn347[] = {
    {kKindMem, 0, 3, "", nullptr},
    {kKindInt, 0, 5, "How many samples to average over", "Step"},
};
// Four arrays come in the order left min, left max, right min, right max, all of one kind, so
// swapping two rows would compile and silently exchange their meaning. The int below them makes
// the last y 11 and the box 13.
constexpr ConnectorRow kOut347[] = {
    {kKindFloatArray, 6, 3, "Left Min", nullptr},
    {kKindFloatArray, 6, 5, "Left Max", nullptr},
    {kKindFloatArray, 6, 7, "Right Min", nullptr},
    {kKindFloatArray, 6, 9, "Right Max", nullptr},
    {kKindInt, 6, 11, "N samples", nullptr},
};

// 355 "Write1"
constexpr ConnectorRow kIn355[] = {
    {kKindMemMono, 0, 3, "", nullptr},
    {kKindMono, 0, 5, "", "Index"},
    {kKindMono, 0, 7, "", "In"},
};
// The mono counterpart of kOut345: its input memory is kKindMemMono, and one signal replaces the
// left and right pair.
constexpr ConnectorRow kOut355[] = {
    {kKindMono, 6, 3, "Out", nullptr},
};

// 361 "GetAt"
constexpr ConnectorRow kIn361[] = {
    {kKindMemArray, 0, 3, "", nullptr},
    {kKindInt, 0, 5, "", "index", 5},
};
// The input label is "index" in lower case, while type 346 uses "Index", so a case-sensitive match
// on labels treats them as different.
constexpr ConnectorRow kOut361[] = {
    {kKindMem, 6, 3, "", nullptr},
};

// 362 "M2MA"
constexpr ConnectorRow kIn362[] = {
    {kKindMem, 0, 3, "", nullptr},
    {kKindInt, 0, 5, "", "size", 5},
};
// Turns the kinds of type 361 round: there an array and an int give one mem, here a mem and an int
// give an array.
constexpr ConnectorRow kOut362[] = {
    {kKindMemArray, 6, 3, "", nullptr},
};

// 363 "Read"
constexpr ConnectorRow kIn363[] = {
    {kKindMemArray, 0, 3, "", nullptr},
    {kKindStream, 0, 5, "", "WIndex", 5},
    {kKindStream, 0, 7, "", "Index", 5},
};
// Type 452 takes the same three input kinds and labels but gives two streams, left and right,
// instead of this one.
constexpr ConnectorRow kOut363[] = {
    {kKindStream, 6, 3, "", nullptr},
};

// 364 "WaveArray"
constexpr ConnectorRow kIn364[] = {
    {kKindInt, 0, 3, "Number of waves in the array", "N", 5},
    {kKindTrigger, 0, 5, "Sets the size to N", "Resize", 5},
    {kKindTrigger, 0, 7, "Deletes wave at current index", "Del", 5},
    {kKindInt, 0, 9, "Index of current wave", "Index", 5},
    {kKindString, 0, 11, "Path to a wave file", "Path", 5},
    {kKindTrigger, 0, 13, "Loads the file", "Load", 5},
    {kKindBoolean, 0, 15, "WARNING converts all waves to mono or stereo", "Mono", 5},
};
// Rate and length are int arrays with one entry per wave, so entry 2 of both describes the same
// wave. The channel count is a single int for the whole array, in line with the Mono input, whose
// text says it converts all waves alike.
constexpr ConnectorRow kOut364[] = {
    {kKindMemArray, 7, 3, "", nullptr},
    {kKindIntArray, 7, 5, "Samples per second (per wave)", nullptr},
    {kKindIntArray, 7, 7, "Number of samples per channel (per wave)", nullptr},
    {kKindInt, 7, 9, "Number of channels", nullptr},
};

// 377 "WriteB"
constexpr ConnectorRow kIn377[] = {
    {kKindMem, 0, 3, "", nullptr},
    {kKindPolyInt, 0, 5, "", "Index"},
    {kKindPolyInt, 0, 7, "", "In"},
};
// The value comes out in the same poly int kind as the "In" input. Type 380 shares this name but
// uses plain ints and a trigger, and has no output.
constexpr ConnectorRow kOut377[] = {
    {kKindPolyInt, 6, 3, "Out", nullptr},
};

// 378 "ReadB"
constexpr ConnectorRow kIn378[] = {
    {kKindMem, 0, 3, "", nullptr},
    {kKindInt, 0, 5, "", "Index"},
    {kKindTrigger, 0, 7, "", nullptr},
};
// A plain int, paired with an unlabelled trigger at y 7 on the input side; the other ReadB, type
// 379, works on streams and has no trigger.
constexpr ConnectorRow kOut378[] = {
    {kKindInt, 6, 3, "Out", nullptr},
};

// 379 "ReadB"
constexpr ConnectorRow kIn379[] = {
    {kKindMem, 0, 3, "", nullptr},
    {kKindStream, 0, 5, "Sample index", "Index"},
};
// Type 451 has the same inputs and adds a second stream for the right side.
constexpr ConnectorRow kOut379[] = {
    {kKindStream, 6, 3, "Left", nullptr},
};

// 380 "WriteB"
constexpr ConnectorRow kIn380[] = {
    {kKindMem, 0, 3, "", nullptr},
    {kKindInt, 0, 5, "", "Index"},
    {kKindInt, 0, 7, "", "Byte"},
    {kKindTrigger, 0, 9, "", nullptr},
};

// 445 "CWave"
constexpr ConnectorRow kIn445[] = {
    {kKindString, 0, 3, "", "Path"},
    {kKindTrigger, 0, 5, "", "Load"},
};
// The memory kind is kKindMemStereo, the same one the Write type 345 takes as input. The outputs
// end at y 7 but the box in kRows is 11, so here "last y plus 2" does not give the height number.
constexpr ConnectorRow kOut445[] = {
    {kKindMemStereo, 6, 3, "", nullptr},
    {kKindInt, 6, 5, "Wave Size", nullptr},
    {kKindInt, 6, 7, "Wave Count", nullptr},
};

// 448 "Mipmap"
constexpr ConnectorRow kIn448[] = {
    {kKindMem, 0, 3, "", nullptr},
    {kKindInt, 0, 5, "Size of each wavetable (samples)", "size", 5},
    {kKindFloat, 0, 7, "Maximum cutoff of pre-filter (Hz)", "maxc", 5},
    {kKindFloat, 0, 9, "Number of mipmaps per octave", "mmpo", 5},
    {kKindInt, 0, 11, "Number of stacked filters", "stack", 5},
    {kKindBoolean, 0, 13, "Temp", "temp", 5},
};
// The array kind fits the array inputs of types 346, 361, 363 and 452. The count is a separate int
// beside it.
constexpr ConnectorRow kOut448[] = {
    {kKindMemArray, 6, 3, "Mipmaps", nullptr},
    {kKindInt, 6, 5, "Number of Mipmaps", nullptr},
};

// 451 "Read"
constexpr ConnectorRow kIn451[] = {
    {kKindMem, 0, 3, "", nullptr},
    {kKindStream, 0, 5, "Sample index", "Index"},
};
// Both streams are read with the one Index input, so left and right belong to the same sample
// position.
constexpr ConnectorRow kOut451[] = {
    {kKindStream, 6, 3, "Left", nullptr},
    {kKindStream, 6, 5, "Right", nullptr},
};

// 452 "Read"
constexpr ConnectorRow kIn452[] = {
    {kKindMemArray, 0, 3, "", nullptr},
    {kKindStream, 0, 5, "Index of required wave", "WIndex", 5},
    {kKindStream, 0, 7, "Sample index", "Index", 5},
};
// WIndex selects the wave and Index the sample within it; the two inputs share a kind, so swapped
// wires would still match by kind.
constexpr ConnectorRow kOut452[] = {
    {kKindStream, 6, 3, "Left", nullptr},
    {kKindStream, 6, 5, "Right", nullptr},
};

// 457 "ArrMem"
constexpr ConnectorRow kIn457[] = {
    {kKindFloatArray, 0, 3, "Float array to convert to mem", "Array"},
};
// The float version of the three types named ArrMem; 458 and 490 take int arrays.
constexpr ConnectorRow kOut457[] = {
    {kKindMem, 6, 3, "Array as Mem", nullptr},
};

// 458 "ArrMem"
constexpr ConnectorRow kIn458[] = {
    {kKindIntArray, 0, 3, "Int array to convert to mem", "Array"},
};
// Kind and text equal those of kOut457, so the input kind is what separates the two types.
constexpr ConnectorRow kOut458[] = {
    {kKindMem, 6, 3, "Array as Mem", nullptr},
};

// 482 "ReadN"
constexpr ConnectorRow kIn482[] = {
    {kKindMem, 0, 3, "", nullptr},
    {kKindPolyInt, 0, 5, "Sample index", "Index"},
};
// Poly int outputs with the same left and right layout as kOut451, which uses streams.
constexpr ConnectorRow kOut482[] = {
    {kKindPolyInt, 6, 3, "Left", nullptr},
    {kKindPolyInt, 6, 5, "Right", nullptr},
};

// 489 "SFZ"
constexpr ConnectorRow kIn489[] = {
    {kKindString, 0, 3, "", "Path"},
    {kKindTrigger, 0, 5, "Loads in and parses the given sfz file", "Load"},
};
// Zero means success, so testing this number as a truth value gives the reverse of what one might
// expect: 1 and 2 are the failures.
constexpr ConnectorRow kOut489[] = {
    {kKindInt, 6, 3, "Result: 0=success, 1=badfile, 2=parsefail", nullptr},
    {kKindBus, 6, 5, "Loaded sfz data - see help for supported opcodes", nullptr},
};

// 490 "ArrMem"
constexpr ConnectorRow kIn490[] = {
    {kKindIntArray, 0, 3, "Int array to convert to mem", "Array"},
};
// The input row is the same as for type 458; the words "in int form" are what set the two apart in
// this table.
constexpr ConnectorRow kOut490[] = {
    {kKindMem, 6, 3, "Array as Mem (in int form)", nullptr},
};

// 491 "ReadI"
constexpr ConnectorRow kIn491[] = {
    {kKindMem, 0, 3, "", nullptr},
    {kKindPolyInt, 0, 5, "Sample index", "Index"},
};
// One value per index, where type 482 has the same inputs and gives a left and right pair.
constexpr ConnectorRow kOut491[] = {
    {kKindPolyInt, 6, 3, "Value at Index", nullptr},
};

// 608 "Read"
constexpr ConnectorRow kIn608[] = {
    {kKindStream, 0, 3, "Freq in range 0-1 with 1 being half sampling rate", "Freq"},
    {kKindStream, 0, 5, "Phase in range 0-1, with 1 being 2*pi", "Phase"},
    {kKindMem, 0, 7, "Wave table (256x256)", "Table"},
    {kKindStreamBoolean, 0, 9, "Hard sync on transition from false to true", "Sync"},
};
// Frequency enters as a fraction of half the sampling rate, not in Hz: 440 Hz at 44100 Hz is 440 /
// 22050, about 0.02. Phase is a fraction of a turn, so 0.25 means pi / 2.
constexpr ConnectorRow kOut608[] = {
    {kKindStream, 6, 3, "Signal in the range -1 to 1", nullptr},
};

// 621 "Table"
constexpr ConnectorRow kIn621[] = {
    {kKindFloatArray, 0, 3, "Array of 256 samples defining the wave", nullptr},
    {kKindTrigger, 0, 5, "Calculates the wave table", "create"},
};
// The mem output matches by kind the Table input of type 608, and the trigger tells when the table
// has been calculated.
constexpr ConnectorRow kOut621[] = {
    {kKindMem, 6, 3, "The calculated wave table", nullptr},
    {kKindTrigger, 6, 5, "Trigger sent when done", nullptr},
};

// Names repeat a good deal here: "Read" stands for 363, 451, 452 and 608, "ArrMem" for 457, 458
// and 490, so rows have to be told apart by number. The connector arrays carry that number in
// their own names for the same practical effect. Some rows have "Wave" as their sole tag and
// others put "rel" or "beta" in front, so the category is found at the end of the list, not at
// index 0. Type 380 passes {} for its missing outputs and still uses a box number of 8.
constexpr EntryRow kRows[] = {
    {340, "WaveFile", {"rel", "Wave"}, {-1, 0, 9, 13}, BodyForm::StandardBox, nullptr, 0, 0,
     kIn340, kOut340, {}},
    {344, "Mem", {"rel", "Wave"}, {-1, 0, 8, 9}, BodyForm::StandardBox, nullptr, 0, 0,
     kIn344, kOut344, {}},
    {345, "Write", {"beta", "Wave"}, {-1, 0, 8, 11}, BodyForm::StandardBox, nullptr, 0, 0,
     kIn345, kOut345, {}},
    {346, "GetAt", {"rel", "Wave"}, {-1, 0, 7, 9}, BodyForm::StandardBox, nullptr, 0, 0,
     kIn346, kOut346, {}},
    {347, "MinMax", {"rel", "Wave"}, {-1, 0, 8, 13}, BodyForm::StandardBox, nullptr, 0, 0,
     kIn347, kOut347, {}},
    {355, "Write1", {"beta", "Wave"}, {-1, 0, 8, 9}, BodyForm::StandardBox, nullptr, 0, 0,
     kIn355, kOut355, {}},
    {361, "GetAt", {"Wave"}, {-1, 0, 8, 7}, BodyForm::StandardBox, nullptr, 0, 0,
     kIn361, kOut361, {}},
    {362, "M2MA", {"Wave"}, {-1, 0, 8, 7}, BodyForm::StandardBox, nullptr, 0, 0,
     kIn362, kOut362, {}},
    {363, "Read", {"Wave"}, {-1, 0, 8, 9}, BodyForm::StandardBox, nullptr, 0, 0,
     kIn363, kOut363, {}},
    {364, "WaveArray", {"rel", "Wave"}, {-1, 0, 9, 17}, BodyForm::StandardBox, nullptr, 0, 0,
     kIn364, kOut364, {}},
    {377, "WriteB", {"Wave"}, {-1, 0, 8, 9}, BodyForm::StandardBox, nullptr, 0, 0,
     kIn377, kOut377, {}},
    {378, "ReadB", {"Wave"}, {-1, 0, 8, 9}, BodyForm::StandardBox, nullptr, 0, 0,
     kIn378, kOut378, {}},
    {379, "ReadB", {"Wave"}, {-1, 0, 8, 7}, BodyForm::StandardBox, nullptr, 0, 0,
     kIn379, kOut379, {}},
    {380, "WriteB", {"Wave"}, {-1, 0, 8, 11}, BodyForm::StandardBox, nullptr, 0, 0,
     kIn380, {}, {}},
    {445, "CWave", {"Wave"}, {-1, 0, 8, 11}, BodyForm::StandardBox, nullptr, 0, 0,
     kIn445, kOut445, {}},
    {448, "Mipmap", {"Wave"}, {-1, 0, 8, 15}, BodyForm::StandardBox, nullptr, 0, 0,
     kIn448, kOut448, {}},
    {451, "Read", {"rel", "Wave"}, {-1, 0, 8, 7}, BodyForm::StandardBox, nullptr, 0, 0,
     kIn451, kOut451, {}},
    {452, "Read", {"rel", "Wave"}, {-1, 0, 8, 9}, BodyForm::StandardBox, nullptr, 0, 0,
     kIn452, kOut452, {}},
    {457, "ArrMem", {"rel", "Wave"}, {-1, 0, 8, 5}, BodyForm::StandardBox, nullptr, 0, 0,
     kIn457, kOut457, {}},
    {458, "ArrMem", {"rel", "Wave"}, {-1, 0, 8, 5}, BodyForm::StandardBox, nullptr, 0, 0,
     kIn458, kOut458, {}},
    {482, "ReadN", {"Wave"}, {-1, 0, 8, 7}, BodyForm::StandardBox, nullptr, 0, 0,
     kIn482, kOut482, {}},
    {489, "SFZ", {"Wave"}, {-1, 0, 8, 7}, BodyForm::StandardBox, nullptr, 0, 0,
     kIn489, kOut489, {}},
    {490, "ArrMem", {"Wave"}, {-1, 0, 8, 5}, BodyForm::StandardBox, nullptr, 0, 0,
     kIn490, kOut490, {}},
    {491, "ReadI", {"Wave"}, {-1, 0, 8, 7}, BodyForm::StandardBox, nullptr, 0, 0,
     kIn491, kOut491, {}},
    {608, "Read", {"rel", "Wave"}, {-1, 0, 8, 11}, BodyForm::StandardBox, nullptr, 0, 0,
     kIn608, kOut608, {}},
    {621, "Table", {"rel", "Wave"}, {-1, 0, 8, 7}, BodyForm::StandardBox, nullptr, 0, 0,
     kIn621, kOut621, {}},
};

}  // namespace

// Returns a view, not a copy: the rows are constants that live as long as the program, so callers
// may keep the span or pointers into it. The conversion takes the length from the array, which
// keeps it right when rows are added or removed.
std::span<const EntryRow> CatalogueRowsWave() { return kRows; }

}  // namespace kn
