// Every type of the database, system and diagnostic components is made by
// the factory with its catalogue connectors, its name and its help text.
#include "catalogue/component_factory.h"
#include "prims/host/system_classes.h"
#include "tests/prims/host/preset_fixture.h"
#include "tests/support/creatable_types.h"

namespace kn::test {
namespace {

// Walks a table of type numbers, names and help openings in step with kSystemTypes. Each type is
// added to the fixture's design, checked against its catalogue entry and the list of creatable
// types, then asked for its name and help text.
class SystemClasses : public PresetDesign {};

TEST_F(SystemClasses, EveryTypeIsCreatableWithItsConnectorsNameAndHelp) {
  const std::vector<int> creatable = CreatableTypes();
  const struct {
    short type;
    const char* name;
    const char* help;  // its opening
  } rows[] = {
      {52, "Log Data", ""},
      {68, "Message Log", ""},
      {204, "Crash", ""},
      {258, "After Load", "Sends one trigger through the output after schematic is loaded"},
      {260, "Debug", "For internal debugging use."},
      {279, "Debug String", "Used to look at a component's debug information."},
      {285, "Custom Dialog", "Used for creating a custom dialog box"},
      {286, "Shell Execute", "Executes a program given a path and optional parameters"},
      {351, "DataBase", "Opens a connection to a database"},
      {352, "Query", "Performs a query on a database"},
      {353, "Get Fields", "Creates a comma separated string of all the fields in a recordset with a specified name."},
      {354, "Loop", "Loops through all the records in the record set"},
      {371, "DHtml Dialog", "Displays a DHtml dialog using specified HTML"},
      {405, "Developer", "Place inside a module to make it only show in developer mode"},
      {443, "System Fonts", "Provides information about the fonts installed on the system"},
      {455, "Web URL", "Opens a given URL in the default browser for the local machine"},
      {456, "Plugin Folder", "Gives you the folder where your plugin or standalone exe resides.\nWhen working"},
      {485, "Full Screen", "Allows you to toggle full screen mode on and off in an exported exe"},
      {501, "Clear Audio", "Clears all playing notes and resets all audio streams."},
  };
  // The loop uses one index for both arrays, so a length mismatch has to stop the test here. A
  // type added to kSystemTypes without a row fails on this line.
  ASSERT_EQ(std::size(rows), std::size(kSystemTypes));
  for (std::size_t i = 0; i < std::size(rows); ++i) {
    const short type = rows[i].type;
    SCOPED_TRACE(type);
    // Rows are matched by position, so they must keep the order of kSystemTypes.
    EXPECT_EQ(type, kSystemTypes[i]);
    CInst* inst = Add(type);
    ExpectMadeLikeItsEntry(type, inst, creatable);
    // The checks below dereference inst; skipping only this row still lets the later types be
    // tested.
    if (inst == nullptr) continue;
    EXPECT_EQ(inst->GetName(), rows[i].name);
    // Position 0 means the help begins with the row's text, so a row may stop early, as 456 does
    // at "When working".
    EXPECT_EQ(inst->GetHelpText().Find(rows[i].help), 0) << inst->GetHelpText().GetString();
    // An empty opening is a prefix of any text, so types 52, 68 and 204 need an exact comparison
    // to prove they have no help.
    if (*rows[i].help == '\0') {
      EXPECT_EQ(inst->GetHelpText(), "");
    }
  }
}

}  // namespace
}  // namespace kn::test
