// The body of the components that show a text area on the schematic (the
// Text component and the code component): a frame one grid unit around a
// white text area of width by height grid units, inputs down its left side
// and outputs down its right, the text drawn by a closed in-place editor,
// and the in-place editor opened over the area.
//
// User-interface thread only.
#pragma once

#include "core/inst.h"
#include "platform/draw/gdiplus.h"
#include "platform/geometry.h"
#include "prims/panel/text_editor_wnd.h"

namespace kn::panel {

// The body's pixel rectangle for a component at a grid position.
void TextAreaBodyRect(int gridX, int gridY, float width, float height, float zoom, int* x, int* y, int* w, int* h);
// The text area's pixel rectangle, one pixel inside it, for a component at
// a grid position, less a view offset.
CRect TextAreaEditRect(float gridX, float gridY, float width, float height, float zoom, float offsetX,
                       float offsetY);
// The body with its top-left corner at (x, y) pixels (one grid unit above
// the component's position): shadow, the frame in `frame` (none for 0),
// the connectors, the white area and `text` drawn by `render`.
void DrawTextAreaBody(CInst* inst, Gdiplus::Graphics* g, float x, float y, float zoom, float width, float height,
                      DWORD frame, CTextEditorWnd* render, const CString& text);
// The body at the component's position and its label tag above it.
void DrawTextAreaComponent(CInst* inst, Gdiplus::Graphics* g, float zoom, float width);
// The engine's schematic window, when there is one.
CWnd* SchematicWindowOf(CInst* inst);
// Opens `editor` (child `id` of the schematic window) over the text area of
// `inst` in its module's zoom and view, starting from `text`. False when it
// is open already or there is no schematic window.
bool OpenTextEditor(CInst* inst, CTextEditorWnd* editor, const CString& text, float width, float height, UINT id);

}  // namespace kn::panel
