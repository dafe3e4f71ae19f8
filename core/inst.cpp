/*
 * Implements the base behaviour of a schematic component: it owns its input and output connectors,
 * which it builds from its symbol, and it saves, copies, places, draws and classifies itself
 * through that symbol. Engine state is reached through the parent container, so the methods here
 * also have an answer for a component without one. Copying is a save to memory followed by a load
 * into a new child. Drawing goes through a store of finished pictures and falls back to direct
 * drawing. Changes of stream kind travel from component to component as walks marked with an event
 * id, which ends a walk where it meets itself.
 */
#include "core/inst.h"

#include <algorithm>
#include <cmath>
#include <new>
#include <string>

#include "core/component_registry.h"
#include "core/component_images.h"
#include "platform/draw/gdiplus.h"
#include "core/conn_kinds.h"
#include "core/connectors.h"
#include "core/progress.h"
#include "core/section_code.h"
#include "core/schematic_services.h"
#include "core/statics.h"
#include "core/symbol.h"
#include "core/synth.h"
#include "core/taken_out.h"
#include "core/inst_container.h"
#include "platform/archive.h"
#include "platform/file.h"
#include "platform/low_arena.h"
#include "platform/msgbox.h"

std::atomic<int> g_nNextEventId{0};

namespace {

// Toward zero, not down: 66.5 gives 66 and -2.5 gives -2.
int Trunc(double v) { return static_cast<int>(std::trunc(v)); }

template <typename T>
T* ConnectorAt(const CObArray& items, int k) {
  // The index goes through ConnIndex before the range test, and a miss gives null. The cast is
  // unchecked, so T must be the class that the list holds.
  const int i = kn::ConnIndex(k);
  return i >= 0 && i < items.GetSize() ? static_cast<T*>(items[i]) : nullptr;
}

// Category tags that make a component low level, in the order tested.
const char* const kLowLevelTags[] = {"low",  "Element", "Maths",  "Compare", "Convert",
                                     "Flow", "GUI",     "Code",   "Array",   "Bitmap",
                                     "System", "Wave",  "Other"};
// Name indices of connector kinds that make a component low level, in the
// order tested.
constexpr int kLowLevelNameIndices[] = {8,  9,  11, 13, 14, 15, 18, 19, 17, 20, 23, 24, 25, 28,
                                        29, 30, 31, 33, 34, 36, 37, 39, 38, 27, 35, 32, 22};

// The concrete kind of a polymorphic input descriptor for a request kind.
int InputKindFor(int descriptorKind, int kind) {
  // A stream input takes the request as it is. Past this line the descriptor is the boolean
  // stream, so a kKindPoly request becomes kKindPolyBoolean and the input stays boolean.
  if (descriptorKind == kKindStream) return kind;
  if (kind == kKindPoly) return kKindPolyBoolean;
  if (kind == kKindMono) return kKindMonoBoolean;
  return kind;
}

// The concrete kind of a polymorphic output descriptor for a request kind.
int OutputKindFor(int descriptorKind, int kind) {
  // Outputs convert both ways, unlike inputs: a stream output asked for kKindPolyBoolean becomes
  // kKindPoly, and a boolean stream output asked for kKindPoly becomes kKindPolyBoolean. So one
  // request can leave a component with boolean inputs and plain outputs, or the reverse.
  if (descriptorKind == kKindStream) {
    if (kind == kKindPolyBoolean) return kKindPoly;
    if (kind == kKindMonoBoolean) return kKindMono;
    if (kind == kKindStreamBoolean) return kKindStream;
    return kind;
  }
  if (kind == kKindPoly) return kKindPolyBoolean;
  if (kind == kKindMono) return kKindMonoBoolean;
  if (kind == kKindStream) return kKindStreamBoolean;
  return kind;
}

// Tested on the symbol's descriptor to find connectors whose kind may change; a connector with
// another descriptor kind keeps its own through the walks below.
bool IsPolymorphicKind(int kind) { return kind == kKindStream || kind == kKindStreamBoolean; }

// Engine-side progress step of a component save or load: cancelling stops
// the whole write or read.
void StepProgress(CSynth* synth) {
  if (synth == nullptr || synth->m_pProgress == nullptr) return;
  // Cancelling is looked at before the step is counted, and the exception leaves through SaveBin
  // or LoadBin, so the component in hand is not written or read.
  if (synth->m_pProgress->IsCancelled()) throw CProgressCancelledException();
  synth->m_pProgress->Step(false);
}

}  // namespace

namespace kn {
namespace {
// Edit counters: a reader that kept an earlier value can tell from a difference that an edit came
// between. Relaxed order loses no increment, but it does not make the edited data itself visible
// to another thread.
std::atomic<std::uint32_t> g_inputShapeEdits{0};
std::atomic<std::uint32_t> g_inputLinkEdits{0};
}  // namespace

std::uint32_t InputShapeEdits() { return g_inputShapeEdits.load(std::memory_order_relaxed); }
void NoteInputShapeEdit() { g_inputShapeEdits.fetch_add(1, std::memory_order_relaxed); }
std::uint32_t InputLinkEdits() { return g_inputLinkEdits.load(std::memory_order_relaxed); }
void NoteInputLinkEdit() { g_inputLinkEdits.fetch_add(1, std::memory_order_relaxed); }

}  // namespace kn

// ---------------------------------------------------------------------------
// Construction

void* CInst::operator new(std::size_t size) { return kn::LowAlloc(size, 64); }
void* CInst::operator new(std::size_t size, std::align_val_t align) {
  // 64 is the least alignment: a request for 16 still gets 64, a request for 128 gets 128.
  return kn::LowAlloc(size, std::max<std::size_t>(64, static_cast<std::size_t>(align)));
}
// Both forms of delete pair with LowAlloc above; memory from another allocator must not reach
// them.
void CInst::operator delete(void* p) noexcept { kn::LowFree(p); }
void CInst::operator delete(void* p, std::align_val_t) noexcept { kn::LowFree(p); }

CInst::CInst(CSynth* /*synth*/, CInstContainer* parent, CSymbol* symbol, BYTE x, BYTE y)
    : m_pParent(parent), m_pSymbol(symbol), m_x(x), m_y(y) {
  // Without a symbol, or with one of type 1, the component starts with no connectors, and both
  // lists stay empty here.
  if (symbol == nullptr || symbol->m_nType == 1) return;
  symbol->CreateOutputs(this, m_outputs, 0, 0);
  for (int k = 0; k < m_outputs.GetSize(); ++k) {
    // Each connector learns its own place in the list. The place is kept in a byte, so it holds 0
    // to 255.
    static_cast<CInstOutput*>(m_outputs[k])->m_outIndex = static_cast<BYTE>(k);
  }
  symbol->CreateInputs(this, m_inputs, 0, 0);
  for (int k = 0; k < m_inputs.GetSize(); ++k) {
    static_cast<CInstInput*>(m_inputs[k])->m_inIndex = static_cast<BYTE>(k);
  }
}

CInst::~CInst() {
  // Done first, while the connectors still exist. The body runs after the destructors of derived
  // classes, so no override of theirs can be reached from here.
  kn::ForgetTakenOut(this);
  for (CObject* in : m_inputs) delete in;
  // The deleted pointers stay in the list until this call, so nothing may walk the list between
  // the loop and here.
  m_inputs.RemoveAll();
  for (CObject* out : m_outputs) delete out;
  m_outputs.RemoveAll();
}

void CInst::R2L_CompileStages(int id, CCode* code, const kn::StageOutputs& out, int k) {
  // Each stage gets the buffer and position stored under its own number; kStageWalkOrder decides
  // only the order in which the stages are compiled.
  for (int stage : kn::kStageWalkOrder) R2L_Compile(id, code, stage, out.buffer[stage], out.position[stage], k);
}

void CInst::RegisterWithParent() {
  // Needs an engine above the parent, and does nothing in an exported build. UnregisterFromParent
  // tests the same conditions, so it has to run while the parent still leads to the engine, or the
  // entry stays in the list.
  if (GetSynth() && !g_bExportedBuild && m_pParent) m_pParent->AddToNotifyList(this);
}

void CInst::UnregisterFromParent() {
  if (GetSynth() && !g_bExportedBuild && m_pParent) m_pParent->RemoveFromNotifyList(this);
}

CInstInput* CInst::InputAt(int k) const { return ConnectorAt<CInstInput>(m_inputs, k); }
CInstOutput* CInst::OutputAt(int k) const { return ConnectorAt<CInstOutput>(m_outputs, k); }

// ---------------------------------------------------------------------------
// Event ids and engine state

CSynth* CInst::GetSynth() { return m_pParent ? m_pParent->GetSynth() : nullptr; }

int CInst::NewEventId() {
  // fetch_add returns the value before the increment, so callers on different threads never share
  // an id from the same counter. Without an engine the process-wide counter is used instead.
  if (CSynth* synth = GetSynth()) return synth->m_nNextId.fetch_add(1);
  return g_nNextEventId.fetch_add(1);
}

bool CInst::InMultiLinkSend() {
  CSynth* synth = GetSynth();
  // Without an engine the answer is true, whereas IsSynthClosing below answers false in that case.
  return synth == nullptr || synth->m_nFanOutCount.load() > 0;
}

bool CInst::IsSynthClosing() {
  CSynth* synth = GetSynth();
  return synth != nullptr && synth->m_bClosing != 0;
}

// ---------------------------------------------------------------------------
// Persistence

void CInst::SaveBin(CArchive& ar) {
  StepProgress(GetSynth());
  // The type goes first because a reader needs it to choose the class before it has an object.
  // LoadBin does not read it: its caller must have taken it from the archive already, as Clone
  // does.
  if (m_pSymbol) ar << static_cast<WORD>(m_pSymbol->m_nType);
  ar << m_x << m_y << m_sLabel;
  SaveData(ar);
}

void CInst::LoadBin(CArchive& ar, short version) {
  StepProgress(GetSynth());
  // The same fields in the same order as SaveBin writes after the type; a change to one must be
  // made in both.
  ar >> m_x >> m_y >> m_sLabel;
  LoadData(ar, version);
}

CInst* CInst::Clone(CInstContainer* parent) {
  CMemFile file(100000);
  {
    CArchive store(&file, CArchive::store, 4096);
    SaveBin(store);
    store.Flush();
    // The archive buffers its output, so it has to be flushed and closed before the file is
    // rewound for reading.
    store.Close();
  }
  file.SeekToBegin();
  if (parent == nullptr || m_pSymbol == nullptr) return nullptr;

  const kn::OutOfRoomNotice notice;
  CInst* copy = parent->CreateChild(m_pSymbol->m_nType, m_x, m_y);
  if (copy == nullptr) return nullptr;
  // The copy joins the parent's contents before it loads, so LoadBin already runs on a component
  // in its place.
  parent->m_pContents->AddChild(copy);

  CArchive load(&file, CArchive::load, 4096);
  WORD type = 0;
  // Takes the type word that SaveBin put first; left unread, its two bytes would be loaded as the
  // x and y position.
  load >> type;
  // The bytes were written a moment ago by SaveBin, so they are read as the present schematic
  // version.
  copy->LoadBin(load, CSynth::GetSchematicVersion());
  load.Close();
  file.Close();
  // Set again after the load, so the copy ends with this label whatever LoadData did to it.
  copy->m_sLabel = m_sLabel;
  return copy;
}

// ---------------------------------------------------------------------------
// Geometry

void CInst::GetRect(int* x, int* y, int* w, int* h, float zoom) {
  // Without a symbol the four results are left untouched, so a caller must set them beforehand, as
  // HitTest does. With zoom 7, m_x 10 and m_left -0.5, x is 70 - 3.5 = 66.5, cut to 66.
  if (m_pSymbol == nullptr) return;
  *x = Trunc(zoom * m_x + zoom * m_pSymbol->m_left);
  *y = Trunc(zoom * m_y + zoom * m_pSymbol->m_top);
  *w = Trunc(zoom * m_pSymbol->m_width);
  *h = Trunc(zoom * m_pSymbol->m_height);
}

bool CInst::HitTest(int x, int y, float zoom) {
  if (m_pSymbol == nullptr) return false;
  int rx = 0, ry = 0, rw = 0, rh = 0;
  GetRect(&rx, &ry, &rw, &rh, zoom);
  // Both edges count as inside: a left edge of 66 and a width of 20 accept x from 66 to 86.
  return x >= rx && x <= rx + rw && y >= ry && y <= ry + rh;
}

namespace {
// Strictly within one grid unit of the connector's grid position.
bool NearConnector(int px, int py, int gx, int gy, float zoom) {
  // The bounds themselves are outside: at zoom 7 a connector at grid x 10 accepts px from 64 to
  // 76.
  return zoom * gx - zoom < px && px < zoom * gx + zoom && zoom * gy - zoom < py &&
         py < zoom * gy + zoom;
}
}  // namespace

CInstOutput* CInst::HitTestOutputs(int x, int y, float zoom) {
  for (CObject* o : m_outputs) {
    auto* out = static_cast<CInstOutput*>(o);
    // The first match in list order wins when two connectors lie close enough to the point.
    if (out && NearConnector(x, y, m_x + out->m_xOffset, m_y + out->m_yOffset, zoom)) return out;
  }
  return nullptr;
}

CInstInput* CInst::HitTestInputs(int x, int y, float zoom) {
  for (CObject* o : m_inputs) {
    auto* in = static_cast<CInstInput*>(o);
    if (in && NearConnector(x, y, m_x + in->m_xOffset, m_y + in->m_yOffset, zoom)) return in;
  }
  return nullptr;
}

void CInst::SetPos(int x, int y, float /*zoom*/) {
  // Positions are bytes in grid units, so the caller keeps them within 0 to 255; 256 would be
  // stored as 0.
  m_x = static_cast<BYTE>(x);
  m_y = static_cast<BYTE>(y);
}

void CInst::MoveBy(int dx, int dy, float /*zoom*/) {
  // The sum is cut to a byte as in SetPos: 3 moved by -5 would be stored as 254.
  m_x = static_cast<BYTE>(m_x + dx);
  m_y = static_cast<BYTE>(m_y + dy);
}

void CInst::MoveByZoomed(int dx, int dy, float zoom) {
  // The base move, not an override: only SetPos reaches derived classes.
  CInst::MoveBy(dx, dy, zoom);
  // m_x and m_y already hold the new place here, so an override of SetPos cannot learn the old one
  // from them.
  SetPos(m_x, m_y, zoom);
}

BYTE CInst::GetX() { return m_x; }
BYTE CInst::GetY() { return m_y; }

// ---------------------------------------------------------------------------
// Drawing

void CInst::DrawShadow(Gdiplus::Graphics* g, float zoom) {
  if (m_pSymbol) m_pSymbol->DrawShadow(g, zoom, m_x, m_y);
  for (CObject* o : m_outputs) static_cast<CInstOutput*>(o)->DrawShadow(g, zoom, m_x, m_y);
  for (CObject* i : m_inputs) static_cast<CInstInput*>(i)->DrawShadow(g, zoom, m_x, m_y);
}

void CInst::DrawConnectors(Gdiplus::Graphics* g, float zoom) {
  for (CObject* o : m_outputs) static_cast<CInstOutput*>(o)->Draw(g, zoom, m_x, m_y);
  for (CObject* i : m_inputs) static_cast<CInstInput*>(i)->Draw(g, zoom, m_x, m_y);
}

namespace {
constexpr DWORD kCaptionColour = 0x80FFFFFF;  // white, alpha 128
}  // namespace

void CInst::Draw(Gdiplus::Graphics* g, float zoom, int /*offsetX*/, int /*offsetY*/) {
  if (m_pSymbol == nullptr) return;
  // The key below reads the drawing settings from g, so a null g goes straight to the body.
  if (g == nullptr) {
    DrawBody(g, zoom);
    return;
  }
  // The picture depends on the symbol, the zoom, the caption, the drawing
  // settings and the connectors; it is drawn once and then blitted.
  std::string key;
  key.reserve(96);
  // Appends the raw bytes of a value; the key is compared as bytes and is never read back.
  auto put = [&key](const void* data, std::size_t size) {
    key.append(static_cast<const char*>(data), size);
  };
  const CSymbol* symbol = m_pSymbol;
  // The symbol enters by its address, not its content: a symbol altered in place leaves the key
  // the same.
  put(&symbol, sizeof symbol);
  put(&zoom, sizeof zoom);
  const int settings[4] = {g->GetSmoothingMode(), g->GetTextRenderingHint(), g->GetPixelOffsetMode(),
                           g->GetInterpolationMode()};
  put(settings, sizeof settings);
  kn::ImageExtent extent;
  // Room around the measured extent, growing with the zoom: at zoom 7 it is 21 + 4 = 25 pixels.
  const int margin = static_cast<int>(std::ceil(3.0f * zoom)) + 4;
  // Widens the extent to take in a point given in grid units from the component's origin, rounding
  // outward. At zoom 7 a gx of -0.5 asks for ceil(3.5) = 4 pixels on the left, and its negative
  // value for the right cannot shrink that side.
  auto grow = [&extent, zoom](float gx, float gy) {
    extent.left = std::max(extent.left, static_cast<int>(std::ceil(-gx * zoom)));
    extent.right = std::max(extent.right, static_cast<int>(std::ceil(gx * zoom)));
    extent.top = std::max(extent.top, static_cast<int>(std::ceil(-gy * zoom)));
    extent.bottom = std::max(extent.bottom, static_cast<int>(std::ceil(gy * zoom)));
  };
  grow(m_pSymbol->m_left, m_pSymbol->m_top);
  grow(m_pSymbol->m_left + m_pSymbol->m_width, m_pSymbol->m_top + m_pSymbol->m_height);
  // Matches the height at which DrawBody places the caption; if one changes, the other must follow
  // or the caption may be cut off.
  grow(0.0f, -1.5f);  // the caption above the body
  for (CObject* o : m_outputs) {
    auto* out = static_cast<CInstOutput*>(o);
    const int entry[2] = {out->m_xOffset, out->m_yOffset};
    const void* d = out->m_pSymbOutput;
    put(&d, sizeof d);
    put(entry, sizeof entry);
    grow(static_cast<float>(entry[0]), static_cast<float>(entry[1]));
  }
  for (CObject* i : m_inputs) {
    auto* in = static_cast<CInstInput*>(i);
    const int entry[2] = {in->m_xOffset, in->m_yOffset};
    const void* d = in->m_pSymbInput;
    put(&d, sizeof d);
    put(entry, sizeof entry);
    grow(static_cast<float>(entry[0]), static_cast<float>(entry[1]));
  }
  // The label follows the fixed-size entries, so its varying length does not shift their bytes in
  // the key.
  key.append(m_sLabel.GetString(), static_cast<std::size_t>(m_sLabel.GetLength()));
  extent.left += margin;
  extent.right += margin;
  extent.top += margin;
  extent.bottom += margin;
  const float x = zoom * m_x, y = zoom * m_y;
  if (kn::DrawThroughImageStore(g, key, x, y, extent, [&](Gdiplus::Graphics* ig) {
        // DrawBody draws at the component's place on the sheet; this shift brings its origin to
        // the picture's origin. The picture therefore leaves the position out, as the key does,
        // and components that look alike can share one.
        ig->TranslateTransform(-x, -y);
        DrawBody(ig, zoom);
      })) {
    return;
  }
  // Reached when the image store did not draw the component.
  DrawBody(g, zoom);
}

void CInst::DrawBody(Gdiplus::Graphics* g, float zoom) {
  // Back to front: the shadow, the symbol, the connectors over it, then the caption. The symbol
  // must not be null, which Draw has checked.
  DrawShadow(g, zoom);
  m_pSymbol->Draw(g, zoom, m_x, m_y, m_sLabel);
  // The qualified call keeps to the base version, even where a derived class has its own
  // DrawConnectors.
  CInst::DrawConnectors(g, zoom);
  DrawCompBody(g, kCaptionColour, m_sLabel, zoom * m_x, zoom * (m_y - 1.5f), 1.1f * zoom,
               Trunc(zoom * m_pSymbol->m_width));
}

void CInst::DrawAt(Gdiplus::Graphics* g, float x, float y, float scale) {
  // The zero scale is refused because x and y, given in pixels, are divided by it to get grid
  // units: 35 at scale 7 is 5.
  if (m_pSymbol == nullptr || scale == 0.0f) return;
  const float gx = x / scale;
  const float gy = y / scale;
  DrawShadow(g, scale);
  m_pSymbol->Draw(g, scale, Trunc(gx), Trunc(gy), m_sLabel);
  for (CObject* o : m_outputs) static_cast<CInstOutput*>(o)->Draw(g, scale, gx, gy);
  for (CObject* i : m_inputs) static_cast<CInstInput*>(i)->Draw(g, scale, gx, gy);
  DrawCompBody(g, kCaptionColour, m_sLabel, x, y - 1.5f * scale, 1.1f * scale,
               Trunc(scale * m_pSymbol->m_width));
}

void CInst::DrawOutline(CDC* dc, float zoom, int x, int y) {
  if (m_pSymbol) m_pSymbol->DrawOutline(dc, zoom, x, y);
}

// ---------------------------------------------------------------------------
// Classification

int CInst::MapKindCode(int code) {
  if (code == 0) return 1;
  if (code == 1) return 2;
  return 0;
}

bool CInst::HasKeyword(CString tag) { return m_pSymbol && m_pSymbol->HasCategory(tag); }

bool CInst::HasConnectorType(int nameIndex) {
  return m_pSymbol && m_pSymbol->HasConnectorType(nameIndex);
}

bool CInst::IsHighLevel() {
  if (m_pSymbol == nullptr) return false;
  // The "high" tag is tested first and outranks the rest: a symbol tagged both "high" and "Maths"
  // is high level. Otherwise one low-level tag or connector kind is enough to make it low level,
  // and a symbol with neither counts as high.
  if (m_pSymbol->HasCategory("high")) return true;
  for (const char* tag : kLowLevelTags) {
    if (m_pSymbol->HasCategory(tag)) return false;
  }
  for (int nameIndex : kLowLevelNameIndices) {
    if (HasConnectorType(nameIndex)) return false;
  }
  return true;
}

// ---------------------------------------------------------------------------
// Link activation and re-initialisation

void CInst::Deactivate() {
  for (CObject* i : m_inputs) static_cast<CInstInput*>(i)->DeactivateLinks();
  for (CObject* o : m_outputs) static_cast<CInstOutput*>(o)->DeactivateLinks();
}

// The reverse of Deactivate, link by link, so that every link goes back to
// the place it had in its module's and its far connector's lists.
void CInst::Activate() {
  for (int k = m_outputs.GetSize() - 1; k >= 0; --k) {
    static_cast<CInstOutput*>(m_outputs[k])->ActivateLinks();
  }
  for (int k = m_inputs.GetSize() - 1; k >= 0; --k) {
    static_cast<CInstInput*>(m_inputs[k])->ActivateLinks();
  }
}

void CInst::ReInit() {
  CSynth* synth = GetSynth();
  // A count rather than a flag: when one ReInit runs inside another, the engine stays busy until
  // the outer one is done.
  if (synth) ++synth->m_nBusy;
  InitAfterLoad();
  if (synth) --synth->m_nBusy;
}

CPtrArray* CInst::GetData() {
  AfxMessageBox("Error: GetData");
  // A new, empty array at each call, not null; nothing here keeps it, so it is the caller's to
  // delete.
  return new CPtrArray;
}

// ---------------------------------------------------------------------------
// Connectors by index

// The whole int is the index here; only the growing forms read 16 bits.
CInstInput* CInst::GetInput(int k) {
  return k >= 0 && k < m_inputs.GetSize() ? static_cast<CInstInput*>(m_inputs[k]) : nullptr;
}
// The base form adds nothing: an index past the end gives null, so callers still have to check.
CInstInput* CInst::GetOrAddInput(int k) { return InputAt(k); }
CInstOutput* CInst::GetOrAddOutput(int k) { return OutputAt(k); }

bool CInst::IsInTemplate(int k) {
  CInstInput* in = InputAt(k);
  // Tests the connector's present kind, not its descriptor's: a stream input that a walk has made
  // kKindPoly no longer counts as a stream. A missing connector answers false, here and in the
  // tests below.
  return in && in->GetType() == kKindTemplate;
}

bool CInst::IsOutTemplate(int k) {
  CInstOutput* out = OutputAt(k);
  return out && out->GetType() == kKindTemplate;
}

bool CInst::IsInStream(int k) {
  CInstInput* in = InputAt(k);
  return in && in->GetType() == kKindStream;
}

bool CInst::IsOutStream(int k) {
  CInstOutput* out = OutputAt(k);
  return out && out->GetType() == kKindStream;
}

bool CInst::IsInStreamBool(int k) {
  CInstInput* in = InputAt(k);
  return in && in->GetType() == kKindStreamBoolean;
}

bool CInst::IsOutStreamBool(int k) {
  CInstOutput* out = OutputAt(k);
  return out && out->GetType() == kKindStreamBoolean;
}

void CInst::SetInType(int k, int kind) {
  if (CInstInput* in = InputAt(k)) in->SetType(kind);
}

void CInst::SetOutType(int k, int kind) {
  if (CInstOutput* out = OutputAt(k)) out->SetType(kind);
}

// ---------------------------------------------------------------------------
// Stream kinds

void CInst::R2L_SetInOutType(int id, int kind, int /*k*/) {
  if (id == m_pLastEventId) return;
  // Marked before anything is passed on, so a walk that comes round a loop, or arrives by a second
  // path, stops at the test above. All the walks share this one mark, so a new walk needs a fresh
  // id.
  m_pLastEventId = id;
  if (m_pSymbol == nullptr) return;

  // Bounded by both counts, since the connector list and the symbol's descriptors may differ in
  // length.
  for (int i = 0; i < m_pSymbol->InputCount() && i < m_inputs.GetSize(); ++i) {
    const int d = m_pSymbol->GetInput(i)->m_nKind;
    if (!IsPolymorphicKind(d)) continue;
    auto* in = static_cast<CInstInput*>(m_inputs[i]);
    const int newKind = InputKindFor(d, kind);
    in->SetType(newKind);
    // The converted kind is what travels on, not the request: a boolean stream input asked for
    // kKindPoly passes kKindPolyBoolean to what feeds it.
    in->R2L_SetInOutType(id, newKind, 0);
  }
  for (int i = 0; i < m_pSymbol->OutputCount() && i < m_outputs.GetSize(); ++i) {
    const int d = m_pSymbol->GetOutput(i)->m_nKind;
    if (!IsPolymorphicKind(d)) continue;
    static_cast<CInstOutput*>(m_outputs[i])->SetType(OutputKindFor(d, kind));
  }
}

void CInst::OutLinksChanged(int k) {
  if (m_pSymbol == nullptr) return;
  const int index = kn::ConnIndex(k);
  if (index < 0 || index >= m_pSymbol->OutputCount()) return;
  CInstOutput* out = OutputAt(index);
  // Only the loss of the last link releases the kind; while one link remains, it still stands.
  if (out == nullptr || out->GetLinkCount() > 0) return;

  const int d = m_pSymbol->GetOutput(index)->m_nKind;
  // An output already at its descriptor kind has nothing to undo, so no walk starts.
  if (!IsPolymorphicKind(d) || out->GetType() == d) return;

  // One id serves the walk through the inputs and the one through the outputs, so a component
  // marked by the first returns at once in the second.
  const int id = NewEventId();
  out->SetType(d);

  // The descriptor kind of the output that lost its links is tried first.
  const int first = d;
  const int second = d == kKindStream ? kKindStreamBoolean : kKindStream;
  for (int i = 0; i < m_pSymbol->InputCount() && i < m_inputs.GetSize(); ++i) {
    const int di = m_pSymbol->GetInput(i)->m_nKind;
    auto* in = static_cast<CInstInput*>(m_inputs[i]);
    for (int candidate : {first, second}) {
      // A descriptor kind equals at most one candidate, so an input goes back to its own
      // descriptor kind or is left alone. One already there is skipped, and no walk starts from
      // it.
      if (di == candidate && in->GetType() != candidate) {
        in->SetType(candidate);
        in->R2L_SetInOutType(id, candidate, 0);
        break;
      }
    }
  }
  for (int i = 0; i < m_pSymbol->OutputCount() && i < m_outputs.GetSize(); ++i) {
    const int dOut = m_pSymbol->GetOutput(i)->m_nKind;
    auto* o = static_cast<CInstOutput*>(m_outputs[i]);
    // Applies to the other outputs too, including those that still have links.
    if (IsPolymorphicKind(dOut) && o->GetType() != dOut) o->SetType(dOut);
  }
  // Comes last, so that the walk downstream starts after the resets above and not among them.
  for (CObject* o : m_outputs) static_cast<CInstOutput*>(o)->L2R_ResolveStreamType(id, 0);
}

void CInst::L2R_ResolveStreamType(int id, int /*k*/) {
  // The same mark as in R2L_SetInOutType ends this walk in a loop; the component only passes it
  // on, and changes no kind here.
  if (id == m_pLastEventId) return;
  m_pLastEventId = id;
  for (CObject* o : m_outputs) static_cast<CInstOutput*>(o)->L2R_ResolveStreamType(id, 0);
}

void CInst::L2R_RelinkInLinksChanged(int id, int /*k*/) {
  if (id == m_pLastEventId) return;
  m_pLastEventId = id;
  // The id is passed on unchanged, which is what lets the test above recognise the walk when it
  // returns.
  for (CObject* o : m_outputs) static_cast<CInstOutput*>(o)->L2R_RelinkInLinksChanged(id, 0);
}
