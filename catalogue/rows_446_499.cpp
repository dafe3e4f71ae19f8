// Catalogue rows of the component types 446 to 499.
#include "catalogue/catalogue_rows.h"

namespace kn {
namespace {

using namespace palette;

// 446 "LinGrad"
constexpr ConnectorRow kIn446[] = {
    {kKindView, 0, 3, "", nullptr},
    {kKindArea, 0, 5, "Bounding area of shape to be filled", "area", 5},
    {kKindString, 0, 7, "Either rect or ellipse", "shape", 5},
    {kKindColour, 0, 9, "Start colour in the gradient", "col1", 5},
    {kKindColour, 0, 11, "End colour in the gradient", "col2", 5},
    {kKindFloat, 0, 13, "Rotation in deg clockwise from horiz", "angle", 5},
};
// Every output row in these tables sits two units inside the third number of its entry's box in
// kRows. LinGrad's box has 8 there, so the output goes at 8 - 2 = 6, while inputs stay at 0.
// Changing a box's width therefore means moving its output rows too. Output rows pass nullptr
// where an input can carry a short label.
constexpr ConnectorRow kOut446[] = {
    {kKindView, 6, 3, "", nullptr},
};

// 447 "SunGrad"
constexpr ConnectorRow kIn447[] = {
    {kKindView, 0, 3, "", nullptr},
    {kKindArea, 0, 5, "", "area", 5},
    {kKindString, 0, 7, "Either rect or ellipse", "shape", 5},
    {kKindColour, 0, 9, "Colour at centre", "centre", 5},
    {kKindColour, 0, 11, "Colour at boundary", "bndry", 5},
    {kKindFloat, 0, 13, "Centre x-coord (opt)", "cen x", 5},
    {kKindFloat, 0, 15, "Centre y-coord (opt)", "cen y", 5},
    {kKindFloat, 0, 17, "Horizontal focus scale (opt)", "H focus", 5},
    {kKindFloat, 0, 19, "vertical focus scale (opt)", "V focus", 5},
};
// The marker "(opt)" on the last four inputs is only part of the description text; no separate
// field in the row records that an input may be left unconnected. The inputs step down by 2 from 3
// to 19, and the box height in kRows is the last position plus 2, here 21.
constexpr ConnectorRow kOut447[] = {
    {kKindView, 6, 3, "", nullptr},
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
// The array and its count leave on separate connectors. The first has the same kind,
// kKindMemArray, as the first input of entry 452, so the whole set can be handed on as one
// connection.
constexpr ConnectorRow kOut448[] = {
    {kKindMemArray, 6, 3, "Mipmaps", nullptr},
    {kKindInt, 6, 5, "Number of Mipmaps", nullptr},
};

// 449 "History"
constexpr ConnectorRow kIn449[] = {
    {kKindInt, 0, 3, "Number of historical values", "Size"},
    {kKindFloat, 0, 5, "", "Value"},
    {kKindTrigger, 0, 7, "", "Add"},
    {kKindBoolean, 0, 9, "Order so latest is last in the array", "Rev"},
};
// The output is at 5 rather than the usual 6 because this entry's box is 7 wide instead of 8. The
// input rows stop after the label and leave out the trailing number, so that field takes its
// default.
constexpr ConnectorRow kOut449[] = {
    {kKindFloatArray, 5, 3, "", nullptr},
};

// 450 "LSwitch"
constexpr ConnectorRow kIn450[] = {
    {kKindFloatArray, 0, 1, "", nullptr},
    {kKindFloatArray, 0, 3, "", nullptr},
};
// The output lies at 2, halfway between the inputs at 1 and 3. This compact layout uses a box of 6
// by 4, so the column is 6 - 2 = 4. The height is only one more than the last input, unlike the
// standard boxes, which add two.
constexpr ConnectorRow kOut450[] = {
    {kKindFloatArray, 4, 2, "", nullptr},
};
// These shapes are needed because the entry uses BodyForm::Custom in kRows. Read as origin and
// size, the circle runs from 1 to 3 and the letter from 1.4 to 2.6, so both are centred on 2,
// level with the output. Move or resize one and the other has to follow to keep the letter
// centred.
constexpr ElementRow kEl450[] = {
    Circle(1, 1, 2, kGreen),
    Text("L", 1, 1.4, 1.4, 1.2, 1.2, kWhite, kTransparent),
};

// 451 "Read"
constexpr ConnectorRow kIn451[] = {
    {kKindMem, 0, 3, "", nullptr},
    {kKindStream, 0, 5, "Sample index", "Index"},
};
// Left and right are separate stream outputs driven by the one sample index. The input is a single
// kKindMem; entry 452 shares the name "Read" but takes a kKindMemArray, so the two can be told
// apart only by number or connector kinds.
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
// Two indices are needed here: WIndex picks the wave within the array and Index the sample within
// that wave. The extra input takes the box height from the 7 of entry 451 to 9.
constexpr ConnectorRow kOut452[] = {
    {kKindStream, 6, 3, "Left", nullptr},
    {kKindStream, 6, 5, "Right", nullptr},
};

// 453 "Comp"
constexpr ConnectorRow kIn453[] = {
    {kKindInt, 0, 3, "Delay compensation (samples)", "Delay", 5},
};

// 454 "Shift"
constexpr ConnectorRow kIn454[] = {
    {kKindFloatArray, 0, 3, "Array to shift", "Array", 5},
    {kKindInt, 0, 5, "No. of entries to shift right (-ve = left)", "Shift", 5},
    {kKindTrigger, 0, 7, "Performs the entry shift", "DoIt", 5},
};
// The sign of the shift input sets the direction: 2 moves entries two places right and -2 two
// places left. The description does not say what fills the vacated places, so look at the
// component's own code before relying on either wrapping or zeros.
constexpr ConnectorRow kOut454[] = {
    {kKindFloatArray, 6, 3, "Shifted array", nullptr},
};

// 455 "WebURL"
constexpr ConnectorRow kIn455[] = {
    {kKindString, 0, 3, "URL of web page or file", "URL", 5},
    {kKindTrigger, 0, 5, "Opens the URL in the default browser", "DoIt", 5},
};

// 456 "Folder"
constexpr ConnectorRow kIn456[] = {
    {kKindString, 0, 3, "Folder to use while testing inside Kestrion", "Test"},
};
// The input folder applies only while testing inside the host application; the output describes
// the installed location of the plugin or exe. Both are strings, so a path can be built the same
// way in either situation.
constexpr ConnectorRow kOut456[] = {
    {kKindString, 6, 3, "Folder where the plugin or exe is installed", nullptr},
};

// 457 "ArrMem"
constexpr ConnectorRow kIn457[] = {
    {kKindFloatArray, 0, 3, "Float array to convert to mem", "Array"},
};
// Entries 457, 458 and 490 are all named "ArrMem". This one is the only one of the three that
// takes floats, and that input kind is what sets it apart.
constexpr ConnectorRow kOut457[] = {
    {kKindMem, 6, 3, "Array as Mem", nullptr},
};

// 458 "ArrMem"
constexpr ConnectorRow kIn458[] = {
    {kKindIntArray, 0, 3, "Int array to convert to mem", "Array"},
};
// The input row is identical to that of entry 490. The difference shows in the output description,
// where 490 adds that its Mem is in int form, so keep that wording distinct if either text is
// edited.
constexpr ConnectorRow kOut458[] = {
    {kKindMem, 6, 3, "Array as Mem", nullptr},
};

// 459 "Tick40"
constexpr ConnectorRow kOut459[] = {
    {kKindTrigger, 6, 3, "", nullptr},
};

// 460 "Tick100"
constexpr ConnectorRow kOut460[] = {
    {kKindTrigger, 6, 3, "", nullptr},
};

// 461 "ADSR"
constexpr ConnectorRow kIn461[] = {
    {kKindInt, 0, 3, "Attack duration (samples)", "A"},
    {kKindInt, 0, 5, "Decay duration (samples)", "D"},
    {kKindFloat, 0, 7, "Sustain level (0-1)", "S"},
    {kKindInt, 0, 9, "Release duration (samples)", "R"},
    {kKindBoolean, 0, 11, "Hold the sound until after release", "Hold"},
    {kKindStreamBoolean, 0, 13, "Controls the on/off state of the ADSR, automatic if not used (opt)", "Gate"},
    {kKindStreamBoolean, 0, 15, "Triggers the attack phase on transition to true (opt)", "Trig"},
};
// The stage output uses 1 to 4 in the order attack, decay, sustain, release. Durations are whole
// numbers of samples, not seconds: at 44100 Hz an attack of 0.1 s is entered as 4410. The box
// height follows the longer input side, 15 + 2 = 17, not the outputs, which end at 5.
constexpr ConnectorRow kOut461[] = {
    {kKindStream, 6, 3, "", nullptr},
    {kKindStream, 6, 5, "Stage (1=A,2=D,3=S,4=R)", nullptr},
};

// 462 "SR"
constexpr ConnectorRow kIn462[] = {
    {kKindFloat, 0, 3, "", "S"},
    {kKindInt, 0, 5, "", "R"},
    {kKindBoolean, 0, 7, "", "Hold"},
    {kKindStream, 0, 9, "", "Gate"},
};
// This is a cut-down ADSR that keeps S, R, Hold and Gate. Its Gate is a plain kKindStream, whereas
// entry 461 uses kKindStreamBoolean, so the input rows cannot simply be shared between the two.
constexpr ConnectorRow kOut462[] = {
    {kKindStream, 6, 3, "", nullptr},
};

// 463 "D"
constexpr ConnectorRow kIn463[] = {
    {kKindInt, 0, 3, "", "D"},
    {kKindBoolean, 0, 5, "", "Hold"},
    {kKindStream, 0, 7, "", "Gate"},
};
// With three inputs the last position is 7, giving the box height of 9. The numbering then jumps:
// 464 to 466 have no rows in this range, and the next entry is 467.
constexpr ConnectorRow kOut463[] = {
    {kKindStream, 6, 3, "", nullptr},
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

// 477 "NoDraw"
constexpr ConnectorRow kOut477[] = {
    {kKindBoolean, 6, 3, "True if redraws are suspended by the software", nullptr},
};

// 478 "Limit"
constexpr ConnectorRow kIn478[] = {
    {kKindTrigger, 0, 2, "", nullptr},
};
// Input and output are both at 2, halfway down a box of height 4, because this entry is drawn as a
// function bar and not a standard box. The column is 7 - 2 = 5.
constexpr ConnectorRow kOut478[] = {
    {kKindTrigger, 5, 2, "", nullptr},
};

// 479 "FFT"
constexpr ConnectorRow kIn479[] = {
    {kKindFloatArray, 0, 3, "Array of Real parts", "Real"},
    {kKindFloatArray, 0, 5, "Array of Imaginary parts", "Img"},
};
// Real comes before imaginary on both sides, and entry 480 uses the same order and kinds. The two
// outputs can therefore go straight across to the iFFT inputs; swapping the order in one table
// alone would cross the parts.
constexpr ConnectorRow kOut479[] = {
    {kKindFloatArray, 6, 3, "Array of transformed Real parts", nullptr},
    {kKindFloatArray, 6, 5, "Array of transformed Imaginary parts", nullptr},
};

// 480 "iFFT"
constexpr ConnectorRow kIn480[] = {
    {kKindFloatArray, 0, 3, "Array of Real parts", "Real"},
    {kKindFloatArray, 0, 5, "Array of Imaginary parts", "Img"},
};
// These descriptions match entry 479 word for word, so only the entry name tells the forward
// transform from the inverse one. Edit the two pairs of tables together.
constexpr ConnectorRow kOut480[] = {
    {kKindFloatArray, 6, 3, "Array of transformed Real parts", nullptr},
    {kKindFloatArray, 6, 5, "Array of transformed Imaginary parts", nullptr},
};

// 481 "Env"
constexpr ConnectorRow kIn481[] = {
    {kKindStreamBoolean, 0, 3, "Ends the envelope and stops holding the sound (opt)", "End"},
    {kKindBoolean, 0, 5, "Hold the sound until after release (opt)", "Hold"},
};
// The stage codes skip 2, but 4 still means release, as it does on the stage output of entry 461.
// The second output is a separate stream boolean, so a fast release is signalled apart from the
// stage value.
constexpr ConnectorRow kOut481[] = {
    {kKindStream, 6, 3, "Stage (1=On,3=Execute,4=Release)", nullptr},
    {kKindStreamBoolean, 6, 5, "Fast release needed to kill voice", nullptr},
};

// 482 "ReadN"
constexpr ConnectorRow kIn482[] = {
    {kKindMem, 0, 3, "", nullptr},
    {kKindPolyInt, 0, 5, "Sample index", "Index"},
};
// Index and both results are kKindPolyInt here, where entry 451 uses kKindStream for the same
// three connectors. The positions are the same, so the kind is the real difference in the layout.
constexpr ConnectorRow kOut482[] = {
    {kKindPolyInt, 6, 3, "Left", nullptr},
    {kKindPolyInt, 6, 5, "Right", nullptr},
};

// 483 "Rand"
constexpr ConnectorRow kIn483[] = {
    {kKindTrigger, 0, 3, "Generates a new random number", "Get"},
    {kKindInt, 0, 5, "0=seed with time, 1=reset, >1=fixed seed (opt)", "Seed"},
};
// The range includes both ends, so dividing by 32767.0 gives a value from 0 to 1. The seed input
// treats 0 and 1 as commands, which means the smallest fixed seed is 2.
constexpr ConnectorRow kOut483[] = {
    {kKindInt, 6, 3, "Random number in range 0-32767", nullptr},
};

// 484 "Time"
constexpr ConnectorRow kIn484[] = {
    {kKindTrigger, 0, 3, "Gets (and stores) the current time", "Get"},
};
// Weekday and month count from 0, so a Sunday in March gives weekday 0 and month 2; add 1 to the
// month before showing it as a number. Here the outputs set the box height: eight rows end at 17,
// and 17 + 2 = 19.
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

// 486 "Voices"
constexpr ConnectorRow kIn486[] = {
    {kKindTrigger, 0, 3, "", nullptr},
    {kKindInt, 0, 5, "Maximum number of voices", "Max"},
    {kKindBoolean, 0, 7, "Hold stolen notes for returning later", "Hold"},
    {kKindBoolean, 0, 9, "Retrigger when stealing a voice", "R-new"},
    {kKindBoolean, 0, 11, "Retrigger when returning a stolen voice", "R-old"},
    {kKindBoolean, 0, 13, "Use a new voice when triggering a note that is already playing", nullptr},
};
// The output kind kKindVoices is also the first input kind of entry 488, so voices made here can
// be passed through the layer stage.
constexpr ConnectorRow kOut486[] = {
    {kKindVoices, 6, 3, "Voices", nullptr},
};

// 487 "Audio Out"
constexpr ConnectorRow kIn487[] = {
    {kKindMono, 0, 3, "", "Left", 6},
    {kKindMono, 0, 5, "", "Right", 6},
};
// The column is 8 because this box is 10 wide, the widest in the list. The two mono inputs also
// end in 6, where other rows that set this last number use 5.
constexpr ConnectorRow kOut487[] = {
    {kKindString, 8, 3, "", nullptr},
};

// 488 "Layer"
constexpr ConnectorRow kIn488[] = {
    {kKindVoices, 0, 3, "", nullptr},
    {kKindIntArray, 0, 5, "Lower key for each layer", "LoKey"},
    {kKindIntArray, 0, 7, "Higher key for each layer", "HiKey"},
    {kKindIntArray, 0, 9, "Lower velocity for each layer", "LoVel"},
    {kKindIntArray, 0, 11, "Higher velocity for each layer", "HiVel"},
    {kKindIntArray, 0, 13, "Tag value for each layer (defaults to layer index)", "Tags"},
};
// Voices come in and go out as the same kind, so this stage can be placed in an existing voice
// connection. The arrays are read side by side: the second items of LoKey, HiKey, LoVel and HiVel
// together describe the second layer. Without Tags, a layer's tag is its index.
constexpr ConnectorRow kOut488[] = {
    {kKindVoices, 6, 3, "", nullptr},
};

// 489 "SFZ"
constexpr ConnectorRow kIn489[] = {
    {kKindString, 0, 3, "", "Path"},
    {kKindTrigger, 0, 5, "Loads in and parses the given sfz file", "Load"},
};
// Zero means success, so the result cannot be used directly as a true-for-loaded flag. The two
// failure codes separate a bad file, 1, from one whose contents failed to parse, 2.
constexpr ConnectorRow kOut489[] = {
    {kKindInt, 6, 3, "Result: 0=success, 1=badfile, 2=parsefail", nullptr},
    {kKindBus, 6, 5, "Loaded sfz data - see help for supported opcodes", nullptr},
};

// 490 "ArrMem"
constexpr ConnectorRow kIn490[] = {
    {kKindIntArray, 0, 3, "Int array to convert to mem", "Array"},
};
// The words "in int form" matter to whoever reads the memory afterwards, since a reader expecting
// floats would misread the same bytes.
constexpr ConnectorRow kOut490[] = {
    {kKindMem, 6, 3, "Array as Mem (in int form)", nullptr},
};

// 491 "ReadI"
constexpr ConnectorRow kIn491[] = {
    {kKindMem, 0, 3, "", nullptr},
    {kKindPolyInt, 0, 5, "Sample index", "Index"},
};
// There is one value output, unlike the left and right pair of entry 482, though the inputs are
// the same. The box height stays at 7 because the inputs still end at 5.
constexpr ConnectorRow kOut491[] = {
    {kKindPolyInt, 6, 3, "Value at Index", nullptr},
};

// 492 "Multi"
constexpr ConnectorRow kIn492[] = {
    {kKindMidi, 0, 3, "", "MIDI"},
    {kKindInt, 0, 5, "Maximum number of voices", "Max"},
    {kKindBoolean, 0, 7, "Hold stolen notes for returning later", "Hold"},
    {kKindBoolean, 0, 9, "Retrigger when stealing a voice", "R-new"},
    {kKindBoolean, 0, 11, "Retrigger when returning a stolen voice", "R-old"},
    {kKindIntArray, 0, 13, "Lower key for each layer", "LoKey"},
    {kKindIntArray, 0, 15, "Higher key for each layer", "HiKey"},
    {kKindIntArray, 0, 17, "Lower velocity for each layer", "LoVel"},
    {kKindIntArray, 0, 19, "Higher velocity for each layer", "HiVel"},
};
// This entry joins the voice options of entry 486 to the key and velocity ranges of entry 488,
// starting from a MIDI input. Labels and descriptions are repeated, not shared, so a change to the
// wording in those tables has to be made here as well. The Tags input of 488 has no counterpart.
constexpr ConnectorRow kOut492[] = {
    {kKindVoices, 6, 3, "Voices", nullptr},
};

// 493 "Find"
constexpr ConnectorRow kIn493[] = {
    {kKindStringArray, 0, 3, "", nullptr},
    {kKindString, 0, 5, "Sub string to find", "Find", 5},
    {kKindBoolean, 0, 7, "Case Sensitive", "Case", 5},
    {kKindBoolean, 0, 9, "Reverse find from end to start", "Rev", 5},
};
// A failed search gives -1, so test for that before using the result as an array position.
constexpr ConnectorRow kOut493[] = {
    {kKindInt, 6, 3, "List position or -1", nullptr},
};

// 494 "Split"
constexpr ConnectorRow kIn494[] = {
    {kKindStringArray, 0, 3, "", nullptr},
    {kKindInt, 0, 5, "Split Position", "Pos", 5},
};
// Both halves keep the kind of the input, kKindStringArray, so either one can be passed to another
// Split or to the Find entry above.
constexpr ConnectorRow kOut494[] = {
    {kKindStringArray, 6, 3, "Left of Pos", nullptr},
    {kKindStringArray, 6, 5, "Right of Pos", nullptr},
};

// 495 "TimeSig"
constexpr ConnectorRow kOut495[] = {
    {kKindFloat, 6, 3, "Numerator", nullptr},
    {kKindFloat, 6, 5, "Denominator", nullptr},
};

// 496 "TSwitch"
constexpr ConnectorRow kIn496[] = {
    {kKindFloatArray, 0, 1, "", nullptr},
    {kKindTrigger, 0, 3, "", nullptr},
};
// Entries 496, 497 and 498 share this layout and differ only in the kind of array they pass on:
// float, int and string. The first input and the output must have the same kind in each.
constexpr ConnectorRow kOut496[] = {
    {kKindFloatArray, 4, 2, "", nullptr},
};
// The letter is what tells this body from that of entry 450, which has the same shapes and
// positions with an L. The second input differs as well: a trigger here, another float array
// there.
constexpr ElementRow kEl496[] = {
    Circle(1, 1, 2, kGreen),
    Text("T", 1, 1.4, 1.4, 1.2, 1.2, kWhite, kTransparent),
};

// 497 "TSwitch"
constexpr ConnectorRow kIn497[] = {
    {kKindIntArray, 0, 1, "", nullptr},
    {kKindTrigger, 0, 3, "", nullptr},
};
// Int version of entry 496; the output kind changes along with the first input, while the second
// input stays a trigger.
constexpr ConnectorRow kOut497[] = {
    {kKindIntArray, 4, 2, "", nullptr},
};
// The same two shapes are written out for each TSwitch entry, so a change to the look has to be
// made in kEl496, kEl497 and kEl498 alike.
constexpr ElementRow kEl497[] = {
    Circle(1, 1, 2, kGreen),
    Text("T", 1, 1.4, 1.4, 1.2, 1.2, kWhite, kTransparent),
};

// 498 "TSwitch"
constexpr ConnectorRow kIn498[] = {
    {kKindStringArray, 0, 1, "", nullptr},
    {kKindTrigger, 0, 3, "", nullptr},
};
// String version of the same switch, again with the output halfway between the two inputs.
constexpr ConnectorRow kOut498[] = {
    {kKindStringArray, 4, 2, "", nullptr},
};
// Must stay the same as kEl496 and kEl497 for the three variants to look alike.
constexpr ElementRow kEl498[] = {
    Circle(1, 1, 2, kGreen),
    Text("T", 1, 1.4, 1.4, 1.2, 1.2, kWhite, kTransparent),
};

// 499 "MOver"
constexpr ConnectorRow kIn499[] = {
    {kKindMouse, 0, 3, "", nullptr},
    {kKindArea, 0, 5, "", "Area", 5},
};
// The area input limits where the mouse counts as being over, and the result is a plain boolean,
// not a trigger.
constexpr ConnectorRow kOut499[] = {
    {kKindBoolean, 6, 3, "Mouse is over", nullptr},
};

// Rows are in ascending number order, but a number cannot be turned into an index by subtracting
// 446: 464 to 466 are absent, so 467 is at index 18, not 21. Names repeat too, as with "Tempo" at
// 470 and 474, so the number is the key. An empty {} stands for a side without connectors, since
// C++ has no zero-length arrays. Standard boxes are as high as their lowest connector plus 2. Only
// Custom rows supply elements, and only the FunctionBar row sets the two colours.
constexpr EntryRow kRows[] = {
    {446, "LinGrad", {"rel", "GUI"}, {-1, 0, 8, 15}, BodyForm::StandardBox, nullptr, 0, 0,
     kIn446, kOut446, {}},
    {447, "SunGrad", {"rel", "GUI"}, {-1, 0, 8, 21}, BodyForm::StandardBox, nullptr, 0, 0,
     kIn447, kOut447, {}},
    {448, "Mipmap", {"Wave"}, {-1, 0, 8, 15}, BodyForm::StandardBox, nullptr, 0, 0,
     kIn448, kOut448, {}},
    {449, "History", {"Array"}, {-1, 0, 7, 11}, BodyForm::StandardBox, nullptr, 0, 0,
     kIn449, kOut449, {}},
    {450, "LSwitch", {"rel", "Flow"}, {-1, 0, 6, 4}, BodyForm::Custom, nullptr, 0, 0,
     kIn450, kOut450, kEl450},
    {451, "Read", {"rel", "Wave"}, {-1, 0, 8, 7}, BodyForm::StandardBox, nullptr, 0, 0,
     kIn451, kOut451, {}},
    {452, "Read", {"rel", "Wave"}, {-1, 0, 8, 9}, BodyForm::StandardBox, nullptr, 0, 0,
     kIn452, kOut452, {}},
    {453, "Comp", {"rel", "low", "VST"}, {-1, 0, 8, 5}, BodyForm::StandardBox, nullptr, 0, 0,
     kIn453, {}, {}},
    {454, "Shift", {"rel", "low", "Array"}, {-1, 0, 8, 9}, BodyForm::StandardBox, nullptr, 0, 0,
     kIn454, kOut454, {}},
    {455, "WebURL", {"rel", "System"}, {-1, 0, 8, 7}, BodyForm::StandardBox, nullptr, 0, 0,
     kIn455, {}, {}},
    {456, "Folder", {"rel", "low", "VST"}, {-1, 0, 8, 5}, BodyForm::StandardBox, nullptr, 0, 0,
     kIn456, kOut456, {}},
    {457, "ArrMem", {"rel", "Wave"}, {-1, 0, 8, 5}, BodyForm::StandardBox, nullptr, 0, 0,
     kIn457, kOut457, {}},
    {458, "ArrMem", {"rel", "Wave"}, {-1, 0, 8, 5}, BodyForm::StandardBox, nullptr, 0, 0,
     kIn458, kOut458, {}},
    {459, "Tick40", {"sup", "System"}, {-1, 0, 8, 5}, BodyForm::StandardBox, nullptr, 0, 0,
     {}, kOut459, {}},
    {460, "Tick100", {"rel", "System"}, {-1, 0, 8, 5}, BodyForm::StandardBox, nullptr, 0, 0,
     {}, kOut460, {}},
    {461, "ADSR", {"rel", "low", "Envelope"}, {-1, 0, 8, 17}, BodyForm::StandardBox, nullptr, 0, 0,
     kIn461, kOut461, {}},
    {462, "SR", {"rel", "low", "Envelope"}, {-1, 0, 8, 11}, BodyForm::StandardBox, nullptr, 0, 0,
     kIn462, kOut462, {}},
    {463, "D", {"rel", "low", "Envelope"}, {-1, 0, 8, 9}, BodyForm::StandardBox, nullptr, 0, 0,
     kIn463, kOut463, {}},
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
    {477, "NoDraw", {"low", "GUI"}, {-1, 0, 8, 5}, BodyForm::StandardBox, nullptr, 0, 0,
     {}, kOut477, {}},
    {478, "Limit", {"rel", "low", "Flow"}, {-1, 0, 7, 4}, BodyForm::FunctionBar, nullptr, kLightGrey, kWhite,
     kIn478, kOut478, {}},
    {479, "FFT", {"Maths"}, {-1, 0, 8, 7}, BodyForm::StandardBox, nullptr, 0, 0,
     kIn479, kOut479, {}},
    {480, "iFFT", {"Maths"}, {-1, 0, 8, 7}, BodyForm::StandardBox, nullptr, 0, 0,
     kIn480, kOut480, {}},
    {481, "Env", {"rel", "low", "Envelope"}, {-1, 0, 8, 7}, BodyForm::StandardBox, nullptr, 0, 0,
     kIn481, kOut481, {}},
    {482, "ReadN", {"Wave"}, {-1, 0, 8, 7}, BodyForm::StandardBox, nullptr, 0, 0,
     kIn482, kOut482, {}},
    {483, "Rand", {"rel", "Maths"}, {-1, 0, 8, 7}, BodyForm::StandardBox, nullptr, 0, 0,
     kIn483, kOut483, {}},
    {484, "Time", {"rel", "System"}, {-1, 0, 8, 19}, BodyForm::StandardBox, nullptr, 0, 0,
     kIn484, kOut484, {}},
    {485, "FullScr", {"rel", "System"}, {-1, 0, 8, 5}, BodyForm::StandardBox, nullptr, 0, 0,
     kIn485, {}, {}},
    {486, "Voices", {"External"}, {-1, 0, 8, 15}, BodyForm::StandardBox, nullptr, 0, 0,
     kIn486, kOut486, {}},
    {487, "Audio Out", {"External"}, {-1, 0, 10, 7}, BodyForm::StandardBox, nullptr, 0, 0,
     kIn487, kOut487, {}},
    {488, "Layer", {"MIDI"}, {-1, 0, 8, 15}, BodyForm::StandardBox, nullptr, 0, 0,
     kIn488, kOut488, {}},
    {489, "SFZ", {"Wave"}, {-1, 0, 8, 7}, BodyForm::StandardBox, nullptr, 0, 0,
     kIn489, kOut489, {}},
    {490, "ArrMem", {"Wave"}, {-1, 0, 8, 5}, BodyForm::StandardBox, nullptr, 0, 0,
     kIn490, kOut490, {}},
    {491, "ReadI", {"Wave"}, {-1, 0, 8, 7}, BodyForm::StandardBox, nullptr, 0, 0,
     kIn491, kOut491, {}},
    {492, "Multi", {"low", "MIDI"}, {-1, 0, 8, 21}, BodyForm::StandardBox, nullptr, 0, 0,
     kIn492, kOut492, {}},
    {493, "Find", {"rel", "Maths"}, {-1, 0, 8, 11}, BodyForm::StandardBox, nullptr, 0, 0,
     kIn493, kOut493, {}},
    {494, "Split", {"rel", "Maths"}, {-1, 0, 8, 7}, BodyForm::StandardBox, nullptr, 0, 0,
     kIn494, kOut494, {}},
    {495, "TimeSig", {"rel", "low", "VST"}, {-1, 0, 8, 7}, BodyForm::StandardBox, nullptr, 0, 0,
     {}, kOut495, {}},
    {496, "TSwitch", {"rel", "Flow"}, {-1, 0, 6, 4}, BodyForm::Custom, nullptr, 0, 0,
     kIn496, kOut496, kEl496},
    {497, "TSwitch", {"rel", "Flow"}, {-1, 0, 6, 4}, BodyForm::Custom, nullptr, 0, 0,
     kIn497, kOut497, kEl497},
    {498, "TSwitch", {"rel", "Flow"}, {-1, 0, 6, 4}, BodyForm::Custom, nullptr, 0, 0,
     kIn498, kOut498, kEl498},
    {499, "MOver", {"rel", "GUI"}, {-1, 0, 8, 7}, BodyForm::StandardBox, nullptr, 0, 0,
     kIn499, kOut499, {}},
};

}  // namespace

// The view takes its length from the array, 51 rows, so adding a row needs no count to be updated.
// kRows has static storage, so the view stays valid for the whole run, and being constexpr it is
// ready before any run-time initialiser in another source file could ask for it. The unnamed
// namespace hides the tables, which leaves this function as the way to reach them.
std::span<const EntryRow> CatalogueRows446To499() { return kRows; }

}  // namespace kn
