// Hands the engine's touches to the UI stage, so that the UI and the scene pickers see
// the same fingers. The engine counts pixels from the bottom-left corner, the stage from
// the top-left: the bridge turns y over.
#pragma once

namespace client {

class StageTouchBridge {
 public:
  // Starts forwarding in the running engine (each call once more: connect once); the id
  // stops it. A new engine starts without it.
  static int Connect();
  static void Disconnect(int id);
};

}  // namespace client
