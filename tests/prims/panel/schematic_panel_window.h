// A panel window for the components that open windows or menus of their
// own: a schematic window in panel mode inside a top-level host, made the
// engine's panel window while the object lives.
#pragma once

#include "core/synth.h"
#include "platform/ui/wnd.h"
#include "schematic/schematic_wnd.h"

namespace kn::test {

class SchematicPanelWindow {
 public:
  static constexpr int kLeft = 40, kTop = 30, kWidth = 400, kHeight = 300;

  explicit SchematicPanelWindow(CSynth* synth) : m_synth(synth), m_pSaved(synth->m_pSchematicWnd) {
    m_host.CreateEx(0, nullptr, "panel", WS_POPUP | WS_VISIBLE, kLeft, kTop, kWidth, kHeight,
                    nullptr, 0);
    m_wnd.m_modifier.SetSynth(synth);
    m_wnd.Create(nullptr, nullptr, WS_CHILD | WS_VISIBLE, CRect(0, 0, kWidth, kHeight), &m_host, 1);
    m_wnd.m_bEditable = false;
    synth->m_pSchematicWnd = &m_wnd;
  }
  ~SchematicPanelWindow() {
    m_synth->m_pSchematicWnd = m_pSaved;
    m_wnd.DestroyWindow();
    m_host.DestroyWindow();
  }
  SchematicPanelWindow(const SchematicPanelWindow&) = delete;
  SchematicPanelWindow& operator=(const SchematicPanelWindow&) = delete;

  CSchematicWnd& Wnd() { return m_wnd; }
  CPoint ToScreen(CPoint client) const {
    m_wnd.ClientToScreen(&client);
    return client;
  }

 private:
  CSynth* m_synth;
  kn::SchematicView* m_pSaved;
  CWnd m_host;
  CSchematicWnd m_wnd;
};

}  // namespace kn::test
