/*
 * An option list whose output answers one system value, and a component that answers plug-in
 * export questions from its inputs. The selected row number ties the list together: FillOptions
 * sets the order of the names and R2L_GetFloat switches on the same order. Choosing a row triggers
 * the output, and the value itself is fetched from the settings or the synth at each request. The
 * export answers are likewise read from the inputs when asked.
 */
#include "prims/host/system_settings.h"

#include <algorithm>

#include "core/synth.h"
#include "platform/app_settings.h"
#include "prims/host/input_values.h"

using namespace kn::hostio;

// --- Settings ------------------------------------------------------------------------

CInstXSettings::CInstXSettings(CSynth* synth, CInstCustom* parent, CSymbol* symbol, BYTE x, BYTE y)
    : CInstOptionSelector(synth, parent, symbol, x, y) {
  // The selected row in dark green, with no marker line beside it.
  m_rowColour = 0xFF004000;
  m_selColour = 0xFF80C080;
  m_bShowLink = false;
  // During construction of the base this class's override is out of reach, so the list is filled
  // here.
  FillOptions();
}

void CInstXSettings::FillOptions() {
  // Emptied first, so a second call does not double the rows.
  m_options.RemoveAll();
  // The order must match the cases of R2L_GetFloat, and the number of names kOptionCount.
  for (const char* name : {"Default Zoom Level", "Sample Rate", "ASIO Frames Prefered Size", "ASIO Frames Min Size",
                           "ASIO Frames Max Size", "ASIO Frames Granularity"}) {
    m_options.Add(name);
  }
}

int CInstXSettings::SelectOption(int index, bool byUser) {
  const int selected = CInstOptionSelector::SelectOption(index, byUser);
  // Sent after the base has taken the new row, so a reader that answers the trigger at once gets
  // the new value.
  TriggerNew(this, 0);
  return selected;
}

int CInstXSettings::GetListHeight() {
  // With six options the least height is 2 * 6 + 3 = 15.
  return std::max(2 * kOptionCount + 3, static_cast<int>(m_fHeight));
}

float CInstXSettings::R2L_GetFloat(int, int k) {
  if (kn::ConnIndex(k) != 0) return 0.0f;
  const int option = GetSelected();
  // The zoom comes from the settings, so it is answered without a synth too.
  if (option == 0) return GetSettings()->m_fDefaultZoom;
  CSynth* synth = GetSynth();
  if (synth == nullptr) return 0.0f;
  switch (option) {
    case 1: return static_cast<float>(synth->GetSampleRate());
    case 2: return static_cast<float>(synth->GetAsioBufferSize());
    case 3: return static_cast<float>(synth->GetAsioMinBufferSize());
    case 4: return static_cast<float>(synth->GetAsioMaxBufferSize());
    case 5: return static_cast<float>(synth->GetAsioBufferGranularity());
    default: return 0.0f;
  }
}

// The fraction is cut off, not rounded: a zoom of 1.5 answers 1.
int CInstXSettings::R2L_GetInt(int id, int k) { return static_cast<int>(R2L_GetFloat(id, k)); }

// --- VST Plugin Info -----------------------------------------------------------------------

namespace {
constexpr int kTypeInput = 0, kNameInput = 1, kVendorInput = 2, kVersionInput = 3, kFolderInput = 4, kIdInput = 5,
              kSseInput = 6;
}  // namespace

CString CInstVSTPluginInfo::GetHelpText() {
  return "Provides default VST plugin information for a module. This is optional but is helpful if you want to use "
         "the same information every time you export a plugin. Any data not provided will use the global setting";
}

bool CInstVSTPluginInfo::HasType() { return HasLink(this, kTypeInput); }
bool CInstVSTPluginInfo::IsEffect() { return InInt(this, kTypeInput, NewEventId()) == 0; }
CString CInstVSTPluginInfo::GetPluginName() { return InString(this, kNameInput, NewEventId()); }
CString CInstVSTPluginInfo::GetVendorName() { return InString(this, kVendorInput, NewEventId()); }

CString CInstVSTPluginInfo::GetVersionNumber() {
  // Without a link the answer is empty text, not "0", so a version that was not given can be told
  // from version 0.
  if (!HasLink(this, kVersionInput)) return CString();
  return FormatString("%d", InInt(this, kVersionInput, NewEventId()));
}

CString CInstVSTPluginInfo::GetTargetFolder() { return InString(this, kFolderInput, NewEventId()); }
CString CInstVSTPluginInfo::GetFourCharId() { return InString(this, kIdInput, NewEventId()); }
bool CInstVSTPluginInfo::GetSupportSSE() { return InBool(this, kSseInput, NewEventId()); }
bool CInstVSTPluginInfo::HasSupportSSE() { return HasLink(this, kSseInput); }
