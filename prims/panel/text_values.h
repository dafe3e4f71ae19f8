// The values a text stands for when a link asks a text component (the
// String data component, the Text component) for something other than a
// string: an area, a colour, a pen, a font, a string format, a graph and
// float, int and string arrays, each parsed from the text
// (prims/panel/value_parsers.h). The values handed out belong to the holder
// and stay valid until the next request of the same kind, or, for the
// arrays, until the text changes (MarkStale) and they are asked again.
//
// Owned by its component; its thread rule is the component's.
#pragma once

#include <memory>

#include "core/helpers.h"
#include "core/inst_ops.h"
#include "platform/cstring.h"
#include "platform/draw/gdiplus.h"
#include "prims/panel/area_value.h"

struct MidiMessage;

namespace kn::panel {

class TextValues {
 public:
  TextValues() = default;
  ~TextValues();
  TextValues(const TextValues&) = delete;
  TextValues& operator=(const TextValues&) = delete;

  // The text changed: the arrays are parsed again when next asked.
  void MarkStale();

  CArea* Area(const CString& text);
  DWORD* Colour(const CString& text);
  // "colour,width,style"; a missing colour keeps the last one.
  Gdiplus::Pen* Pen(const CString& text, float zoom);
  Gdiplus::Font* Font(const CString& text, float zoom);
  Gdiplus::StringFormat* Format(const CString& text);
  // Null for a text with no numbers.
  CFloatBuffer* Graph(const CString& text);
  // Null for an empty text.
  kn::FloatVector* FloatArray(const CString& text);
  kn::IntVector* IntArray(const CString& text);
  kn::StringVector* StringArray(const CString& text);

  DWORD m_colour = 0xFF000000;  // the last colour parsed
  // Set while the text changed since the array was last parsed.
  BYTE m_bFloatArrayStale = 1;
  BYTE m_bIntArrayStale = 1;
  BYTE m_bStringArrayStale = 1;

 private:
  void DeleteGraph();

  CAreaValue m_area;
  Gdiplus::Pen* m_pPen = nullptr;              // owned
  Gdiplus::Font* m_pFont = nullptr;            // owned
  Gdiplus::StringFormat* m_pFormat = nullptr;  // owned
  CFloatBuffer* m_pGraph = nullptr;            // owned, with its data
  std::unique_ptr<kn::FloatVector> m_pFloatArray;
  std::unique_ptr<kn::IntVector> m_pIntArray;
  std::unique_ptr<kn::StringVector> m_pStringArray;
};

// The line of text a MIDI message becomes ("NOTEON note=60 vel=100 ch=1"
// and the like); false for a status without one.
bool MidiText(const MidiMessage& m, CString* text);

}  // namespace kn::panel
