/*
 * Holds named factories and the drivers made from them, creating a driver only when its entry is
 * opened, and builds the list for this machine.
 */
#include "platform/audio/asio_driver_list.h"

#include <algorithm>
#include <cstring>

#include "platform/audio/jack_driver.h"
#include "platform/audio/offline_driver.h"

namespace kn::asio {

void DriverList::Add(std::string name, DriverFactory factory) {
  m_entries.push_back(Entry{std::move(name), std::move(factory), nullptr});
}

bool DriverList::GetName(int index, char* name, int size) const {
  if (index < 0 || index >= Count() || name == nullptr || size <= 0) return false;
  const std::string& n = m_entries[index].name;
  const auto length = std::min<std::size_t>(n.size(), static_cast<std::size_t>(size - 1));
  std::memcpy(name, n.data(), length);
  name[length] = '\0';
  return true;
}

Driver* DriverList::Open(int index) {
  if (index < 0 || index >= Count()) return nullptr;
  Entry& e = m_entries[index];
  // Opening an entry again returns the driver it already has; after Close the next Open makes a
  // new one, and pointers from before are dead.
  if (!e.driver && e.factory) e.driver = e.factory();
  return e.driver.get();
}

void DriverList::Close(int index) {
  if (index >= 0 && index < Count()) m_entries[index].driver.reset();
}

std::unique_ptr<DriverList> BuildPresentDriverList() {
  auto list = std::make_unique<DriverList>();
  // JACK gets index 0 when its server answers; otherwise the offline driver does, so an index can
  // mean another driver in the next run.
  if (JackServerAnswers()) {
    list->Add(kJackDriverName, [] { return std::make_unique<JackDriver>(); });
  }
  list->Add(kOfflineDriverName, [] { return std::make_unique<OfflineDriver>(OfflineSettings()); });
  return list;
}

}  // namespace kn::asio
