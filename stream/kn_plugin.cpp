/*
 * Loads a plug-in library on a click, mirrors its declared connectors and forwards frame work and
 * triggers to its routine table. LoadPlugin does everything that can fail first and publishes the
 * result in one step under the audio lock; from then on a non-null m_pPlugin tells the frame
 * methods that there is something to call. The library finds its buffers by calling back through
 * the host record, which must therefore outlive the plug-in object. AllocateFrameData and
 * InitFrameData prepare the data block that ProcessFrame later hands over.
 */
#include "stream/kn_plugin.h"

#include <dlfcn.h>

#include <algorithm>
#include <cstddef>
#include <cmath>
#include <cstring>
#include <mutex>

#include "core/audio_lock.h"
#include "core/conn_kinds.h"
#include "core/connectors.h"
#include "core/mouse_msg.h"
#include "core/sound_process.h"
#include "core/synth.h"
#include "modules/inst_custom.h"
#include "platform/app_paths.h"
#include "platform/draw/gdiplus.h"
#include "platform/low_arena.h"
#include "platform/msgbox.h"
#include "platform/regular_file.h"

namespace kn {
namespace {

// Set once at start by the window layer, read on the user-interface thread.
std::mutex g_chooserMutex;
PluginChooser g_chooser;

// Returning a copy keeps the mutex held only for the copying, not for as long as the user takes to
// choose.
PluginChooser Chooser() {
  std::lock_guard<std::mutex> lock(g_chooserMutex);
  return g_chooser;
}

}  // namespace

void SetPluginChooser(PluginChooser chooser) {
  std::lock_guard<std::mutex> lock(g_chooserMutex);
  g_chooser = std::move(chooser);
}

}  // namespace kn

namespace {

// Grid columns on either side of the body, which spans columns 1 to 7 at its default width.
constexpr int kInputX = 0;
constexpr int kOutputX = 8;
constexpr std::size_t kLongestName = 255;

// Connector kinds a plug-in may declare: the named kinds a connector can
// carry (not the catalogue's double-stream kind or the unnamed ones).
bool IsHostableKind(int kind) { return kind >= kKindString && kind <= kKindStreamBoolean; }

// Reads at most 255 bytes of the library's string, so a missing terminator cannot make the scan
// run on. A null name becomes an empty one.
CString NameText(const char* name) {
  if (name == nullptr) return CString();
  return CString(name, static_cast<int>(strnlen(name, kLongestName)));
}

int Trunc(double v) { return static_cast<int>(std::trunc(v)); }

// The record is made as the engine's CPluginCallbacks and read by the
// library as a KNPluginHost: the two must have one layout.
static_assert(sizeof(CPluginCallbacks) == sizeof(KNPluginHost));
// Equal sizes would not reveal two exchanged pointers, so each field's position is compared as
// well.
static_assert(offsetof(CPluginCallbacks, callback1) == offsetof(KNPluginHost, GetPluginOutputOffset));
static_assert(offsetof(CPluginCallbacks, callback2) == offsetof(KNPluginHost, GetPluginInputOffset));
static_assert(offsetof(CPluginCallbacks, context) == offsetof(KNPluginHost, component));

const KNPluginHost* AsHost(const CPluginCallbacks* record) { return reinterpret_cast<const KNPluginHost*>(record); }

}  // namespace

CInstKNPlugin::CInstKNPlugin(CSynth* synth, CInstCustom* parent, CSymbol* symbol, BYTE x, BYTE y)
    : CInstFrameBase(synth, parent, symbol, x, y) {}

CInstKNPlugin::~CInstKNPlugin() {
  KNPlugin* plugin = nullptr;
  {
    // Clearing the pointer under the lock means a frame pass sees either a usable object or none.
    // The library's destroy then runs with the lock released, so it does not hold up audio.
    kn::AudioLock lock;
    plugin = m_pPlugin;
    m_pPlugin = nullptr;
    m_bLoaded = 0;
  }
  if (plugin && m_pDestroy) m_pDestroy(plugin);
  // Deleted after destroy has returned, because the plug-in may still call the host's routines
  // while it shuts down.
  delete m_pHostRecord;
}

CString CInstKNPlugin::GetName() { return "Kestrion plugin"; }

// Static because the library calls it through a plain C pointer; the component comes back as the
// first argument. The index is checked against both the outputs and the placed offsets, since
// outputs exist before a compile has filled m_outOffsets.
int CInstKNPlugin::GetPluginOutputOffset(void* component, int index) {
  auto* self = static_cast<CInstKNPlugin*>(component);
  if (self == nullptr || index < 0 || index >= self->GetOutputCount() || index >= self->m_outOffsets.GetSize()) {
    return 0;
  }
  return self->m_outOffsets[index];
}

int CInstKNPlugin::GetPluginInputOffset(void* component, int index) {
  auto* self = static_cast<CInstKNPlugin*>(component);
  if (self == nullptr || index < 0 || index >= self->GetInputCount()) return 0;
  return self->InputAt(index)->R2L_GetOffset(0);
}

// The counts and kinds are asked once: what is built is what was checked,
// whatever a later answer would say.
bool CInstKNPlugin::AcceptsConnectors(KNPlugin* plugin, Declared* declared) {
  const KNPluginTable* t = plugin->table;
  const int inputs = t->InputCount(plugin);
  const int outputs = t->OutputCount(plugin);
  // The counts are checked before they bound the loops below, so an absurd count never leads to
  // that many calls into the library.
  if (inputs < 0 || inputs > kMaxConnectors || outputs < 0 || outputs > kMaxConnectors) return false;
  for (int i = 0; i < inputs; ++i) declared->inputKinds.push_back(t->InputKind(plugin, i));
  for (int i = 0; i < outputs; ++i) declared->outputKinds.push_back(t->OutputKind(plugin, i));
  // An empty list passes, so a plug-in without inputs or without outputs is accepted.
  return std::all_of(declared->inputKinds.begin(), declared->inputKinds.end(), IsHostableKind) &&
         std::all_of(declared->outputKinds.begin(), declared->outputKinds.end(), IsHostableKind);
}

bool CInstKNPlugin::LoadPlugin(const CString& fileName) {
  // The one refusal without a message: a second load leaves the running plug-in untouched.
  if (m_bLoaded) return false;
  if (!IsPlainFileName(fileName)) {
    AfxMessageBox(FormatString("error loading %s", fileName.GetString()));
    return false;
  }
  const CString path = GetInstallFolder() + "/KNPlugins/" + fileName;
  // Only a regular file: the loader would wait for ever on a pipe.
  void* module = kn::IsRegularFile(path.GetString()) ? ::dlopen(path.GetString(), RTLD_NOW | RTLD_LOCAL) : nullptr;
  // RTLD_NOW makes unresolved symbols fail here instead of at a later call on the audio thread.
  // RTLD_LOCAL keeps one library's "main" and "destroy" from being used to resolve symbols in
  // another.
  if (module == nullptr) {
    AfxMessageBox(FormatString("error loading %s", path.GetString()));
    return false;
  }
  // The lookup goes through the library's handle, so it does not find the program's own main.
  const auto entry = reinterpret_cast<KNPluginMain>(::dlsym(module, "main"));
  if (entry == nullptr) {
    ::dlclose(module);
    AfxMessageBox("error trying to find plugin's main");
    return false;
  }
  // Looked up before main is called, so no object is made that could not be released again.
  const auto destroy = reinterpret_cast<KNPluginDestroy>(::dlsym(module, "destroy"));
  if (destroy == nullptr) {
    ::dlclose(module);
    AfxMessageBox("error trying to find plugin's destroy");
    return false;
  }
  // On the heap because the library keeps the pointer beyond this call. The context has to be
  // stored as a CInstKNPlugin pointer, the type the callbacks cast it back to.
  auto* record = new CPluginCallbacks;
  record->callback1 = reinterpret_cast<void*>(&GetPluginOutputOffset);
  record->callback2 = reinterpret_cast<void*>(&GetPluginInputOffset);
  record->context = this;
  KNPlugin* plugin = entry(AsHost(record));
  const char* refusal = nullptr;
  Declared declared;
  // An object without a table is refused too, yet still goes to destroy below, since the library
  // made it.
  if (plugin == nullptr || plugin->table == nullptr) {
    refusal = "error: plugin %s made no plugin object";
  } else if (!AcceptsConnectors(plugin, &declared)) {
    refusal = "error: plugin %s declares connectors that cannot be hosted";
  }
  if (refusal != nullptr) {
    // The order matters: destroy may use the host record and its code lies in the library, so the
    // record goes second and the library is closed last.
    if (plugin) destroy(plugin);
    delete record;
    ::dlclose(module);
    AfxMessageBox(FormatString(refusal, path.GetString()));
    return false;
  }
  {
    // Object, connectors and loaded flag change under one lock, so a frame pass cannot meet a
    // plug-in with half its connectors. m_pPlugin has to be set before AddPluginConnectors, which
    // asks it for the names.
    kn::AudioLock lock;
    delete m_pHostRecord;
    m_pHostRecord = record;
    m_hModule = module;
    m_pDestroy = destroy;
    m_pPlugin = plugin;
    AddPluginConnectors(declared);
    m_bLoaded = 1;
  }
  if (CSynth* synth = GetSynth()) synth->InvalidateInst(this, false, 0, 0, 0, 0, false);
  return true;
}

void CInstKNPlugin::AddPluginConnectors(const Declared& declared) {
  const KNPluginTable* t = m_pPlugin->table;
  for (std::size_t i = 0; i < declared.inputKinds.size(); ++i) {
    // The count is read before the connector is added, so it equals the new connector's index: the
    // third input gets index 2 and row 7.
    auto* in = new CInstInput(this, kInputX, static_cast<short>(2 * GetInputCount() + 3));
    in->SetType(declared.inputKinds[i]);
    in->m_sName = NameText(t->InputName(m_pPlugin, static_cast<int>(i)));
    in->m_inIndex = static_cast<BYTE>(GetInputCount());
    m_inputs.Add(in);
  }
  for (std::size_t i = 0; i < declared.outputKinds.size(); ++i) {
    auto* out = new CInstOutput(this, kOutputX, static_cast<BYTE>(2 * GetOutputCount() + 3));
    out->SetType(declared.outputKinds[i]);
    out->m_sName = NameText(t->OutputName(m_pPlugin, static_cast<int>(i)));
    out->m_outIndex = static_cast<BYTE>(GetOutputCount());
    m_outputs.Add(out);
  }
}

// ---------------------------------------------------------------------------
// Frame operations

void CInstKNPlugin::ProcessFrame() {
  // Until a compile has placed every output, the plug-in would write its
  // frames at offset 0, which must stay zero.
  if (m_pPlugin == nullptr || m_outOffsets.GetSize() != GetOutputCount()) return;
  BYTE* data = kn::FromAddr32<BYTE>(FrameDataBase());
  // A lane's alive flag is a 32-bit integer in the data block, lane 2's lying 8 bytes after lane
  // 0's. Any non-zero value counts as active, and silent lanes cost no call into the library.
  for (int lane = 0; lane < CSoundProcess::kLanes; ++lane) {
    std::int32_t active;
    std::memcpy(&active, data + CSoundProcess::kVoiceAlive + 4 * lane, 4);
    if (active != 0) m_pPlugin->table->Process(m_pPlugin, data, kFrameLength, lane);
  }
}

void CInstKNPlugin::AllocateFrameData(int* offset) {
  if (m_pPlugin == nullptr) return;
  // The amount is rounded, not the address: 20 bytes taken become 32, and none stay none.
  // Alignment is thus kept only if the offset was already a multiple of 16 on entry.
  const int before = *offset;
  m_pPlugin->table->ReserveData(m_pPlugin, offset);
  // Never backwards, and in whole 16-byte cells, so that what follows stays
  // aligned for the vector loads of the section's code.
  const int taken = std::max(*offset - before, 0);
  *offset = before + ((taken + 15) & ~15);
}

void CInstKNPlugin::InitFrameData(BYTE* data, int lane) {
  if (m_pPlugin) m_pPlugin->table->InitLane(m_pPlugin, data, lane);
}

// The plug-in receives the bare input index taken from k, and nothing is sent on to the outputs
// from here.
void CInstKNPlugin::L2R_TriggerId(int id, int k) {
  if (m_pPlugin) m_pPlugin->table->Trigger(m_pPlugin, id, static_cast<short>(kn::ConnIndex(k)));
}

// ---------------------------------------------------------------------------
// The body in the schematic

void CInstKNPlugin::GetRect(int* x, int* y, int* w, int* h, float zoom) {
  // Two rows per connector plus a margin. Three connectors need 8 rows, just what the default body
  // takes up; a fourth makes it 10 and the rectangle grows.
  const int rows = 2 * std::max(GetInputCount(), GetOutputCount()) + 2;
  *x = Trunc(zoom * (m_x - 1));
  *y = Trunc(zoom * m_y);
  *w = Trunc(zoom * (m_fBodyWidth + 4.0f));
  *h = std::max(Trunc(zoom * (m_fBodyHeight + 2.0f)), Trunc(zoom * static_cast<float>(rows)));
}

// Only an unloaded component reacts, so clicks stop offering the chooser once a plug-in is in
// place. Coordinates are in unzoomed grid units from the component's corner.
bool CInstKNPlugin::HitTestBody(float x, float y) {
  return !m_bLoaded && x >= 1.0f && x <= m_fBodyWidth + 1.0f && y >= 1.0f && y <= m_fBodyHeight + 1.0f;
}

void CInstKNPlugin::OnBodyMouse(CMouseMsg* msg) {
  if (msg == nullptr || msg->m_nKind != CMouseMsg::LButtonDown) return;
  const kn::PluginChooser choose = kn::Chooser();
  CString name;
  if (choose && choose(&name) && !name.IsEmpty()) LoadPlugin(name);
}

void CInstKNPlugin::Draw(Gdiplus::Graphics* g, float zoom, int /*offsetX*/, int /*offsetY*/) {
  if (g == nullptr) return;
  if (!m_bLoaded) {
    const float x = zoom * (m_x + 1), y = zoom * (m_y + 1);
    const float w = zoom * m_fBodyWidth, h = zoom * m_fBodyHeight;
    // The corner diameter is one grid unit, limited to the body's size so that the arcs still fit
    // a very small one. The path joins successive arcs with straight lines, which form the sides.
    const float d = std::min({zoom, w, h});
    Gdiplus::GraphicsPath path;
    path.AddArc(x, y, d, d, 180.0f, 90.0f);
    path.AddArc(x + w - d, y, d, d, 270.0f, 90.0f);
    path.AddArc(x + w - d, y + h - d, d, d, 0.0f, 90.0f);
    path.AddArc(x, y + h - d, d, d, 90.0f, 90.0f);
    path.CloseFigure();
    Gdiplus::SolidBrush white{Gdiplus::Color(0x80FFFFFF)};
    g->FillPath(&white, &path);
    const Gdiplus::Font font("Arial Black", zoom, Gdiplus::FontStyleRegular, Gdiplus::UnitPixel);
    Gdiplus::StringFormat format;
    format.SetAlignment(Gdiplus::StringAlignmentCenter);
    format.SetLineAlignment(Gdiplus::StringAlignmentCenter);
    Gdiplus::SolidBrush red{Gdiplus::Color(0x80FF0000)};
    g->DrawString("<browse>", -1, &font, Gdiplus::RectF(x, y, w, h), &format, &red);
  }
  // Drawn in both states and after the body, so the connectors lie on top of it.
  DrawConnectors(g, zoom);
}
