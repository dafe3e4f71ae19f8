// Cursor ids of the schematic window's states. 104 and 169 are resources of
// this program; the editor's pictures are not, so they load as no cursor.
// kSizeNwse stands for the system's size north-west/south-east cursor.
#pragma once

#include "platform/types.h"

namespace kn::cursor {

constexpr UINT kPanDrag = 155, kPanReady = 156, kSelectionDrag = 157, kSelectionUp = 158;
constexpr UINT kEdgeHorizontal = 142, kEdgeVertical = 143, kPanelMove = 171;
constexpr UINT kLinkOk = 163, kLinkHighlight = 164, kLinkRefused = 165;
constexpr UINT kPanelItem = 160, kLinkBend = 172, kReadout = 173, kLinkStraighten = 174;
constexpr UINT kPropertiesButton = 175;
constexpr UINT kToolboxModule = 105, kToolboxOther = 167, kSyncModule = 177, kSyncOther = 178;
constexpr UINT kText = 169;
constexpr UINT kSizeNwse = 1;

}  // namespace kn::cursor
