/*
 * Owns one mutex and hands it out by reference.
 */
#include "asm/compilers.h"

namespace kn {

CMutex& GrammarMutex() {
  // Constructed on first call, so even static initialisers can lock it.
  static CMutex mutex;
  return mutex;
}

}  // namespace kn
