// The four value requests of an output, answered by the output's own kind
// (the owner is asked in that kind's form and the answer converted), and the
// text and number rules they use.
#include "core/conversions.h"

#include <clocale>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <climits>
#include <locale.h>

#include "asm/code.h"
#include "core/conn_kinds.h"
#include "core/connectors.h"
#include "core/helpers.h"
#include "core/inst.h"

namespace kn {
namespace {

// Built once, on the first call, and kept for the life of the process. Parsing and formatting
// through it use a dot as the decimal point, whatever locale the process has set.
locale_t CLocale() {
  static const locale_t c = newlocale(LC_ALL_MASK, "C", nullptr);
  return c;
}

// The cast is undefined for a value outside int's range, so the limits are handled first. Not a
// number needs its own test because it fails both comparisons and would reach the cast.
int ClampToInt(double v) {
  if (std::isnan(v)) return 0;
  if (v >= 2147483647.0) return INT_MAX;
  if (v <= -2147483648.0) return INT_MIN;
  return static_cast<int>(v);  // truncates toward zero
}

template <typename Vector>
unsigned CountOf(const Vector* v) {
  return v ? static_cast<unsigned>(v->size()) : 0u;
}

// A result above 0 guarantees that the graph and its data are not null, so a caller may index data
// below the count without further tests.
unsigned GraphCount(const CFloatBuffer* graph) {
  return graph && graph->data && graph->count > 0 ? static_cast<unsigned>(graph->count) : 0u;
}

}  // namespace

double ParseFloatPrefix(const char* text) { return text ? strtod_l(text, nullptr, CLocale()) : 0.0; }

// Reads the leading number only: "12abc" gives 12, "3.9" gives 3 and "abc" gives 0. strtoll_l
// saturates at the limits of long long, so even longer digit strings still end at INT_MAX or
// INT_MIN.
int ParseIntPrefix(const char* text) {
  if (!text) return 0;
  const long long v = strtoll_l(text, nullptr, 10, CLocale());
  if (v > INT_MAX) return INT_MAX;
  if (v < INT_MIN) return INT_MIN;
  return static_cast<int>(v);
}

int FloatToInt(float v) {
  const double d = static_cast<double>(v);
  return ClampToInt(d < 0.0 ? d - 0.00001 : d + 0.00001);
}

// The whole text must match, in either case; nothing is trimmed and numbers are not read, so "1"
// is false.
bool TextIsTrue(const CString& text) {
  CString upper = text;
  upper.MakeUpper();
  return upper == "TRUE" || upper == "YES" || upper == "T" || upper == "Y" || upper == "ON";
}

// The format must take exactly one double. uselocale switches the calling thread only, and the
// previous locale must be put back before returning.
CString FormatC(const char* format, double v) {
  const locale_t previous = uselocale(CLocale());
  char buf[512];
  std::snprintf(buf, sizeof buf, format, v);
  uselocale(previous);
  return CString(buf);
}

}  // namespace kn

namespace {

// Every element ends with a line break, the last one too: {1, 2} gives "1\r\n2\r\n". Text elements
// are appended as they are, without using the format.
template <typename T>
CString JoinLines(const std::vector<T>* values, const char* format) {
  CString text;
  if (!values) return text;
  for (const T& v : *values) {
    if constexpr (std::is_same_v<T, CString>) {
      text += v;
      text += "\r\n";
    } else if constexpr (std::is_same_v<T, int>) {
      text += FormatString(format, v);
    } else {
      text += kn::FormatC(format, static_cast<double>(v));
    }
  }
  return text;
}

}  // namespace

// Arrays and graphs answer with their element count, 0 when the owner returns null.
float CInstOutput::R2L_GetFloat(int id, int /*k*/) {
  if (!m_pOwner) return 0.0f;
  CInst& o = *m_pOwner;
  const int k = m_outIndex;
  switch (GetType()) {
    case kKindInt:
      // Whole numbers beyond 2^24 may be rounded: 16777217 becomes 16777216.
      return static_cast<float>(o.R2L_GetInt(id, k));
    case kKindBoolean:
      return o.R2L_GetBoolean(id, k) ? 1.0f : 0.0f;
    case kKindString:
      return static_cast<float>(kn::ParseFloatPrefix(o.R2L_GetString(id, k, nullptr).GetString()));
    case kKindTrigger:
      return 0.0f;
    case kKindFloatArray:
      return static_cast<float>(kn::CountOf(o.R2L_GetFloatArray(id, k)));
    case kKindIntArray:
      return static_cast<float>(kn::CountOf(o.R2L_GetIntArray(id, k)));
    case kKindStringArray:
      return static_cast<float>(kn::CountOf(o.R2L_GetStringArray(id, k)));
    case kKindGraph:
      return static_cast<float>(kn::GraphCount(o.R2L_GetGraph(id, k)));
    default:  // Float and every other kind
      return o.R2L_GetFloat(id, k);
  }
}

int CInstOutput::R2L_GetInt(int id, int /*k*/) {
  if (!m_pOwner) return 0;
  CInst& o = *m_pOwner;
  const int k = m_outIndex;
  switch (GetType()) {
    case kKindBoolean:
      return o.R2L_GetBoolean(id, k) ? 1 : 0;
    case kKindFloat:
      return kn::FloatToInt(o.R2L_GetFloat(id, k));
    case kKindString:
      return kn::ParseIntPrefix(o.R2L_GetString(id, k, nullptr).GetString());
    case kKindTrigger:
      return 0;
    case kKindFloatArray:
      return static_cast<int>(kn::CountOf(o.R2L_GetFloatArray(id, k)));
    case kKindStringArray:
      return static_cast<int>(kn::CountOf(o.R2L_GetStringArray(id, k)));
    case kKindGraph:
      return static_cast<int>(kn::GraphCount(o.R2L_GetGraph(id, k)));
    default:  // Int, IntArray and every other kind
      return o.R2L_GetInt(id, k);
  }
}

// Arrays and graphs are not counted here; they take the default case, which asks the owner for its
// own Boolean.
bool CInstOutput::R2L_GetBoolean(int id, int /*k*/) {
  if (!m_pOwner) return false;
  CInst& o = *m_pOwner;
  const int k = m_outIndex;
  switch (GetType()) {
    case kKindInt:
      return o.R2L_GetInt(id, k) != 0;
    case kKindFloat:
      return o.R2L_GetFloat(id, k) != 0.0f;  // not a number counts as true
    case kKindString:
      return kn::TextIsTrue(o.R2L_GetString(id, k, nullptr));
    case kKindTrigger:
      return false;
    default:  // Boolean and every other kind
      return o.R2L_GetBoolean(id, k);
  }
}

CString CInstOutput::R2L_GetString(int id, int /*k*/, CInstReference* ref) {
  if (!m_pOwner) return CString();
  CInst& o = *m_pOwner;
  const int k = m_outIndex;
  switch (GetType()) {
    case kKindBoolean:
      return o.R2L_GetBoolean(id, k) ? "True" : "False";
    case kKindInt:
      return FormatString("%d", o.R2L_GetInt(id, k));
    case kKindFloat:
      // %g keeps six significant digits, so 1234567 reads "1.23457e+06" and converting the text
      // back can lose precision.
      return kn::FormatC("%g", static_cast<double>(o.R2L_GetFloat(id, k)));
    case kKindCode: {
      const CCode* code = o.R2L_GetCode(id, k);
      return code ? code->DumpText() : CString();
    }
    case kKindTrigger:
      return CString();
    case kKindFloatArray:
      return JoinLines(o.R2L_GetFloatArray(id, k), "%f\r\n");
    case kKindIntArray:
      return JoinLines(o.R2L_GetIntArray(id, k), "%d\r\n");
    case kKindStringArray:
      return JoinLines(o.R2L_GetStringArray(id, k), "%s\r\n");
    case kKindGraph: {
      const CFloatBuffer* graph = o.R2L_GetGraph(id, k);
      const unsigned n = kn::GraphCount(graph);
      CString text;
      // With n at 0 the graph is not touched, which covers a null one.
      for (unsigned i = 0; i < n; ++i) text += kn::FormatC("%f\r\n", graph->data[i]);
      return text;
    }
    default:  // String and every other kind
      // Only this case passes the caller's ref on; the converted kinds do not use it.
      return o.R2L_GetString(id, k, ref);
  }
}
