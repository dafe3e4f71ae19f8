// The module record (CInstCustom::SaveBin / LoadBin) and the contents record
// (SaveContents / LoadContents) of the module stream.
#include "modules/module_stream.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "core/component_registry.h"
#include "core/connectors.h"
#include "core/link.h"
#include "core/progress.h"
#include "core/synth.h"
#include "modules/auto_gui.h"
#include "modules/inst_custom.h"
#include "platform/archive.h"
#include "platform/msgbox.h"

WORD g_nHostMode = 0;

namespace kn {
namespace {

OptionToggle g_optionToggle = nullptr;

constexpr WORD kEmptySlot = 0xFFFF;
constexpr WORD kModuleType = 1;
constexpr short kMidiInType = 144;
constexpr BYTE kMidiInX = 2;
constexpr BYTE kMidiInY = 6;
// The smallest records: a child entry is at least its type, a link at least
// its point count and two (child, connector) pairs.
constexpr ULONGLONG kMinChildBytes = 2;
constexpr ULONGLONG kMinLinkBytes = 7;

// Panel modes of the module record: which panel the body shows.
constexpr BYTE kPanelNone = 0;
constexpr BYTE kPanelProperties = 1;
constexpr BYTE kPanelFront = 2;
constexpr BYTE kPanelPropertiesOverFront = 3;  // with a front panel to return to

// Stream versions of the panel fields.
constexpr short kPanelAreaSizeVersion = 53;  // the panel stores its own area
constexpr short kOldPanelAreaFirst = 12;     // the view area block, never written
constexpr short kOldPanelAreaLast = 54;
constexpr short kPanelModeVersion = 54;
constexpr short kPanelShiftVersion = 69;

// The writer stores the panel shift exactly with these modes.
bool ModeShowsPropertiesPanel(BYTE mode) {
  return mode == kPanelProperties || mode == kPanelPropertiesOverFront;
}

BYTE PanelModeOf(const CInstCustom& module) {
  if (module.m_pPanel == nullptr) return kPanelNone;
  if (!module.m_pPanel->IsPropertiesPanel()) return kPanelFront;
  return module.m_pFrontPanel ? kPanelPropertiesOverFront : kPanelProperties;
}

constexpr TypeReplacement kStandaloneReplacements[] = {
    {487, 169, true, false},   // "Audio Output" -> "DS Out"
    {486, 365, false, true},   // "Voices" -> "Midi to Voices"
    {500, 158, false, false},  // "Audio Input" -> "ASIO In"
};
constexpr TypeReplacement kPluginReplacements[] = {
    {169, 487, false, false},
    {160, 487, false, false},
    {365, 486, false, false},
    {158, 500, false, false},
};

void ToggleFirstOption(CInst* selector) {
  if (g_optionToggle && selector) g_optionToggle(selector, 0);
}

// A progress step of a module save or load: a cancelled counter stops the
// whole write or read, as it does for every component.
void StepModuleProgress(CSynth* synth) {
  if (synth == nullptr || synth->m_pProgress == nullptr) return;
  if (synth->m_pProgress->IsCancelled()) throw CProgressCancelledException();
  synth->m_pProgress->Step(true);
}

void StopIfCancelled(CSynth* synth) {
  if (synth && synth->m_pProgress && synth->m_pProgress->IsCancelled()) {
    throw CProgressCancelledException();
  }
}

// Inside a host, the host is told of every module that starts loading
// (code 10, value 0) when it gave a callback with its context.
void TellHostModuleLoading(CSynth* synth) {
  if (g_nHostMode == 0 || synth == nullptr) return;
  if (synth->m_pfnHostCallback2 && synth->m_pHostContext2) {
    synth->m_pfnHostCallback2(synth->m_pHostContext2, 10, 0);
  }
}

// A count read from the stream that claims more records than the bytes
// left can hold.
void CheckCount(CArchive& ar, ULONGLONG count, ULONGLONG minBytes, const CString& label) {
  if (count * minBytes > ar.GetRemaining()) {
    AbandonSchematicLoad(FormatString(
        "Schematic Load: The contents of module %s are damaged and cannot be read.",
        label.GetString()));
  }
}

// Counts the module records being read on this thread, one level each.
class NestingGuard {
 public:
  NestingGuard() {
    if (++s_depth > kMaxModuleNesting) {
      --s_depth;
      AbandonSchematicLoad(FormatString(
          "Schematic Load: Modules are nested more than %d deep; the design cannot be read.",
          kMaxModuleNesting));
    }
  }
  ~NestingGuard() { --s_depth; }
  NestingGuard(const NestingGuard&) = delete;
  NestingGuard& operator=(const NestingGuard&) = delete;

 private:
  static thread_local int s_depth;
};
thread_local int NestingGuard::s_depth = 0;

bool IsLeftOutOfExport(const CInst* inst) {
  return inst && const_cast<CInst*>(inst)->IsModule() &&
         (static_cast<const CInstCustom*>(inst)->m_flags & 2) != 0;
}

}  // namespace

void AbandonSchematicLoad(const CString& message) {
  AfxMessageBox(message.GetString());
  throw CSchematicLoadException(message);
}

void SetOptionToggle(OptionToggle toggle) { g_optionToggle = toggle; }

const TypeReplacement* FindTypeReplacement(WORD hostMode, short stored) {
  if (hostMode == 0) {
    for (const TypeReplacement& r : kStandaloneReplacements) {
      if (r.stored == stored) return &r;
    }
  } else {
    for (const TypeReplacement& r : kPluginReplacements) {
      if (r.stored == stored) return &r;
    }
  }
  return nullptr;
}

}  // namespace kn

// ---------------------------------------------------------------------------
// Contents record

namespace {

constexpr int kMaxChildren = CInstCustomContents::kMaxChildren;
constexpr int kMaxLinks = CInstCustomContents::kMaxLinks;

void SaveContents(CInstCustom* owner, CArchive& ar) {
  CInstCustomContents& c = *owner->m_pContents;
  const int children = c.GetChildCount();
  const int links = c.GetLinkCount();
  if (children > kMaxChildren || links > kMaxLinks) {
    const CString message = FormatString(
        "Module %s holds %d components and %d links; a module can be saved with at most %d "
        "components and %d links.",
        owner->m_sLabel.GetString(), children, links, kMaxChildren, kMaxLinks);
    AfxMessageBox(message.GetString());
    throw CArchiveException(CArchiveException::badIndex);
  }

  CSynth* synth = owner->GetSynth();
  const bool exporting = synth && synth->m_bExporting;
  bool leftOut = false;
  ar << static_cast<BYTE>(children);
  for (int i = 0; i < children; ++i) {
    CInst* child = c.GetChild(i);
    if (child == nullptr || (exporting && kn::IsLeftOutOfExport(child))) {
      ar << kn::kEmptySlot;
      leftOut = leftOut || child != nullptr;
    } else {
      child->SaveBin(ar);
    }
  }

  std::vector<CLink*> written;
  written.reserve(static_cast<size_t>(links));
  for (int i = 0; i < links; ++i) {
    CLink* link = c.GetLink(i);
    if (!leftOut || !link->TouchesFlaggedModule()) written.push_back(link);
  }
  ar << static_cast<WORD>(written.size());
  for (CLink* link : written) link->SaveBin(ar);
}

void LoadContents(CInstCustom* owner, CArchive& ar, short version) {
  CInstCustomContents& c = *owner->m_pContents;
  CSynth* synth = owner->GetSynth();
  BYTE count = 0;
  ar >> count;
  kn::CheckCount(ar, count, kn::kMinChildBytes, owner->m_sLabel);

  c.m_children.RemoveAll();
  c.m_children.SetSize(count);
  CInst* fedByMidiIn = nullptr;
  try {
    for (int i = 0; i < count; ++i) {
      WORD type = 0;
      ar >> type;
      if (type == kn::kEmptySlot) continue;

      CInst* child = nullptr;
      {
        const kn::OutOfRoomNotice notice;
        child = owner->CreateInst(synth, owner, static_cast<short>(type), 0, 0);
        // No room for a component the design holds: the design stops here
        // as for a type not found, and the notice of the operation that
        // loads says so once.
        if (child == nullptr && notice.Refused()) throw CSchematicLoadException(kn::kOutOfRoomMessage);
      }
      if (child == nullptr) {
        // The component's record has no length, so nothing after it can be
        // found: the design stops here.
        kn::AbandonSchematicLoad("Schematic Load: Type not found");
      }
      try {
        child->LoadBin(ar, version);
      } catch (...) {
        delete child;
        throw;
      }

      if (const kn::TypeReplacement* r =
              kn::FindTypeReplacement(g_nHostMode, static_cast<short>(type))) {
        CInst* fresh = owner->CreateInst(synth, owner, r->replacement, child->m_x, child->m_y);
        if (fresh) {
          delete child;
          child = fresh;
          if (r->selectFirstDevice) kn::ToggleFirstOption(child);
          if (r->feedFromMidiIn) fedByMidiIn = child;
        }
      }
      child->m_nIndexInParent = static_cast<short>(i);
      c.m_children[i] = child;
      kn::StopIfCancelled(synth);
    }

    short links = 0;
    if (version >= kn::kWideLinkCountVersion) {
      ar >> links;
    } else {
      BYTE narrow = 0;
      ar >> narrow;
      links = narrow;
    }
    if (links < 0) {
      kn::AbandonSchematicLoad(FormatString(
          "Schematic Load: The contents of module %s are damaged and cannot be read.",
          owner->m_sLabel.GetString()));
    }
    kn::CheckCount(ar, static_cast<ULONGLONG>(links), kn::kMinLinkBytes, owner->m_sLabel);
    c.m_links.RemoveAll();
    for (int i = 0; i < links; ++i) {
      auto* link = new CLink(owner);
      try {
        link->LoadBin(ar, version);
      } catch (...) {
        delete link;
        throw;
      }
      if (link->m_pStart && link->m_pEnd) {
        c.m_links.Add(link);
      } else {
        delete link;  // not entered in any connector's list
      }
    }
  } catch (...) {
    // What was read so far stays consistent: no empty entries, indices equal
    // to positions.
    c.RemoveEmptySlots();
    throw;
  }
  c.RemoveEmptySlots();

  if (fedByMidiIn) {
    CInst* midiIn = owner->CreateInst(synth, owner, kn::kMidiInType, kn::kMidiInX, kn::kMidiInY);
    if (midiIn) {
      c.AddChild(midiIn);
      owner->CreateLink(midiIn, fedByMidiIn, 0, 0);
      kn::ToggleFirstOption(midiIn);
    }
  }
}

}  // namespace

// ---------------------------------------------------------------------------
// Module record

void CInstCustom::SaveBin(CArchive& ar) {
  kn::StepModuleProgress(GetSynth());
  ar << kn::kModuleType << m_fZoom << m_fViewX << m_fViewY << m_sLabel << m_x << m_y;
  SaveContents(this, ar);
  ar << static_cast<LONG>(m_nWidth) << static_cast<LONG>(m_nHeight);
  if (m_nSyncId != 0) {
    ar << static_cast<BYTE>(1) << static_cast<WORD>(m_nSyncId);
  } else {
    ar << static_cast<BYTE>(0);
  }
  // Panel mode, then the automatic panel and automatic properties panel,
  // each with its record while on.
  const BYTE panelMode = kn::PanelModeOf(*this);
  ar << panelMode;
  ar << static_cast<BYTE>(IsAutoGUIOn() ? 1 : 0);
  if (IsAutoGUIOn()) m_pAutoGUI->SaveBin(ar);
  ar << static_cast<BYTE>(IsAutoPGUIOn() ? 1 : 0);
  if (IsAutoPGUIOn()) m_pAutoPGUI->SaveBin(ar);
  ar << m_flags;
  if (kn::ModeShowsPropertiesPanel(panelMode)) ar << m_nPanelShiftX << m_nPanelShiftY;
}

void CInstCustom::LoadOldPanelArea(CArchive& ar, short version) {
  if (version < kn::kOldPanelAreaFirst || version > kn::kOldPanelAreaLast) return;
  BYTE areaFlags = 0;
  ar >> areaFlags;
  if ((areaFlags & kn::PanelRoot::kAnchorAll) == kn::PanelRoot::kAnchorAll) {
    // Anchored on every edge: only a hidden border moves the view out to the
    // body frame; otherwise the panel keeps its view.
    if ((areaFlags & kn::PanelRoot::kBorderHidden) && m_pPanel) {
      m_pPanel->SetArea(-1.0f, 0.0f, static_cast<float>(m_pPanel->GetAreaWidth()),
                        static_cast<float>(m_pPanel->GetAreaHeight()), true);
    }
    return;
  }
  float area[4];
  ar >> area[0] >> area[1] >> area[2] >> area[3];
  if (m_pPanel == nullptr) return;
  // A view area that is not a number is ignored; the others are bounded
  // like the body sizes.
  for (float& v : area) {
    if (!std::isfinite(v)) return;
    v = std::clamp(v, -static_cast<float>(kMaxBodySize), static_cast<float>(kMaxBodySize));
  }
  m_pPanel->SetArea(area[0], area[1], area[2], area[3], true);
}

void CInstCustom::ApplyPanelMode(BYTE mode) {
  m_pFrontPanel = nullptr;
  switch (mode) {
    case kn::kPanelNone:
      m_pPanel = nullptr;
      break;
    case kn::kPanelProperties:
    case kn::kPanelPropertiesOverFront:
      m_pPanel = FindPropertiesPanel();
      if (mode == kn::kPanelPropertiesOverFront) m_pFrontPanel = FindFrontPanel();
      // The properties panel shows the window controls of its items.
      if (m_pPanel) CreateChildWinCtrls();
      break;
    default:
      m_pPanel = FindFrontPanel();
      m_pFrontPanel = m_pPanel;
      break;
  }
}

void CInstCustom::LoadBin(CArchive& ar, short version) {
  const kn::NestingGuard nesting;
  CSynth* synth = GetSynth();
  kn::StepModuleProgress(synth);
  kn::TellHostModuleLoading(synth);

  if (version == 1) {
    WORD stamp = 0;
    ar >> stamp;
    m_nVersion = static_cast<short>(stamp);
  } else {
    float zoom = 0.0f;
    ar >> zoom >> m_fViewX >> m_fViewY;
    if (std::isfinite(zoom)) SetZoom(zoom);
    if (!std::isfinite(m_fViewX)) m_fViewX = 0.0f;
    if (!std::isfinite(m_fViewY)) m_fViewY = 0.0f;
  }
  ar >> m_sLabel >> m_x >> m_y;

  LoadContents(this, ar, version);
  kn::StopIfCancelled(synth);

  LONG width = 0;
  LONG height = 0;
  ar >> width >> height;
  m_nWidth = std::clamp<LONG>(width, -kMaxBodySize, kMaxBodySize);
  m_nHeight = std::clamp<LONG>(height, -kMaxBodySize, kMaxBodySize);
  if (version < kn::kPanelAreaSizeVersion && m_pPanel) {
    // Before the panel stored its own area, the module's size was the size
    // of its shown panel; the module's own size is then the default.
    m_pPanel->SetAreaWidth(m_nWidth);
    m_pPanel->SetAreaHeight(m_nHeight);
    m_nWidth = kDefaultWidth;
    m_nHeight = std::max(2 * std::max(GetInputCount(), GetOutputCount()) + 2, kDefaultHeight);
  }

  if (version >= 3) {
    BYTE sync = 0;
    ar >> sync;
    if (sync & 1) {
      WORD id = 0;
      ar >> id;
      m_nSyncId = static_cast<short>(id);
    }
  }
  LoadOldPanelArea(ar, version);
  BYTE panelMode = kn::kPanelNone;
  if (version >= kn::kPanelModeVersion) ar >> panelMode;
  // A bundle that cannot be switched on (a panel of the module's own of its
  // kind, or a class that is not part of the program) leaves a record that
  // nothing can read.
  const auto cannotRead = [&](const char* what) {
    kn::AbandonSchematicLoad(FormatString("Schematic Load: The %s of module %s cannot be read.",
                                          what, m_sLabel.GetString()));
  };
  BYTE on = 0;
  if (version >= 57) {
    ar >> on;
    if (on) {
      CreateAutoGUI();
      if (!IsAutoGUIOn()) cannotRead("automatic panel");
      m_pAutoGUI->LoadBin(ar, version);
    }
  }
  if (version >= 67) {
    ar >> on;
    if (on) {
      CreateAutoPGUI();
      if (!IsAutoPGUIOn()) cannotRead("automatic properties panel");
      m_pAutoPGUI->LoadBin(ar, version);
    }
  }
  // Older records leave the panels as their registration left them.
  if (version >= kn::kPanelModeVersion) ApplyPanelMode(panelMode);
  if (version >= 67) ar >> m_flags;
  // The panel shift follows the mode that the writer stored it with, also
  // when the properties panel it belonged to is not there to be shown.
  if (version >= kn::kPanelShiftVersion && kn::ModeShowsPropertiesPanel(panelMode)) {
    ar >> m_nPanelShiftX >> m_nPanelShiftY;
  }

  ArrangeConnectors();
  ResolveInputKinds();
  ResolveOutputKinds();
  Resize(static_cast<float>(GetBodyWidth()) + 2.0f, static_cast<float>(GetBodyHeight()));
}
