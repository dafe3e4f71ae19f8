// Registration of the database components, the system primitives and the
// diagnostic components with the factory.
#pragma once

namespace kn {

// The types registered by RegisterSystemClasses, in ascending order.
extern const short kSystemTypes[19];

void RegisterSystemClasses();

}  // namespace kn
