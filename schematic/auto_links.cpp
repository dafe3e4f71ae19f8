// The editor's automatic links: while one component is dragged, the links it
// could make with the neighbours its connectors face become hints; with
// "Auto Complete" they flash after "Complete Delay" and are made. "Link
// Selected" and a right press during the drag make them at once (after a
// short flash for the button). Links made during a drag are queued and
// committed again after the drag's own step, so the undo history keeps the
// order of what the user did. The timers run only while the window has the
// focus. None of it runs in panel mode.
#include <algorithm>

#include "core/synth.h"
#include "editing/link_actions.h"
#include "platform/app_settings.h"
#include "schematic/schematic_wnd.h"

namespace {

constexpr UINT kFirstFlashMs = 100;
constexpr UINT kFlashMs = 50;
// The flash count after which the links are made.
constexpr int kFlashes = 5;
// "Link Selected" starts its flashing here, so that it is short.
constexpr int kButtonFlashStart = 2;

bool Contains(const std::vector<CLinkEnds>& list, const CLinkEnds& ends) {
  return std::find(list.begin(), list.end(), ends) != list.end();
}

}  // namespace

void CSchematicWnd::UpdateAutoLinkHints() {
  const CAppSettings* settings = GetSettings();
  if (!settings->m_bEnableAutoLink) return;
  if (m_nHintTimer != 0) {
    KillTimer(m_nHintTimer);
    m_nHintTimer = 0;
  }
  m_nHintBlink = 0;
  if (settings->m_bAutoComplete && HasKeyboardFocus()) {
    m_nHintTimer = SetTimer(kHintDelayTimer, static_cast<UINT>(std::max(0, settings->m_nCompleteDelay)));
  }
  std::vector<CLinkEnds> proposals = m_modifier.AutoLinks(m_dragged);
  if (proposals != m_autoLinkHints) m_autoLinkHints = std::move(proposals);
}

bool CSchematicWnd::OnAutoLinkTimer(UINT_PTR id) {
  if (id != kHintDelayTimer && id != kHintFlashTimer && id != kHintLinkTimer) return false;
  // Each message ends the running timer first.
  if (m_nHintTimer != 0) KillTimer(m_nHintTimer);
  KillTimer(id);
  m_nHintTimer = 0;
  if (!HasKeyboardFocus() || !m_bEditable) {
    // A tick that was on its way when the focus went.
    StopAutoLinking();
    return true;
  }
  if (id == kHintDelayTimer) {
    m_nHintTimer = SetTimer(kHintFlashTimer, kFirstFlashMs);
  } else if (id == kHintFlashTimer) {
    ++m_nHintBlink;
    if (!m_autoLinkHints.empty()) RedrawAutoLinkHints();
    m_nHintTimer = SetTimer(m_nHintBlink < kFlashes ? kHintFlashTimer : kHintLinkTimer, kFlashMs);
  } else {
    CompleteAutoLinks();
  }
  return true;
}

void CSchematicWnd::CompleteAutoLinks() {
  if (m_nHintTimer != 0) {
    KillTimer(m_nHintTimer);
    m_nHintTimer = 0;
  }
  for (const CLinkEnds& hint : m_autoLinkHints) {
    if (!Contains(m_linkCandidates, hint)) m_linkCandidates.push_back(hint);
  }
  MakePendingLinks();
}

void CSchematicWnd::MakePendingLinks() {
  std::vector<CLinkEnds> pending;
  pending.swap(m_linkCandidates);
  bool made = false;
  for (const CLinkEnds& ends : pending) {
    // A proposal the link rules refuse, or one that exists by now, is not
    // made ("Link Selected" pairs connectors without looking at their
    // kinds).
    if (ends.start.IsEmpty() || ends.end.IsEmpty() || !ends.start.IsOutputIndex(ends.startConnector) ||
        !ends.end.IsInputIndex(ends.endConnector) ||
        ends.end.FindInputLink(ends.endConnector, ends.start, ends.startConnector) != nullptr ||
        !m_modifier.CanConnect(ends.start, ends.startConnector, ends.end, ends.endConnector)) {
      continue;
    }
    auto* action = new ActCreateNewLink(&m_modifier, ends.start,
                                        ends.startConnector - ends.start.GetInputCount(), ends.end,
                                        ends.endConnector, made, true);
    if (m_bQueueActions) {
      // Done now; the end of the drag commits it again.
      action->Do();
      action->m_bDone = 1;
      action->RelinkWirelessAfter(true, false, false);
      action->ReinitAfter(true, false, false);
      if (CSynth* synth = m_modifier.GetSynth()) synth->UpdateAfterChange(action->NeedsAudioReset(), false, true);
      m_queuedActions.emplace_back(action);
    } else {
      CommitAction(action);
    }
    made = true;
  }
  // The hints and the new links are painted over without the hints.
  std::vector<CLinkEnds> area = m_autoLinkHints;
  for (const CLinkEnds& ends : pending) {
    if (!Contains(area, ends)) area.push_back(ends);
  }
  m_autoLinkHints.swap(area);
  EraseAutoLinkHints();
  m_autoLinkHints.clear();
  m_nHintBlink = 0;
  // "Link Selected" commits its batch at once; what follows is queued
  // again during drags.
  m_bQueueActions = true;
}

void CSchematicWnd::LinkSelected() {
  // The hover over the button shows the proposals; they are taken as they
  // are shown, or computed when the hover has not run.
  if (m_autoLinkHints.empty()) m_autoLinkHints = m_modifier.LinkSelectedProposals();
  m_linkCandidates = m_autoLinkHints;
  m_bQueueActions = false;
  m_nHintBlink = kButtonFlashStart;
  if (m_nHintTimer != 0) KillTimer(m_nHintTimer);
  m_nHintTimer = SetTimer(kHintFlashTimer, kFlashMs);
}

void CSchematicWnd::ReplayQueuedActions() {
  if (m_queuedActions.empty()) return;
  std::vector<std::unique_ptr<ModifierAction>> queued;
  queued.swap(m_queuedActions);
  for (auto it = queued.rbegin(); it != queued.rend(); ++it) {
    (*it)->Undo();
    (*it)->m_bDone = 0;
    (*it)->RelinkWirelessAfter(false, false, true);
    (*it)->ReinitAfter(false, false, true);
  }
  for (std::unique_ptr<ModifierAction>& action : queued) CommitAction(action.release());
}

void CSchematicWnd::StopAutoLinking() {
  if (m_nHintTimer != 0) {
    if (m_hWnd != nullptr) KillTimer(m_nHintTimer);
    m_nHintTimer = 0;
  }
  m_linkCandidates.clear();
  m_bQueueActions = true;
  // The hints go unless the pointer shows the proposals of a module button;
  // either way they stop flashing.
  if (m_nHoverButton == -1) {
    EraseAutoLinkHints();
    m_autoLinkHints.clear();
  }
  m_nHintBlink = 0;
  if (!m_autoLinkHints.empty()) RedrawAutoLinkHints();
}
