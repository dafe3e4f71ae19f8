// The colours of the schematic window's picture (ARGB).
#pragma once

#include "platform/types.h"

namespace kn {

constexpr DWORD kBackground = 0xFFD8D8D8;            // outside the module area
constexpr DWORD kStandaloneBackground = 0xFF000000;  // outside the panel, standalone
constexpr DWORD kModuleArea = 0xFFC4C4C4;            // the 255 x 255 grid area
constexpr DWORD kExportedArea = 0xFF000000;          // that area in an exported build
constexpr DWORD kGridLine = 0x40FFFFFF;
constexpr DWORD kBorder = 0x32A4A4A4;
constexpr DWORD kSelectionFill = 0x964078FF;
constexpr DWORD kSelectionFillBlink = 0x46FFFFFF;
constexpr DWORD kSelectionOutlineBlink = 0xC84078FF;
constexpr DWORD kNonModuleGrey = 0x4B808080;
constexpr DWORD kSelectionBand = 0x64FFFFFF;
constexpr DWORD kButtonBarFill = 0xAAFFFFFF;
constexpr DWORD kButtonIcon = 0xFF404040;
constexpr DWORD kButtonSync = 0xFF5578EB;
constexpr DWORD kButtonStrike = 0xB4404040;
constexpr DWORD kHoverButtonFill = 0x32404040;
constexpr DWORD kHoverButtonOutline = 0xFFBEBEBE;
constexpr DWORD kHighlightRing = 0x64FFFFFF;
constexpr DWORD kDragLine = 0x64000000;
constexpr DWORD kPanGrey = 0xFFD8D8D8;

}  // namespace kn
