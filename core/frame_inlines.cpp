#include "core/frame_inlines.h"

#include <algorithm>
#include <map>

namespace kn {
namespace {

// Written under the audio lock.
struct Registry {
  std::map<std::uint32_t, InlineRoutine> forms;
  std::vector<InlineRoutineListener*> listeners;
  std::uint64_t generation = 0;
};

// Never destroyed: a driver or a routine's owner may go after the
// process's statics.
Registry& TheRegistry() {
  static Registry* registry = new Registry;
  return *registry;
}

void Tell(std::uint32_t address) {
  // A listener's rebuild only reads the registry: the list stays as it is.
  for (InlineRoutineListener* l : TheRegistry().listeners) l->InlineRoutineChanged(address);
}

}  // namespace

void PublishInlineRoutine(std::uint32_t address, InlineRoutine form) {
  Registry& r = TheRegistry();
  form.generation = ++r.generation;
  r.forms[address] = std::move(form);
  Tell(address);
}

void WithdrawInlineRoutine(std::uint32_t address) {
  if (TheRegistry().forms.erase(address) == 0) return;
  Tell(address);
}

const InlineRoutine* FindInlineRoutine(std::uint32_t address) {
  const auto& forms = TheRegistry().forms;
  const auto it = forms.find(address);
  return it == forms.end() ? nullptr : &it->second;
}

void AddInlineRoutineListener(InlineRoutineListener* listener) { TheRegistry().listeners.push_back(listener); }

void RemoveInlineRoutineListener(InlineRoutineListener* listener) {
  auto& l = TheRegistry().listeners;
  l.erase(std::remove(l.begin(), l.end(), listener), l.end());
}

}  // namespace kn
