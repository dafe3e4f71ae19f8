// The registration tables of the host primitives: each row a type number
// and the creator of its class.
#pragma once

#include <span>

#include "core/component_registry.h"

namespace kn {

struct ClassRow {
  short type;
  ComponentCreator create;
};

inline void RegisterClassRows(std::span<const ClassRow> rows) {
  for (const ClassRow& row : rows) RegisterComponentClass(row.type, row.create);
}

}  // namespace kn
