/*
 * Writes the values of preset parameters as tab-separated text and reads such text back into them.
 * Writing gives one row per single parameter and, for an array, a heading row followed by one row
 * per element, with a column for each program or just for the current one. Reading uses the first
 * line to choose between that table and a layout with one value per line, finds parameters by name
 * and stores through SetProgramValue. ApplyCurrentProgram comes after the storing, so that it
 * works on the loaded values. Damaged numbers are counted and skipped.
 */
#include "prims/host/preset_table.h"

#include <algorithm>
#include <cerrno>
#include <cfloat>
#include <climits>
#include <cmath>
#include <cstdlib>

#include "core/conversions.h"
#include "core/helpers.h"
#include "prims/host/preset_parameters.h"

namespace kn {

namespace {

constexpr const char* kTableLayout = "Preset Table Format";
constexpr const char* kOrderedTableLayout = "Preset Table Format with Ordering";
constexpr const char* kArrayType = "Float Array";

CString Value(float v) { return FormatC("%f", static_cast<double>(v)); }

// --- Writing ------------------------------------------------------------------------

CString ColumnName(const CStringArray& names, int program) {
  // Programs count from 0 and their column labels from 1, so an unnamed third program is headed 3.
  if (program < names.GetSize() && !names[program].IsEmpty()) return names[program];
  return FormatString("%d", program + 1);
}

int ProgramCount(CInstPresetBase* p) {
  // The lists are counted rather than m_nPrograms, because ResizePrograms keeps lists beyond the
  // program count and WriteArray writes those too.
  if (auto* array = dynamic_cast<CInstPresetArray*>(p)) return array->GetProgramListCount();
  if (auto* single = dynamic_cast<CInstPreset*>(p)) return single->m_nPrograms;
  return 0;
}

int CurrentProgram(CInstPresetBase* p) {
  if (auto* array = dynamic_cast<CInstPresetArray*>(p)) return array->m_nCurrentProgram;
  if (auto* single = dynamic_cast<CInstPreset*>(p)) return single->m_nCurrentProgram;
  return 0;
}

CString CurrentColumnName(const CStringArray& names, CInstPresetBase* first) {
  // A single name is used whatever the current program is; with several, the current program picks
  // one, and an index outside them falls back to 1.
  if (names.GetSize() == 1) return names[0];
  const int current = CurrentProgram(first);
  if (names.GetSize() > 1 && current >= 0 && current < names.GetSize()) return names[current];
  return "1";
}

void WriteSingle(TextWriter& w, const PresetFileEntry& e, CInstPreset* p, bool currentOnly, bool order) {
  CString row = e.name + "\tFloat";
  if (order) row += FormatString("\t%d", p->m_nOrder);
  if (currentOnly) {
    row += "\t" + Value(p->m_fValue.load());
  } else {
    for (int i = 0; i < p->m_nPrograms; ++i) row += "\t" + Value(p->ProgramValue(i));
  }
  w.Line(row.view());
}

void WriteArray(TextWriter& w, const PresetFileEntry& e, CInstPresetArray* p, bool currentOnly, bool order) {
  const int count = p->GetEntryCount();
  CString row = e.name + FormatString("\tFloat Array (%d)", count);
  if (order) row += FormatString("\t%d\t", p->m_nOrder);
  w.Line(row.view());
  for (int element = 0; element < count; ++element) {
    // Empty cells stand in for the type and order columns so that values line up under the program
    // names: with ordering, element 1 gives "1", two empty cells, then the value in the fourth
    // column.
    CString line = FormatString("%d", element + 1) + (order ? "\t\t\t" : "\t\t");
    if (currentOnly) {
      // The current array can be shorter than program 0's list, which sets the row count; elements
      // past its end are written as 0.0.
      line += Value(element < static_cast<int>(p->m_current.size()) ? p->m_current[static_cast<std::size_t>(element)]
                                                                     : 0.0f);
    } else {
      for (int program = 0; program < p->GetProgramListCount(); ++program) {
        if (program > 0) line += "\t";
        line += Value(p->ProgramValue(program, element));
      }
    }
    w.Line(line.view());
  }
}

// --- Reading ------------------------------------------------------------------------

// A header number: the text after the first "=" (the whole line without
// one), trimmed, read as an int.
int HeaderNumber(TextLines& lines) {
  CString line;
  if (!lines.Next(&line)) return 0;
  const int equals = line.Find('=');
  // "Number of programs = 8" and a bare "8" both give 8. An absent line gives 0, which makes the
  // callers read nothing.
  CString text = equals < 0 ? line : line.Mid(equals + 1);
  text.Trim();
  return ParseIntPrefix(text);
}

// A value of the file; false for one that is no finite float (nan, inf, or
// beyond the float range, as 1e400 and 1e39 are).
bool ParseValue(const CString& text, float* value) {
  const double number = ParseFloatPrefix(text);
  // The range is tested on the double, since converting one beyond the float range is undefined;
  // the output stays untouched on failure.
  if (!std::isfinite(number) || std::fabs(number) > FLT_MAX) return false;
  *value = static_cast<float>(number);
  return true;
}

// The order column's number; false for one beyond the int range.
bool ParseOrder(const CString& text, int* order) {
  // strtoll sets errno on overflow but does not clear it on success, so a value left by an earlier
  // call would reject a good number.
  errno = 0;
  const long long number = std::strtoll(text.GetString(), nullptr, 10);
  if (errno == ERANGE || number < INT_MIN || number > INT_MAX) return false;
  *order = static_cast<int>(number);
  return true;
}

std::vector<CString> SplitTabs(const CString& text) {
  CStringArray parts;
  SplitStringList(text, &parts, "\t");
  return std::vector<CString>(parts.begin(), parts.end());
}

class Reader {
 public:
  Reader(TextLines& lines, const std::vector<PresetFileEntry>& parameters, bool currentOnly, bool order)
      : m_lines(lines), m_parameters(parameters), m_bCurrentOnly(currentOnly), m_bOrder(order) {}

  PresetTableRead Read() {
    CString first;
    m_lines.Next(&first);
    const int tab = first.Find('\t');
    if (tab >= 0) first = first.Left(tab);
    const bool table = first == kTableLayout || first == kOrderedTableLayout;
    m_result.fileHasOrder = first == kOrderedTableLayout;
    const int programs = HeaderNumber(m_lines);
    const int rows = HeaderNumber(m_lines);
    CString skipped;
    m_lines.Next(&skipped);
    // The program count only has to be above zero; how many programs are stored follows from the
    // values in each row or block.
    if (programs > 0 && rows > 0) {
      if (table) {
        ReadTable(rows);
      } else {
        ReadColumns(rows);
      }
    }
    return m_result;
  }

 private:
  // The first parameter of that name, when it is of the kind T.
  template <class T>
  T* Find(const CString& name) const {
    // The first match decides: a parameter of the same name further on is not tried, even when the
    // first is of the other kind.
    for (const PresetFileEntry& e : m_parameters) {
      if (e.name == name) return dynamic_cast<T*>(e.parameter);
    }
    return nullptr;
  }

  void ReadTable(int rows) {
    CString line;
    if (!m_lines.Next(&line)) return;
    const std::vector<CString> columns = SplitTabs(line);
    // Skips the Parameter and Type headings and, when the file has it, Order. Headings A and B
    // after them put two lines into loadedNames.
    const std::size_t skip = m_result.fileHasOrder ? 3 : 2;
    for (std::size_t i = skip; i < columns.size(); ++i) {
      if (i > skip) m_result.loadedNames += "\r\n";
      m_result.loadedNames += columns[i];
    }
    // rows counts parameters, not lines: an array with 4 elements takes 5 lines but a single pass,
    // because ReadArrayRows consumes its element lines.
    for (int row = 0; row < rows && m_lines.Next(&line); ++row) {
      const int tab = line.Find('\t');
      ReadRow(tab < 0 ? line : line.Left(tab), tab < 0 ? CString() : line.Mid(tab + 1));
    }
  }

  void ReadRow(const CString& name, const CString& rest) {
    std::vector<CString> parts = SplitTabs(rest);
    if (parts.empty()) return;
    const CString type = parts.front();
    parts.erase(parts.begin());
    if (parts.empty() && m_result.fileHasOrder) return;
    CString order;
    if (m_result.fileHasOrder) {
      order = parts.front();
      parts.erase(parts.begin());
    }
    if (type == "Float" && parts.empty()) return;
    // The first 11 characters are "Float Array", so the element count behind them does not disturb
    // the test. ReadArrayRows is called even for an unknown name, since its element lines must be
    // consumed before the next row.
    if (type.Left(11) == kArrayType) {
      ReadArrayRows(Find<CInstPresetArray>(name), type, order);
    } else {
      ReadSingleRow(Find<CInstPreset>(name), order, parts);
    }
  }

  void TakeOrder(CInstPresetBase* p, const CString& order) {
    if (p == nullptr || !m_bOrder || !m_result.fileHasOrder) return;
    int value = -1;
    if (!ParseOrder(order, &value)) {
      ++m_result.damagedEntries;
      return;
    }
    if (value >= 0) p->m_nOrder = value;
  }

  // The value of a text; false for a damaged one, which is counted (the
  // program it was for keeps what it had).
  bool TakeValue(const CString& text, float* value) {
    if (ParseValue(text, value)) return true;
    ++m_result.damagedEntries;
    return false;
  }

  void ReadArrayRows(CInstPresetArray* p, const CString& type, const CString& order) {
    TakeOrder(p, order);
    const int open = type.Find('(');
    // "Float Array (4)" gives 4; without a parenthesis, or with a negative count, no element lines
    // are read. A count that is too large stops at the end of the text.
    const int elements = open < 0 ? 0 : std::max(ParseIntPrefix(type.Mid(open + 1)), 0);
    CString line;
    for (int element = 0; element < elements && m_lines.Next(&line); ++element) {
      std::vector<CString> values = SplitTabs(line);
      if (!values.empty()) values.erase(values.begin());  // the element number
      if (p == nullptr) continue;
      const bool last = element == elements - 1;
      if (m_bCurrentOnly) {
        if (float v = 0.0f; !values.empty() && TakeValue(values.front(), &v)) {
          p->SetProgramValue(p->m_nCurrentProgram, element, v);
        }
        // Applied once, after the last element, so that the whole array has been stored by then. A
        // damaged last value does not prevent it.
        if (last) p->ApplyCurrentProgram();
        continue;
      }
      // Columns beyond the array's lists do nothing in SetProgramValue. The current program is
      // applied in the last row when its own column is reached, so a file with too few columns
      // does not apply it.
      for (std::size_t program = 0; program < values.size(); ++program) {
        if (float v = 0.0f; TakeValue(values[program], &v)) p->SetProgramValue(static_cast<int>(program), element, v);
        if (last && static_cast<int>(program) == p->m_nCurrentProgram) p->ApplyCurrentProgram();
      }
    }
  }

  void ReadSingleRow(CInstPreset* p, const CString& order, const std::vector<CString>& values) {
    TakeOrder(p, order);
    if (p == nullptr || values.empty()) return;
    if (m_bCurrentOnly) {
      if (float v = 0.0f; TakeValue(values.front(), &v)) p->SetProgramValue(p->m_nCurrentProgram, v);
      p->ApplyCurrentProgram();
      return;
    }
    for (std::size_t program = 0; program < values.size(); ++program) {
      if (float v = 0.0f; TakeValue(values[program], &v)) p->SetProgramValue(static_cast<int>(program), v);
      if (static_cast<int>(program) == p->m_nCurrentProgram) p->ApplyCurrentProgram();
    }
  }

  void ReadColumns(int blocks) {
    CString name, type, line;
    for (int block = 0; block < blocks && m_lines.Next(&name) && m_lines.Next(&type); ++block) {
      if (type == kArrayType) {
        CInstPresetArray* p = Find<CInstPresetArray>(name);
        const long long lists = std::max(HeaderNumber(m_lines), 0);
        const long long elements = std::max(HeaderNumber(m_lines), 0);
        // One value a line: no more values than lines remain.
        const long long count = std::min(lists * elements, static_cast<long long>(m_lines.Remaining()));
        for (long long v = 0; v < count && m_lines.Next(&line); ++v) {
          // Values run list by list: with 3 elements, v = 4 is list 1, element 1. The division is
          // never by zero, because without elements count is 0 and the loop does not run.
          const int list = static_cast<int>(v / elements), element = static_cast<int>(v % elements);
          if (p == nullptr) continue;
          if (float v = 0.0f; TakeValue(line, &v)) p->SetProgramValue(list, element, v);
          if (element == elements - 1 && list == p->m_nCurrentProgram) p->ApplyCurrentProgram();
        }
      } else {
        CInstPreset* p = Find<CInstPreset>(name);
        const int count = std::max(HeaderNumber(m_lines), 0);
        for (int program = 0; program < count && m_lines.Next(&line); ++program) {
          // Values of an unknown parameter are still read, or the next block would start in the
          // middle of them.
          if (p == nullptr) continue;
          if (float v = 0.0f; TakeValue(line, &v)) p->SetProgramValue(program, v);
          if (program == p->m_nCurrentProgram) p->ApplyCurrentProgram();
        }
      }
    }
  }

  TextLines& m_lines;
  const std::vector<PresetFileEntry>& m_parameters;
  const bool m_bCurrentOnly;
  const bool m_bOrder;
  PresetTableRead m_result;
};

}  // namespace

std::string WritePresetTable(const std::vector<PresetFileEntry>& parameters, const CStringArray& names,
                             bool currentOnly, bool order) {
  TextWriter w;
  CInstPresetBase* first = parameters.empty() ? nullptr : parameters.front().parameter;
  // The first parameter sets the program count of the header and the number of name columns; the
  // rows write as many values as their own parameter has.
  const int programs = currentOnly ? 1 : (first ? ProgramCount(first) : 0);
  w.Line(order ? kOrderedTableLayout : kTableLayout);
  w.Line(FormatString("Number of programs = %d", programs).view());
  w.Line(FormatString("Number of parameters = %d", static_cast<int>(parameters.size())).view());
  w.Line("");
  CString columns = order ? "Parameter\tType\tOrder\t" : "Parameter\tType\t";
  if (currentOnly) {
    columns += first ? CurrentColumnName(names, first) : CString("1");
  } else {
    for (int program = 0; program < programs; ++program) columns += ColumnName(names, program) + "\t";
  }
  w.Line(columns.view());
  for (const PresetFileEntry& e : parameters) {
    if (auto* array = dynamic_cast<CInstPresetArray*>(e.parameter)) {
      WriteArray(w, e, array, currentOnly, order);
    } else if (auto* single = dynamic_cast<CInstPreset*>(e.parameter)) {
      WriteSingle(w, e, single, currentOnly, order);
    }
  }
  return w.Text();
}

PresetTableRead ReadPresetTable(TextLines& lines, const std::vector<PresetFileEntry>& parameters, bool currentOnly,
                                bool order) {
  return Reader(lines, parameters, currentOnly, order).Read();
}

}  // namespace kn
