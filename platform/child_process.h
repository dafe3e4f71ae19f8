// Starting another program without a shell and without waiting for it.
#pragma once

#include <functional>
#include <string>
#include <vector>

namespace kn {

// Starts the program with the arguments as its argument vector (argument 0
// is the program as given; a name without "/" is looked up along PATH).
// Nothing passes through a shell. The child reads nothing (standard input
// is /dev/null); its standard output and standard error go into one pipe
// that a thread of its own drains and discards until every writer has
// closed it. Then the child is reaped and `onEnd` is called on that thread
// with the child's wait status. When the program cannot be started, nothing
// is called, false comes back and `error` says why.
bool StartProcess(const std::string& program, const std::vector<std::string>& args,
                  std::function<void(int status)> onEnd, std::string* error);

}  // namespace kn
