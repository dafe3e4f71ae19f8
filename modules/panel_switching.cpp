// Switching a module's body between its properties panel, its front panel
// and no panel, animated step by step in the schematic window, and the
// window controls that property components show on a properties panel.
#include <algorithm>
#include <cstdint>
#include <cstdlib>

#include "core/synth.h"
#include "core/ui_services.h"
#include "modules/inst_custom.h"
#include "platform/app_settings.h"

namespace {

// An animation ends after this many steps even when its target was not
// reached (the body then takes the target size at once).
constexpr int kMaxAnimationSteps = 10000;

// Clamps at the goal, so a step cannot overshoot: from 10 to 13 with step 5 gives 13. The step
// must be positive for the walk to end.
int StepToward(int from, int to, int step) {
  if (from < to) return std::min(from + step, to);
  return std::max(from - step, to);
}

template <typename F>
void ForEachChildOf(CInstCustom* module, F f) {
  CInstCustomContents* contents = module->m_pContents;
  if (contents == nullptr) return;
  for (int i = 0; i < contents->GetChildCount(); ++i) {
    if (CInst* c = contents->GetChild(i)) f(c);
  }
}

}  // namespace

// ---------------------------------------------------------------------------
// Window controls of the properties panel's items

void CInstCustom::CreateChildWinCtrls() {
  // A shown child is handled itself and not searched further; a child module that is not shown is
  // entered, so nested controls are reached by recursion.
  ForEachChildOf(this, [](CInst* c) {
    if (c->IsWinCtrlShown()) {
      c->CreateWinCtrl();
    } else if (c->IsModule()) {
      static_cast<CInstCustom*>(c)->CreateChildWinCtrls();
    }
  });
}

void CInstCustom::RefreshChildWinCtrls() {
  ForEachChildOf(this, [](CInst* c) {
    if (c->IsWinCtrlShown()) {
      c->RefreshWinCtrl();
    } else if (c->IsModule()) {
      static_cast<CInstCustom*>(c)->RefreshChildWinCtrls();
    }
  });
}

// Unlike creation and refresh, this walk does not enter a child module with a properties panel of
// its own, so the controls inside it stay.
void CInstCustom::DestroyChildWinCtrls() {
  ForEachChildOf(this, [](CInst* c) {
    if (c->IsWinCtrlShown()) {
      c->DestroyWinCtrl();
    } else if (c->IsModule() && !static_cast<CInstCustom*>(c)->HasPropertiesPanel()) {
      static_cast<CInstCustom*>(c)->DestroyChildWinCtrls();
    }
  });
}

// ---------------------------------------------------------------------------
// The animation

namespace {

struct WindowFrame {
  CInstCustom* parent = nullptr;
  float zoom = 1.0f;
  float viewX = 0.0f;
  float viewY = 0.0f;
};

WindowFrame FrameOf(CInstCustom* module) {
  WindowFrame f;
  f.parent = module->m_pParent ? kn::AsModule(module->m_pParent) : nullptr;
  if (f.parent) {
    f.zoom = f.parent->GetZoom();
    f.parent->GetViewOffset(&f.viewX, &f.viewY);
  } else {
    f.zoom = kn::GetDefaultModuleZoom();
  }
  return f;
}

// The module's rectangle in window pixels: its body with one grid unit of
// margin left and right.
CRect WindowRectOf(CInstCustom* module, const WindowFrame& f) {
  const float z = f.zoom;
  // At zoom 10 with x 5, body offset 0, width 8 and no view offset, left is 10 * 4 = 40 and the
  // width 10 * 10 = 100: the rectangle spans 40 to 140 around a body at 50 to 130.
  const float gx = static_cast<float>(module->m_x + module->m_nBodyOffsetX - 1);
  const float gy = static_cast<float>(module->m_y + module->m_nBodyOffsetY);
  const int left = static_cast<int>(z * gx - f.viewX);
  const int top = static_cast<int>(z * gy - f.viewY);
  const int width = static_cast<int>(z * static_cast<float>(module->GetBodyWidth() + 2));
  const int height = static_cast<int>(z * static_cast<float>(module->GetBodyHeight()));
  return CRect(left, top, left + width, top + height);
}

}  // namespace

// Runs the whole animation before returning, the width first at the old height, then the height at
// the final width. When both sizes already match, only the panel pointer changes.
void CInstCustom::AnimatePanelChange(kn::PanelRoot* target, bool withShift) {
  CSynth* synth = GetSynth();
  const WindowFrame frame = FrameOf(this);
  const int margin = static_cast<int>(0.5f * frame.zoom);
  const kn::PanelRect kept = target ? target->GetViewRect() : kn::PanelRect{};
  // The start size and rectangle must be read before m_pPanel is switched; the same getters give
  // the goal size afterwards.
  int w0 = GetBodyWidth();
  int h0 = GetBodyHeight();
  CRect previous = WindowRectOf(this, frame);

  m_pPanel = target;
  const int w1 = GetBodyWidth();
  const int h1 = GetBodyHeight();
  const std::int64_t larger = std::max(static_cast<std::int64_t>(w0) * h0,
                                       static_cast<std::int64_t>(w1) * h1);
  // A speed below 1 would never reach the target.
  const int speed = std::max(1, GetSettings()->m_nModuleAnimationSpeed);
  // Larger bodies take larger steps: 40 by 30 gives 1200 / 400 = 3, and speed 2 makes that a step
  // of 6. An area below 400 still counts as 1. The 64-bit products and the cap guard against int
  // overflow.
  const std::int64_t factor = std::max<std::int64_t>(1, std::llabs(larger) / 400);
  const int step = static_cast<int>(std::min<std::int64_t>(factor * speed, kMaxBodySize * 4LL));
  const bool toProperties = target != nullptr && target->IsPropertiesPanel();
  int clientW = 0;
  int clientH = 0;
  const bool hasClient =
      synth && synth->m_pSchematicWnd && synth->m_pSchematicWnd->GetClientSize(&clientW, &clientH);

  auto setBody = [&](int w, int h) {
    if (target) {
      target->SetAreaWidth(w);
      target->SetAreaHeight(h);
      target->SetArea(kept.x, kept.y, kept.width, kept.height, false);
    } else {
      m_nWidth = w;
      m_nHeight = h;
    }
  };
  auto repaint = [&] {
    RefreshPanelAndConnectors();
    const CRect now = WindowRectOf(this, frame);
    // The union of the last and the current rectangle is invalidated, so the strip that a
    // shrinking or moved body has just left is repainted too.
    CRect both(std::min(previous.left, now.left), std::min(previous.top, now.top),
               std::max(previous.right, now.right), std::max(previous.bottom, now.bottom));
    if (synth) {
      synth->InvalidateInst(this, true, both.left - margin, both.top - margin,
                            both.right + margin, both.bottom + margin, false);
    }
    previous = now;
  };
  // One axis: x (horizontal) or y.
  auto animate = [&](bool horizontal) {
    int& current = horizontal ? w0 : h0;
    const int goal = horizontal ? w1 : h1;
    BYTE& shift = horizontal ? m_nPanelShiftX : m_nPanelShiftY;
    for (int n = 0; current != goal; ++n) {
      current = n < kMaxAnimationSteps ? StepToward(current, goal, step) : goal;
      setBody(w0, h0);
      if (withShift && toProperties && hasClient && frame.zoom > 0.0f) {
        const CRect r = WindowRectOf(this, frame);
        const int over = horizontal ? r.right - clientW : r.bottom - clientH;
        if (over > 0) {
          // Turns the overhang in pixels into grid units, adding one so that truncation cannot
          // leave a rest: 25 pixels at zoom 10 give 3.5, cut to 3.
          const int s = static_cast<int>(static_cast<float>(over) / frame.zoom + 1.0f);
          const int pos = horizontal ? m_x : m_y;
          // The move is skipped as a whole when it would bring the position to 0 or below, or when
          // the total no longer fits the BYTE that records it for the way back.
          if (pos - s > 0 && shift + s <= 255) {
            MoveBy(horizontal ? -s : 0, horizontal ? 0 : -s, frame.zoom);
            shift = static_cast<BYTE>(shift + s);
          }
        }
      } else if (withShift && !toProperties && shift != 0) {
        // Returns at most one step per pass and no more than was recorded, so the BYTE cannot wrap
        // below zero: a shift of 10 with step 4 goes back by 4, 4 and 2, given enough passes.
        const int back = std::min(step, static_cast<int>(shift));
        MoveBy(horizontal ? back : 0, horizontal ? 0 : back, frame.zoom);
        shift = static_cast<BYTE>(shift - back);
      }
      repaint();
    }
  };
  animate(true);
  animate(false);
}

// ---------------------------------------------------------------------------
// The toggles

void CInstCustom::TogglePropertiesPanel() {
  m_flags &= static_cast<BYTE>(~1);
  const bool showingProperties = IsShowingPropertiesPanel();
  // Leaving the properties panel goes back to the remembered front panel, where null means no
  // panel.
  kn::PanelRoot* target = showingProperties ? m_pFrontPanel : FindPropertiesPanel();
  if (target && target->IsPropertiesPanel()) {
    CreateChildWinCtrls();
    RelinkPropertiesOutputs();
    RefreshChildWinCtrls();
  }
  if (showingProperties) {
    DestroyChildWinCtrls();
    RelinkPropertiesOutputs();
  }
  if (GetSynth() == nullptr || !GetSettings()->m_bAnimateModules) {
    m_pPanel = target;
  } else {
    AnimatePanelChange(target, true);
  }
  RefreshPanelAndConnectors();
}

// Goes to the front panel from no panel or from the properties panel, and to no panel from the
// front panel. m_pFrontPanel records the outcome, which TogglePropertiesPanel() later returns to.
void CInstCustom::ToggleFrontPanel() {
  const bool showingProperties = IsShowingPropertiesPanel();
  kn::PanelRoot* target = nullptr;
  if (m_pPanel == nullptr || showingProperties) {
    target = FindFrontPanel();
    m_pFrontPanel = target;
  } else {
    m_pFrontPanel = nullptr;
  }
  if (showingProperties) {
    DestroyChildWinCtrls();
    RelinkPropertiesOutputs();
  }
  if (GetSynth() != nullptr && GetSettings()->m_bAnimateModules) {
    // Passing false disables both shift branches, so the module keeps its position and its
    // recorded shifts.
    AnimatePanelChange(target, false);
  } else {
    m_pPanel = target;
  }
  RefreshPanelAndConnectors();
}
