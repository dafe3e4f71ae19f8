// Catalogue rows of the component types 341 to 445.
#include "catalogue/catalogue_rows.h"

namespace kn {
namespace {

using namespace palette;

// 341 "ToInt"
constexpr ConnectorRow kIn341[] = {
    {kKindMem, 0, 3, "", nullptr},
};
// The two numbers after the kind are the connector's x and y in grid units, in the same space as
// the bounds in kRows. Outputs sit one unit inside the right edge, so x is left plus width minus
// 1: bounds {-1, 0, 8, 7} give -1 + 8 - 1 = 6. A change of box width therefore means moving the
// outputs too.
constexpr ConnectorRow kOut341[] = {
    {kKindInt, 6, 3, "Address", nullptr},
    {kKindInt, 6, 5, "N bytes", nullptr},
};

// 342 "Read"
constexpr ConnectorRow kIn342[] = {
    {kKindMemStereo, 0, 3, "", nullptr},
    {kKindPoly, 0, 5, "", "Index"},
};
// In StandardBox rows the connectors on each side start at y 3 and step down by 2. The height in
// kRows follows from the lowest one: Index at y 5 gives 5 + 2 = 7.
constexpr ConnectorRow kOut342[] = {
    {kKindPoly, 6, 3, "Left", nullptr},
    {kKindPoly, 6, 5, "Right", nullptr},
};

// 343 "Counter"
constexpr ConnectorRow kIn343[] = {
    {kKindTrigger, 0, 3, "", "Reset"},
};
// With one connector on each side, both at y 3, the box needs a height of only 3 + 2 = 5.
constexpr ConnectorRow kOut343[] = {
    {kKindPoly, 6, 3, "", nullptr},
};

// 344 "Mem"
constexpr ConnectorRow kIn344[] = {
    {kKindInt, 0, 3, "Size in bytes", "Size"},
    {kKindTrigger, 0, 5, "Creates the buffer", "Create"},
    {kKindTrigger, 0, 7, "Deletes the buffer", "Delete"},
};
// Size is a plain integer input while Create and Delete are triggers, so making and dropping the
// buffer are requested as events. The three inputs set the height here: the last is at y 7, giving
// 9.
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
// The index and sample connectors are kKindMono where the reader 342 has kKindPoly, although both
// take kKindMemStereo. Copying rows between the two would change the signal kind.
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
// The box is 7 wide instead of 8, so the outputs move in to -1 + 7 - 1 = 5. The name "GetAt" is
// shared with 348 and 361; this one and 361 both take a memory array, but only this one waits for
// a trigger and reports when it is done.
constexpr ConnectorRow kOut346[] = {
    {kKindMem, 5, 3, "Mem at specified index", nullptr},
    {kKindTrigger, 5, 5, "Done", nullptr},
};

// 347 "MinMax"
constexpr ConnectorRow kIn347[] = {
    {kKindMem, 0, 3, "", nullptr},
    {kKindInt, 0, 5, "How many samples to average over", "Step"},
};
// Here the output side is the taller one. Its five rows run from y 3 to y 11, so the height is 13
// even though the inputs end at y 5. Another output would go at y 13 and need a height of 15.
constexpr ConnectorRow kOut347[] = {
    {kKindFloatArray, 6, 3, "Left Min", nullptr},
    {kKindFloatArray, 6, 5, "Left Max", nullptr},
    {kKindFloatArray, 6, 7, "Right Min", nullptr},
    {kKindFloatArray, 6, 9, "Right Max", nullptr},
    {kKindInt, 6, 11, "N samples", nullptr},
};

// 348 "GetAt"
constexpr ConnectorRow kIn348[] = {
    {kKindFloatArray, 0, 3, "Array to get a float from", nullptr},
    {kKindInt, 0, 5, "Index of the required value", "Index"},
    {kKindTrigger, 0, 7, "Gets the value at the index", "Get"},
};
// The layout matches 346 position for position; only the kinds and texts differ, with a float
// array in and a float out. The trigger output marks the moment at which the fetched value is
// ready to use.
constexpr ConnectorRow kOut348[] = {
    {kKindFloat, 5, 3, "Value at the specified index", nullptr},
    {kKindTrigger, 5, 5, "Trigger sent when done", nullptr},
};

// 349 "Read"
constexpr ConnectorRow kIn349[] = {
    {kKindMemMono, 0, 3, "", nullptr},
    {kKindPoly, 0, 5, "", "Index"},
};
// This is the one-channel counterpart of 342, taking kKindMemMono and giving a single output. The
// height stays 7 all the same, because the Index input at y 5 sets it.
constexpr ConnectorRow kOut349[] = {
    {kKindPoly, 6, 3, "", nullptr},
};

// 350 "Array"
constexpr ConnectorRow kIn350[] = {
    {kKindFloat, 0, 3, "Value to set at given index", nullptr},
    {kKindInt, 0, 5, "Index of entry to set", "Index"},
    {kKindTrigger, 0, 7, "Sets the value at the given index", "Set"},
    {kKindTrigger, 0, 9, "Clears the array of all entries", "Clear"},
    {kKindFloatArray, 0, 11, "Makes the array equal to the input array", "Assign"},
};
// Value and index arrive on their own inputs and take effect on Set, so both should be in place
// before that trigger is sent. Assign is itself of kind kKindFloatArray and has no trigger beside
// it. Five inputs down to y 11 give a height of 13.
constexpr ConnectorRow kOut350[] = {
    {kKindFloatArray, 5, 3, "The array of floats", nullptr},
    {kKindTrigger, 5, 5, "Trigger when finished changing the array", nullptr},
    {kKindInt, 5, 7, "Curren size of the array", nullptr},
};

// 351 "DataBase"
constexpr ConnectorRow kIn351[] = {
    {kKindString, 0, 3, "", nullptr},
    {kKindTrigger, 0, 5, "", "Open"},
};
// The first output has the kind that 352 takes as its first input, so the database components form
// a chain: 351 gives a database, 352 turns it and an SQL string into a record set, and 353 and 354
// work on that record set. Changing one of these kinds breaks the link to the next component.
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
// The record set comes with a separate trigger, so that later steps can wait for the query to
// finish.
constexpr ConnectorRow kOut352[] = {
    {kKindRecordSet, 5, 3, "", nullptr},
    {kKindTrigger, 5, 5, "Done", nullptr},
};

// 353 "GetField"
constexpr ConnectorRow kIn353[] = {
    {kKindRecordSet, 0, 3, "", nullptr},
    {kKindString, 0, 5, "", "Name"},
};
// The record set is offered again as the first output, with the same kind as the first input, so
// several of these can be placed one after another to pick different fields. The field itself
// comes out as a string.
constexpr ConnectorRow kOut353[] = {
    {kKindRecordSet, 5, 3, "", nullptr},
    {kKindString, 5, 5, "", nullptr},
};

// 354 "Loop"
constexpr ConnectorRow kIn354[] = {
    {kKindRecordSet, 0, 3, "", nullptr},
};
// Input and output have the same kind, so this component can be put between 352 and a chain of 353
// without changing the connections on either side.
constexpr ConnectorRow kOut354[] = {
    {kKindRecordSet, 5, 3, "", nullptr},
};

// 355 "Write1"
constexpr ConnectorRow kIn355[] = {
    {kKindMemMono, 0, 3, "", nullptr},
    {kKindMono, 0, 5, "", "Index"},
    {kKindMono, 0, 7, "", "In"},
};
// One channel fewer than 345 means one input fewer: the last is at y 7 and the height is 9,
// against y 9 and 11 there.
constexpr ConnectorRow kOut355[] = {
    {kKindMono, 6, 3, "Out", nullptr},
};

// 356 "BiFreq"
constexpr ConnectorRow kIn356[] = {
    {kKindFloat, 0, 3, "", "a0"},
    {kKindFloat, 0, 5, "", "a1"},
    {kKindFloat, 0, 7, "", "a2"},
    {kKindFloat, 0, 9, "", "b0"},
    {kKindFloat, 0, 11, "", "b1"},
    {kKindFloat, 0, 13, "", "b2"},
    {kKindFloat, 0, 15, "", "start"},
    {kKindFloat, 0, 17, "", "end"},
    {kKindInt, 0, 19, "", "n"},
    {kKindFloat, 0, 21, "", "sr"},
    {kKindBoolean, 0, 23, "", "logA"},
    {kKindBoolean, 0, 25, "", "logF"},
};
// Twelve inputs make this one of the tallest boxes. Input number n, counted from 1, is at y 2n +
// 1, so the twelfth is at 25 and the height is 27.
constexpr ConnectorRow kOut356[] = {
    {kKindFloatArray, 6, 3, "Mag", nullptr},
};

// 357 "BiPhase"
constexpr ConnectorRow kIn357[] = {
    {kKindFloat, 0, 3, "", "a0"},
    {kKindFloat, 0, 5, "", "a1"},
    {kKindFloat, 0, 7, "", "a2"},
    {kKindFloat, 0, 9, "", "b0"},
    {kKindFloat, 0, 11, "", "b1"},
    {kKindFloat, 0, 13, "", "b2"},
    {kKindFloat, 0, 15, "", "start"},
    {kKindFloat, 0, 17, "", "end"},
    {kKindInt, 0, 19, "", "n"},
    {kKindFloat, 0, 21, "", "sr"},
    {kKindBoolean, 0, 23, "", "logF"},
};
// The inputs match those of 356 except that logA is absent. That moves logF up from y 25 to y 23
// and lowers the height from 27 to 25, so rows can't be copied between the two without
// renumbering.
constexpr ConnectorRow kOut357[] = {
    {kKindFloatArray, 6, 3, "Phase", nullptr},
};

// 358 "Mult"
constexpr ConnectorRow kIn358[] = {
    {kKindFloatArray, 0, 1, "", nullptr},
    {kKindFloat, 0, 3, "", nullptr},
};
// The small Custom and Operator boxes with two inputs use a tighter grid than StandardBox: inputs
// at y 1 and 3 and the output midway at y 2. With bounds {-1, 0, 6, 4} the output x is -1 + 6 - 1
// = 4.
constexpr ConnectorRow kOut358[] = {
    {kKindFloatArray, 4, 2, "", nullptr},
};
// The circle starts at (1, 1) and is 2 across, so its centre is (2, 2), which is also the centre
// of the 6 by 4 box. Each line is a start point plus an extent: (1.6, 1.6) plus (0.8, 0.8) ends at
// (2.4, 2.4), and the second line runs from (1.6, 2.4) up to (2.4, 1.6). Together they form a
// multiplication cross. The circle comes first so that the white strokes are listed after their
// green background.
constexpr ElementRow kEl358[] = {
    Circle(1, 1, 2, kGreen),
    Line(1.6, 1.6, 0.8, 0.8, kWhite, 0.2),
    Line(1.6, 2.4, 0.8, -0.8, kWhite, 0.2),
};

// 359 "Add"
constexpr ConnectorRow kIn359[] = {
    {kKindFloatArray, 0, 1, "", nullptr},
    {kKindFloat, 0, 3, "", nullptr},
};
constexpr ConnectorRow kOut359[] = {
    {kKindFloatArray, 4, 2, "", nullptr},
};
constexpr ElementRow kEl359[] = {
    Circle(1, 1, 2, kGreen),
    Line(1.6, 2, 0.8, 0, kWhite, 0.2),
    Line(2, 1.6, 0, 0.8, kWhite, 0.2),
};

// 360 "Add"
constexpr ConnectorRow kIn360[] = {
    {kKindFloatArray, 0, 1, "", nullptr},
    {kKindFloatArray, 0, 3, "", nullptr},
};
// Name, tags, bounds and output equal those of 359. The second input sets the two apart: a single
// float there, a whole float array here.
constexpr ConnectorRow kOut360[] = {
    {kKindFloatArray, 4, 2, "", nullptr},
};
// These values repeat kEl359 number for number, so a change to the look of the plus sign has to be
// made in both places to keep the two components alike.
constexpr ElementRow kEl360[] = {
    Circle(1, 1, 2, kGreen),
    Line(1.6, 2, 0.8, 0, kWhite, 0.2),
    Line(2, 1.6, 0, 0.8, kWhite, 0.2),
};

// 361 "GetAt"
constexpr ConnectorRow kIn361[] = {
    {kKindMemArray, 0, 3, "", nullptr},
    {kKindInt, 0, 5, "", "index", 5},
};
// The sixth value in a connector row is optional. Rows that leave it out take the default that the
// row type supplies, so adding or dropping it is a change of data and not of formatting.
constexpr ConnectorRow kOut361[] = {
    {kKindMem, 6, 3, "", nullptr},
};

// 362 "M2MA"
constexpr ConnectorRow kIn362[] = {
    {kKindMem, 0, 3, "", nullptr},
    {kKindInt, 0, 5, "", "size", 5},
};
// The kinds go from a single memory to a memory array, which makes the output usable as the first
// input of 361 and 363.
constexpr ConnectorRow kOut362[] = {
    {kKindMemArray, 6, 3, "", nullptr},
};

// 363 "Read"
constexpr ConnectorRow kIn363[] = {
    {kKindMemArray, 0, 3, "", nullptr},
    {kKindStream, 0, 5, "", "WIndex", 5},
    {kKindStream, 0, 7, "", "Index", 5},
};
// Both index inputs are kKindStream, unlike the integer index of 361, and the result is a stream
// as well. The first picks from a memory array, so two positions are needed where 342 and 349 take
// one.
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
// The width of 9 puts the outputs at x 7, and the seven inputs down to y 15 give the height of 17.
// Rate and length are integer arrays with one entry per wave, while the channel count is a single
// integer for the whole array; that fits the warning on Mono, which says that all waves are
// converted alike.
constexpr ConnectorRow kOut364[] = {
    {kKindMemArray, 7, 3, "", nullptr},
    {kKindIntArray, 7, 5, "Samples per second (per wave)", nullptr},
    {kKindIntArray, 7, 7, "Number of samples per channel (per wave)", nullptr},
    {kKindInt, 7, 9, "Number of channels", nullptr},
};

// 365 "M to V"
constexpr ConnectorRow kIn365[] = {
    {kKindMidi, 0, 3, "", "MIDI"},
    {kKindInt, 0, 5, "Maximum number of voices", "Max"},
    {kKindBoolean, 0, 7, "Hold stolen notes for returning later", "Hold"},
    {kKindBoolean, 0, 9, "Retrigger when stealing a voice", "R-new"},
    {kKindBoolean, 0, 11, "Retrigger when returning a stolen voice", "R-old"},
    {kKindBoolean, 0, 13, "Use a new voice when triggering a note that is already playing", nullptr},
};
// The output kind is what 366 accepts, so the two are used as a pair: MIDI messages become voices
// here and poly signals there. The last boolean input has no short label, and its long text is the
// only description of it.
constexpr ConnectorRow kOut365[] = {
    {kKindVoices, 6, 3, "Voices", nullptr},
};

// 366 "V to P"
constexpr ConnectorRow kIn366[] = {
    {kKindVoices, 0, 3, "", "Voices"},
};
// Gate is kKindPolyBoolean while the other six outputs are kKindPoly, so it needs a matching
// boolean input at the other end. The seven outputs reach y 15 and set the height to 17; the input
// side has one row.
constexpr ConnectorRow kOut366[] = {
    {kKindPoly, 6, 3, "Freq", nullptr},
    {kKindPoly, 6, 5, "Pitch", nullptr},
    {kKindPoly, 6, 7, "Vel", nullptr},
    {kKindPolyBoolean, 6, 9, "Gate", nullptr},
    {kKindPoly, 6, 11, "Trigger Counter", nullptr},
    {kKindPoly, 6, 13, "Voice Tag", nullptr},
    {kKindPoly, 6, 15, "Pan", nullptr},
};

// 367 "Filter"
constexpr ConnectorRow kIn367[] = {
    {kKindMidi, 0, 3, "", nullptr},
    {kKindInt, 0, 5, "Channel", "Ch"},
};
// MIDI goes in and comes out with the same kind, so this can be placed in front of 365 without any
// other change to the connections.
constexpr ConnectorRow kOut367[] = {
    {kKindMidi, 6, 3, "", nullptr},
};

// 368 "down"
constexpr ConnectorRow kIn368[] = {
    {kKindStream, 0, 3, "", nullptr},
};
constexpr ConnectorRow kOut368[] = {
    {kKindStream, 6, 3, "", nullptr},
};

// 369 "delay"
constexpr ConnectorRow kIn369[] = {
    {kKindStream, 0, 3, "", nullptr},
    {kKindInt, 0, 5, "", "max"},
    {kKindStream, 0, 7, "", "delay"},
};
// The "max" input is an integer while "delay" is a stream, so the two aren't interchangeable: the
// limit is a plain value and the delay itself a signal.
constexpr ConnectorRow kOut369[] = {
    {kKindStream, 6, 3, "", nullptr},
};

// 370 "draw"
constexpr ConnectorRow kIn370[] = {
    {kKindView, 0, 3, "", nullptr},
    {kKindString, 0, 5, "", nullptr},
};
// The view is passed on with its kind unchanged, as in 372, 400, 428 and 442, which lets view
// components be strung together in a chain.
constexpr ConnectorRow kOut370[] = {
    {kKindView, 6, 3, "", nullptr},
};

// 371 "DHtml"
constexpr ConnectorRow kIn371[] = {
    {kKindString, 0, 3, "", nullptr},
    {kKindTrigger, 0, 5, "", nullptr},
};

// 372 "BmpDraw"
constexpr ConnectorRow kIn372[] = {
    {kKindView, 0, 3, "", nullptr},
    {kKindArea, 0, 5, "Destination Area", "Area"},
    {kKindBitmap, 0, 7, "Source Bitmap", "Bitmap"},
    {kKindColourMatrix, 0, 9, "Color Matrix", "CM"},
};
// The width of 7 gives output x 5. The colour matrix input has the kind produced by 373 and 374,
// so a matrix can be parsed, adjusted and then applied to the drawing.
constexpr ConnectorRow kOut372[] = {
    {kKindView, 5, 3, "", nullptr},
};

// 373 "Matrix"
constexpr ConnectorRow kIn373[] = {
    {kKindString, 0, 3, "String of comma separated matrix entries", "Matrix"},
    {kKindTrigger, 0, 5, "Parse the data and create the matrix", "Parse"},
};
// Parsing is started by a trigger, and the boolean output reports whether it worked. A reader of
// the matrix output should check it, since the entries come from free text.
constexpr ConnectorRow kOut373[] = {
    {kKindColourMatrix, 5, 3, "", nullptr},
    {kKindBoolean, 5, 5, "success", nullptr},
};

// 374 "Set"
constexpr ConnectorRow kIn374[] = {
    {kKindColourMatrix, 0, 3, "", "Matrix"},
    {kKindInt, 0, 5, "Row of matrix element (0-4)", "Row"},
    {kKindInt, 0, 7, "Column of matrix element (0-4)", "Col"},
    {kKindFloat, 0, 9, "Value to set the element to", "Value"},
};
// Row and Col count from 0 to 4, so the two inputs address 5 * 5 = 25 elements. Input and output
// are both kKindColourMatrix, so several of these can follow each other to change more than one
// element.
constexpr ConnectorRow kOut374[] = {
    {kKindColourMatrix, 5, 3, "Modified matrix", nullptr},
};

// 375 "Pixel"
constexpr ConnectorRow kIn375[] = {
    {kKindBitmap, 0, 3, "", nullptr},
    {kKindInt, 0, 5, "x-coordinate (pixels)", "x"},
    {kKindInt, 0, 7, "y-coordinate (pixels)", "y"},
    {kKindTrigger, 0, 9, "Gets the colour at (x,y)", "Get"},
};
// Two components named "Pixel" share the bitmap tag: 375 reads a colour on Get and has this
// output, while 376 takes the colour as an input, writes on Set and has no output table at all.
constexpr ConnectorRow kOut375[] = {
    {kKindColour, 5, 3, "Colour of pixel at (x,y)", nullptr},
};

// 376 "Pixel"
constexpr ConnectorRow kIn376[] = {
    {kKindBitmap, 0, 3, "Bitmap to modify", nullptr},
    {kKindInt, 0, 5, "x-coordinate of pixel to be changed", "x"},
    {kKindInt, 0, 7, "", "y"},
    {kKindColour, 0, 9, "Colour to set the pixel to", "Colour"},
    {kKindTrigger, 0, 11, "Sets the colour of the pixel", "Set"},
};

// 377 "WriteB"
constexpr ConnectorRow kIn377[] = {
    {kKindMem, 0, 3, "", nullptr},
    {kKindPolyInt, 0, 5, "", "Index"},
    {kKindPolyInt, 0, 7, "", "In"},
};
// Index, input and output are kKindPolyInt. The later "WriteB", 380, takes plain integers with a
// trigger instead and has no output, so the id decides which of the two is meant.
constexpr ConnectorRow kOut377[] = {
    {kKindPolyInt, 6, 3, "Out", nullptr},
};

// 378 "ReadB"
constexpr ConnectorRow kIn378[] = {
    {kKindMem, 0, 3, "", nullptr},
    {kKindInt, 0, 5, "", "Index"},
    {kKindTrigger, 0, 7, "", nullptr},
};
// A read of an integer index happens on a trigger here. The other "ReadB", 379, has no trigger and
// takes its index as a stream.
constexpr ConnectorRow kOut378[] = {
    {kKindInt, 6, 3, "Out", nullptr},
};

// 379 "ReadB"
constexpr ConnectorRow kIn379[] = {
    {kKindMem, 0, 3, "", nullptr},
    {kKindStream, 0, 5, "Sample index", "Index"},
};
// Index and result are both kKindStream, in contrast to the integer pair of 378.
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

// 400 "Props"
constexpr ConnectorRow kIn400[] = {
    {kKindView, 0, 3, "View Input (opt)", nullptr},
    {kKindFloat, 0, 5, "X-Position (opt)", "x"},
    {kKindFloat, 0, 7, "Y-Position (opt)", "y"},
    {kKindBoolean, 0, 9, "Enable mouse moves (opt)", "mouse"},
};
// Three outputs end at y 7, but the four inputs go down to y 9, and the height of 11 follows the
// longer side. All four inputs are marked as optional in their texts.
constexpr ConnectorRow kOut400[] = {
    {kKindView, 5, 3, "", nullptr},
    {kKindFloat, 5, 5, "Propety View Width", nullptr},
    {kKindFloat, 5, 7, "Propety View Height", nullptr},
};

// 401 "Link"
constexpr ConnectorRow kIn401[] = {
    {kKindTemplate, 0, 1, "", nullptr},
};
// The filled bar covers x 0 to 7, while the bounds start at -1. The spare unit on the left leaves
// room for the connector at x 0. The label runs from x 0.2 to 6.2.
constexpr ElementRow kEl401[] = {
    Fill(0, 0, 7, 2, kDarkGrey),
    Text("Link", 1.2, 0.2, 0.2, 6, 1.6, kWhite, kDarkGrey),
};

// 402 "Link"
constexpr ConnectorRow kOut402[] = {
    {kKindTemplate, 7, 1, "", nullptr},
};
// This mirrors 401 with the connector on the other side. The bounds start at 0 and end at 8, so
// the output is at 0 + 8 - 1 = 7 and the spare unit lies to the right of the bar. The label starts
// further in, at 1.2, and is 5 wide, so it ends at 6.2 just as in 401.
constexpr ElementRow kEl402[] = {
    Fill(0, 0, 7, 2, kDarkGrey),
    Text("Link", 1.2, 1.2, 0.2, 5, 1.6, kWhite, kDarkGrey),
};

// 403 "Colour"
constexpr ConnectorRow kOut403[] = {
    {kKindColour, 5, 3, "Colour", nullptr},
};

// 404 "LSwitch"
constexpr ConnectorRow kIn404[] = {
    {kKindColour, 0, 1, "", nullptr},
    {kKindColour, 0, 3, "", nullptr},
};
// Two colours go in and one comes out, in the same tight layout as 358 to 360.
constexpr ConnectorRow kOut404[] = {
    {kKindColour, 4, 2, "", nullptr},
};
// The letter's box starts at (1.4, 1.4) and is 1.2 on each side, so its centre is (2, 2), the
// centre of the circle. Its background is transparent to let the green show through.
constexpr ElementRow kEl404[] = {
    Circle(1, 1, 2, kGreen),
    Text("L", 1, 1.4, 1.4, 1.2, 1.2, kWhite, kTransparent),
};

// 406 "Boolean"
constexpr ConnectorRow kIn406[] = {
    {kKindBoolean, 0, 1, "", nullptr},
};
// The bounds {-1, -1, 10, 4} start one unit above zero and cover y -1 to 3, so the connectors at y
// 1 lie on the middle line. The output x is -1 + 10 - 1 = 8.
constexpr ConnectorRow kOut406[] = {
    {kKindBoolean, 8, 1, "", nullptr},
};

// 407 "Format"
constexpr ConnectorRow kIn407[] = {
    {kKindString, 0, 3, "Float or Int for formatting", "Value", 5},
    {kKindString, 0, 5, "Format specification string", "Format", 5},
};
// The value to format is a string input, although its text speaks of a float or an integer, so
// numbers reach it in string form.
constexpr ConnectorRow kOut407[] = {
    {kKindString, 6, 3, "Formatted String", nullptr},
};

// 408 "Index Selector"
constexpr ConnectorRow kIn408[] = {
    {kKindString, 0, 3, "List of option strings", "List", 5},
    {kKindBoolean, 0, 5, "Sorts in alphabetical order", "Sort", 5},
    {kKindString, 0, 7, "Sets the selection", "Set", 5},
};
// The width of 14 gives output x -1 + 14 - 1 = 12. The selection is offered both as an index and
// as a string, so a user of the result can take whichever kind fits.
constexpr ConnectorRow kOut408[] = {
    {kKindInt, 12, 3, "Index of selected", nullptr},
    {kKindString, 12, 5, "Selected String", nullptr},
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
// Thirteen inputs from y 3 to y 27 give a height of 29. Separate triggers before and after a
// change let other components act on the old and the new state. Value and Reset refer to the
// current index, while Array covers all entries of the current program.
constexpr ConnectorRow kOut409[] = {
    {kKindFloatArray, 6, 3, "Graph of parameters", nullptr},
    {kKindFloat, 6, 5, "Value at current index", nullptr},
    {kKindInt, 6, 7, "Current index", nullptr},
    {kKindTrigger, 6, 9, "Before Change", nullptr},
    {kKindTrigger, 6, 11, "After Change", nullptr},
};

// 410 "sin"
constexpr ConnectorRow kIn410[] = {
    {kKindFloat, 0, 2, "", nullptr},
};
// The nine function rows 410 to 418 share one pattern: a float in at (0, 2), a float out at (5,
// 2), and a box 7 wide and 4 high, so both connectors are at half height. Only the id and the name
// tell them apart.
constexpr ConnectorRow kOut410[] = {
    {kKindFloat, 5, 2, "", nullptr},
};

// 411 "cos"
constexpr ConnectorRow kIn411[] = {
    {kKindFloat, 0, 2, "", nullptr},
};
constexpr ConnectorRow kOut411[] = {
    {kKindFloat, 5, 2, "", nullptr},
};

// 412 "tan"
constexpr ConnectorRow kIn412[] = {
    {kKindFloat, 0, 2, "", nullptr},
};
constexpr ConnectorRow kOut412[] = {
    {kKindFloat, 5, 2, "", nullptr},
};

// 413 "asin"
constexpr ConnectorRow kIn413[] = {
    {kKindFloat, 0, 2, "", nullptr},
};
constexpr ConnectorRow kOut413[] = {
    {kKindFloat, 5, 2, "", nullptr},
};

// 414 "acos"
constexpr ConnectorRow kIn414[] = {
    {kKindFloat, 0, 2, "", nullptr},
};
constexpr ConnectorRow kOut414[] = {
    {kKindFloat, 5, 2, "", nullptr},
};

// 415 "atan"
constexpr ConnectorRow kIn415[] = {
    {kKindFloat, 0, 2, "", nullptr},
};
constexpr ConnectorRow kOut415[] = {
    {kKindFloat, 5, 2, "", nullptr},
};

// 416 "sinh"
constexpr ConnectorRow kIn416[] = {
    {kKindFloat, 0, 2, "", nullptr},
};
constexpr ConnectorRow kOut416[] = {
    {kKindFloat, 5, 2, "", nullptr},
};

// 417 "cosh"
constexpr ConnectorRow kIn417[] = {
    {kKindFloat, 0, 2, "", nullptr},
};
constexpr ConnectorRow kOut417[] = {
    {kKindFloat, 5, 2, "", nullptr},
};

// 418 "tanh"
constexpr ConnectorRow kIn418[] = {
    {kKindFloat, 0, 2, "", nullptr},
};
// Last of the function rows. A further function needs its own id and a row in kRows with the same
// bounds and the kTaupe bar to match the others.
constexpr ConnectorRow kOut418[] = {
    {kKindFloat, 5, 2, "", nullptr},
};

// 419 "Out"
constexpr ConnectorRow kIn419[] = {
    {kKindTemplate, 0, 1, "", nullptr},
};

// 420 "Area"
constexpr ConnectorRow kIn420[] = {
    {kKindView, 0, 3, "", nullptr},
};
// An area is a kind of its own and not four floats; it fits the inputs of 372, 423, 425 and 428
// directly.
constexpr ConnectorRow kOut420[] = {
    {kKindArea, 5, 3, "View Area", nullptr},
};

// 421 "Size"
constexpr ConnectorRow kIn421[] = {
    {kKindView, 0, 3, "", nullptr},
};
// Width and height come as two separate floats here, for calculations that can't take the area
// kind of 420.
constexpr ConnectorRow kOut421[] = {
    {kKindFloat, 5, 3, "View Width", nullptr},
    {kKindFloat, 5, 5, "View Height", nullptr},
};

// 422 "Pixel"
constexpr ConnectorRow kIn422[] = {
    {kKindFloat, 0, 2, "", nullptr},
};
// Unlike the two bitmap components of the same name, 422 and 423 are conversions. This one handles
// a single float, the next one a whole area.
constexpr ConnectorRow kOut422[] = {
    {kKindFloat, 5, 2, "", nullptr},
};

// 423 "Pixel"
constexpr ConnectorRow kIn423[] = {
    {kKindArea, 0, 2, "", nullptr},
};
constexpr ConnectorRow kOut423[] = {
    {kKindArea, 5, 2, "", nullptr},
};

// 424 "Grid"
constexpr ConnectorRow kIn424[] = {
    {kKindFloat, 0, 2, "", nullptr},
};
// "Grid" follows the same split as "Pixel": 424 takes a float and 425 an area, each giving back
// the kind it received.
constexpr ConnectorRow kOut424[] = {
    {kKindFloat, 5, 2, "", nullptr},
};

// 425 "Grid"
constexpr ConnectorRow kIn425[] = {
    {kKindArea, 0, 2, "", nullptr},
};
constexpr ConnectorRow kOut425[] = {
    {kKindArea, 5, 2, "", nullptr},
};

// 426 "Capture"
constexpr ConnectorRow kIn426[] = {
    {kKindMouse, 0, 3, "Mouse Messages", nullptr},
    {kKindTrigger, 0, 5, "Start capturing", "Start"},
    {kKindTrigger, 0, 7, "Stop capturing", "Stop"},
};
// Mouse messages pass through with their kind unchanged, while Start and Stop are separate events.
// Whoever sends Start also has to arrange for Stop, since the two are independent inputs.
constexpr ConnectorRow kOut426[] = {
    {kKindMouse, 6, 3, "Mouse Messages", nullptr},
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

// 428 "Clip"
constexpr ConnectorRow kIn428[] = {
    {kKindView, 0, 3, "", nullptr},
    {kKindArea, 0, 5, "Clipping Area", "Area", 5},
    {kKindInt, 0, 7, "0=intersect,1=union,2=complement,3=exclude,4=xor", "Mode", 5},
};
// The Mode text is where the meaning of the five numbers 0 to 4 is written down for the user, so
// it has to be kept in step with whatever interprets the mode.
constexpr ConnectorRow kOut428[] = {
    {kKindView, 6, 3, "", nullptr},
};

// 429 "LMouse"
constexpr ConnectorRow kOut429[] = {
    {kKindBoolean, 6, 3, "Down", nullptr},
};

// 430 "RMouse"
constexpr ConnectorRow kOut430[] = {
    {kKindBoolean, 6, 3, "Down", nullptr},
};

// 431 "Ascii"
constexpr ConnectorRow kIn431[] = {
    {kKindInt, 0, 2, "", nullptr},
};
// 431 and 432 have the same name, layout and colours and differ in direction: integer to string
// here, string to integer in the next one.
constexpr ConnectorRow kOut431[] = {
    {kKindString, 5, 2, "", nullptr},
};

// 432 "Ascii"
constexpr ConnectorRow kIn432[] = {
    {kKindString, 0, 2, "", nullptr},
};
constexpr ConnectorRow kOut432[] = {
    {kKindInt, 5, 2, "", nullptr},
};

// 433 "Extract"
constexpr ConnectorRow kIn433[] = {
    {kKindString, 0, 3, "", nullptr},
    {kKindInt, 0, 5, "Start Position", "Pos", 5},
    {kKindInt, 0, 7, "Number of characters", "Count", 5},
};
// Position and count are separate integers, so the piece taken is described by where it starts and
// how long it is, not by two end points.
constexpr ConnectorRow kOut433[] = {
    {kKindString, 6, 3, "", nullptr},
};

// 434 "Len"
constexpr ConnectorRow kIn434[] = {
    {kKindString, 0, 2, "", nullptr},
};
// Although it is tagged "Maths" like 410 to 418, this row uses the kLightGrey bar of the
// conversions, as a string goes in and an integer comes out.
constexpr ConnectorRow kOut434[] = {
    {kKindInt, 5, 2, "", nullptr},
};

// 435 "Find"
constexpr ConnectorRow kIn435[] = {
    {kKindString, 0, 3, "", nullptr},
    {kKindString, 0, 5, "Sub string to find", "Find", 5},
    {kKindBoolean, 0, 7, "Case Sensitive", "Case", 5},
    {kKindBoolean, 0, 9, "Reverse find from end to start", "Rev", 5},
};
// The value -1 stands for "not found", so a patch should test for it before passing the result to
// a position input such as Pos on 433, 436 or 437.
constexpr ConnectorRow kOut435[] = {
    {kKindInt, 6, 3, "Position or -1", nullptr},
};

// 436 "Split"
constexpr ConnectorRow kIn436[] = {
    {kKindString, 0, 3, "", nullptr},
    {kKindInt, 0, 5, "Split Position", "Pos", 5},
};
// One integer is enough here because the two outputs are the parts on either side of the same
// position.
constexpr ConnectorRow kOut436[] = {
    {kKindString, 6, 3, "Left of Pos", nullptr},
    {kKindString, 6, 5, "Right of Pos", nullptr},
};

// 437 "Replace"
constexpr ConnectorRow kIn437[] = {
    {kKindString, 0, 3, "", nullptr},
    {kKindInt, 0, 5, "Replace Position", "Pos", 5},
    {kKindString, 0, 7, "Replacement String", "Str", 5},
};
// The row has a position and a replacement string but no count of characters to replace, unlike
// 433 with its separate Count input.
constexpr ConnectorRow kOut437[] = {
    {kKindString, 6, 3, "", nullptr},
};

// 438 (no name)
constexpr ConnectorRow kIn438[] = {
    {kKindString, 0, 2, "", nullptr},
};
// A string becomes a string array here, and 441 goes the opposite way with the same layout.
constexpr ConnectorRow kOut438[] = {
    {kKindStringArray, 5, 2, "", nullptr},
};

// 439 (no name)
constexpr ConnectorRow kIn439[] = {
    {kKindBoolean, 0, 1, "", nullptr},
    {kKindBoolean, 0, 3, "", nullptr},
};
// The connectors of 439 and 440 are identical. What separates them on screen is the operator text
// in kRows, "&&" for this one and "Or" for the next, so a mix-up there would be invisible in these
// tables.
constexpr ConnectorRow kOut439[] = {
    {kKindBoolean, 4, 2, "", nullptr},
};

// 440 (no name)
constexpr ConnectorRow kIn440[] = {
    {kKindBoolean, 0, 1, "", nullptr},
    {kKindBoolean, 0, 3, "", nullptr},
};
constexpr ConnectorRow kOut440[] = {
    {kKindBoolean, 4, 2, "", nullptr},
};

// 441 (no name)
constexpr ConnectorRow kIn441[] = {
    {kKindStringArray, 0, 2, "", nullptr},
};
// The kinds are those of 438 swapped round: string array in, string out.
constexpr ConnectorRow kOut441[] = {
    {kKindString, 5, 2, "", nullptr},
};

// 442 "block"
constexpr ConnectorRow kIn442[] = {
    {kKindView, 0, 2, "", nullptr},
};
constexpr ConnectorRow kOut442[] = {
    {kKindView, 5, 2, "", nullptr},
};

// 443 "Fonts"
constexpr ConnectorRow kIn443[] = {
    {kKindTrigger, 0, 3, "Refreshes the font list", "Update"},
};
// The font names come in two forms, as a string array and as one delimited string; the latter has
// the kind that the List input of 408 takes. The outputs reach y 7 and set the height of 9,
// although there is only one input.
constexpr ConnectorRow kOut443[] = {
    {kKindStringArray, 6, 3, "Array of font names", nullptr},
    {kKindString, 6, 5, "Delimited string of font names", nullptr},
    {kKindInt, 6, 7, "Number of fonts", nullptr},
};

// 444 "SSelect"
constexpr ConnectorRow kIn444[] = {
    {kKindInt, 0, 3, "Index", nullptr},
    {kKindTemplate, 0, 5, "", nullptr},
};
// Input and output are kKindTemplate, the kind also used by 401, 402 and 419, so the connection
// isn't tied to one signal kind as it is in 404.
constexpr ConnectorRow kOut444[] = {
    {kKindTemplate, 6, 3, "", nullptr},
};
// The rounded bar is 6 wide and 1.5 high and forms a title strip above the connectors, which start
// at y 3. The label box starts at x 0.5 and is 5 wide, which centres it on x 3, the middle of the
// bar.
constexpr ElementRow kEl444[] = {
    RoundRect(0, 0, 6, 1.5, kWhite),
    Text("SSelect", 0.8, 0.5, 0, 5, 1.5, kBlack, kWhite),
};

// 445 "CWave"
constexpr ConnectorRow kIn445[] = {
    {kKindString, 0, 3, "", "Path"},
    {kKindTrigger, 0, 5, "", "Load"},
};
// The memory output is kKindMemStereo, so it connects to the memory input of 342 or 345. Size and
// count describe how the loaded data is divided into waves.
constexpr ConnectorRow kOut445[] = {
    {kKindMemStereo, 6, 3, "", nullptr},
    {kKindInt, 6, 5, "Wave Size", nullptr},
    {kKindInt, 6, 7, "Wave Count", nullptr},
};

// Each row joins an id to its bounds (left, top, width, height), body form and tables. The ids run
// from 341 to 380 and then from 400 to 445, so id - 341 is a valid position only up to 380: row
// 400 is at position 40 and row 445 at 85. Names repeat, so look rows up by id. A side without
// connectors is written {}, as C++ has no arrays of length zero; 405 has neither side. Operator
// rows carry a symbol, and Operator and FunctionBar rows also carry two colours; the other rows
// leave these at nullptr and 0.
constexpr EntryRow kRows[] = {
    {341, "ToInt", {"Other"}, {-1, 0, 8, 7}, BodyForm::StandardBox, nullptr, 0, 0,
     kIn341, kOut341, {}},
    {342, "Read", {"sup", "Other"}, {-1, 0, 8, 7}, BodyForm::StandardBox, nullptr, 0, 0,
     kIn342, kOut342, {}},
    {343, "Counter", {"Other"}, {-1, 0, 8, 5}, BodyForm::StandardBox, nullptr, 0, 0,
     kIn343, kOut343, {}},
    {344, "Mem", {"rel", "Wave"}, {-1, 0, 8, 9}, BodyForm::StandardBox, nullptr, 0, 0,
     kIn344, kOut344, {}},
    {345, "Write", {"beta", "Wave"}, {-1, 0, 8, 11}, BodyForm::StandardBox, nullptr, 0, 0,
     kIn345, kOut345, {}},
    {346, "GetAt", {"rel", "Wave"}, {-1, 0, 7, 9}, BodyForm::StandardBox, nullptr, 0, 0,
     kIn346, kOut346, {}},
    {347, "MinMax", {"rel", "Wave"}, {-1, 0, 8, 13}, BodyForm::StandardBox, nullptr, 0, 0,
     kIn347, kOut347, {}},
    {348, "GetAt", {"rel", "Array"}, {-1, 0, 7, 9}, BodyForm::StandardBox, nullptr, 0, 0,
     kIn348, kOut348, {}},
    {349, "Read", {"sup", "Other"}, {-1, 0, 8, 7}, BodyForm::StandardBox, nullptr, 0, 0,
     kIn349, kOut349, {}},
    {350, "Array", {"rel", "Array"}, {-1, 0, 7, 13}, BodyForm::StandardBox, nullptr, 0, 0,
     kIn350, kOut350, {}},
    {351, "DataBase", {"Other"}, {-1, 0, 7, 7}, BodyForm::StandardBox, nullptr, 0, 0,
     kIn351, kOut351, {}},
    {352, "Query", {"Other"}, {-1, 0, 7, 9}, BodyForm::StandardBox, nullptr, 0, 0,
     kIn352, kOut352, {}},
    {353, "GetField", {"Other"}, {-1, 0, 7, 7}, BodyForm::StandardBox, nullptr, 0, 0,
     kIn353, kOut353, {}},
    {354, "Loop", {"Other"}, {-1, 0, 7, 5}, BodyForm::StandardBox, nullptr, 0, 0,
     kIn354, kOut354, {}},
    {355, "Write1", {"beta", "Wave"}, {-1, 0, 8, 9}, BodyForm::StandardBox, nullptr, 0, 0,
     kIn355, kOut355, {}},
    {356, "BiFreq", {"beta", "Filter"}, {-1, 0, 8, 27}, BodyForm::StandardBox, nullptr, 0, 0,
     kIn356, kOut356, {}},
    {357, "BiPhase", {"beta", "Filter"}, {-1, 0, 8, 25}, BodyForm::StandardBox, nullptr, 0, 0,
     kIn357, kOut357, {}},
    {358, "Mult", {"rel", "low", "Maths"}, {-1, 0, 6, 4}, BodyForm::Custom, nullptr, 0, 0,
     kIn358, kOut358, kEl358},
    {359, "Add", {"rel", "low", "Maths"}, {-1, 0, 6, 4}, BodyForm::Custom, nullptr, 0, 0,
     kIn359, kOut359, kEl359},
    {360, "Add", {"rel", "low", "Maths"}, {-1, 0, 6, 4}, BodyForm::Custom, nullptr, 0, 0,
     kIn360, kOut360, kEl360},
    {361, "GetAt", {"Wave"}, {-1, 0, 8, 7}, BodyForm::StandardBox, nullptr, 0, 0,
     kIn361, kOut361, {}},
    {362, "M2MA", {"Wave"}, {-1, 0, 8, 7}, BodyForm::StandardBox, nullptr, 0, 0,
     kIn362, kOut362, {}},
    {363, "Read", {"Wave"}, {-1, 0, 8, 9}, BodyForm::StandardBox, nullptr, 0, 0,
     kIn363, kOut363, {}},
    {364, "WaveArray", {"rel", "Wave"}, {-1, 0, 9, 17}, BodyForm::StandardBox, nullptr, 0, 0,
     kIn364, kOut364, {}},
    {365, "M to V", {"rel", "low", "MIDI"}, {-1, 0, 8, 15}, BodyForm::StandardBox, nullptr, 0, 0,
     kIn365, kOut365, {}},
    {366, "V to P", {"rel", "low", "MIDI"}, {-1, 0, 8, 17}, BodyForm::StandardBox, nullptr, 0, 0,
     kIn366, kOut366, {}},
    {367, "Filter", {"MIDI"}, {-1, 0, 8, 7}, BodyForm::StandardBox, nullptr, 0, 0,
     kIn367, kOut367, {}},
    {368, "down", {"Other"}, {-1, 0, 8, 7}, BodyForm::StandardBox, nullptr, 0, 0,
     kIn368, kOut368, {}},
    {369, "delay", {"Delay"}, {-1, 0, 8, 9}, BodyForm::StandardBox, nullptr, 0, 0,
     kIn369, kOut369, {}},
    {370, "draw", {"Other"}, {-1, 0, 8, 7}, BodyForm::StandardBox, nullptr, 0, 0,
     kIn370, kOut370, {}},
    {371, "DHtml", {"Other"}, {-1, 0, 8, 7}, BodyForm::StandardBox, nullptr, 0, 0,
     kIn371, {}, {}},
    {372, "BmpDraw", {"rel", "Bitmap"}, {-1, 0, 7, 11}, BodyForm::StandardBox, nullptr, 0, 0,
     kIn372, kOut372, {}},
    {373, "Matrix", {"rel", "GUI"}, {-1, 0, 7, 7}, BodyForm::StandardBox, nullptr, 0, 0,
     kIn373, kOut373, {}},
    {374, "Set", {"rel", "GUI"}, {-1, 0, 7, 11}, BodyForm::StandardBox, nullptr, 0, 0,
     kIn374, kOut374, {}},
    {375, "Pixel", {"rel", "Bitmap"}, {-1, 0, 7, 11}, BodyForm::StandardBox, nullptr, 0, 0,
     kIn375, kOut375, {}},
    {376, "Pixel", {"rel", "Bitmap"}, {-1, 0, 7, 13}, BodyForm::StandardBox, nullptr, 0, 0,
     kIn376, {}, {}},
    {377, "WriteB", {"Wave"}, {-1, 0, 8, 9}, BodyForm::StandardBox, nullptr, 0, 0,
     kIn377, kOut377, {}},
    {378, "ReadB", {"Wave"}, {-1, 0, 8, 9}, BodyForm::StandardBox, nullptr, 0, 0,
     kIn378, kOut378, {}},
    {379, "ReadB", {"Wave"}, {-1, 0, 8, 7}, BodyForm::StandardBox, nullptr, 0, 0,
     kIn379, kOut379, {}},
    {380, "WriteB", {"Wave"}, {-1, 0, 8, 11}, BodyForm::StandardBox, nullptr, 0, 0,
     kIn380, {}, {}},
    {400, "Props", {"rel", "Element"}, {-1, 0, 7, 11}, BodyForm::StandardBox, nullptr, 0, 0,
     kIn400, kOut400, {}},
    {401, "Link", {"rel", "low", "Element"}, {-1, 0, 8, 2}, BodyForm::Custom, nullptr, 0, 0,
     kIn401, {}, kEl401},
    {402, "Link", {"rel", "low", "Element"}, {0, 0, 8, 2}, BodyForm::Custom, nullptr, 0, 0,
     {}, kOut402, kEl402},
    {403, "Colour", {"rel", "GUI"}, {-1, 0, 7, 5}, BodyForm::StandardBox, nullptr, 0, 0,
     {}, kOut403, {}},
    {404, "LSwitch", {"rel", "Flow"}, {-1, 0, 6, 4}, BodyForm::Custom, nullptr, 0, 0,
     kIn404, kOut404, kEl404},
    {405, "Developer", {"rel", "low", "Element"}, {-1, 0, 9, 5}, BodyForm::StandardBox, nullptr, 0, 0,
     {}, {}, {}},
    {406, "Boolean", {"rel", "low", "Element"}, {-1, -1, 10, 4}, BodyForm::ValueEdit, nullptr, 0, 0,
     kIn406, kOut406, {}},
    {407, "Format", {"rel", "Convert"}, {-1, 0, 8, 7}, BodyForm::StandardBox, nullptr, 0, 0,
     kIn407, kOut407, {}},
    {408, "Index Selector", {"rel", "Flow"}, {-1, 0, 14, 7}, BodyForm::StandardBox, nullptr, 0, 0,
     kIn408, kOut408, {}},
    {409, "VSTArray", {"rel", "VST"}, {-1, 0, 8, 29}, BodyForm::StandardBox, nullptr, 0, 0,
     kIn409, kOut409, {}},
    {410, "sin", {"rel", "Maths"}, {-1, 0, 7, 4}, BodyForm::FunctionBar, nullptr, kTaupe, kWhite,
     kIn410, kOut410, {}},
    {411, "cos", {"rel", "Maths"}, {-1, 0, 7, 4}, BodyForm::FunctionBar, nullptr, kTaupe, kWhite,
     kIn411, kOut411, {}},
    {412, "tan", {"rel", "Maths"}, {-1, 0, 7, 4}, BodyForm::FunctionBar, nullptr, kTaupe, kWhite,
     kIn412, kOut412, {}},
    {413, "asin", {"rel", "Maths"}, {-1, 0, 7, 4}, BodyForm::FunctionBar, nullptr, kTaupe, kWhite,
     kIn413, kOut413, {}},
    {414, "acos", {"rel", "Maths"}, {-1, 0, 7, 4}, BodyForm::FunctionBar, nullptr, kTaupe, kWhite,
     kIn414, kOut414, {}},
    {415, "atan", {"rel", "Maths"}, {-1, 0, 7, 4}, BodyForm::FunctionBar, nullptr, kTaupe, kWhite,
     kIn415, kOut415, {}},
    {416, "sinh", {"rel", "Maths"}, {-1, 0, 7, 4}, BodyForm::FunctionBar, nullptr, kTaupe, kWhite,
     kIn416, kOut416, {}},
    {417, "cosh", {"rel", "Maths"}, {-1, 0, 7, 4}, BodyForm::FunctionBar, nullptr, kTaupe, kWhite,
     kIn417, kOut417, {}},
    {418, "tanh", {"rel", "Maths"}, {-1, 0, 7, 4}, BodyForm::FunctionBar, nullptr, kTaupe, kWhite,
     kIn418, kOut418, {}},
    {419, "Out", {"rel", "low", "Element"}, {-1, 0, 8, 2}, BodyForm::ModuleOutput, nullptr, 0, 0,
     kIn419, {}, {}},
    {420, "Area", {"rel", "GUI"}, {-1, 0, 7, 5}, BodyForm::StandardBox, nullptr, 0, 0,
     kIn420, kOut420, {}},
    {421, "Size", {"rel", "GUI"}, {-1, 0, 7, 7}, BodyForm::StandardBox, nullptr, 0, 0,
     kIn421, kOut421, {}},
    {422, "Pixel", {"rel", "Convert"}, {-1, 0, 7, 4}, BodyForm::FunctionBar, nullptr, kLightGrey, kWhite,
     kIn422, kOut422, {}},
    {423, "Pixel", {"rel", "GUI"}, {-1, 0, 7, 4}, BodyForm::FunctionBar, nullptr, kLightGrey, kWhite,
     kIn423, kOut423, {}},
    {424, "Grid", {"rel", "Convert"}, {-1, 0, 7, 4}, BodyForm::FunctionBar, nullptr, kLightGrey, kWhite,
     kIn424, kOut424, {}},
    {425, "Grid", {"rel", "Convert"}, {-1, 0, 7, 4}, BodyForm::FunctionBar, nullptr, kLightGrey, kWhite,
     kIn425, kOut425, {}},
    {426, "Capture", {"sup", "GUI"}, {-1, 0, 8, 9}, BodyForm::StandardBox, nullptr, 0, 0,
     kIn426, kOut426, {}},
    {427, "VST", {"rel", "low", "VST"}, {-1, 0, 7, 17}, BodyForm::StandardBox, nullptr, 0, 0,
     kIn427, {}, {}},
    {428, "Clip", {"rel", "GUI"}, {-1, 0, 8, 9}, BodyForm::StandardBox, nullptr, 0, 0,
     kIn428, kOut428, {}},
    {429, "LMouse", {"rel", "GUI"}, {-1, 0, 8, 5}, BodyForm::StandardBox, nullptr, 0, 0,
     {}, kOut429, {}},
    {430, "RMouse", {"rel", "GUI"}, {-1, 0, 8, 5}, BodyForm::StandardBox, nullptr, 0, 0,
     {}, kOut430, {}},
    {431, "Ascii", {"rel", "Convert"}, {-1, 0, 7, 4}, BodyForm::FunctionBar, nullptr, kLightGrey, kWhite,
     kIn431, kOut431, {}},
    {432, "Ascii", {"rel", "Convert"}, {-1, 0, 7, 4}, BodyForm::FunctionBar, nullptr, kLightGrey, kWhite,
     kIn432, kOut432, {}},
    {433, "Extract", {"rel", "Maths"}, {-1, 0, 8, 9}, BodyForm::StandardBox, nullptr, 0, 0,
     kIn433, kOut433, {}},
    {434, "Len", {"rel", "Maths"}, {-1, 0, 7, 4}, BodyForm::FunctionBar, nullptr, kLightGrey, kWhite,
     kIn434, kOut434, {}},
    {435, "Find", {"rel", "Maths"}, {-1, 0, 8, 11}, BodyForm::StandardBox, nullptr, 0, 0,
     kIn435, kOut435, {}},
    {436, "Split", {"rel", "Maths"}, {-1, 0, 8, 7}, BodyForm::StandardBox, nullptr, 0, 0,
     kIn436, kOut436, {}},
    {437, "Replace", {"rel", "Maths"}, {-1, 0, 8, 9}, BodyForm::StandardBox, nullptr, 0, 0,
     kIn437, kOut437, {}},
    {438, "", {"rel", "Convert"}, {-1, 0, 7, 4}, BodyForm::FunctionBar, nullptr, kLightGrey, kWhite,
     kIn438, kOut438, {}},
    {439, "", {"rel", "Maths"}, {-1, 0, 6, 4}, BodyForm::Operator, "&&", kGreen, kWhite,
     kIn439, kOut439, {}},
    {440, "", {"rel", "Maths"}, {-1, 0, 6, 4}, BodyForm::Operator, "Or", kGreen, kWhite,
     kIn440, kOut440, {}},
    {441, "", {"rel", "Convert"}, {-1, 0, 7, 4}, BodyForm::FunctionBar, nullptr, kLightGrey, kWhite,
     kIn441, kOut441, {}},
    {442, "block", {"sup", "Convert"}, {-1, 0, 7, 4}, BodyForm::FunctionBar, nullptr, kLightGrey, kWhite,
     kIn442, kOut442, {}},
    {443, "Fonts", {"rel", "System"}, {-1, 0, 8, 9}, BodyForm::StandardBox, nullptr, 0, 0,
     kIn443, kOut443, {}},
    {444, "SSelect", {"sup", "Flow"}, {-1, 0, 8, 7}, BodyForm::Custom, nullptr, 0, 0,
     kIn444, kOut444, kEl444},
    {445, "CWave", {"Wave"}, {-1, 0, 8, 11}, BodyForm::StandardBox, nullptr, 0, 0,
     kIn445, kOut445, {}},
};

}  // namespace

// The span covers the 86 rows without copying them and owns nothing. kRows is a constexpr array
// with static storage, so the view stays valid for the whole run and can be used even while other
// static objects are being initialised. The tables have internal linkage through the unnamed
// namespace, which makes this function the way for other code to reach them. Take the number of
// rows from the span and not from the range in the name, since 381 to 399 have no rows.
std::span<const EntryRow> CatalogueRows341To445() { return kRows; }

}  // namespace kn
