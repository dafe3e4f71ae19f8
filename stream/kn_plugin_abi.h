/* The binary interface of the environment's own plug-in libraries: shared
 * objects in the "KNPlugins" folder below the install folder, which the
 * "Kestrion plugin" component opens and runs as a frame processor. Plain C,
 * so that a plug-in can be written in C or C++.
 *
 * A library exports two functions with C linkage:
 *   KNPlugin* main(const KNPluginHost* host)   makes the plug-in object;
 *   void destroy(KNPlugin* plugin)             releases it.
 * The host record stays valid until destroy has returned.
 *
 * The object's first field points to a table of ten routines, each called
 * with the object as its first argument. The counts, names and kinds are
 * asked once, right after main; a library whose counts or kinds the host
 * does not accept is released again and refused.
 *
 * Frames: once every 256 sample frames the host calls Process for every
 * active lane L. Input k's buffer of lane L is the 256 floats at
 * data + input offset + 16 + 1,024 L, output k's likewise from its output
 * offset (both offsets from the host record's routines). ReserveData may
 * take data-block bytes for the plug-in's own state (advance *offset);
 * InitLane initialises them for a lane. Process, ReserveData and InitLane
 * run on the audio thread or in a compile, under the audio lock; Trigger
 * runs on the user-interface thread. */
#pragma once

#ifdef __cplusplus
extern "C" {
#endif

typedef struct KNPluginHost {
  /* The data-block offset of the component's output `index` (0 before the
   * outputs are placed, or for an index it does not have). */
  int (*GetPluginOutputOffset)(void* component, int index);
  /* The data-block offset of the value at input `index` (0 when unlinked,
   * or for an index it does not have). */
  int (*GetPluginInputOffset)(void* component, int index);
  void* component;
} KNPluginHost;

typedef struct KNPluginTable {
  int (*InputCount)(void* plugin);
  int (*OutputCount)(void* plugin);
  const char* (*InputName)(void* plugin, int index);
  const char* (*OutputName)(void* plugin, int index);
  int (*InputKind)(void* plugin, int index);
  int (*OutputKind)(void* plugin, int index);
  void (*Trigger)(void* plugin, int id, short input);
  void (*Process)(void* plugin, unsigned char* data, int count, int lane);
  void (*ReserveData)(void* plugin, int* offset);
  void (*InitLane)(void* plugin, unsigned char* data, int lane);
} KNPluginTable;

typedef struct KNPlugin {
  const KNPluginTable* table;
} KNPlugin;

typedef KNPlugin* (*KNPluginMain)(const KNPluginHost* host);
typedef void (*KNPluginDestroy)(KNPlugin* plugin);

#ifdef __cplusplus
}
#endif
