#include "tests/support/sway_on_xvfb.h"

#include <stdexcept>
#include <thread>

#include "tests/support/json_value.h"
#include "tests/support/sway_ipc.h"

namespace quillomat::test {
namespace {

using namespace std::chrono_literals;

constexpr auto ipc_limit = 5s;

std::string text_of(const JsonValue& node, std::string_view name) {
  const JsonValue* member = node.find(name);
  return member != nullptr && member->kind == JsonValue::Kind::string ? member->string : std::string();
}

int number_of(const JsonValue& node, std::string_view name) {
  const JsonValue* member = node.find(name);
  return member != nullptr && member->kind == JsonValue::Kind::number ? static_cast<int>(member->number) : 0;
}

SwayRect rect_of(const JsonValue& node, std::string_view name) {
  const JsonValue* rect = node.find(name);
  if (rect == nullptr) return {};
  return {number_of(*rect, "x"), number_of(*rect, "y"), number_of(*rect, "width"),
          number_of(*rect, "height")};
}

// The view of `pid` among the node and all beneath it, tiled and floating.
std::optional<SwayView> find_view(const JsonValue& node, pid_t pid) {
  // Only views carry an app_id member (null where the client set none).
  if (node.find("app_id") != nullptr && number_of(node, "pid") == pid)
    return SwayView{text_of(node, "name"),      text_of(node, "app_id"),  text_of(node, "type"),
                    text_of(node, "border"),    rect_of(node, "rect"),    rect_of(node, "window_rect"),
                    rect_of(node, "deco_rect"), rect_of(node, "geometry")};
  for (const char* children : {"nodes", "floating_nodes"}) {
    const JsonValue* list = node.find(children);
    if (list == nullptr) continue;
    for (const auto& child : list->array)
      if (auto found = find_view(child, pid)) return found;
  }
  return std::nullopt;
}

}  // namespace

SwayOnXvfb::SwayOnXvfb() : CompositorOnXvfb("sway", WaylandCompositor::User::unprivileged) {
  // No bar and no wallpaper (neither is started without its line here), sway's title bar on every window,
  // tiled or floating, and no Xwayland, which would take another X display number. A window whose least
  // size is its greatest sway floats by itself, at that size.
  const std::string config = compositor().runtime_folder().write_file(
      "sway.config", "output * resolution " + std::to_string(output_width) + "x" +
                         std::to_string(output_height) +
                         " position 0 0\n"
                         "default_border normal\n"
                         "default_floating_border normal\n"
                         "xwayland disable\n");
  compositor().start(
      {"--config", config},
      with_variables(
          environment_without({"WAYLAND_DISPLAY", "WAYLAND_SOCKET", "SWAYSOCK", "I3SOCK"}),
          {"DISPLAY=" + x_display_name(), "WLR_BACKENDS=x11", "WLR_RENDERER=pixman", "WLR_X11_OUTPUTS=1"}));
  // wlroots captions its output's X window "wlroots - X11-1", but not always (its log then has an X error on
  // ChangeProperty): the output window is the one window of the output's size on the test's own X server.
  take_output_window([](const std::string&) { return true; }, output_width, output_height);
  compositor().wait_for_socket();
  ipc_socket_ =
      runtime_dir() + "/" +
      compositor().wait_for_socket_file(
          [](const std::string& name) { return name.starts_with("sway-ipc.") && name.ends_with(".sock"); },
          "made no IPC socket sway-ipc.*.sock in " + runtime_dir());
}

std::optional<SwayView> SwayOnXvfb::view_of(pid_t pid) {
  SwayIpc ipc(ipc_socket_);
  return find_view(parse_json(ipc.request(SwayIpc::get_tree, "", ipc_limit)), pid);
}

std::optional<SwayView> SwayOnXvfb::wait_for_view(ChildProcess& program,
                                                  const std::function<bool(const SwayView&)>& settled,
                                                  std::chrono::milliseconds limit) {
  // sway tells of a new window on its IPC socket, but not of every change that follows (its border, say, as
  // the client and sway agree on who draws the title bar): its tree is asked again and again.
  std::optional<SwayView> last;
  for (const auto deadline = std::chrono::steady_clock::now() + limit;; std::this_thread::sleep_for(10ms)) {
    if (!compositor().running()) compositor().fail("ended while the program's window was awaited");
    if (!program.running())
      throw std::runtime_error("the program " + program.how_it_ended() +
                               " while its window was awaited; its stderr: " + program.read_stderr());
    if (auto view = view_of(program.pid()); view && view->rect.width > 0) {
      last = std::move(view);
      if (settled(*last)) return last;
    }
    if (std::chrono::steady_clock::now() >= deadline) return last;
  }
}

bool SwayOnXvfb::run_command(const std::string& command, std::string& error) {
  SwayIpc ipc(ipc_socket_);
  const JsonValue replies = parse_json(ipc.request(SwayIpc::run_command, command, ipc_limit));
  // One reply for each command of the line.
  bool all = !replies.array.empty();
  for (const auto& reply : replies.array) {
    const JsonValue* success = reply.find("success");
    if (success == nullptr || !success->boolean) {
      all = false;
      error += text_of(reply, "error");
    }
  }
  return all;
}

}  // namespace quillomat::test
