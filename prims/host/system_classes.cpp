/*
 * Ties component type numbers to the functions that create the components and hands the rows to
 * the class registration. Nothing is registered until RegisterSystemClasses is called.
 */
#include "prims/host/system_classes.h"

#include <iterator>

#include "prims/host/class_rows.h"
#include "prims/host/database_components.h"
#include "prims/host/diagnostic_components.h"
#include "prims/host/inst_low_level.h"
#include "prims/host/midi_prim_util.h"
#include "prims/host/system_dialogs.h"
#include "prims/host/system_primitives.h"

namespace kn {

namespace {

using midiprim::Create;

// Each type number must stay paired with its class, as the number is the only key in a row.
constexpr ClassRow kClasses[] = {
    {52, &Create<CInstLog>},
    {68, &Create<CInstMsgLog>},
    {204, &Create<CInstCrash>},
    {258, &Create<CInstAfterLoad>},
    {260, &Create<CInstDebug>},
    {279, &Create<CInstDebugString>},
    {285, &Create<CInstCustomDlg>},
    {286, &Create<CInstShellExecute>},
    {351, &Create<CInstDBDataBase>},
    {352, &Create<CInstDBQuery>},
    {353, &Create<CInstDBGetFields>},
    {354, &Create<CInstDBLoop>},
    {371, &Create<CInstDHtmlDialog>},
    {405, &Create<CInstLowLevel>},
    {443, &Create<CInstSystemFonts>},
    {455, &Create<CInstWebURL>},
    {456, &Create<CInstPluginFolder>},
    {485, &Create<CInstFullScreen>},
    {501, &Create<CInstClearAudio>},
};

}  // namespace

// Repeats the numbers of kClasses, so a new type has to be entered in both lists, in ascending
// order.
const short kSystemTypes[19] = {52, 68, 204, 258, 260, 279, 285, 286, 351, 352, 353, 354, 371, 405, 443, 455,
                                456, 485, 501};

void RegisterSystemClasses() {
  // Compares the lengths only: a number changed in just one list still compiles.
  static_assert(std::size(kClasses) == std::size(kSystemTypes));
  RegisterClassRows(kClasses);
}

}  // namespace kn
