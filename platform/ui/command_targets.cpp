// Command targets: the table of command and update handlers that stands in
// for a message map's command entries, and command-state updating.
#include "platform/ui/wnd.h"

// Entries are tried in the order they were mapped and the first that fits ends the search, so an
// earlier range hides a later single id inside it.
BOOL CCmdTarget::OnCmdMsg(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo) {
  for (const CommandEntry& e : m_commands) {
    if (nID < e.first || nID > e.last) continue;
    if (nCode == CN_UPDATE_COMMAND_UI) {
      // Update handlers are stored under CN_COMMAND with no command function, so the two kinds of
      // entry pass over each other here.
      if (!e.update || e.code != CN_COMMAND) continue;
      e.update(static_cast<CCmdUI*>(pExtra));
      return TRUE;
    }
    if (e.code != nCode || !e.command) continue;
    // With pHandlerInfo the caller only asks who would handle the command; nothing runs.
    if (pHandlerInfo) {
      pHandlerInfo->pTarget = this;
      return TRUE;
    }
    e.command(nID);
    return TRUE;
  }
  return FALSE;
}

void CCmdTarget::MapCommand(UINT id, std::function<void()> handler) {
  m_commands.push_back({CN_COMMAND, id, id, [h = std::move(handler)](UINT) { h(); }, nullptr});
}

void CCmdTarget::MapCommandRange(UINT first, UINT last, std::function<void(UINT)> handler) {
  m_commands.push_back({CN_COMMAND, first, last, std::move(handler), nullptr});
}

void CCmdTarget::MapUpdateCommandUI(UINT id, std::function<void(CCmdUI*)> handler) {
  m_commands.push_back({CN_COMMAND, id, id, nullptr, std::move(handler)});
}

void CCmdTarget::MapUpdateCommandUIRange(UINT first, UINT last, std::function<void(CCmdUI*)> handler) {
  m_commands.push_back({CN_COMMAND, first, last, nullptr, std::move(handler)});
}

void CCmdTarget::MapControlRange(UINT code, UINT first, UINT last, std::function<void(UINT)> handler) {
  m_commands.push_back({static_cast<int>(code), first, last, std::move(handler), nullptr});
}

void UpdateCommandUI(CCmdTarget* target, CCmdUI& ui) {
  // Unless an update handler ran and left m_enableSet true, the item is enabled exactly when the
  // target has a handler for its command.
  if (target->OnCmdMsg(ui.m_nID, CN_UPDATE_COMMAND_UI, &ui, nullptr) && ui.m_enableSet) return;
  AFX_CMDHANDLERINFO info;
  ui.Enable(target->OnCmdMsg(ui.m_nID, CN_COMMAND, nullptr, &info));
}
