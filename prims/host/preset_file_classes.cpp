/*
 * Ties each type number of the preset, host information, settings and file components to the
 * Create function of its class and hands these rows to RegisterClassRows. The same numbers are
 * published as kPresetAndFileTypes, so a new type needs a row here, a number there and a new array
 * length in the header.
 */
#include "prims/host/preset_file_classes.h"

#include <iterator>

#include "prims/host/class_rows.h"
#include "prims/host/file_components.h"
#include "prims/host/host_info.h"
#include "prims/host/inst_sfz.h"
#include "prims/host/midi_prim_util.h"
#include "prims/host/preset_manager.h"
#include "prims/host/preset_parameters.h"
#include "prims/host/preset_routing.h"
#include "prims/host/preset_text_file.h"
#include "prims/host/system_settings.h"

namespace kn {

namespace {

using midiprim::Create;

constexpr ClassRow kClasses[] = {
    {167, &Create<CInstXSettings>},
    {179, &Create<CInstTimeInfo>},
    {180, &Create<CInstSamplePos>},
    {189, &Create<CInstPreset>},
    {190, &Create<CInstPresetManager>},
    {191, &Create<CInstPresetSave>},
    {192, &Create<CInstPresetSection>},
    {202, &Create<CInstPresetChildren>},
    {203, &Create<CInstPresetInParent>},
    {271, &Create<CInstFindFiles>},
    {287, &Create<CInstTextSave>},
    {288, &Create<CInstTextLoad>},
    {409, &Create<CInstPresetArray>},
    {427, &Create<CInstVSTPluginInfo>},
    {453, &Create<CInstVSTDelayCompensation>},
    {467, &Create<CInstPPQPos>},
    {468, &Create<CInstBarStartPos>},
    {469, &Create<CInstTimeSignature>},
    {470, &Create<CInstTempo>},
    {471, &Create<CInstIsPlaying>},
    {472, &Create<CInstSampleRate>},
    {473, &Create<CInstOfflineMode>},
    {474, &Create<CInstTempoFloat>},
    {475, &Create<CInstIsPlayingBool>},
    {476, &Create<CInstVSTEditorOpen>},
    {489, &Create<CInstSFZ>},
    {495, &Create<CInstTimeSignatureFloat>},
};

// Compares only the number of rows with the length declared in the header, not the type numbers
// themselves, which must be kept equal by hand.
static_assert(std::size(kClasses) == std::size(kPresetAndFileTypes));

}  // namespace

// The extern declaration in the header gives this const array external linkage; without it the
// array would be local to this file.
const short kPresetAndFileTypes[27] = {167, 179, 180, 189, 190, 191, 192, 202, 203, 271, 287, 288, 409, 427,
                                       453, 467, 468, 469, 470, 471, 472, 473, 474, 475, 476, 489, 495};

void RegisterPresetAndFileClasses() {
  RegisterClassRows(kClasses);
}

}  // namespace kn
