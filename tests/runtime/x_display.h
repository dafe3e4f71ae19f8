// A virtual X display of a test's own (Xvfb, on a display number it chose),
// and what a window manager does for a user there: find a program's shown
// windows and press a window's close box (the WM_DELETE_WINDOW request).
// Used on the test's thread only.
#pragma once

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>
#include <xcb/xcb.h>

#include <chrono>
#include <cstdint>
#include <cstring>
#include <cstdlib>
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

// A shown top-level window of a program.
struct XWindow {
  std::uint32_t id = 0;
  bool transient = false;  // a box or dialog that belongs to another window
};

// A connection to a display, as a window manager's to its screen.
class XClient {
 public:
  explicit XClient(const std::string& display) : m_connection(xcb_connect(display.c_str(), nullptr)) {
    if (xcb_connection_has_error(m_connection)) return;
    m_root = xcb_setup_roots_iterator(xcb_get_setup(m_connection)).data->root;
    m_pid = Intern("_NET_WM_PID");
    m_protocols = Intern("WM_PROTOCOLS");
    m_delete = Intern("WM_DELETE_WINDOW");
  }
  ~XClient() { xcb_disconnect(m_connection); }
  XClient(const XClient&) = delete;
  XClient& operator=(const XClient&) = delete;

  bool Connected() const { return m_root != 0; }

  // The top-level windows the process `pid` shows now (no window manager
  // runs: they are the root window's children).
  std::vector<XWindow> ShownWindows(pid_t pid) {
    std::vector<XWindow> shown;
    if (!Connected()) return shown;
    xcb_query_tree_reply_t* tree = xcb_query_tree_reply(m_connection, xcb_query_tree(m_connection, m_root), nullptr);
    if (tree == nullptr) return shown;
    const xcb_window_t* children = xcb_query_tree_children(tree);
    for (int i = 0; i < xcb_query_tree_children_length(tree); ++i) {
      const xcb_window_t window = children[i];
      const std::vector<std::uint32_t> owner = Property(window, m_pid, XCB_ATOM_CARDINAL);
      if (owner.empty() || static_cast<pid_t>(owner[0]) != pid) continue;
      xcb_get_window_attributes_reply_t* attributes =
          xcb_get_window_attributes_reply(m_connection, xcb_get_window_attributes(m_connection, window), nullptr);
      const bool viewable = attributes != nullptr && attributes->map_state == XCB_MAP_STATE_VIEWABLE;
      std::free(attributes);
      if (viewable) shown.push_back({window, !Property(window, XCB_ATOM_WM_TRANSIENT_FOR, XCB_ATOM_WINDOW).empty()});
    }
    std::free(tree);
    return shown;
  }

  // Presses the window's close box: the WM_DELETE_WINDOW request, sent to
  // the window's own program as a window manager sends it.
  bool PressCloseBox(std::uint32_t window) {
    if (!Connected()) return false;
    xcb_client_message_event_t request{};
    request.response_type = XCB_CLIENT_MESSAGE;
    request.format = 32;
    request.window = window;
    request.type = m_protocols;
    request.data.data32[0] = m_delete;
    request.data.data32[1] = XCB_CURRENT_TIME;
    xcb_send_event(m_connection, 0, window, XCB_EVENT_MASK_NO_EVENT, reinterpret_cast<const char*>(&request));
    // A round trip: the server has taken the press before this connection
    // may close (it can drop what a client that disconnects at once sent).
    std::free(xcb_get_input_focus_reply(m_connection, xcb_get_input_focus(m_connection), nullptr));
    return xcb_connection_has_error(m_connection) == 0;
  }

 private:
  xcb_atom_t Intern(const char* name) {
    xcb_intern_atom_reply_t* reply = xcb_intern_atom_reply(
        m_connection, xcb_intern_atom(m_connection, 0, static_cast<std::uint16_t>(std::strlen(name)), name), nullptr);
    const xcb_atom_t atom = reply != nullptr ? reply->atom : static_cast<xcb_atom_t>(XCB_ATOM_NONE);
    std::free(reply);
    return atom;
  }
  // A property of 32-bit values (empty when the window has none).
  std::vector<std::uint32_t> Property(xcb_window_t window, xcb_atom_t property, xcb_atom_t type) {
    std::vector<std::uint32_t> values;
    xcb_get_property_reply_t* reply = xcb_get_property_reply(
        m_connection, xcb_get_property(m_connection, 0, window, property, type, 0, 16), nullptr);
    if (reply != nullptr && reply->format == 32) {
      const auto* data = static_cast<const std::uint32_t*>(xcb_get_property_value(reply));
      values.assign(data, data + xcb_get_property_value_length(reply) / 4);
    }
    std::free(reply);
    return values;
  }

  xcb_connection_t* m_connection;
  xcb_window_t m_root = 0;
  xcb_atom_t m_pid = XCB_ATOM_NONE;
  xcb_atom_t m_protocols = XCB_ATOM_NONE;
  xcb_atom_t m_delete = XCB_ATOM_NONE;
};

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

}  // namespace kn::test
