// The preset text file's format: a tab-separated table with one row per
// parameter and one column per program ("Preset Table Format", or "Preset
// Table Format with Ordering" with an order column), written and read, and
// the older column layout ("Preset Column Format", one value per line),
// read only.
//
// Header: the layout name; "Number of programs = P"; "Number of parameters
// = M"; an empty line. Numbers are written with "%f" and "%d" and read as
// the C library's conversions read them, in the "C" locale whatever the
// process's locale.
//
// The file is outside input: every count read from it is held to the lines
// that remain, reading stops at its end, and a value is only ever written
// into a program or element the parameter already has. A value that is no
// finite float (nan, inf, 1e400) or an order beyond the int range is a
// damaged entry: counted, and the program value or order keeps what it had.
//
// Threads: the caller's; the parameters are used as the preset text file
// component uses them (prims/host/preset_parameters.h).
#pragma once

#include <string>
#include <vector>

#include "platform/collections.h"
#include "platform/text_files.h"

class CInstPresetBase;

namespace kn {

// A parameter with its own name (GetParamName with -1), asked once.
struct PresetFileEntry {
  CInstPresetBase* parameter;
  CString name;
};

// The whole file: the header, then one row per parameter (with its element
// lines for an array), all programs or only the current one. `names` are
// the program names of the columns; a program without a name, or with an
// empty one, is written as its number.
std::string WritePresetTable(const std::vector<PresetFileEntry>& parameters, const CStringArray& names,
                             bool currentOnly, bool order);

struct PresetTableRead {
  // The program names of the table's program columns joined with "\r\n";
  // empty for the column layout or a table without program columns.
  CString loadedNames;
  bool fileHasOrder = false;
  // Values that are no finite float (nan, inf, 1e400) and orders beyond the
  // int range, met for parameters that were reached: each left the program
  // value or order as it was.
  int damagedEntries = 0;
};

// Reads a whole file into the parameters: values into their program lists
// (only the current program's with currentOnly), each parameter's
// ApplyCurrentProgram after its current program's values, and the orders
// of the order column when `order` is set. Unknown names, rows of the wrong
// kind and surplus values are skipped; damaged numbers are counted and
// change nothing.
PresetTableRead ReadPresetTable(TextLines& lines, const std::vector<PresetFileEntry>& parameters,
                                bool currentOnly, bool order);

}  // namespace kn
