// The header at the start of a design's module stream: panel size, zooms,
// names, about text, start-up flags and export date, read by the runtime's
// document and written by the export and the design writer.
#pragma once

#include "platform/archive.h"
#include "platform/cstring.h"
#include "platform/types.h"

namespace kn {

struct DesignHeader {
  LONG panelWidth = 0;   // pixels at 100 %; 0 means the default
  LONG panelHeight = 0;
  float designZoom = 1.0f;  // pixels per grid unit
  float editorZoom = 8.0f;
  CString title;
  CString title2;
  LONG value = 1;
  CString aboutText;
  BYTE splash = 0;
  BYTE fullScreen = 0;  // only 1 starts in full screen
  BYTE reserved = 0;
  short exportDay = 0;
  short exportMonth = 0;
  short exportYear = 0;
  short streamVersion = 100;

  // Fields 1 to 15; the bitmap store, the root type and the root module
  // follow in the stream.
  void Read(CArchive& ar);
  void Write(CArchive& ar) const;
  bool StartsFullScreen() const { return fullScreen == 1; }
};

// A module's zoom: pixels per grid unit, from 1 to 200.
constexpr float kMinDesignZoom = 1.0f;
constexpr float kMaxDesignZoom = 200.0f;
// Whether a header's zoom lies in that range (a NaN does not).
constexpr bool IsDesignZoom(float zoom) { return zoom >= kMinDesignZoom && zoom <= kMaxDesignZoom; }

// What the program says of a design it cannot load.
constexpr const char* kDamagedDesignMessage = "The design in this program is damaged and was not loaded.";

}  // namespace kn
