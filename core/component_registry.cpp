#include "core/component_registry.h"

#include <map>

#include "core/symbol.h"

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

}  // namespace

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
  return create(synth, parent, symbol, static_cast<BYTE>(x), static_cast<BYTE>(y));
}

}  // namespace kn
