/*
 * Ties class numbers to the functions that create the memory-buffer and wave components, so the
 * factory can make a component from its number. One call registers the whole group.
 */
#include "stream/wave_classes.h"

#include "core/component_registry.h"
#include "modules/inst_custom.h"
#include "stream/mem_arrays.h"
#include "stream/mem_buffers.h"
#include "stream/mipmaps.h"
#include "stream/wave_array_readers.h"
#include "stream/wave_files.h"
#include "stream/wave_readers.h"
#include "stream/wavetable_files.h"

namespace kn {

// The numbers follow no order within the groups, so a new one has to be compared with the whole
// list. No number occurs twice here.
void RegisterWaveClasses() {
  // Memory buffers and buffer arrays.
  RegisterComponentClass(344, &CreateComponentOf<CInstMemCreate>);
  // Two numbers, 457 and 458, create the same class; both have to stay for components to be
  // created under either.
  RegisterComponentClass(457, &CreateComponentOf<CInstFloatArrayToMem>);
  RegisterComponentClass(458, &CreateComponentOf<CInstFloatArrayToMem>);
  RegisterComponentClass(490, &CreateComponentOf<CInstIntArrayToMem>);
  RegisterComponentClass(341, &CreateComponentOf<CInstMemToInt>);
  RegisterComponentClass(378, &CreateComponentOf<CInstMemReadByte>);
  RegisterComponentClass(380, &CreateComponentOf<CInstMemWriteByte>);
  RegisterComponentClass(347, &CreateComponentOf<CInstMemStereoToFloatArray>);
  RegisterComponentClass(362, &CreateComponentOf<CInstMemToMemArray>);
  RegisterComponentClass(361, &CreateComponentOf<CInstMemArrayGetAt>);
  RegisterComponentClass(346, &CreateComponentOf<CInstMemGetAt>);
  // Wave readers and writers.
  RegisterComponentClass(451, &CreateComponentOf<CInstPolyWaveRead2>);
  RegisterComponentClass(342, &CreateComponentOf<CInstPolyWaveRead>);
  RegisterComponentClass(349, &CreateComponentOf<CInstPolyWaveReadMono>);
  RegisterComponentClass(379, &CreateComponentOf<CInstPolyWaveReadByte>);
  RegisterComponentClass(491, &CreateComponentOf<CInstPolyWaveReadInt>);
  RegisterComponentClass(482, &CreateComponentOf<CInstPolyWaveReadNibbles>);
  RegisterComponentClass(345, &CreateComponentOf<CInstMonoWaveWrite>);
  RegisterComponentClass(355, &CreateComponentOf<CInstMonoWaveWrite1>);
  RegisterComponentClass(377, &CreateComponentOf<CInstMonoWaveWriteByte>);
  // These two share a base class, but the first reads mono waves and the second can switch between
  // stereo and mono code.
  RegisterComponentClass(363, &CreateComponentOf<CInstMemArrayToStream>);
  RegisterComponentClass(452, &CreateComponentOf<CInstMemArrayToStream2>);
  // Wave files.
  RegisterComponentClass(340, &CreateComponentOf<CInstWaveFileMem>);
  RegisterComponentClass(364, &CreateComponentOf<CInstWaveFileMemArray>);
  // This class and the one under 340 both give "Wave File" as their name, so the number tells them
  // apart where the name cannot.
  RegisterComponentClass(156, &CreateComponentOf<CInstWaveFile>);
  // Wavetables.
  RegisterComponentClass(445, &CreateComponentOf<CInstWavetableFileMem>);
  RegisterComponentClass(448, &CreateComponentOf<CInstMemToMipmap>);
}

}  // namespace kn
