// The chain of boot states, driven once per frame.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <stdexcept>

#include "base/Singleton.h"

namespace client {

enum class GameStateID : std::int32_t {
  Init = 0,
  FirstEnter = 1,
  GetServerInfo = 2,
  CheckRes = 3,
  GetFileList = 4,
  CompareFileList = 5,
  UpdateRes = 6,
  Loading = 7,
  Playing = 8,
};

const char* ToString(GameStateID id);

class GameStateBase {
 public:
  virtual ~GameStateBase() = default;
  virtual void StateEnter() = 0;
  virtual void StateUpdate() = 0;
  virtual void StateQuit() = 0;
};

// Raised to the caller for an identifier added twice or a change to one never added.
class GameStateError : public std::logic_error {
 public:
  using std::logic_error::logic_error;
};

class GameStateMachine : public Singleton<GameStateMachine> {
 public:
  void AddState(GameStateID id, std::shared_ptr<GameStateBase> state);
  // Synchronous: when a state calls it from its own update, the new state has entered
  // before that update returns. Changing to the current state quits and re-enters it.
  void ChangeState(GameStateID id);
  void Update();

  GameStateBase* CurrentState() const { return _curState.get(); }
  bool HasState(GameStateID id) const { return _stateMap.count(id) > 0; }

 private:
  std::map<GameStateID, std::shared_ptr<GameStateBase>> _stateMap;
  std::shared_ptr<GameStateBase> _curState;
};

}  // namespace client
