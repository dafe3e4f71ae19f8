// The header at the start of an exported plug-in's module stream: program
// and parameter counts, the plug-in's id, type, zooms, names, version and
// export date. Written by the plug-in export, read by the plug-in template
// (program/vst_plugin_*).
#pragma once

#include <cstdint>

#include "platform/archive.h"
#include "platform/cstring.h"
#include "platform/types.h"

namespace kn {

struct PluginHeader {
  short programs = 0;            // of the module's preset manager; 0 without one
  short automatedParameters = 0;
  CString id;                    // four characters when generated
  BYTE instrument = 0;           // 1 for an instrument, 0 for an effect
  float designZoom = 1.0f;
  float editorZoom = 8.0f;
  CString name;
  CString vendor;
  LONG version = 0;
  BYTE reserved = 0;
  short exportDay = 0;
  short exportMonth = 0;
  short exportYear = 0;
  short streamVersion = 100;

  // Fields 1 to 14; the bitmap store, the module's type and the module
  // follow in the stream.
  void Read(CArchive& ar);
  void Write(CArchive& ar) const;
};

// The plug-in's unique id as a host sees it: the id text's first four
// characters, the first in the highest byte (missing ones count as 0).
std::int32_t PluginUniqueId(const CString& id);

}  // namespace kn
