// The panel library (prims/panel/): the front-panel primitives (the view
// road, GUI objects, shapes, text, mouse and keys, edit boxes, lists, the
// built-in controls). It may include the libraries below it in the layer
// order. Threads: drawing and mouse and key input on the user-interface
// thread; values and triggers reach them on the threads the operation table
// allows.
//
// Registration of the front-panel component classes with the factory.
#pragma once

namespace kn {

// One line per front-panel type: its number and its class.
void RegisterPanelClasses();

}  // namespace kn
