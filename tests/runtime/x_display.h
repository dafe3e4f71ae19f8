// A virtual X display of a test's own (Xvfb, on a display number it chose),
// and the close box of a program's window on it: what a window manager sends
// when the user clicks it. Used on the test's thread only.
#pragma once

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>
#include <xcb/xcb.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <vector>

#include "runtime/desktop_access.h"
#include "tests/support/child_line.h"
#include "tests/support/program_run.h"
#include "tests/support/time_limits.h"

extern char** environ;

namespace kn::test {

class XServer {
 public:
  XServer() {
    int fds[2];
    if (pipe(fds) != 0) return;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 2, m_log.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    posix_spawn_file_actions_addclose(&actions, fds[0]);
    std::string args[] = {"Xvfb", "-displayfd", std::to_string(fds[1]), "-nolisten", "tcp", "-screen", "0", "800x600x24"};
    char* argv[std::size(args) + 1] = {};
    for (std::size_t i = 0; i < std::size(args); ++i) argv[i] = args[i].data();
    if (posix_spawnp(&m_pid, "Xvfb", &actions, nullptr, argv, environ) != 0) m_pid = -1;
    posix_spawn_file_actions_destroy(&actions);
    close(fds[1]);
    // The server writes its display number once it takes clients, then a
    // line end, in two writes: the pipe stays open until the line end came,
    // since a server whose second write fails stops at once.
    const std::optional<std::string> number = ReadLineWithin(fds[0], std::chrono::seconds(30));
    if (m_pid > 0 && number && !number->empty()) m_display = ":" + std::to_string(std::atoi(number->c_str()));
    close(fds[0]);
    // Ready once a client gets through, as the program checks it.
    if (!m_display.empty() && !WaitScaled([&] { return kn::XDisplayAnswers(m_display); }, std::chrono::seconds(10))) {
      m_display.clear();
    }
  }
  ~XServer() {
    std::filesystem::remove(m_log);
    if (m_pid <= 0) return;
    kill(m_pid, SIGTERM);
    WaitForExit(m_pid, std::chrono::seconds(10));
  }
  XServer(const XServer&) = delete;
  XServer& operator=(const XServer&) = delete;

  const std::string& Display() const { return m_display; }
  // What the server said (its standard error).
  std::string Log() const {
    std::ifstream in(m_log, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  }
  // Whether the server still runs (it ends only when asked).
  bool Running() const { return m_pid > 0 && kill(m_pid, 0) == 0 && waitpid(m_pid, nullptr, WNOHANG) == 0; }

 private:
  pid_t m_pid = -1;
  std::string m_display;
  const std::string m_log =
      (std::filesystem::temp_directory_path() / ("kn_xvfb_" + std::to_string(getpid()) + ".err")).string();
};

// Clicks the close box of the process's shown top-level windows on the
// display, as a window manager does (the display has none): a
// WM_DELETE_WINDOW message to each shown window of the process
// (_NET_WM_PID) that takes it (WM_PROTOCOLS). Answers how many windows were
// asked to close.
inline int ClickCloseBoxes(const std::string& display, pid_t pid) {
  xcb_connection_t* c = xcb_connect(display.c_str(), nullptr);
  if (xcb_connection_has_error(c) != 0) {
    xcb_disconnect(c);
    return 0;
  }
  const auto atom = [c](const char* name) {
    xcb_intern_atom_reply_t* reply =
        xcb_intern_atom_reply(c, xcb_intern_atom(c, 0, static_cast<std::uint16_t>(std::strlen(name)), name), nullptr);
    const xcb_atom_t a = reply != nullptr ? reply->atom : static_cast<xcb_atom_t>(XCB_ATOM_NONE);
    std::free(reply);
    return a;
  };
  const xcb_atom_t protocols = atom("WM_PROTOCOLS");
  const xcb_atom_t deleteWindow = atom("WM_DELETE_WINDOW");
  const xcb_atom_t windowPid = atom("_NET_WM_PID");
  // The values of a 32-bit property of the window.
  const auto values = [c](xcb_window_t w, xcb_atom_t property, xcb_atom_t type) {
    std::vector<std::uint32_t> found;
    xcb_get_property_reply_t* reply =
        xcb_get_property_reply(c, xcb_get_property(c, 0, w, property, type, 0, 64), nullptr);
    if (reply != nullptr && reply->format == 32) {
      const auto* v = static_cast<const std::uint32_t*>(xcb_get_property_value(reply));
      found.assign(v, v + xcb_get_property_value_length(reply) / 4);
    }
    std::free(reply);
    return found;
  };
  int asked = 0;
  const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(c)).data->root;
  if (xcb_query_tree_reply_t* tree = xcb_query_tree_reply(c, xcb_query_tree(c, root), nullptr)) {
    const xcb_window_t* children = xcb_query_tree_children(tree);
    for (int i = 0; i < xcb_query_tree_children_length(tree); ++i) {
      const xcb_window_t w = children[i];
      const std::vector<std::uint32_t> owner = values(w, windowPid, XCB_ATOM_CARDINAL);
      if (owner.empty() || owner[0] != static_cast<std::uint32_t>(pid)) continue;
      const std::vector<std::uint32_t> taken = values(w, protocols, XCB_ATOM_ATOM);
      if (std::find(taken.begin(), taken.end(), deleteWindow) == taken.end()) continue;
      xcb_get_window_attributes_reply_t* attributes =
          xcb_get_window_attributes_reply(c, xcb_get_window_attributes(c, w), nullptr);
      const bool shown = attributes != nullptr && attributes->map_state == XCB_MAP_STATE_VIEWABLE;
      std::free(attributes);
      if (!shown) continue;
      xcb_client_message_event_t message = {};
      message.response_type = XCB_CLIENT_MESSAGE;
      message.format = 32;
      message.window = w;
      message.type = protocols;
      message.data.data32[0] = deleteWindow;
      message.data.data32[1] = XCB_CURRENT_TIME;
      xcb_send_event(c, 0, w, XCB_EVENT_MASK_NO_EVENT, reinterpret_cast<const char*>(&message));
      ++asked;
    }
    std::free(tree);
  }
  xcb_flush(c);
  xcb_disconnect(c);
  return asked;
}

}  // namespace kn::test
