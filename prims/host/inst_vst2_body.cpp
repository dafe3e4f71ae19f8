// The body of the "VST plugin" component: its size, hit test and drawing
// (a snapshot of the plug-in's editor window, or the caption while no
// plug-in is loaded), the click that chooses a plug-in, opens the editor or
// reports a missing plug-in, and the opening of the editor window.
#include <algorithm>

#include "core/mouse_msg.h"
#include "core/schematic_services.h"
#include "core/symbol.h"
#include "devices/option_selector.h"
#include "platform/app_settings.h"
#include "platform/msgbox.h"
#include "platform/ui/wnd.h"
#include "prims/host/inst_vst2.h"
#include "prims/panel/round_rect.h"

using Gdiplus::Color;
using Gdiplus::Font;
using Gdiplus::RectF;
using Gdiplus::SolidBrush;
using Gdiplus::StringFormat;

namespace {

// Turns a click on the component's body into one of three actions and paints the body to match the
// plug-in's state. OnBodyMouse tests the missing flag first, then the loaded plug-in, and only
// then offers the choice dialog, whose result goes through LoadPlugin and, on failure,
// ReportLoadFailure. OpenEditor derives the body's size from the editor window, and the hit test,
// the bounding rectangle and the drawing share that size. Positions and sizes are in design units
// until multiplied by the zoom.
constexpr DWORD kShadow = 0x80808080;
constexpr DWORD kBody = 0xFF606060;
constexpr DWORD kTitle = 0xFFFFFFFF;
constexpr DWORD kLabel = 0x80FFFFFF;

int Trunc(float v) { return static_cast<int>(v); }

}  // namespace

void CInstVst2::OpenEditor() {
  // Without a window layer (offline runs) there is no window to open.
  if (!kn::WindowsAvailable()) return;
  // The window handle is tested as well as the flag, so a window that has since been destroyed is
  // created again. The owner is set first because it must be in place while Create runs.
  if (!m_bEditorCreated || m_dlgEditor.GetSafeHwnd() == nullptr) {
    m_dlgEditor.m_pOwner = this;
    if (!m_dlgEditor.Create(CDlgVstGui::kTemplate, nullptr)) return;
    m_bEditorCreated = 1;
  }
  m_dlgEditor.ShowWindow(SW_SHOWNORMAL);
  // An existing snapshot is kept; a new one is taken only when none is held, after the window has
  // been shown.
  if (!m_dlgEditor.m_pSnapshot) m_dlgEditor.TakeSnapshot();
  CSynth* synth = GetSynth();
  if (synth && synth->m_pSchematicWnd) synth->m_pSchematicWnd->TakeFocus();
  m_fBodyWidth = 10.0f;
  // A window of no width keeps the body's height.
  if (m_dlgEditor.m_nWidth > 0) {
    // Keeps the window's proportions at a body width of 10: a 400 by 300 window gives 300 / (400 /
    // 10.0) = 7.5. The 10.0 keeps the division from being done in integers.
    m_fBodyHeight = static_cast<float>(m_dlgEditor.m_nHeight / (m_dlgEditor.m_nWidth / 10.0));
  }
}

// Takes coordinates relative to the component, in design units, edges included. The offset of 2
// matches where DrawAt puts the snapshot: a 10 by 6 body is hit from 2 to 12 across and 2 to 8
// down.
bool CInstVst2::HitTestBody(float x, float y) {
  return x >= 2.0f && x <= m_fBodyWidth + 2.0f && y >= 2.0f && y <= m_fBodyHeight + 2.0f;
}

void CInstVst2::GetRect(int* x, int* y, int* w, int* h, float zoom) {
  // The taller connector column sets a minimum height: 4 inputs at zoom 2 need 1 + (2 * 4 + 2) * 2
  // = 21 pixels, more than the (6 + 3) * 2 = 18 of a body 6 high.
  const int rows = 1 + std::max(Trunc((2.0f * GetInputCount() + 2.0f) * zoom),
                                Trunc((2.0f * GetOutputCount() + 2.0f) * zoom));
  if (x) *x = Trunc((static_cast<float>(m_x) - 1.0f) * zoom);
  if (y) *y = Trunc(static_cast<float>(m_y) * zoom);
  if (w) *w = Trunc((m_fBodyWidth + 6.0f) * zoom);
  if (h) *h = std::max(Trunc((m_fBodyHeight + 3.0f) * zoom), rows);
}

void CInstVst2::OnBodyMouse(CMouseMsg* msg) {
  if (msg == nullptr || msg->m_nKind != CMouseMsg::LButtonDown) return;
  const CString folder = GetSettings()->m_sPluginsFolder;
  if (m_bPluginMissing) {
    // If a plug-in is present after all, this click only clears the flag; the next one opens the
    // editor.
    if (m_pPlugin) {
      m_bPluginMissing = 0;
      return;
    }
    const CString path = folder + "/" + m_sPluginName;
    AfxMessageBox(FormatString("Failed to load the VST plugin:\n %s\n\nCopy %s to the VST folder and restart KN.",
                               path.GetString(), m_sPluginName.GetString()));
    return;
  }
  if (m_pPlugin) {
    OpenEditor();
    return;
  }
  if (!kn::WindowsAvailable()) return;
  CDlgVstSelect choice(folder);
  // The order of the tests matters: a cancelled dialog or an empty name never reaches LoadPlugin,
  // so neither produces a failure message.
  if (choice.DoModal() == IDOK && !choice.m_sName.IsEmpty() && !LoadPlugin(choice.m_sName)) {
    ReportLoadFailure(choice.m_sName);
  }
}

void CInstVst2::ReportLoadFailure(const CString& name) {
  if (m_sLoadError.IsEmpty()) return;
  const CString path = GetSettings()->m_sPluginsFolder + "/" + name;
  AfxMessageBox(
      FormatString("The VST plugin cannot be used:\n %s\n\n%s", path.GetString(), m_sLoadError.GetString()));
}

void CInstVst2::Draw(Gdiplus::Graphics* g, float zoom, int /*offsetX*/, int /*offsetY*/) {
  DrawAt(g, static_cast<float>(m_x) * zoom, static_cast<float>(m_y) * zoom, zoom);
  DrawCompBody(g, kLabel, m_sLabel, static_cast<float>(m_x) * zoom, (static_cast<float>(m_y) - 1.5f) * zoom,
               1.1f * zoom, Trunc(m_fBodyWidth * zoom));
}

void CInstVst2::DrawAt(Gdiplus::Graphics* g, float x, float y, float z) {
  if (g == nullptr) return;
  const float rows = 2.0f * static_cast<float>(std::max(GetInputCount(), GetOutputCount())) + 3.0f;
  const float W = (m_fBodyWidth + 4.0f) * z;
  const float H = z * std::max(m_fBodyHeight + 2.0f, rows);
  kn::panel::FillRoundRectColour(g, &kShadow, x + 0.4f * z, y + 0.4f * z, W, H, z);
  kn::panel::FillRoundRectColour(g, &kBody, x, y, W, H, z);
  const float gx = static_cast<float>(m_x), gy = static_cast<float>(m_y);
  if (m_pPlugin == nullptr) {
    DrawCaption(gx + 2.0f, gy, g, z);
  } else if (m_bEditorCreated && m_dlgEditor.m_pSnapshot && m_dlgEditor.m_nWidth > 0) {
    const float width = static_cast<float>(m_dlgEditor.m_nWidth);
    const float height = static_cast<float>(m_dlgEditor.m_nHeight);
    // The width is fixed at 10 units and the height follows the window's proportions; the width
    // test above also prevents a division by zero.
    g->DrawImage(m_dlgEditor.m_pSnapshot.get(), RectF((gx + 2.0f) * z, (gy + 2.0f) * z, 10.0f * z, z * height * m_fBodyWidth / width),
                 0.0f, 0.0f, width, height, Gdiplus::UnitPixel);
  }
  DrawConnectors(g, z);
  kn::panel::FillRoundRectColour(g, &kTitle, x, y, W, 1.5f * z, z);
  if (m_pSymbol) {
    Font font("Arial", 1.1f * z, Gdiplus::FontStyleRegular, Gdiplus::UnitPixel);
    StringFormat format;
    format.SetAlignment(Gdiplus::StringAlignmentCenter);
    format.SetLineAlignment(Gdiplus::StringAlignmentCenter);
    SolidBrush black{Color(0xFF000000)};
    const CString& name = m_pSymbol->m_sName;
    g->DrawString(name.GetString(), name.GetLength(), &font, RectF(x, y + z / 8.0f, W, 1.5f * z), &format, &black);
  }
}

// Unlike DrawAt, takes its position in design units and applies the zoom itself.
void CInstVst2::DrawCaption(float gx, float gy, Gdiplus::Graphics* g, float z) {
  if (g == nullptr) return;
  Font font("Arial", 1.1f * z, Gdiplus::FontStyleRegular, Gdiplus::UnitPixel);
  StringFormat format;
  format.SetAlignment(Gdiplus::StringAlignmentNear);
  format.SetLineAlignment(Gdiplus::StringAlignmentCenter);
  const float available = (m_fBodyWidth - 2.5f) * z;
  auto measure = [&](const CString& s) {
    RectF bounds;
    g->MeasureString(s.GetString(), s.GetLength(), &font, RectF(0.0f, 0.0f, 1024.0f, 1.6f * z), &format, &bounds);
    return bounds.Width;
  };
  // Measuring uses the same font and format as the drawing below, so the fitted width agrees with
  // what is painted.
  const CString shown = CInstOptionSelector::FitText(m_sCaption, available - 0.25f * z, measure);
  SolidBrush white{Color(0xFFFFFFFF)};
  g->DrawString(shown.GetString(), shown.GetLength(), &font,
                RectF((gx + 1.5f) * z, (gy + 2.2f) * z + 0.1f * z, available, 1.6f * z), &format, &white);
}
