// Display names and help texts of the data-flow types.
#include <algorithm>
#include <iterator>

#include "core/symbol.h"
#include "prims/data/event_rate.h"

namespace kn::data {

namespace {

struct TypeText {
  int type;
  const char* name;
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
    {95, "Int Equals", "Determines whether two ints are same"},
    {99, "Float Power", "Calculates x to the power y"},
    {127, "Add", "General adder component"},
    {164, "Multiply",
     "General multiplier that can be used with any combination of connectors. At the moment "
     "however, you can only use this to multiply a float array by a float to get another float "
     "array"},
    {173, "Modulus", "General modulus component"},
    {174, "Divide", "General division component"},
    {197, "Bool to True Trigger", "Sends a trigger when a boolean value changes from False to True"},
    {198, "Bool to False Trigger", "Sends a trigger when a boolean value changes from True to False"},
    {208, "Float Less", "True when first float is less than the second."},
    {231, "Trigger Div", "Divide the number of trigger events generated"},
    {240, "Log10", "Calculates the base-10 logarithm"},
    {256, "Not", "Boolean Not"},
    {257, "Counter Advanced",
     "Advanced counter that allows you to set the range, start point and direction of counting"},
    {266, "Int Transition", "Sends a trigger for a specified transition."},
    {272, "Int Loop",
     "Loops over N integers in integer steps, starting with First, sending a trigger on each "
     "iteration"},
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
    {315, "Float Less or Equal To", "True when first float is less than or equal to the second."},
    {316, "Float Greater", "True when first float is greater than the second."},
    {317, "Float Greater or Equal", "True when first float is greater than or equal to the second."},
    {326, "Counter",
     "Simple counter that increments in unit steps from zero whenever the Step input is triggered"},
    {410, "Sin", "Sine trigonometric function"},
    {411, "Cos", "Cosine trigonometric function"},
    {412, "Tan", "Tangent trigonometric function"},
    {413, "Sin Inverse", "Inverse sine trigonometric function"},
    {414, "Cos Inverse", "Inverse cosine trigonometric function"},
    {415, "Tan Inverse", "Inverse tangent trigonometric function"},
    {416, "Sinh", "Hyperbolic sine function"},
    {417, "Cosh", "Hyperbolic cosine function"},
    {418, "Tanh", "Hyperbolic tangent function"},
    {439, "Boolean And", "Calculates the logical AND of two boolean values"},
    {440, "Boolean Or", "Calculates the logical OR of two boolean values"},
    {483, "Random Number",
     "Generates a pseudo-random integer in the range 0-32767. If seed is zero or ignored then the "
     "current system time is used as a seed"},
    {507, "Int And", "Calculates the logical AND of two integer values"},
    {508, "Int Shift Left",
     "Shifts the bits in the first input to the left by the number in the second input"},
    {509, "Int Shift Right",
     "Shifts the bits in the first input to the right by the number in the second input"},
    {510, "Int to Hex", "Calculates the hexadecimal equivalent of a decimal integer"},
    {511, "Hex to Int", "Calculates the decimal integer equivalent of a hexadecimal number"},
};

const TypeText* Find(int type) {
  const auto* it = std::lower_bound(std::begin(kTexts), std::end(kTexts), type,
                                    [](const TypeText& t, int v) { return t.type < v; });
  return it != std::end(kTexts) && it->type == type ? it : nullptr;
}

}  // namespace

CString TypeName(int type) {
  const TypeText* t = Find(type);
  return CString(t ? t->name : "");
}

CString TypeHelp(int type) {
  const TypeText* t = Find(type);
  return CString(t ? t->help : "");
}

int CInstDataFlow::Type() const { return m_pSymbol ? m_pSymbol->m_nType : 0; }

}  // namespace kn::data
