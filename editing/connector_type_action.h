// ActChangeConnectorType: the undo step of a connector's kind chosen in the
// connector-type chooser. It records the component, the connector (inputs
// first, then outputs), the kind the connector had when the action was made
// and the kind chosen.
#pragma once

#include "editing/action.h"

class ActChangeConnectorType : public ModifierAction {
 public:
  // The old kind is read from the connector now.
  ActChangeConnectorType(CSchematicModifier* modifier, CInstHandle module, CInstHandle inst,
                         int connector, int kind, bool joined = false);

  void Do() override;
  void Undo() override;
  // The same change on the component at the same place inside target.
  ModifierAction* CloneForModule(CInstHandle source, CInstHandle target) override;
  // The old or the new kind takes part in compiled stream sections.
  bool NeedsAudioReset() override;
  bool TouchesWireless() override;
  // A wireless component is re-initialised after every step.
  void ReinitAfter(bool afterDo, bool afterRedo, bool afterUndo) override;
  // A wireless component is matched again; the kind passed is the one its
  // connector had before the step.
  bool RelinkWirelessAfter(bool afterDo, bool afterRedo, bool afterUndo) override;

  // The kind of connector k (inputs first): 0 when k names no connector.
  static int GetConnectorType(CInstHandle inst, int k);
  // Sets the kind of connector k; nothing when k names no connector.
  static void SetConnectorType(CInstHandle inst, int k, int kind);
  // A component (not a module) of the wireless catalogue types.
  static bool IsWireless(CInstHandle inst);
  // The kinds whose change can alter a compiled stream section.
  static bool IsStreamSectionKind(int kind);

  CInstHandle m_inst;
  int m_nConnector;
  int m_nOldKind;
  int m_nNewKind;
};
