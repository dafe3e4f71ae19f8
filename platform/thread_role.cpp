/*
 * Keeps one role per thread; nested scopes must end in reverse order, as each restores what it
 * found.
 */
#include "platform/thread_role.h"

namespace kn {

namespace {
constinit thread_local ThreadRole t_role = ThreadRole::kUnmarked;
}  // namespace

ThreadRole CurrentThreadRole() { return t_role; }

ThreadRoleScope::ThreadRoleScope(ThreadRole role) : m_previous(t_role) { t_role = role; }

ThreadRoleScope::~ThreadRoleScope() { t_role = m_previous; }

}  // namespace kn
