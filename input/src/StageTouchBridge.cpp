/*
 * Forwards the engine's touch events to the UI stage, from Connect until Disconnect is given the
 * listener id that Connect returned.
 */
#include "input/StageTouchBridge.h"

#include "engine/Application.h"
#include "engine/Input.h"
#include "uitk/Stage.h"

namespace client {
int StageTouchBridge::Connect() {
  return engine::Input::AddEventListener([](const engine::TouchEvent& e) {
    // Flips the y axis: on a screen 1080 high, 100 becomes 980.
    const float y = static_cast<float>(engine::Screen::height()) - e.position.y;
    // Whatever is neither Down nor Move goes on as Up.
    const uitk::TouchPhase phase = e.action == engine::TouchAction::Down   ? uitk::TouchPhase::Down
                                   : e.action == engine::TouchAction::Move ? uitk::TouchPhase::Move
                                                                           : uitk::TouchPhase::Up;
    uitk::Stage::InjectTouch(e.fingerId, e.position.x, y, phase);
  });
}

void StageTouchBridge::Disconnect(int id) {
  engine::Input::RemoveEventListener(id);
}

}  // namespace client
