// The program's focus services: the panel window that gains the focus hands
// its engine to the DirectSound and ASIO drivers.
#include <gtest/gtest.h>

#include "core/synth.h"
#include "devices/asio_host.h"
#include "devices/device_drivers.h"
#include "devices/ds_output.h"
#include "runtime/device_focus.h"
#include "schematic/focus_services.h"
#include "tests/support/test_classes.h"

namespace {

TEST(DeviceFocusTest, FocusGainMakesTheEngineTheDriversOwn) {
  const kn::test::ModuleClassScope moduleClass;
  kn::FocusServices* saved = kn::GetFocusServices();
  kn::AudioDrivers* savedDrivers = kn::GetAudioDrivers();
  kn::DeviceDrivers drivers;
  kn::SetAudioDrivers(&drivers);
  kn::InstallDeviceFocusServices();
  kn::FocusServices* services = kn::GetFocusServices();
  ASSERT_NE(services, nullptr);
  {
    CSynth first;
    CSynth second;
    services->SetActiveEngine(&first);
    EXPECT_EQ(CDXLMain::GetActiveSynth(), &first);
    EXPECT_EQ(AsioGetActiveSynth(), &first);
    services->SetActiveEngine(&second);
    EXPECT_EQ(CDXLMain::GetActiveSynth(), &second);
    EXPECT_EQ(AsioGetActiveSynth(), &second);
  }
  // An engine that goes lets go of the drivers: none keeps serving it.
  EXPECT_EQ(CDXLMain::GetActiveSynth(), nullptr);
  EXPECT_EQ(AsioGetActiveSynth(), nullptr);
  kn::SetFocusServices(saved);
  kn::SetAudioDrivers(savedDrivers);
}

}  // namespace
