/*
 * Streams the plug-in header's fields in one fixed order, which reading and writing must share,
 * and packs an id's text into a number.
 */
#include "app/plugin_header.h"

namespace kn {

void PluginHeader::Read(CArchive& ar) {
  ar >> programs >> automatedParameters >> id >> instrument >> designZoom >> editorZoom >> name >> vendor >>
      version >> reserved >> exportDay >> exportMonth >> exportYear >> streamVersion;
}

void PluginHeader::Write(CArchive& ar) const {
  ar << programs << automatedParameters << id << instrument << designZoom << editorZoom << name << vendor
     << version << reserved << exportDay << exportMonth << exportYear << streamVersion;
}

std::int32_t PluginUniqueId(const CString& id) {
  std::uint32_t value = 0;
  for (int i = 0; i < 4; ++i) {
    const auto c = static_cast<unsigned char>(i < id.GetLength() ? id[i] : '\0');
    // "AB" gives 0x41420000; going through unsigned char keeps bytes above 0x7F from
    // sign-extending over earlier ones.
    value = (value << 8) | c;
  }
  return static_cast<std::int32_t>(value);
}

}  // namespace kn
