/*
 * Turns a text into the objects it can stand for and keeps one of each kind for the caller to use.
 * Area, colour, pen, font, format and graph are parsed on every request and replace the previous
 * result. The three arrays are parsed only when their stale flag is set, so the component must
 * call MarkStale whenever its text changes. Colour and Pen share m_colour. MidiText works the
 * other way and writes a MIDI message as a line of text.
 */
#include "prims/panel/text_values.h"

#include <memory>

#include "core/midi_message.h"
#include "platform/codepage.h"
#include "prims/panel/value_parsers.h"

namespace kn::panel {

TextValues::~TextValues() {
  delete m_pPen;
  delete m_pFont;
  delete m_pFormat;
  DeleteGraph();
}

void TextValues::MarkStale() {
  // Each array has its own flag because each is parsed on its own first request; with a single
  // flag, the first array asked for would leave the other two old.
  m_bFloatArrayStale = 1;
  m_bIntArrayStale = 1;
  m_bStringArrayStale = 1;
}

void TextValues::DeleteGraph() {
  if (m_pGraph == nullptr) return;
  m_pGraph->Free();
  delete m_pGraph;
  // Must be null again: Graph can return without making a new buffer, and the destructor comes
  // through here once more.
  m_pGraph = nullptr;
}

CArea* TextValues::Area(const CString& text) {
  const ParsedArea a = ParseArea(text);
  m_area = CAreaValue(a.x, a.y, a.width, a.height);
  return &m_area;
}

DWORD* TextValues::Colour(const CString& text) {
  m_colour = ParseColour(text);
  return &m_colour;
}

Gdiplus::Pen* TextValues::Pen(const CString& text, float zoom) {
  // m_colour goes in as the fallback and comes back as the result, so a pen text without a colour
  // takes the one left by the last Colour or Pen request.
  const ParsedPen p = ParsePen(text, zoom, m_colour);
  m_colour = p.colour;
  delete m_pPen;
  m_pPen = new Gdiplus::Pen(Gdiplus::Color(m_colour), p.width, Gdiplus::UnitWorld);
  m_pPen->SetDashStyle(static_cast<Gdiplus::DashStyle>(p.dashStyle));
  return m_pPen;
}

Gdiplus::Font* TextValues::Font(const CString& text, float zoom) {
  const ParsedFont f = ParseFont(text);
  delete m_pFont;
  m_pFont = nullptr;
  // GDI+ takes font names in UTF-16, while the text holds Windows-1252 bytes.
  Gdiplus::FontFamily family(kn::Cp1252ToUtf16(f.face.GetString()).c_str());
  // The size grows with the zoom: size 2 at zoom 4 gives 8 pixels.
  m_pFont = new Gdiplus::Font(&family, f.size * zoom, f.style, Gdiplus::UnitPixel);
  return m_pFont;
}

Gdiplus::StringFormat* TextValues::Format(const CString& text) {
  const ParsedFormat f = ParseFormat(text);
  delete m_pFormat;
  m_pFormat = new Gdiplus::StringFormat(0, 0);
  m_pFormat->SetFormatFlags(f.flags);
  m_pFormat->SetAlignment(static_cast<Gdiplus::StringAlignment>(f.alignment));
  m_pFormat->SetLineAlignment(static_cast<Gdiplus::StringAlignment>(f.lineAlignment));
  return m_pFormat;
}

CFloatBuffer* TextValues::Graph(const CString& text) {
  // Done before the early returns, so a graph handed out earlier is gone even when this request
  // answers null.
  DeleteGraph();
  if (text.IsEmpty()) return nullptr;
  const std::vector<float> values = ParseFloatList(text);
  if (values.empty()) return nullptr;
  m_pGraph = new CFloatBuffer;
  m_pGraph->Alloc(static_cast<int>(values.size()));
  for (size_t i = 0; i < values.size(); ++i) m_pGraph->data[i] = values[i];
  return m_pGraph;
}

namespace {

// The kept array, parsed again first when the text changed since (null for
// an empty text).
template <class Vector, class Parse>
Vector* KeptArray(std::unique_ptr<Vector>& kept, BYTE& stale, const CString& text, Parse parse) {
  // The text is looked at only while the flag is set; otherwise the kept array is returned
  // whatever text is passed.
  if (stale) {
    kept = text.IsEmpty() ? nullptr : std::make_unique<Vector>(parse(text));
    // Cleared for an empty text too, so the null answer is kept like any other.
    stale = 0;
  }
  return kept.get();
}

}  // namespace

kn::FloatVector* TextValues::FloatArray(const CString& text) {
  return KeptArray(m_pFloatArray, m_bFloatArrayStale, text, ParseFloatList);
}

kn::IntVector* TextValues::IntArray(const CString& text) {
  return KeptArray(m_pIntArray, m_bIntArrayStale, text, ParseIntList);
}

kn::StringVector* TextValues::StringArray(const CString& text) {
  return KeptArray(m_pStringArray, m_bStringArrayStale, text, ParseStringList);
}

bool MidiText(const MidiMessage& m, CString* text) {
  // The status is compared without channel bits; the channel comes from its own field. A note-on
  // with velocity 0 is still written as NOTEON.
  switch (m.status) {
    case 128: text->Format("NOTEOFF note=%d vel=%d ch=%d", m.data1, m.data2, m.channel); return true;
    case 144: text->Format("NOTEON note=%d vel=%d ch=%d", m.data1, m.data2, m.channel); return true;
    case 176: text->Format("CC data1=%d data2=%d ch=%d", m.data1, m.data2, m.channel); return true;
    case 192: text->Format("PROGCHG data1=%d data2=%d ch=%d", m.data1, m.data2, m.channel); return true;
    case 208: text->Format("ATOUCH data1=%d data2=%d ch=%d", m.data1, m.data2, m.channel); return true;
    // Only data2 is shown for a bend: data2 of 64 on channel 1 gives "PBEND bend=64 ch=1".
    case 224: text->Format("PBEND bend=%d ch=%d", m.data2, m.channel); return true;
    // The caller's string is left untouched here.
    default: return false;
  }
}

}  // namespace kn::panel
