// The virtual operations of every component, as one table.
//
// Each entry is X(DIR, THREAD, RET, NAME, PARAMS, ARGS, BASE):
//   DIR     LOCAL, R2L (a request travelling from an input back to the output
//           that answers it) or L2R (an event travelling from an output to the
//           inputs it reaches);
//   THREAD  the threads that may call it:
//           UI     the user-interface thread only (editing, loading,
//                  compiling, drawing, the mouse);
//           EVENT  the user-interface thread or the MIDI input thread (the
//                  event-rate passes a MIDI message starts), never an audio
//                  thread;
//           AUDIO  an audio thread inside a block, or another thread while
//                  it holds the audio lock (voice lanes, envelopes);
//           ANY    any thread (queries of fixed facts, voice events, which
//                  both the MIDI thread and a host's audio thread send);
//           debug builds check it at the entry of each generated base body
//           (kn::CheckOpThread);
//   RET     the result type;
//   PARAMS  the parenthesised parameter list;
//   ARGS    the parenthesised argument names, for forwarding;
//   BASE    the base behaviour: NOTHING, RETURN(value), or OWN when CInst
//           defines a body of its own (inst.cpp).
//
// The connector index k travels in the low 16 bits of its argument and is
// read as a signed 16-bit value (kn::ConnIndex). It is the last argument
// except in L2R_SetCurrentProg (second of three), L2R_GetMouseCursor (second
// of four), R2L_GetString (second of three) and L2R_Draw (sixth of eight).
// R2L_GetString and L2R_Draw carry after it the "Ref" component on whose
// behalf the string is asked or the panel is drawn, null on ordinary
// requests; L2R_Draw then carries the clip rectangle in the receiver's
// pixels, or null for none. In the bus forms the bus name comes
// first, except in R2L_GetVstCanDo and L2R_BusOffsetChange, where it is
// second. Operations whose result is a string return a CString.
//
// The table lists the operations in their slot order. The destructor comes
// second in that order and is declared by CInst itself; the run-time class
// of the framework is replaced by C++'s own type information.
//
// Links, module boundaries and wireless links forward these operations by
// expanding the same table. To keep one direction, dispatch on DIR by token
// pasting, e.g.
//   #define FWD(DIR, THREAD, RET, NAME, PARAMS, ARGS, BASE) FWD_##DIR(RET, NAME, PARAMS, ARGS)
//   #define FWD_LOCAL(...)
//   #define FWD_L2R(...)
//   #define FWD_R2L(RET, NAME, PARAMS, ARGS) RET NAME PARAMS override { return m_target->NAME ARGS; }
//   KN_INST_OPS(FWD)
#pragma once

#include <cstdint>
#include <vector>

#include "core/draw_fwd.h"
#include "platform/archive.h"
#include "platform/collections.h"
#include "platform/cstring.h"

class CArea;
class CCode;
class CDatabase;
class CInst;
class CInstContainer;
class CInstCustom;
class CInstInput;
class CInstOutput;
class CInstPresetBase;
class CInstReference;
class CKNBitmap;
class CLink;
class CMemBuffer;
class CMouseMsg;
class CPolySection;
class CRecordset;
class CSoundProcess;
class CSynth;
struct CFloatBuffer;
struct MidiMessage;
class PresetTextWriter;

namespace kn {

struct StageOutputs;

// Values that travel as pointers to containers owned by the answering
// component (or by the input that combines several links).
using FloatVector = std::vector<float>;
using IntVector = std::vector<int>;
using StringVector = std::vector<CString>;
using BitmapVector = std::vector<Gdiplus::Bitmap*>;
using MemBufferVector = std::vector<CMemBuffer*>;

// The threads that may call an operation (the THREAD column above).
enum class OpThread { kUi, kEvent, kAudio, kAny };
#define KN_OP_THREAD_UI kn::OpThread::kUi
#define KN_OP_THREAD_EVENT kn::OpThread::kEvent
#define KN_OP_THREAD_AUDIO kn::OpThread::kAudio
#define KN_OP_THREAD_ANY kn::OpThread::kAny

// Whether the calling thread may call an operation of that column: UI
// operations refuse the audio and the MIDI input threads, EVENT operations
// the audio threads (the threads mark themselves, platform/thread_role.h).
bool MayCallOp(OpThread thread);
// Debug builds: reports the operation and the thread and aborts when the
// calling thread may not call it.
void CheckOpThread(OpThread thread, const char* op);

// The connector index as receivers read it: the low 16 bits, signed.
constexpr int ConnIndex(int k) { return static_cast<std::int16_t>(static_cast<std::uint16_t>(k)); }

}  // namespace kn

// clang-format off
#define KN_INST_OPS(X) \
  X(LOCAL, UI, void, Serialize, (CArchive& ar), (ar), NOTHING) \
  X(LOCAL, UI, void, Draw, (Gdiplus::Graphics* g, float zoom, int offsetX, int offsetY), (g, zoom, offsetX, offsetY), OWN) \
  X(LOCAL, UI, void, DrawAt, (Gdiplus::Graphics* g, float x, float y, float scale), (g, x, y, scale), OWN) \
  X(LOCAL, UI, void, DrawControl, (Gdiplus::Graphics* g, float zoom, int x, int y), (g, zoom, x, y), NOTHING) \
  X(LOCAL, UI, void, DrawConnectors, (Gdiplus::Graphics* g, float zoom), (g, zoom), OWN) \
  X(LOCAL, UI, bool, HitTest, (int x, int y, float zoom), (x, y, zoom), OWN) \
  X(LOCAL, UI, void, DrawOutline, (CDC* dc, float zoom, int x, int y), (dc, zoom, x, y), OWN) \
  X(LOCAL, ANY, int, GetKindCode, (), (), RETURN(2)) \
  X(LOCAL, ANY, int, MapKindCode, (int code), (code), OWN) \
  X(LOCAL, UI, void, SetOutIndex, (int index), (index), NOTHING) \
  X(LOCAL, UI, void, SetInIndex, (int index), (index), NOTHING) \
  X(LOCAL, UI, void, GetRect, (int* x, int* y, int* w, int* h, float zoom), (x, y, w, h, zoom), OWN) \
  X(LOCAL, UI, void, LeaveView, (), (), NOTHING) \
  X(LOCAL, UI, void, EnterView, (), (), NOTHING) \
  X(LOCAL, UI, bool, HasCtrlId, (int ctrlId), (ctrlId), RETURN(false)) \
  X(LOCAL, UI, void, OnChangeEdit, (), (), NOTHING) \
  X(LOCAL, AUDIO, void, SoundProcessReleased, (CSoundProcess* process), (process), NOTHING) \
  X(LOCAL, UI, void, LoadBin, (CArchive& ar, short version), (ar, version), OWN) \
  X(LOCAL, UI, void, SaveBin, (CArchive& ar), (ar), OWN) \
  X(LOCAL, UI, void, OnBodyMouse, (CMouseMsg* msg), (msg), NOTHING) \
  X(LOCAL, UI, bool, HitTestBody, (float x, float y), (x, y), RETURN(false)) \
  X(LOCAL, UI, void, LoadData, (CArchive& ar, short version), (ar, version), NOTHING) \
  X(LOCAL, UI, void, SaveData, (CArchive& ar), (ar), NOTHING) \
  X(LOCAL, UI, void, RefreshDisplay, (), (), NOTHING) \
  X(LOCAL, AUDIO, void, ProcessAudio, (int frames), (frames), NOTHING) \
  X(LOCAL, UI, void, CreateWnd, (CWnd* wnd, float zoom, int x, int y), (wnd, zoom, x, y), NOTHING) \
  X(LOCAL, UI, void, MoveBy, (int dx, int dy, float zoom), (dx, dy, zoom), OWN) \
  X(LOCAL, UI, void, SetPos, (int x, int y, float zoom), (x, y, zoom), OWN) \
  X(LOCAL, UI, void, MoveByZoomed, (int dx, int dy, float zoom), (dx, dy, zoom), OWN) \
  X(LOCAL, UI, void, DestroyWnd, (), (), NOTHING) \
  X(LOCAL, UI, void, ReservedA, (int a, int b, int c), (a, b, c), NOTHING) \
  X(LOCAL, UI, void, vCompile, (int id, int arg), (id, arg), NOTHING) \
  X(LOCAL, UI, void, vAllocateOffsets, (int id, int* offset), (id, offset), NOTHING) \
  X(LOCAL, AUDIO, void, StartVoiceLane, (int id, CSoundProcess* process, int voice), (id, process, voice), NOTHING) \
  X(LOCAL, AUDIO, void, CopyVoiceData, (int id, CSoundProcess* process, int voice), (id, process, voice), NOTHING) \
  X(LOCAL, AUDIO, void, RunSectionInit, (int id, CPolySection* section), (id, section), NOTHING) \
  X(LOCAL, AUDIO, void, AddSoundProcess, (CSoundProcess* process), (process), NOTHING) \
  X(LOCAL, ANY, BYTE, GetX, (), (), OWN) \
  X(LOCAL, ANY, BYTE, GetY, (), (), OWN) \
  X(LOCAL, UI, void, Resize, (float w, float h), (w, h), NOTHING) \
  X(LOCAL, ANY, bool, IsResizable, (), (), RETURN(false)) \
  X(LOCAL, UI, void, EndDrag, (int x, int y, float zoom), (x, y, zoom), NOTHING) \
  X(LOCAL, UI, void, OnDrag, (int x, int y, int dx, int dy), (x, y, dx, dy), NOTHING) \
  X(LOCAL, UI, void, DrawValue, (Gdiplus::Graphics* g, float zoom, int x, int y), (g, zoom, x, y), NOTHING) \
  X(LOCAL, UI, bool, HitTestPanel, (float x, float y), (x, y), RETURN(false)) \
  X(LOCAL, UI, void, InitAfterLoad, (), (), NOTHING) \
  X(LOCAL, ANY, bool, HasKeyword, (CString tag), (tag), OWN) \
  X(LOCAL, UI, void, InLinksChanged, (int k), (k), NOTHING) \
  X(LOCAL, UI, void, OutLinksChanged, (int k), (k), OWN) \
  X(R2L, UI, void, R2L_AllocateOffsets, (int id, int* offset, int k), (id, offset, k), NOTHING) \
  X(R2L, UI, void, R2L_BusAllocateOffsets, (CString bus, int id, int* offset, int k), (bus, id, offset, k), NOTHING) \
  X(R2L, UI, void, R2L_Compile, (int id, CCode* code, int stage, CString* buffer, int* position, int k), (id, code, stage, buffer, position, k), NOTHING) \
  X(R2L, UI, void, R2L_BusCompile, (CString bus, int id, CCode* code, int stage, CString* buffer, int* position, int k), (bus, id, code, stage, buffer, position, k), NOTHING) \
  X(R2L, UI, void, R2L_InitSound, (int id, CPolySection* section, int k), (id, section, k), NOTHING) \
  X(R2L, ANY, void, R2L_InitData, (int id, CSoundProcess* process, int voice, int k), (id, process, voice, k), NOTHING) \
  X(R2L, ANY, void, R2L_BusInitData, (CString bus, int id, CSoundProcess* process, int voice, int k), (bus, id, process, voice, k), NOTHING) \
  X(R2L, UI, void, R2L_BusInitSound, (CString bus, int id, CPolySection* section, int k), (bus, id, section, k), NOTHING) \
  X(R2L, UI, int, R2L_GetOffset, (int k), (k), RETURN(0)) \
  X(R2L, UI, int, R2L_BusGetOffset, (CString bus, int k), (bus, k), RETURN(0)) \
  X(R2L, UI, void, R2L_SetCapture, (int id, CLink* path, int k), (id, path, k), NOTHING) \
  X(R2L, UI, void, R2L_ReleaseCapture, (int id, int k), (id, k), NOTHING) \
  X(R2L, EVENT, float, R2L_GetFloat, (int id, int k), (id, k), RETURN(0.0f)) \
  X(R2L, EVENT, int, R2L_GetInt, (int id, int k), (id, k), RETURN(0)) \
  X(R2L, EVENT, CString, R2L_GetString, (int id, int k, CInstReference* ref), (id, k, ref), RETURN(CString())) \
  X(R2L, EVENT, CArea*, R2L_GetArea, (int id, int k), (id, k), RETURN(nullptr)) \
  X(R2L, EVENT, DWORD*, R2L_GetColor, (int id, int k), (id, k), RETURN(nullptr)) \
  X(R2L, EVENT, Gdiplus::Pen*, R2L_GetPen, (int id, float zoom, int k), (id, zoom, k), RETURN(nullptr)) \
  X(R2L, EVENT, CFloatBuffer*, R2L_GetPointArray, (int id, int k), (id, k), RETURN(nullptr)) \
  X(R2L, EVENT, bool, R2L_GetBoolean, (int id, int k), (id, k), RETURN(false)) \
  X(R2L, EVENT, Gdiplus::Font*, R2L_GetFont, (int id, float zoom, int k), (id, zoom, k), RETURN(nullptr)) \
  X(R2L, EVENT, CKNBitmap*, R2L_GetKNBitmap, (int id, int k), (id, k), RETURN(nullptr)) \
  X(R2L, EVENT, Gdiplus::StringFormat*, R2L_GetStringFormat, (int id, int k), (id, k), RETURN(nullptr)) \
  X(R2L, EVENT, CFloatBuffer*, R2L_GetGraph, (int id, int k), (id, k), RETURN(nullptr)) \
  X(R2L, UI, CCode*, R2L_GetCode, (int id, int k), (id, k), RETURN(nullptr)) \
  X(R2L, EVENT, float, R2L_BusGetFloat, (CString bus, int id, int k), (bus, id, k), RETURN(0.0f)) \
  X(R2L, EVENT, int, R2L_BusGetInt, (CString bus, int id, int k), (bus, id, k), RETURN(0)) \
  X(R2L, EVENT, CString, R2L_BusGetString, (CString bus, int id, int k), (bus, id, k), RETURN(CString())) \
  X(R2L, EVENT, CArea*, R2L_BusGetArea, (CString bus, int id, int k), (bus, id, k), RETURN(nullptr)) \
  X(R2L, EVENT, DWORD*, R2L_BusGetColor, (CString bus, int id, int k), (bus, id, k), RETURN(nullptr)) \
  X(R2L, EVENT, CFloatBuffer*, R2L_BusGetGraph, (CString bus, int id, int k), (bus, id, k), RETURN(nullptr)) \
  X(R2L, EVENT, Gdiplus::Pen*, R2L_BusGetPen, (CString bus, int id, float zoom, int k), (bus, id, zoom, k), RETURN(nullptr)) \
  X(R2L, ANY, bool, R2L_GetVstCanDo, (int id, CString query, int k), (id, query, k), RETURN(false)) \
  X(R2L, ANY, void*, R2L_GetVstParamInfo, (int id, int parameter, int k), (id, parameter, k), RETURN(nullptr)) \
  X(R2L, EVENT, CInstCustom*, R2L_GetInstCustom, (int id, int k), (id, k), RETURN(nullptr)) \
  X(R2L, EVENT, void, R2L_Invalidate, (int id, int k), (id, k), NOTHING) \
  X(R2L, EVENT, void, R2L_InvalidateRegion, (int id, Gdiplus::Region* region, int k), (id, region, k), NOTHING) \
  X(LOCAL, UI, int, ReservedB, (int a, int b), (a, b), RETURN(0)) \
  X(R2L, UI, void, R2L_WalkStream, (int id, CObArray* list, int k), (id, list, k), NOTHING) \
  X(R2L, EVENT, void, R2L_PresetChange, (float value, CInstPresetBase* preset, int k), (value, preset, k), NOTHING) \
  X(L2R, EVENT, void, L2R_TriggerId, (int id, int k), (id, k), NOTHING) \
  X(L2R, EVENT, void, L2R_BusTriggerId, (CString bus, int id, int k), (bus, id, k), NOTHING) \
  X(L2R, EVENT, void, L2R_MidiEvent, (int id, MidiMessage* msg, int k), (id, msg, k), NOTHING) \
  X(L2R, EVENT, void, L2R_MidiAllNotesOff, (int id, int k), (id, k), NOTHING) \
  X(L2R, ANY, void, L2R_DynBasePass, (int id, void* object, int k), (id, object, k), NOTHING) \
  X(L2R, ANY, void, L2R_DynBasePassEx, (int id, void* object, int value, int k), (id, object, value, k), NOTHING) \
  X(L2R, UI, void, L2R_GetCompileInsts, (int id, CObArray* list, int k), (id, list, k), NOTHING) \
  X(L2R, UI, void, L2R_BusGetCompileInsts, (CString bus, int id, CObArray* list, int k), (bus, id, list, k), NOTHING) \
  X(L2R, UI, void, L2R_GetGuiInsts, (int id, CObArray* list, int k), (id, list, k), NOTHING) \
  X(L2R, UI, void, L2R_GetPresetInsts, (CObArray* list, int k), (list, k), NOTHING) \
  X(L2R, UI, void, L2R_MouseEvent, (int id, CMouseMsg* msg, int k), (id, msg, k), NOTHING) \
  X(L2R, UI, void, L2R_Draw, (int id, Gdiplus::Graphics* g, float x, float y, float zoom, int k, CInstReference* ref, const Gdiplus::RectF* clip), (id, g, x, y, zoom, k, ref, clip), NOTHING) \
  X(L2R, UI, bool, L2R_MouseQuery, (int query, int id, float x, float y, int k), (query, id, x, y, k), RETURN(false)) \
  X(L2R, UI, int, L2R_GetInOutType, (int id, int k), (id, k), RETURN(0)) \
  X(L2R, UI, void, L2R_SetAdderType, (int a, int b, int kind, int k), (a, b, kind, k), NOTHING) \
  X(L2R, EVENT, void, L2R_SetVstParameter, (int index, int extra, float value, int k), (index, extra, value, k), NOTHING) \
  X(L2R, EVENT, void, L2R_SetNProgs, (int count, int k), (count, k), NOTHING) \
  X(L2R, EVENT, void, L2R_SetCurrentProg, (int index, int k, bool force), (index, k, force), NOTHING) \
  X(L2R, UI, void, L2R_WritePresetText, (PresetTextWriter* writer, int k), (writer, k), NOTHING) \
  X(L2R, UI, void, L2R_SaveCurrentProg, (int k), (k), NOTHING) \
  X(L2R, UI, void, L2R_SetLock, (int lock, int k), (lock, k), NOTHING) \
  X(L2R, UI, void*, L2R_GetRule, (int id, int k), (id, k), RETURN(nullptr)) \
  X(LOCAL, UI, void, Deactivate, (), (), OWN) \
  X(LOCAL, UI, void, Activate, (), (), OWN) \
  X(LOCAL, UI, void, SetData, (CPtrArray* data), (data), NOTHING) \
  X(LOCAL, UI, CPtrArray*, GetData, (), (), OWN) \
  X(LOCAL, UI, void, CopyEditState, (const CInst* other), (other), NOTHING) \
  X(LOCAL, UI, int, GetBodyCursor, (int x, int y), (x, y), RETURN(-1)) \
  X(LOCAL, ANY, bool, HasConnectorType, (int nameIndex), (nameIndex), OWN) \
  X(LOCAL, UI, bool, HasTextEdit, (), (), RETURN(false)) \
  X(LOCAL, UI, void, EndTextEdit, (), (), NOTHING) \
  X(LOCAL, ANY, CString, GetName, (), (), RETURN(CString())) \
  X(LOCAL, ANY, CString, GetHelpText, (), (), RETURN(CString())) \
  X(LOCAL, ANY, bool, IsModule, (), (), RETURN(false)) \
  X(LOCAL, UI, void, Reload, (), (), NOTHING) \
  X(LOCAL, ANY, bool, IsReference, (), (), RETURN(false)) \
  X(LOCAL, UI, int, CountOpenEdits, (), (), RETURN(0)) \
  X(LOCAL, UI, void, CloseEdits, (int arg), (arg), NOTHING) \
  X(LOCAL, UI, void, SetEditMode, (int mode), (mode), NOTHING) \
  X(LOCAL, UI, bool, IsTextEditReadOnly, (), (), RETURN(false)) \
  X(LOCAL, UI, CInst*, Clone, (CInstContainer* parent), (parent), OWN) \
  X(LOCAL, ANY, bool, IsInTemplate, (int k), (k), OWN) \
  X(LOCAL, ANY, bool, IsOutTemplate, (int k), (k), OWN) \
  X(LOCAL, UI, void, SetInType, (int k, int kind), (k, kind), OWN) \
  X(LOCAL, UI, void, SetOutType, (int k, int kind), (k, kind), OWN) \
  X(LOCAL, ANY, bool, IsOutBoundary, (int k), (k), RETURN(false)) \
  X(LOCAL, ANY, bool, IsInBoundary, (int k), (k), RETURN(false)) \
  X(LOCAL, UI, bool, TriggerOnConnect, (int k), (k), RETURN(true)) \
  X(LOCAL, EVENT, void, ResetVoices, (), (), NOTHING) \
  X(R2L, UI, bool, R2L_GetWndArea, (int id, float* x, float* y, float* w, float* h, int k), (id, x, y, w, h, k), RETURN(false)) \
  X(LOCAL, ANY, bool, IsViewInParent, (), (), RETURN(false)) \
  X(LOCAL, ANY, bool, IsPresetInParent, (), (), RETURN(false)) \
  X(LOCAL, ANY, CInstInput*, GetInput, (int k), (k), OWN) \
  X(LOCAL, AUDIO, void, AddPolyTarget, (void* target), (target), NOTHING) \
  X(LOCAL, AUDIO, void, InitVoiceEnvelope, (int id, CSoundProcess* process, int voice), (id, process, voice), NOTHING) \
  X(LOCAL, AUDIO, void, UpdateVoiceEnvelope, (int id, CSoundProcess* process, int voice), (id, process, voice), NOTHING) \
  X(LOCAL, ANY, bool, IsTimer, (), (), RETURN(false)) \
  X(LOCAL, UI, int, GetSectionDataSize, (int id), (id), RETURN(0)) \
  X(LOCAL, UI, void, FreeSharedCode, (), (), NOTHING) \
  X(L2R, UI, void, L2R_ReLink, (int id, int k), (id, k), NOTHING) \
  X(L2R, UI, void, L2R_OffsetChange, (int id, int k), (id, k), NOTHING) \
  X(L2R, EVENT, void, L2R_DataChange, (int id, int k), (id, k), NOTHING) \
  X(R2L, EVENT, kn::BitmapVector*, R2L_GetBitmapArray, (int id, int k), (id, k), RETURN(nullptr)) \
  X(R2L, EVENT, Gdiplus::Bitmap*, R2L_GetBitmap, (int id, int k), (id, k), RETURN(nullptr)) \
  X(R2L, EVENT, kn::StringVector*, R2L_GetStringArray, (int id, int k), (id, k), RETURN(nullptr)) \
  X(R2L, EVENT, kn::IntVector*, R2L_GetIntArray, (int id, int k), (id, k), RETURN(nullptr)) \
  X(R2L, ANY, CMemBuffer*, R2L_GetMem, (int id, int k), (id, k), RETURN(nullptr)) \
  X(R2L, ANY, kn::MemBufferVector*, R2L_GetMemArray, (int id, int k), (id, k), RETURN(nullptr)) \
  X(R2L, EVENT, kn::FloatVector*, R2L_GetFloatArray, (int id, int k), (id, k), RETURN(nullptr)) \
  X(LOCAL, UI, void, UnregisterFromSynth, (), (), NOTHING) \
  X(LOCAL, UI, void, RegisterWithSynth, (), (), NOTHING) \
  X(L2R, UI, void, L2R_ResolveStreamType, (int id, int k), (id, k), OWN) \
  X(R2L, UI, int, R2L_GetCodeSize, (int id, int stage, int k), (id, stage, k), RETURN(0)) \
  X(L2R, UI, void, L2R_BusReLink, (CString bus, int id, int k), (bus, id, k), NOTHING) \
  X(L2R, UI, void, L2R_BusOffsetChange, (int id, CString bus, int k), (id, bus, k), NOTHING) \
  X(R2L, UI, void, R2L_SetInOutType, (int id, int kind, int k), (id, kind, k), OWN) \
  X(LOCAL, ANY, bool, IsWinCtrl, (), (), RETURN(false)) \
  X(LOCAL, UI, void, SyncWinCtrl, (int id, int value), (id, value), NOTHING) \
  X(LOCAL, UI, bool, IsWinCtrlShown, (), (), RETURN(false)) \
  X(LOCAL, UI, void*, GetWinCtrl, (), (), RETURN(nullptr)) \
  X(LOCAL, UI, void, UpdateWinCtrl, (), (), NOTHING) \
  X(LOCAL, ANY, bool, IsWirelessIn, (), (), RETURN(false)) \
  X(LOCAL, ANY, bool, IsWirelessOut, (), (), RETURN(false)) \
  X(LOCAL, ANY, bool, IsHighLevel, (), (), OWN) \
  X(L2R, UI, void, L2R_GetWirelessOuts, (int id, CObArray* list, int k), (id, list, k), NOTHING) \
  X(LOCAL, ANY, bool, IsInStream, (int k), (k), OWN) \
  X(LOCAL, ANY, bool, IsOutStream, (int k), (k), OWN) \
  X(LOCAL, ANY, bool, IsInStreamBool, (int k), (k), OWN) \
  X(LOCAL, ANY, bool, IsOutStreamBool, (int k), (k), OWN) \
  X(L2R, UI, int, L2R_GetMouseCursor, (int id, int k, float x, float y), (id, k, x, y), RETURN(-1)) \
  X(R2L, UI, CArea*, R2L_GetViewArea, (int id, int k), (id, k), RETURN(nullptr)) \
  X(L2R, UI, void, L2R_ViewAreaChanged, (int id, int k), (id, k), NOTHING) \
  X(L2R, UI, void, L2R_RelinkInLinksChanged, (int id, int k), (id, k), OWN) \
  X(LOCAL, UI, void, ReInit, (), (), OWN) \
  X(R2L, EVENT, CDatabase*, R2L_GetDataBase, (int id, int k), (id, k), RETURN(nullptr)) \
  X(L2R, EVENT, void, L2R_RecordSet, (int id, CRecordset* recordSet, int k), (id, recordSet, k), NOTHING) \
  X(R2L, EVENT, kn::FloatVector*, R2L_BusGetFloatArray, (CString bus, int id, int k), (bus, id, k), RETURN(nullptr)) \
  X(R2L, EVENT, kn::IntVector*, R2L_BusGetIntArray, (CString bus, int id, int k), (bus, id, k), RETURN(nullptr)) \
  X(R2L, EVENT, kn::StringVector*, R2L_BusGetStringArray, (CString bus, int id, int k), (bus, id, k), RETURN(nullptr)) \
  X(LOCAL, UI, CInstInput*, GetOrAddInput, (int k), (k), OWN) \
  X(LOCAL, UI, CInstOutput*, GetOrAddOutput, (int k), (k), OWN) \
  X(LOCAL, UI, void, ReservedC, (int a, int b), (a, b), NOTHING) \
  X(LOCAL, AUDIO, void, ReinitVoiceLane, (int id, CSoundProcess* process, int voice), (id, process, voice), NOTHING) \
  X(LOCAL, UI, void, ReservedD, (int a, int b, int c), (a, b, c), NOTHING) \
  X(LOCAL, UI, void, IdleTick, (), (), NOTHING) \
  X(R2L, UI, void, R2L_BusSetInOutType, (CString bus, int id, int kind, int k), (bus, id, kind, k), NOTHING) \
  X(LOCAL, UI, void, CreateWinCtrl, (), (), NOTHING) \
  X(LOCAL, UI, void, RefreshWinCtrl, (), (), NOTHING) \
  X(LOCAL, UI, void, DestroyWinCtrl, (), (), NOTHING) \
  X(LOCAL, ANY, CSynth*, GetSynth, (), (), OWN) \
  X(LOCAL, UI, void, StreamCompiled, (), (), NOTHING) \
  X(LOCAL, ANY, bool, HasGuiWindow, (), (), RETURN(false)) \
  X(R2L, EVENT, float*, R2L_GetColorMatrix, (int id, int k), (id, k), RETURN(nullptr)) \
  X(R2L, EVENT, float*, R2L_BusGetColorMatrix, (CString bus, int id, int k), (bus, id, k), RETURN(nullptr)) \
  X(LOCAL, UI, void, SampleRateChanged, (), (), NOTHING) \
  X(L2R, ANY, bool, L2R_AmIRunning, (int id, int k), (id, k), RETURN(false)) \
  X(R2L, UI, void, R2L_GetCompileInsts, (int id, CObArray* list, int k), (id, list, k), NOTHING) \
  X(LOCAL, ANY, bool, OwnsSoundProcess, (int id), (id), RETURN(false)) \
  X(L2R, ANY, void, L2R_VoiceNew, (int id, int voiceId, int note, int velocity, int layer, CInst* source, int k), (id, voiceId, note, velocity, layer, source, k), NOTHING) \
  X(L2R, ANY, void, L2R_VoiceAttack, (int id, int voiceId, int note, int velocity, int layer, int k), (id, voiceId, note, velocity, layer, k), NOTHING) \
  X(L2R, ANY, void, L2R_VoiceUpdate, (int id, int voiceId, int note, int velocity, int layer, int k), (id, voiceId, note, velocity, layer, k), NOTHING) \
  X(L2R, ANY, void, L2R_VoiceRelease, (int id, int voiceId, int note, int velocity, int layer, int k), (id, voiceId, note, velocity, layer, k), NOTHING) \
  X(R2L, UI, void, R2L_BusGetNames, (int id, CStringArray* names, int k), (id, names, k), NOTHING) \
  X(L2R, UI, int, L2R_BusGetInOutType, (CString bus, int id, int k), (bus, id, k), RETURN(0)) \
  X(R2L, UI, void, R2L_BusGetCompileInsts, (CString bus, int id, CObArray* list, int k), (bus, id, list, k), NOTHING) \
  X(L2R, ANY, void, L2R_VoiceNewById, (int id, int voiceId, int note, int velocity, int layer, CInst* source, int extra, int k), (id, voiceId, note, velocity, layer, source, extra, k), NOTHING) \
  X(L2R, ANY, void, L2R_VoiceReleaseById, (int id, int voiceId, int k), (id, voiceId, k), NOTHING) \
  X(LOCAL, AUDIO, void, VoiceSetParams, (int a, int b, int c, int d, int e, int f, int g), (a, b, c, d, e, f, g), NOTHING) \
  X(LOCAL, AUDIO, void, VoiceSetParams2, (int a, int b, int c, int d, int e, int f, int g), (a, b, c, d, e, f, g), NOTHING) \
  X(LOCAL, AUDIO, void, UpdateVoicePitch, (int id, CSoundProcess* process, int voice), (id, process, voice), NOTHING) \
  X(LOCAL, AUDIO, void, VoiceFinished, (void* voice), (voice), NOTHING)
// clang-format on

namespace kn {

// Operations in the table. With the destructor and the framework's run-time
// class the component interface has 222.
#define KN_INST_OP_COUNT_ONE(...) +1
constexpr int kInstOpTableCount = 0 KN_INST_OPS(KN_INST_OP_COUNT_ONE);
#undef KN_INST_OP_COUNT_ONE
static_assert(kInstOpTableCount + 2 == 222);

}  // namespace kn
