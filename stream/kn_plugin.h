// "Kestrion plugin": the host of the environment's own plug-in libraries
// (stream/kn_plugin_abi.h). It loads one library from the
// "KNPlugins" folder below the install folder, takes its connectors from
// the plug-in object, and runs it as a frame processor once every 256
// samples for every active lane.
//
// A library is refused, with a message and with nothing changed, when its
// name holds a path (only a file name of that folder is opened), when it
// does not open, lacks "main" or "destroy", makes no object, or declares
// connector counts or kinds the host does not accept. The object is
// released through the library's own "destroy"; a library that loaded
// stays open for the life of the process.
#pragma once

#include <functional>
#include <vector>

#include "core/helpers.h"
#include "stream/frame_base.h"
#include "stream/kn_plugin_abi.h"

namespace kn {

// Asks the user for a plug-in's file name; false when cancelled. The
// plug-in selection dialog installs it; without one a click on the body
// does nothing.
using PluginChooser = std::function<bool(CString* name)>;
void SetPluginChooser(PluginChooser chooser);

}  // namespace kn

class CInstKNPlugin : public CInstFrameBase {
 public:
  // The most inputs and outputs a plug-in may declare. Connector n sits on
  // grid row 2n + 3, which an output keeps in a byte: every one accepted
  // has a row of its own.
  static constexpr int kMaxConnectors = 64;
  static_assert(2 * (kMaxConnectors - 1) + 3 <= 255);

  CInstKNPlugin(CSynth* synth, CInstCustom* parent, CSymbol* symbol, BYTE x, BYTE y);
  ~CInstKNPlugin() override;

  CString GetName() override;
  void Draw(Gdiplus::Graphics* g, float zoom, int offsetX, int offsetY) override;
  void GetRect(int* x, int* y, int* w, int* h, float zoom) override;
  void OnBodyMouse(CMouseMsg* msg) override;
  bool HitTestBody(float x, float y) override;
  void L2R_TriggerId(int id, int k) override;

  void ProcessFrame() override;
  void AllocateFrameData(int* offset) override;
  void InitFrameData(BYTE* data, int lane) override;

  // Loads the library `fileName` of the plug-in folder; false (after a
  // message) when it is refused. A component loads one plug-in only.
  bool LoadPlugin(const CString& fileName);
  bool IsLoaded() const { return m_bLoaded != 0; }

  // The host record's routines.
  static int GetPluginOutputOffset(void* component, int index);
  static int GetPluginInputOffset(void* component, int index);

  // Set by LoadPlugin and cleared by the destructor on the user-interface
  // thread, under the audio lock; read by the frame passes under it.
  void* m_hModule = nullptr;  // the library's handle
  float m_fBodyWidth = 6.0f;
  float m_fBodyHeight = 6.0f;
  KNPlugin* m_pPlugin = nullptr;
  // The host record handed to "main", in the form the library reads it
  // (KNPluginHost); owned, kept as long as the plug-in object.
  CPluginCallbacks* m_pHostRecord = nullptr;
  KNPluginDestroy m_pDestroy = nullptr;
  BYTE m_bLoaded = 0;

 private:
  // The connectors an object declares, asked once.
  struct Declared {
    std::vector<int> inputKinds;
    std::vector<int> outputKinds;
  };
  // The object's counts and kinds into *declared; false when they cannot
  // be hosted.
  static bool AcceptsConnectors(KNPlugin* plugin, Declared* declared);
  void AddPluginConnectors(const Declared& declared);
};
