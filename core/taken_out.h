// Components taken out of an engine's design and kept: the undo history
// keeps a deleted component or module so that an undo can put it back.
//
// Taking a component out of its module (CInstCustomContents::RemoveChild)
// records it with its engine; putting it back or adding it anywhere
// (InsertChild, AddChild) and destroying it (CInst::~CInst) forget it. An
// engine that closes while some are still kept cuts them loose first
// (CSynth::~CSynth): each loses its parent and its links into the design
// that goes, and every module in it loses the engine. Freeing it later then
// touches nothing of the closed engine, so the close and the history's free
// may come in either order. Once cut loose a component can no longer be put
// back: its engine is gone.
//
// Thread rule: one process-wide record under its own mutex; recorded and cut
// loose on the thread that changes the design (under the design lock),
// forgotten also by a destructor on the thread that frees the component.
#pragma once

class CInst;
class CSynth;

namespace kn {

void NoteTakenOut(CSynth* synth, CInst* inst);
void ForgetTakenOut(CInst* inst);
void CutTakenOutLoose(CSynth* synth);

}  // namespace kn
