#include "core/component_registry.h"

#include <map>

#include "core/symbol.h"
#include "platform/low_arena.h"
#include "platform/msgbox.h"

namespace kn {
namespace {

std::map<short, ComponentCreator>& Registry() {
  static std::map<short, ComponentCreator> registry;
  return registry;
}

std::map<short, EngineRoleHeld>& SingleInstanceRoles() {
  static std::map<short, EngineRoleHeld> roles;
  return roles;
}

// The factory's refusals for lack of room, and the notices alive (the
// user-interface thread's, as the factory).
std::uint64_t g_outOfRoomRefusals = 0;
int g_outOfRoomNotices = 0;

}  // namespace

OutOfRoomNotice::OutOfRoomNotice() : m_nStart(g_outOfRoomRefusals), m_bOutermost(g_outOfRoomNotices++ == 0) {}

OutOfRoomNotice::~OutOfRoomNotice() {
  --g_outOfRoomNotices;
  if (m_bOutermost && Refused()) AfxMessageBox(kOutOfRoomMessage, MB_OK | MB_ICONSTOP);
}

bool OutOfRoomNotice::Refused() const { return g_outOfRoomRefusals != m_nStart; }

void RegisterComponentClass(short type, ComponentCreator creator) { Registry()[type] = creator; }

void UnregisterComponentClass(short type) {
  Registry().erase(type);
  SingleInstanceRoles().erase(type);
}

void RegisterSingleInstanceClass(short type, ComponentCreator creator, EngineRoleHeld held) {
  RegisterComponentClass(type, creator);
  SingleInstanceRoles()[type] = held;
}

ComponentCreator FindComponentClass(short type) {
  auto it = Registry().find(type);
  return it == Registry().end() ? nullptr : it->second;
}

CInst* CreateComponentOfType(CSynth* synth, CInstCustom* parent, short type, int x, int y) {
  // 444 is in every respect a type-137 component.
  if (type == 444) type = 137;
  if (type < 1 || type >= g_symbolTypeCount) return nullptr;
  CSymbol* symbol = GetSymbolByType(type);
  if (symbol == nullptr) return nullptr;
  const auto role = SingleInstanceRoles().find(type);
  if (synth != nullptr && role != SingleInstanceRoles().end() && role->second(synth)) {
    return nullptr;
  }
  ComponentCreator create = FindComponentClass(type);
  if (create == nullptr) return nullptr;
  try {
    return create(synth, parent, symbol, static_cast<BYTE>(x), static_cast<BYTE>(y));
  } catch (const LowArenaExhausted&) {
    // The object's memory is given back, and so is whatever its finished
    // parts had taken, as the language unwinds a constructor.
    ++g_outOfRoomRefusals;
    return nullptr;
  }
}

}  // namespace kn
