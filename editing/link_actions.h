// The undo actions that change links: deleting a link (ActDeleteLink), the
// newest link of an input (ActDeleteTopLink), creating one (ActCreateNewLink),
// moving a link's end to another input (ActMoveLink) or to another place in
// its input's list (ActMoveLinkPos), and replacing its bend points
// (ActChangeLinkPoints). A link that an action takes out of the design is
// detached, kept whole and put back by the action; the action deletes it
// only while it is out of the design (see the destructors). Each step takes
// the audio lock and holds off recompilation (kn::DesignChange); recording
// the action recompiles once when NeedsAudioReset says so.
#pragma once

#include <vector>

#include "editing/action.h"
#include "editing/link_handle.h"

class CLink;

// The kinds of both ends of a link, before the action's step and after it,
// and the re-matching of wireless ends that a step asks for: a wireless end
// is matched again under the kind its connector had before the step.
struct LinkEndKinds {
  int m_nTargetKindBefore = 0;
  int m_nSourceKindBefore = 0;
  int m_nTargetKindAfter = -1;
  int m_nSourceKindAfter = -1;

  void Relink(const CInstHandle& source, const CInstHandle& target, bool afterUndo) const;
};

class ActDeleteLink : public ModifierAction {
 public:
  // outIndex: the start output's connector index on source (inputs first);
  // inIndex: the end input on target.
  ActDeleteLink(kn::ModifierServices* modifier, CInstHandle source, int outIndex, CInstHandle target,
                int inIndex);
  // The detached link when the action is done.
  ~ActDeleteLink() override;

  // Detaches the link between the ends (the link found by its ends, or the
  // one an earlier step detached).
  void Do() override;
  void Undo() override;
  ModifierAction* CloneForModule(CInstHandle source, CInstHandle target) override;
  bool NeedsAudioReset() override;
  bool TouchesWireless() override;
  void ReinitAfter(bool afterDo, bool afterRedo, bool afterUndo) override;
  bool RelinkWirelessAfter(bool afterDo, bool afterRedo, bool afterUndo) override;

  CInstHandle m_source;
  CInstHandle m_target;
  int m_nOut;
  int m_nIn;
  CLink* m_pLink = nullptr;
  LinkEndKinds m_kinds;
};

class ActCreateNewLink : public ModifierAction {
 public:
  // relative: outIndex is the output's own index (an automatic link), else
  // a connector index. For the data edit boxes (types 11, 29, 88, 406, 236)
  // the target's text is saved, so that undoing the link restores it.
  ActCreateNewLink(kn::ModifierServices* modifier, CInstHandle source, int outIndex,
                   CInstHandle target, int inIndex, bool joined, bool relative);
  // The link while the action is not done.
  ~ActCreateNewLink() override;

  // Creates the link (appended to both lists). After an Undo the link made
  // before is deleted and a new one made, as for an action never applied.
  void Do() override;
  // Detaches the link that Do made (nothing when Do made none) and restores
  // the saved text.
  void Undo() override;
  // Re-attaches that link.
  void Redo() override;
  ModifierAction* CloneForModule(CInstHandle source, CInstHandle target) override;
  bool NeedsAudioReset() override;
  bool TouchesWireless() override;
  void ReinitAfter(bool afterDo, bool afterRedo, bool afterUndo) override;
  bool RelinkWirelessAfter(bool afterDo, bool afterRedo, bool afterUndo) override;

  // The start connector index the link takes.
  int OutputConnector() const;

  CInstHandle m_source;
  CInstHandle m_target;
  int m_nOut;
  int m_nIn;
  bool m_bRelative;
  bool m_bSavedData = false;
  CString m_sSavedData;
  CLink* m_pLink = nullptr;
  LinkEndKinds m_kinds;
};

class ActMoveLink : public ModifierAction {
 public:
  // The last link of input a of from moves to input b of to.
  ActMoveLink(kn::ModifierServices* modifier, CInstHandle from, int a, CInstHandle to, int b);

  // Undo moves the link back only when Do moved it.
  void Do() override;
  void Undo() override;
  ModifierAction* CloneForModule(CInstHandle source, CInstHandle target) override;
  bool NeedsAudioReset() override;
  bool TouchesWireless() override;
  void ReinitAfter(bool afterDo, bool afterRedo, bool afterUndo) override;
  bool RelinkWirelessAfter(bool afterDo, bool afterRedo, bool afterUndo) override;

  CInstHandle m_from;
  int m_nFrom;
  CInstHandle m_to;
  int m_nTo;
  bool m_bMoved = false;
};

class ActMoveLinkPos : public ModifierAction {
 public:
  // The link at position from of input i goes to position to (-1: the last
  // link, the end).
  ActMoveLinkPos(kn::ModifierServices* modifier, CInstHandle inst, int i, int from, int to);

  void Do() override;
  void Undo() override;
  bool IsJoined() override { return true; }
  ModifierAction* CloneForModule(CInstHandle source, CInstHandle target) override;
  bool NeedsAudioReset() override;

  CInstHandle m_inst;
  int m_nInput;
  int m_nFrom;
  int m_nTo;
  bool m_bMoved = false;
};

class ActDeleteTopLink : public ModifierAction {
 public:
  // The newest link of input i; an input without links records none.
  ActDeleteTopLink(kn::ModifierServices* modifier, CInstHandle inst, int i);
  ~ActDeleteTopLink() override;

  void Do() override;
  void Undo() override;
  ModifierAction* CloneForModule(CInstHandle source, CInstHandle target) override;
  bool NeedsAudioReset() override;
  bool TouchesWireless() override;
  void ReinitAfter(bool afterDo, bool afterRedo, bool afterUndo) override;
  bool RelinkWirelessAfter(bool afterDo, bool afterRedo, bool afterUndo) override;

  CInstHandle m_inst;
  int m_nInput;
  // The link's start component, found at construction.
  CInstHandle m_source;
  bool m_bHasLink = false;
  CLink* m_pLink = nullptr;
  LinkEndKinds m_kinds;
};

class ActChangeLinkPoints : public ModifierAction {
 public:
  // Points are pixels at the modifier's zoom of now (grid units without a
  // modifier).
  ActChangeLinkPoints(kn::ModifierServices* modifier, CLinkHandle link,
                      const std::vector<PointF>& before, const std::vector<PointF>& after);

  void Do() override { m_link.SetPoints(m_after, m_fZoom); }
  void Undo() override { m_link.SetPoints(m_before, m_fZoom); }
  // The link between the same connectors of the components at the same
  // places in target.
  ModifierAction* CloneForModule(CInstHandle source, CInstHandle target) override;

  CLinkHandle m_link;
  std::vector<PointF> m_before;
  std::vector<PointF> m_after;
  float m_fZoom;
};
