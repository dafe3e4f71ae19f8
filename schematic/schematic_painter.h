// What the schematic library installs for the layers below it: the painter
// of component captions and outlines, the poster of work for the
// user-interface thread, and the program's own cursors.
#pragma once

namespace kn {

// Installs the schematic painter of the component base (once; a painter
// installed before is kept).
void InstallSchematicPainter();
// Lets work raised on other threads (the engine's repaint requests) run on
// the user-interface thread's loop; installed once.
void InstallUiPoster();
// Registers cursors 104 (a component body) and 169 (a text body) once.
void RegisterSchematicCursors();

}  // namespace kn
