/*
 * Drives the player without a window by using the count of servicings as its clock. Each servicing
 * delivers the inputs filed under its number, while shown frames are recorded for the tests to
 * compare. The run ends by exception, thrown from inside the player's own loop and caught in
 * run().
 */
#include "scripted_platform.h"

#include <stdexcept>

namespace quillomat::testing {

ScriptedPlatform::ScriptedPlatform(int turns, std::vector<Scheduled> script)
    : last_servicing_(after_turn(turns).servicing) {
  // Equal keys in a multimap keep insertion order, so inputs for one moment stay in script order.
  for (auto& [at, input] : script)
    script_.emplace(at.servicing, std::move(input));
  for (int i = 0; i < image_count; ++i)
    pictures_.emplace_back(i);
}

const Picture& ScriptedPlatform::Image(int index) const {
  if (index < 1 || index > image_count)
    throw std::out_of_range("no image holder Image" + std::to_string(index));
  // Holders count from 1 and frames from 0: Image(1) is frame 0.
  return pictures_[index - 1];
}

void ScriptedPlatform::show(const Picture& picture) {
  shown.push_back(dynamic_cast<const FramePicture&>(picture).frame);
}

void ScriptedPlatform::service_events(EventHandlers& handlers) {
  ++servicings;
  auto [first, last] = script_.equal_range(servicings);
  for (auto it = first; it != last; ++it) {
    const Input& input = it->second;
    switch (input.kind) {
      case Input::Kind::keys:
        for (char16_t c : input.keys)
          handlers.Picture1_KeyPress(c);
        break;
      case Input::Kind::move:
        handlers.Picture1_MouseMove(0, 0, input.x, input.y);
        break;
      case Input::Kind::click:
        handlers.Picture1_Click();
        break;
      case Input::Kind::double_click:
        handlers.Picture1_Click();
        handlers.Picture1_DblClick();
        break;
    }
  }
  // Checked after delivery, so input due at the last servicing still reaches the handlers.
  if (servicings >= last_servicing_) throw ScriptOver{};
}

void run(Quillomat& form, ScriptedPlatform& platform) {
  try {
    form.Form_Activate();
  } catch (const ScriptedPlatform::Ended&) {
    platform.ended_by_program = true;
  } catch (const ScriptedPlatform::ScriptOver&) {
  }
}

}  // namespace quillomat::testing
