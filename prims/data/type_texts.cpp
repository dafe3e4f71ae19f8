// Display names and help texts of the data-flow types.
#include <algorithm>
#include <iterator>

#include "core/symbol.h"
#include "prims/data/event_rate.h"

namespace kn::data {

namespace {

// One row of kTexts. The pointers refer to string literals, which live for the whole run, so a row
// owns nothing. As a plain aggregate it lets the table be constexpr: no start-up code has to fill
// it, and a lookup made while other static objects are still being constructed finds it complete.
// Rows are filled by position, so the member order is part of the table's format; with name and
// help swapped the table would still compile and show each in place of the other.
struct TypeText {
  // The search key. Find does a binary search, so a row has to stand in its numeric place: a new
  // type 253 belongs between 252 and 254. A row added out of order still compiles but may not be
  // found, or may hide its neighbours. If a number stood in two rows, the first would be the one
  // found.
  int type;
  // Not a unique label: types 87 and 350 are both "Float Array", so code that has to tell
  // components apart must go by the type. It may not be null, as TypeName hands it straight to
  // CString.
  const char* name;
  // May not be null either. A long text is written as adjacent literals, which the language joins
  // without adding anything, so each piece has to bring its own space at the join. A "\n" inside a
  // text stays part of it.
  const char* help;
};

// In ascending type order.
constexpr TypeText kTexts[] = {
    {7, "Float to String", ""},
    {31, "Code to Str'g", ""},
    {37, "Float to Trigger", ""},
    {56, "Float Mult", "Multiplies one float by another"},
    {57, "Float Min", "Calculates the smallest of two floats"},
    {58, "Float Max", "Calculates the largest of two floats"},
    {59, "Float Add", "Adds two floats together"},
    {63, "Float Subtract", "Subtracts one float from another"},
    {66, "Float Divide", "Divides one float by another"},
    {67, "Trigger Blocker", "Prevents a change to a float value from propagating through a schematic"},
    {87, "Float Array",
     "Container that stores floating point data. After the number of floats in the container is set, "
     "individual elements can be set or retrieved by supplying the relevant index"},
    {95, "Int Equals", "Determines whether two ints are same"},
    {99, "Float Power", "Calculates x to the power y"},
    {127, "Add", "General adder component"},
    {128, "String Add", "Appends one string to the end of another"},
    {147, "Sort Float Array", "Sorts float array data in ascending numerical order"},
    {148, "Sum Float Array", "Outputs the sum of all values in a float array"},
    {164, "Multiply",
     "General multiplier that can be used with any combination of connectors. At the moment "
     "however, you can only use this to multiply a float array by a float to get another float "
     "array"},
    {168, "Float Array Section", "Extracts a particular section of a float array"},
    {173, "Modulus", "General modulus component"},
    {174, "Divide", "General division component"},
    {178, "Graph FFT",
     "Performs a Fast Fourier Transform on a float array returning magnitude and phase for the purpose of "
     "graphing the FFT of a signal"},
    {182, "Graph Create",
     "Creates a graph from a set of values. A value is added by sending a trigger to the Set input, the "
     "parameters supplied at the Index and Value inputs are then used to update the graph"},
    {183, "Graph to Float", "Extracts a float value at a particular index from a graph"},
    {195, "Norm", "Normalises a float array so that the values are between -1 and 1"},
    {197, "Bool to True Trigger", "Sends a trigger when a boolean value changes from False to True"},
    {198, "Bool to False Trigger", "Sends a trigger when a boolean value changes from True to False"},
    {208, "Float Less", "True when first float is less than the second."},
    {229, "Decibel", "Converts an array of floats to dB (20*log10)"},
    {231, "Trigger Div", "Divide the number of trigger events generated"},
    {232, "Max Float Array",
     "Outputs the max value of the Float Array together with the index at which this occurred."},
    {238, "Float Stack",
     "Stores float values in a stack. Values are pushed in and popped out on a last in, first out basis"},
    {240, "Log10", "Calculates the base-10 logarithm"},
    {243, "Custom Parser", "For creating a custom parser."},
    {244, "Rule Real", "Used for parsing a Real number."},
    {245, "Rule Integer", "Used for parsing an Integer number."},
    {246, "Rule Or", "Used for creating a parsing Or rule."},
    {247, "Rule String", "Used for parsing a string."},
    {248, "Rule Star", "Kleene Star rule meaning zero or more."},
    {249, "New Line", "Outputs the newline string"},
    {250, "Rule Action", "Used for extracting a parsing matching string."},
    {251, "Rule Alnum", "Rule representing alphanumeric characters."},
    {252, "Rule Sequence", "Used for creating a sequence of rules."},
    {254, "Rule Alpha", "Rule representing alphabetic characters."},
    {255, "Rule Plus", "Parsing Rule Plus meaning one or more."},
    {256, "Not", "Boolean Not"},
    {257, "Counter Advanced",
     "Advanced counter that allows you to set the range, start point and direction of counting"},
    {264, "Optional Rule", "Optional Rule meaning zero or one."},
    {265, "Rule Range", "Rule for matching a character between the first and second in the input string."},
    {266, "Int Transition", "Sends a trigger for a specified transition."},
    {268, "State Machine", "Behaves as a state machine defined by a string"},
    {272, "Int Loop",
     "Loops over N integers in integer steps, starting with First, sending a trigger on each "
     "iteration"},
    {273, "String Array Get At", "Extracts a string from an array of strings"},
    {277, "Sort String Array", "Sorts an array of strings in ascending alphabetical order"},
    {283, "Pitch to Frequency", "Converts from pitch to frequency."},
    {289, "Int Mult", "Multiplies one integer by another"},
    {290, "Int Divide", "Divides one integer by another"},
    {291, "Int Subtract", "Subtracts one integer from another"},
    {292, "Int Add", "Adds two integers together"},
    {299, "Int Max", "Calculates the largest of two ints"},
    {300, "Int Min", "Calculates the smallest of two ints"},
    {301, "Int Modulus", "Calculates the remainder of one integer divided by another"},
    {302, "Int Abs", "Calculates the absolute value"},
    {303, "Int Inverse", "Calculates the inverse sign of an int"},
    {304, "Float Abs", "Calculates the absolute value"},
    {305, "Float Inverse", "Calculates the inverse sign of a float"},
    {306, "Float Invert", "Inverts a float by calculating 1 divided by that float"},
    {309, "Int Less", "True when first int is less than the second."},
    {310, "Int Less or Equal To", "True when first int is less than or equal to the second."},
    {311, "Int Greater", "True when first int is greater than the second."},
    {312, "Int Greater or Equal", "True when first int is greater than or equal to the second."},
    {313, "Float Equals", "Determines whether two floats are same"},
    {314, "String Equals", "Determines whether two strings are same"},
    {315, "Float Less or Equal To", "True when first float is less than or equal to the second."},
    {316, "Float Greater", "True when first float is greater than the second."},
    {317, "Float Greater or Equal", "True when first float is greater than or equal to the second."},
    {326, "Counter",
     "Simple counter that increments in unit steps from zero whenever the Step input is triggered"},
    {336, "Int Array", "Stores an array of integers"},
    {337, "Int Array Get At", "Extracts an integer from an array of integers"},
    {338, "String Array", "Stores an array of strings"},
    {348, "Float Array Get At", "Extracts a float from an array of floats"},
    {350, "Float Array", "Stores an array of floats"},
    {356, "Biquad Frequency Response", "Biquad Frequency Response"},
    {357, "Biquad Phase Response", "Biquad Phase Response"},
    {358, "Multiply Float Array", "Multiplies an array of floats by a float"},
    {359, "Add to Float Array", "Adds a float to all the elements in an array of floats"},
    {360, "Float Array Add", "Adds an array of floats to another array of floats"},
    {407, "Format String",
     "Formats integer and float data into a string based on a supplied format specification"},
    {410, "Sin", "Sine trigonometric function"},
    {411, "Cos", "Cosine trigonometric function"},
    {412, "Tan", "Tangent trigonometric function"},
    {413, "Sin Inverse", "Inverse sine trigonometric function"},
    {414, "Cos Inverse", "Inverse cosine trigonometric function"},
    {415, "Tan Inverse", "Inverse tangent trigonometric function"},
    {416, "Sinh", "Hyperbolic sine function"},
    {417, "Cosh", "Hyperbolic cosine function"},
    {418, "Tanh", "Hyperbolic tangent function"},
    {431, "ASCII to String", "Returns the string character for the input Ascii character code"},
    {432, "String to ASCII", "Returns the Ascii character code for the first character of the input string"},
    {433, "String Extract",
     "Gets the sub string of a particular length at a particular position in a string"},
    {434, "String Length", "Calculates the number of characters in a string"},
    {435, "String Find",
     "Finds the position of the first occurance of a given sub string.\nA value of -1 indicates that the "
     "sub string was not found"},
    {436, "String Split", "Splits a string in two at a particular position"},
    {437, "String Replace", "Replaces part of a string with a new sub string"},
    {438, "String to String Array", "Converts a string to an array of individual character strings"},
    {439, "Boolean And", "Calculates the logical AND of two boolean values"},
    {440, "Boolean Or", "Calculates the logical OR of two boolean values"},
    {441, "String Array to String",
     "Converts a string array to a single string by appending the array entries together"},
    {449, "Float History",
     "Records a historical set of float values of a fixed size. When the maximum size is reached a newly "
     "added value will cause the oldest value in the history to be displaced"},
    {454, "Shift Float Array",
     "Shifts entries in a float array to the right (positive shift value) or left (negative shift value). "
     "Entries wrap round as they pass off either end"},
    {479, "FFT", "Performs a Fast Fourier Transform using arrays of Real and Imaginary numbers"},
    {480, "iFFT", "Performs an inverse Fast Fourier Transform using arrays of Real and Imaginary numbers"},
    {483, "Random Number",
     "Generates a pseudo-random integer in the range 0-32767. If seed is zero or ignored then the "
     "current system time is used as a seed"},
    {493, "String Array Find",
     "Finds the array position of the first occurance of a given sub string.\nA value of -1 indicates that "
     "the sub string was not found"},
    {494, "String Array Split", "Splits a string array in two at a particular array position"},
    {502, "Multiply Float Array Pair",
     "Multiplies an array of floats by another array of floats.\nElements at the same index in each of the "
     "input arrays are multiplied together"},
    {503, "Real/Img to Magnitude/Phase",
     "Converts from Real and Imaginary parts to Magnitude and Phase (range 0 to 2pi)"},
    {504, "Magnitude/Phase to Real/Img",
     "Converts from Magnitude and Phase (range 0 to 2pi) to Real and Imaginary parts"},
    {507, "Int And", "Calculates the logical AND of two integer values"},
    {508, "Int Shift Left",
     "Shifts the bits in the first input to the left by the number in the second input"},
    {509, "Int Shift Right",
     "Shifts the bits in the first input to the right by the number in the second input"},
    {510, "Int to Hex", "Calculates the hexadecimal equivalent of a decimal integer"},
    {511, "Hex to Int", "Calculates the decimal integer equivalent of a hexadecimal number"},
    {613, "Float Array Draw", "For drawing a line into a float array while dragging"},
};

// Looks a type up by binary search, halving the range at each step. The search gives the first row
// whose type is not less than the wanted one, which need not be a match, so the row is checked
// before it is answered. For 128 it stops at the row of String Add and answers its address; for
// 129 it stops at 147 and answers null, which callers have to handle. The pointer leads into the
// constant table, so it stays valid and must not be freed.
const TypeText* Find(int type) {
  // The comparison takes a row on the left and a plain int on the right, as lower_bound calls it,
  // so no TypeText has to be made up for the key. It has to stay a strict less-than: with <= a
  // search for 128 would step past its row to 147 and find nothing. The declaration as a pointer
  // works because kTexts is a plain array, whose iterators are pointers.
  const auto* it = std::lower_bound(std::begin(kTexts), std::end(kTexts), type,
                                    [](const TypeText& t, int v) { return t.type < v; });
  // The end test has to come first: a type above the last row's 613, such as 700, leaves the
  // pointer one past the table, where reading the type would be undefined. The second test rejects
  // the gaps: 253 lands on 254, and 0 lands on 7.
  return it != std::end(kTexts) && it->type == type ? it : nullptr;
}

}  // namespace

// An unlisted type is an ordinary case, neither logged nor treated as a failure. Components that
// override GetName with their own text, such as the Timer (327), the Slide (328) and the Sleep
// (261), have no row here; a search for 327 lands on 336 and is rejected. The name a component
// shows can therefore not be had for every type through this function.
CString TypeName(int type) {
  const TypeText* t = Find(type);
  // The test for null guards the member access, and both branches yield a real string, so CString
  // is not built from a null pointer.
  return CString(t ? t->name : "");
}

// Repeats the search that TypeName makes, so asking for both texts costs two lookups. Neither
// keeps a result between calls, and the table they share is constant, so they need no lock.
CString TypeHelp(int type) {
  const TypeText* t = Find(type);
  return CString(t ? t->help : "");
}

// The number comes from the symbol and not from the class, so one class can stand for several
// types. Without a symbol the answer is 0, which has no row in kTexts: TypeName and TypeHelp then
// give their fallback text and not another type's. The symbol is read at each call, so a change to
// its m_nType shows at once.
int CInstDataFlow::Type() const { return m_pSymbol ? m_pSymbol->m_nType : 0; }

}  // namespace kn::data
