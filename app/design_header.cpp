/*
 * Moves the fifteen header fields through an archive; the stream carries no field names, so Read
 * and Write must keep the same order and the same types.
 */
#include "app/design_header.h"

namespace kn {

void DesignHeader::Read(CArchive& ar) {
  ar >> panelWidth >> panelHeight >> designZoom >> editorZoom >> title >> title2 >> value >>
      aboutText >> splash >> fullScreen >> reserved >> exportDay >> exportMonth >> exportYear >>
      streamVersion;
}

void DesignHeader::Write(CArchive& ar) const {
  ar << panelWidth << panelHeight << designZoom << editorZoom << title << title2 << value
     << aboutText << splash << fullScreen << reserved << exportDay << exportMonth << exportYear
     << streamVersion;
}

}  // namespace kn
