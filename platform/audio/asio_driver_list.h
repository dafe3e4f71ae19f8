// The list of ASIO drivers present on the machine, the stand-in for the
// system's registry of driver objects: each entry has a name and a way to
// create its driver. An entry's driver is created by Open and released by
// Close; the list owns it in between.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/audio/asio_driver.h"

namespace kn::asio {

using DriverFactory = std::function<std::unique_ptr<Driver>()>;

class DriverList {
 public:
  DriverList() = default;
  DriverList(const DriverList&) = delete;
  DriverList& operator=(const DriverList&) = delete;

  void Add(std::string name, DriverFactory factory);
  int Count() const { return static_cast<int>(m_entries.size()); }
  // Copies the name of driver index into name (at most size - 1 bytes and a
  // terminating zero); false for an index outside the list.
  bool GetName(int index, char* name, int size) const;
  // Creates the driver of entry index; null when the index is outside the
  // list or the driver cannot be created.
  Driver* Open(int index);
  // Releases the driver of entry index.
  void Close(int index);

 private:
  struct Entry {
    std::string name;
    DriverFactory factory;
    std::unique_ptr<Driver> driver;
  };
  std::vector<Entry> m_entries;
};

// The drivers of this machine: "JACK" when a JACK server answers, then the
// offline driver "Offline (WAV file)".
std::unique_ptr<DriverList> BuildPresentDriverList();

}  // namespace kn::asio
