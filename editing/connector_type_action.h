// ActChangeConnectorType: the undo step of a connector's kind chosen in the
// connector-type chooser. It records the component, the connector (inputs
// first, then outputs), the kind the connector had when the action was made
// and the kind chosen.
#pragma once

#include "editing/action.h"

class ActChangeConnectorType : public ModifierAction {
 public:
  // The old kind is read from the connector now.
  ActChangeConnectorType(kn::ModifierServices* modifier, CInstHandle inst, int connector, int kind,
                         bool joined = false);

  void Do() override;
  void Undo() override;
  // The same change on the component at the same place inside target; the
  // copy reads the old kind of its own connector.
  ModifierAction* CloneForModule(CInstHandle source, CInstHandle target) override;
  // The old or the new kind takes part in compiled stream sections.
  bool NeedsAudioReset() override;
  bool TouchesWireless() override;
  // A wireless component is re-initialised after every step.
  void ReinitAfter(bool afterDo, bool afterRedo, bool afterUndo) override;
  // A wireless component is matched again; the kind passed is the one its
  // connector had before the step.
  bool RelinkWirelessAfter(bool afterDo, bool afterRedo, bool afterUndo) override;

  CInstHandle m_inst;
  int m_nConnector;
  int m_nOldKind;
  int m_nNewKind;
  // How a boundary component came by its kind (chosen, or resolved from a
  // stream kind), read now: setting the old kind again would mark it as
  // chosen, so Undo puts these back too.
  bool m_bHasKindFlags = false;
  BYTE m_nOldKindFlags = 0;
};
