/*
 * Keeps one entry per state id and runs the current state: ChangeState quits the old one before it
 * enters the new, and Update drives whichever is current. States call ChangeState from their own
 * callbacks, so both methods hold a shared pointer across those calls.
 */
#include "core/GameStateMachine.h"

#include <string>

namespace client {

const char* ToString(GameStateID id) {
  switch (id) {
    case GameStateID::Init: return "Init";
    case GameStateID::FirstEnter: return "FirstEnter";
    case GameStateID::GetServerInfo: return "GetServerInfo";
    case GameStateID::CheckRes: return "CheckRes";
    case GameStateID::GetFileList: return "GetFileList";
    case GameStateID::CompareFileList: return "CompareFileList";
    case GameStateID::UpdateRes: return "UpdateRes";
    case GameStateID::Loading: return "Loading";
    case GameStateID::Playing: return "Playing";
  }
  return "Unknown";
}

void GameStateMachine::AddState(GameStateID id, std::shared_ptr<GameStateBase> state) {
  if (!_stateMap.emplace(id, std::move(state)).second)
    throw GameStateError(std::string("GameStateMachine: state ") + ToString(id) + " was added twice");
}

void GameStateMachine::ChangeState(GameStateID id) {
  auto it = _stateMap.find(id);
  if (it == _stateMap.end())
    throw GameStateError(std::string("GameStateMachine: state ") + ToString(id) + " is not registered");
  // An id registered with a null state changes nothing: the current state carries on without a
  // StateQuit.
  if (!it->second) return;
  // Held here so that a state quitting or entering cannot free the one being entered.
  auto next = it->second;
  // Changing to the current id also quits and enters again, which is how a retry restarts a state.
  if (_curState) _curState->StateQuit();
  _curState = next;
  _curState->StateEnter();
}

void GameStateMachine::Update() {
  if (auto current = _curState) current->StateUpdate();
}

}  // namespace client
