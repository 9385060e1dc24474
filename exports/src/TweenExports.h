// The tweening list: the tweening library as the scripts see it (docs/tween.md).
//
//   tween.Ease.QuadOut ...                                  the easing curves
//   local tw = tween.Tween.To(get, set, 10, 0.5)            a value the script reads and writes
//   tw:SetEase(tween.Ease.Linear):SetDelay(0.2):OnComplete(function(tw) ... end)
//
// Scripts only ever hold tween.Tweener, a tween::TweenHandle by value: a tweener itself is
// pooled and reused, and the handle is what knows that its tweener has gone. Every member
// on a handle whose tweener has gone does nothing and gives its empty value.
//
// Order: after the engine list (the Vector types and engine.Object must be registered) and
// before the custom list (the transform tweens hand out tween.Tweener).
#pragma once

#include <vector>

#include "luabind/Registration.h"

struct lua_State;

namespace client {

// Keys "tween.NN.Name", in the order they must run.
std::vector<lua::Binding> TweenListBindings();

// Registers tween.Tweener unless the state has it already. The tweening list registers it
// first; the transform extension calls this too, so that a state started with the engine
// list and the extension alone still knows the handles its tweens return.
void RegisterTweenerClass(lua_State* L);

}  // namespace client
