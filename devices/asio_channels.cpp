/*
 * Fits a component's connector list to the channel count of a sound driver and serves the round
 * button that opens the driver's panel. Two small side types hide what differs between inputs and
 * outputs, so one template restores, adds, parks and names the connectors of both. Connectors move
 * between the component's list and the caller's parked list, and the two joined keep the channel
 * order. The other functions draw the button and handle its press, and do small jobs on inputs,
 * device choice and CPU meter.
 */
#include "devices/asio_channels.h"

#include <algorithm>

#include "core/conn_kinds.h"
#include "core/connectors.h"
#include "core/inst.h"
#include "core/mouse_msg.h"
#include "core/statics.h"
#include "core/synth.h"
#include "devices/asio_host.h"
#include "devices/option_selector.h"
#include "platform/draw/gdiplus.h"

namespace kn {

namespace {

// Rows lie two units apart: index 0 is at 3, index 1 at 5, index 31 at 65.
short ChannelY(int index) { return static_cast<short>(2 * index + 3); }

// The connector lists of a component, one shape for inputs and outputs.
struct InputSide {
  using Conn = CInstInput;
  CInst* owner;
  CObArray& List() { return owner->m_inputs; }
  Conn* Make(int index) { return new CInstInput(owner, 0, ChannelY(index)); }
  static void Place(Conn* c, int index) {
    c->m_inIndex = static_cast<BYTE>(index);
    c->m_yOffset = ChannelY(index);
  }
};

struct OutputSide {
  using Conn = CInstOutput;
  CInst* owner;
  int x;
  CObArray& List() { return owner->m_outputs; }
  Conn* Make(int index) {
    // The position is passed as bytes, so an x outside 0 to 255 is held at the nearer end instead
    // of wrapping round.
    return new CInstOutput(owner, static_cast<BYTE>(std::clamp(x, 0, 255)), static_cast<BYTE>(ChannelY(index)));
  }
  static void Place(Conn* c, int index) {
    c->m_outIndex = static_cast<BYTE>(index);
    c->m_yOffset = static_cast<BYTE>(ChannelY(index));
  }
};

template <class Side>
void Append(Side& side, typename Side::Conn* c) {
  // Read before Add, so the index given is the connector's place in the list; a restored connector
  // is renumbered just like a new one.
  const int index = side.List().GetSize();
  c->SetType(kKindMono);
  Side::Place(c, index);
  side.List().Add(c);
}

template <class Side>
void AddUpTo(Side& side, int count) {
  while (side.List().GetSize() < count) Append(side, side.Make(side.List().GetSize()));
}

// The front of `parked` is the connector that follows the list's last one. Going from A B C D down
// to two parks D, then puts C before it, so taking from the front later brings back C and then D.
template <class Side>
void Rebuild(Side side, std::vector<typename Side::Conn*>& parked, int n, const std::function<CString(int)>& name) {
  using Conn = typename Side::Conn;
  CObArray& list = side.List();
  auto unpark = [&] {
    Conn* c = parked.front();
    parked.erase(parked.begin());
    Append(side, c);
  };
  // 1. Restore up to the last parked connector that has links, then as
  // many as the driver needs, then add new ones.
  for (int p = static_cast<int>(parked.size()) - 1; p >= 0; --p) {
    if (parked[static_cast<std::size_t>(p)]->GetLinkCount() > 0) {
      // p stays fixed while each call shortens `parked`: with a link on the second of three parked
      // connectors, two come back, the first only to keep the second at its old index.
      for (int i = 0; i <= p; ++i) unpark();
      break;
    }
  }
  while (list.GetSize() < n && !parked.empty()) unpark();
  AddUpTo(side, n);
  // 2. Park unlinked connectors beyond n from the end.
  while (list.GetSize() > n) {
    auto* last = static_cast<Conn*>(list[list.GetSize() - 1]);
    // Taking out an unlinked connector below a linked one would shift the linked one's index. With
    // n = 2, six connectors and a link at index 4, only index 5 is parked.
    if (last->GetLinkCount() > 0) break;
    list.RemoveAt(list.GetSize() - 1);
    parked.insert(parked.begin(), last);
  }
  // 3. and 4. Kinds and captions.
  for (int i = 0; i < list.GetSize(); ++i) {
    auto* c = static_cast<Conn*>(list[i]);
    c->SetType(i < n ? kKindMono : kKindTemplate);
    c->m_sName = i < n ? name(i) : CString(kNotApplicable);
  }
}

}  // namespace

void RebuildChannelInputs(CInst* owner, std::vector<CInstInput*>& parked, int channels,
                          const std::function<CString(int)>& name) {
  Rebuild(InputSide{owner}, parked, std::max(channels, 0), name);
}

void RebuildChannelOutputs(CInst* owner, std::vector<CInstOutput*>& parked, int channels, int outputX,
                           const std::function<CString(int)>& name) {
  Rebuild(OutputSide{owner, outputX}, parked, std::max(channels, 0), name);
}

void AddMonoInputsUpTo(CInst* owner, int count) {
  InputSide side{owner};
  AddUpTo(side, count);
}

void AddMonoOutputsUpTo(CInst* owner, int count, int outputX) {
  OutputSide side{owner, outputX};
  AddUpTo(side, count);
}

// --- Panel button ------------------------------------------------------------------

PanelButtonRect AsioPanelButtonRect(CInstOptionSelector& s) {
  // The button is 1.6 wide, so starting 2.1 before the right edge leaves the same margin of 0.5 as
  // on the left.
  const float left = s.m_bOptionsLeft ? 0.5f : s.m_fWidth - 2.1f;
  return {left, static_cast<float>(s.GetListHeight()) - 2.0f, 1.6f, 1.6f};
}

void DrawAsioPanelButton(Gdiplus::Graphics* g, CInstOptionSelector& s, float px, float py, float zoom) {
  if (g == nullptr) return;
  const bool chosen = s.CountSelected() > 0;
  const PanelButtonRect r = AsioPanelButtonRect(s);
  const float x = px + r.x * zoom, y = py + r.y * zoom, w = r.w * zoom;
  Gdiplus::SolidBrush fill(Gdiplus::Color(chosen ? 0xFF808080 : 0xFF737373));
  g->FillEllipse(&fill, x, y, w, r.h * zoom);
  Gdiplus::Pen pen(Gdiplus::Color(chosen ? 0xFFFFFFFF : 0xFFC0C0C0), 0.1f * zoom);
  // The figure is laid out on eight cells across the button: at zoom 10 the button is 16 wide and
  // u is 2.
  const float u = w / 8.0f;
  g->DrawArc(&pen, x + 1.4f * u, y + 4.6f * u, 2.0f * u, 2.0f * u, 185.0f, 240.0f);
  g->DrawArc(&pen, x + 4.6f * u, y + 1.4f * u, 2.0f * u, 2.0f * u, 15.0f, 240.0f);
  g->DrawLine(&pen, x + 3.0f * u, y + 5.0f * u, x + 5.0f * u, y + 3.0f * u);
}

bool AsioPanelButtonMouse(CInstOptionSelector& s, CMouseMsg* msg) {
  if (msg == nullptr || msg->m_nKind != CMouseMsg::LButtonDown) return false;
  if (s.CountSelected() <= 0) return false;
  const PanelButtonRect r = AsioPanelButtonRect(s);
  if (!r.Contains(msg->m_fX - static_cast<float>(s.m_x), msg->m_fY - static_cast<float>(s.m_y))) return false;
  AsioControlPanel();
  // Comes after the panel call, which has read the driver's rate back by then; the user may have
  // changed it there.
  if (CSynth* synth = s.GetSynth()) synth->UpdateSampleRate(false);
  return true;
}

}  // namespace kn

namespace kn {

void ResolveInputsAsMono(CInst* owner, int& lastId, int id) {
  if (id == lastId) return;
  // Noted before the kinds are sent out, so that the same id arriving here again during the loop
  // ends at the test above.
  lastId = id;
  const int fresh = owner->NewEventId();
  for (int i = 0; i < owner->GetInputCount(); ++i) {
    if (CInstInput* in = owner->InputAt(i)) in->R2L_SetInOutType(fresh, kKindMono, i);
  }
}

void ClearDeviceSelection(CInstOptionSelector& s) {
  if (s.CountSelected() <= 0) return;
  s.MarkSelected(-1);
  CSynth* synth = s.GetSynth();
  if (synth != nullptr && !g_bStandalone) synth->InvalidateInst(&s, false, 0, 0, 0, 0, false);
}

void ResetCpuMeter(CSynth* synth) {
  if (synth) synth->UpdateCpuMeter(0.0f, 0.0f);
}

}  // namespace kn
