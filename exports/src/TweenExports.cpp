#include "TweenExports.h"

#include <lua.hpp>

#include <array>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <tuple>
#include <unordered_map>
#include <utility>

#include <glm/vec2.hpp>
#include <glm/vec3.hpp>
#include <glm/vec4.hpp>

#include "engine/Log.h"
#include "engine/Object.h"
#include "luabind/Luabind.h"
#include "tween/Tween.h"

namespace client {

namespace {

using tween::Tweener;
using tween::TweenHandle;

// The enumerators in their C++ order, under their C++ names.
constexpr std::array<std::pair<const char*, tween::Ease>, 31> kEases{{
    {"Linear", tween::Ease::Linear},
    {"SineIn", tween::Ease::SineIn},
    {"SineOut", tween::Ease::SineOut},
    {"SineInOut", tween::Ease::SineInOut},
    {"QuadIn", tween::Ease::QuadIn},
    {"QuadOut", tween::Ease::QuadOut},
    {"QuadInOut", tween::Ease::QuadInOut},
    {"CubicIn", tween::Ease::CubicIn},
    {"CubicOut", tween::Ease::CubicOut},
    {"CubicInOut", tween::Ease::CubicInOut},
    {"QuartIn", tween::Ease::QuartIn},
    {"QuartOut", tween::Ease::QuartOut},
    {"QuartInOut", tween::Ease::QuartInOut},
    {"QuintIn", tween::Ease::QuintIn},
    {"QuintOut", tween::Ease::QuintOut},
    {"QuintInOut", tween::Ease::QuintInOut},
    {"ExpoIn", tween::Ease::ExpoIn},
    {"ExpoOut", tween::Ease::ExpoOut},
    {"ExpoInOut", tween::Ease::ExpoInOut},
    {"CircIn", tween::Ease::CircIn},
    {"CircOut", tween::Ease::CircOut},
    {"CircInOut", tween::Ease::CircInOut},
    {"ElasticIn", tween::Ease::ElasticIn},
    {"ElasticOut", tween::Ease::ElasticOut},
    {"ElasticInOut", tween::Ease::ElasticInOut},
    {"BackIn", tween::Ease::BackIn},
    {"BackOut", tween::Ease::BackOut},
    {"BackInOut", tween::Ease::BackInOut},
    {"BounceIn", tween::Ease::BounceIn},
    {"BounceOut", tween::Ease::BounceOut},
    {"BounceInOut", tween::Ease::BounceInOut},
}};

// What the scripts attached to one tweener. The library keeps one callback per event, and
// a tweener made elsewhere (a transform tween) uses its update callback to move the
// transform, so the scripts' functions live here and the library's callbacks call them.
// The library's callbacks own this; it goes when the tweener goes back to the pool.
struct ScriptTween {
  bool ours = false;   // made by the tweening list: its update callback is this one's
  int components = 0;  // how many numbers the setter takes; 0 without a setter
  lua::Ref setter, onUpdate, onComplete, onRepeat;
  lua::Ref self;  // one proxy of the handle, passed to every callback (no proxy per frame)
  bool hasTarget = false;
  std::weak_ptr<engine::Object> target;
};

// The script state of each running tweener, found from a handle. An entry is believed only
// while its own handle still reaches the tweener: a tweener that went back to the pool and
// was handed out again has a new serial, so the old entry (and a stale handle) reach
// nothing. Bounded by the pool's size, as entries are keyed by the pooled tweener.
struct Entry {
  TweenHandle handle;
  std::weak_ptr<ScriptTween> state;
};
std::unordered_map<const Tweener*, Entry>& Entries() {
  // Never destroyed, like the library's pool: tweeners let go of their callbacks late.
  static auto* entries = new std::unordered_map<const Tweener*, Entry>();
  return *entries;
}

std::shared_ptr<ScriptTween> Find(const TweenHandle& h) {
  const Tweener* t = h.get();
  if (t == nullptr) return nullptr;
  auto it = Entries().find(t);
  if (it == Entries().end() || it->second.handle.get() != t) return nullptr;
  return it->second.state.lock();
}

// A Lua error in a script's function (already reported by the error handler) kills its
// tweener: the next frame would only raise it again.
bool CallScript(const lua::Ref& fn, const lua::Ref& self) {
  if (!fn.IsValid()) return true;
  return lua::Call<void>(fn, self).ok();
}

bool CallSetter(const ScriptTween& s, const glm::vec4& v) {
  switch (s.components) {
    case 1:
      return lua::Call<void>(s.setter, v.x).ok();
    case 2:
      return lua::Call<void>(s.setter, v.x, v.y).ok();
    case 3:
      return lua::Call<void>(s.setter, v.x, v.y, v.z).ok();
    case 4:
      return lua::Call<void>(s.setter, v.x, v.y, v.z, v.w).ok();
    default:
      return true;
  }
}

// Makes the script state of a tweener and hooks the library's callbacks to it. Each hook is
// installed once, here, never from inside a callback of the same tweener (replacing a
// std::function while it runs would destroy it under itself).
std::shared_ptr<ScriptTween> Attach(lua_State* L, Tweener& t, bool ours) {
  const TweenHandle h = t.handle();
  if (h.get() == nullptr) return nullptr;  // refused by the pool (inert), or no engine
  auto s = std::make_shared<ScriptTween>();
  s->ours = ours;
  lua::Push(L, h);
  s->self = lua::Ref(L, -1);
  lua_pop(L, 1);
  if (ours) {
    t.OnUpdate([s](Tweener& tw) {
      if (s->hasTarget) {
        const auto target = s->target.lock();
        if (!engine::IsAlive(target)) {
          tw.Kill();  // its object has gone: nothing left to animate
          return;
        }
      }
      if (!CallSetter(*s, tw.value()) || !CallScript(s->onUpdate, s->self)) tw.Kill();
    });
  }
  t.OnRepeat([s](Tweener& tw) {
    if (!CallScript(s->onRepeat, s->self)) tw.Kill();
  });
  t.OnComplete([s](Tweener&) { CallScript(s->onComplete, s->self); });
  Entries()[&t] = Entry{h, s};
  return s;
}

// The script state of the handle's tweener, made on first use for a tweener made elsewhere.
std::shared_ptr<ScriptTween> StateOf(lua_State* L, const TweenHandle& h) {
  if (auto s = Find(h)) return s;
  Tweener* t = h.get();
  return t == nullptr ? nullptr : Attach(L, *t, false);
}

// A function argument: a Lua function, or nil to clear.
lua::Ref CheckFunction(lua_State* L, lua::Ref fn, int index) {
  const int type = fn.Type();
  if (type != LUA_TFUNCTION && type != LUA_TNIL)
    throw lua::ArgumentError(index, std::string("function expected, got ") + lua_typename(L, type));
  return fn;
}

// The identity the library knows an engine object by: the complete object's address, which
// is what the scene extensions hand it (a transform's own address). Only compared, never
// followed.
const void* TargetOf(const engine::Object& o) { return dynamic_cast<const void*>(&o); }

// ---- tween.Tweener: settings (chainable: each gives the handle back)

TweenHandle SetDelay(const TweenHandle& h, float seconds) {
  if (Tweener* t = h.get()) t->SetDelay(seconds);
  return h;
}

TweenHandle SetEase(const TweenHandle& h, int ease) {
  if (ease < 0 || ease > static_cast<int>(tween::Ease::BounceInOut))
    throw lua::ArgumentError(2, "no such ease: " + std::to_string(ease) + " (use the values of tween.Ease)");
  if (Tweener* t = h.get()) t->SetEase(static_cast<tween::Ease>(ease));
  return h;
}

TweenHandle SetRepeat(const TweenHandle& h, int times, std::optional<bool> yoyo) {
  if (Tweener* t = h.get()) t->SetRepeat(times, yoyo.value_or(false));
  return h;
}

TweenHandle SetTimeScale(const TweenHandle& h, float scale) {
  if (Tweener* t = h.get()) t->SetTimeScale(scale);
  return h;
}

TweenHandle Pause(const TweenHandle& h) {
  if (Tweener* t = h.get()) t->SetPaused(true);
  return h;
}

TweenHandle Play(const TweenHandle& h) {
  if (Tweener* t = h.get()) t->SetPaused(false);
  return h;
}

// Only on the scripts' own tweens: a transform tween's target is its transform, by which
// KillTweener and Tween.Kill find it. The script's tween stops when its target dies.
TweenHandle SetTarget(lua_State* L, const TweenHandle& h, engine::Object* target) {
  Tweener* t = h.get();
  if (t == nullptr) return h;
  auto s = StateOf(L, h);
  if (!s || !s->ours) {
    engine::Log::Error("tween.Tweener.SetTarget: only a tween made by tween.Tween can change its target");
    return h;
  }
  s->hasTarget = target != nullptr;
  s->target = target != nullptr ? target->weak_from_this() : std::weak_ptr<engine::Object>();
  t->SetTarget(target != nullptr ? TargetOf(*target) : nullptr);
  return h;
}

// ---- callbacks: each is called with the handle; nil clears it.

TweenHandle OnUpdate(lua_State* L, const TweenHandle& h, lua::Ref fn) {
  fn = CheckFunction(L, std::move(fn), 2);
  if (h.get() == nullptr) return h;
  auto s = StateOf(L, h);
  if (!s) return h;
  if (!s->ours) {
    // Its update callback is what moves the transform; replacing it would stop that.
    engine::Log::Error("tween.Tweener.OnUpdate: a transform tween takes no update function");
    return h;
  }
  s->onUpdate = std::move(fn);
  return h;
}

TweenHandle OnComplete(lua_State* L, const TweenHandle& h, lua::Ref fn) {
  fn = CheckFunction(L, std::move(fn), 2);
  if (auto s = h.get() ? StateOf(L, h) : nullptr) s->onComplete = std::move(fn);
  return h;
}

TweenHandle OnRepeat(lua_State* L, const TweenHandle& h, lua::Ref fn) {
  fn = CheckFunction(L, std::move(fn), 2);
  if (auto s = h.get() ? StateOf(L, h) : nullptr) s->onRepeat = std::move(fn);
  return h;
}

void Kill(TweenHandle& h, std::optional<bool> complete) { h.Kill(complete.value_or(false)); }

// ---- reads: a handle whose tweener has gone gives zeros and false.

bool IsPlaying(const TweenHandle& h) {
  const Tweener* t = h.get();
  return t != nullptr && !t->paused();
}

std::tuple<float, float, float, float> GetValue(const TweenHandle& h) {
  const Tweener* t = h.get();
  const glm::vec4 v = t != nullptr ? t->value() : glm::vec4(0.0f);
  return {v.x, v.y, v.z, v.w};
}

float Duration(const TweenHandle& h) { return h.get() ? h.get()->duration() : 0.0f; }
float Delay(const TweenHandle& h) { return h.get() ? h.get()->delay() : 0.0f; }
float Elapsed(const TweenHandle& h) { return h.get() ? h.get()->elapsed() : 0.0f; }
float NormalizedTime(const TweenHandle& h) { return h.get() ? h.get()->normalizedTime() : 0.0f; }
int CompletedCycles(const TweenHandle& h) { return h.get() ? h.get()->completedCycles() : 0; }

// ---- tween.Tween: making tweens

TweenHandle Made(lua_State* L, Tweener& t) {
  Attach(L, t, true);
  return t.handle();
}

TweenHandle ToNumber(lua_State* L, float from, float to, float duration) {
  return Made(L, tween::Tween::To(from, to, duration));
}
TweenHandle ToVector2(lua_State* L, const glm::vec2& from, const glm::vec2& to, float duration) {
  return Made(L, tween::Tween::To(from, to, duration));
}
TweenHandle ToVector3(lua_State* L, const glm::vec3& from, const glm::vec3& to, float duration) {
  return Made(L, tween::Tween::To(from, to, duration));
}
TweenHandle ToVector4(lua_State* L, const glm::vec4& from, const glm::vec4& to, float duration) {
  return Made(L, tween::Tween::To(from, to, duration));
}

// Calls the getter for its n numbers, protected under the state's error handler (which
// reports a Lua error in it). Nothing when it raised.
std::optional<glm::vec4> CallGetter(lua_State* L, const lua::Ref& getter, int n) {
  lua::detail::StackGuard guard(L);
  lua::detail::CheckStack(L, n + 2);
  lua_rawgeti(L, LUA_REGISTRYINDEX, lua::detail::Data(L).handle->errorHandlerRef);
  const int handler = lua_gettop(L);
  getter.Push(L);
  if (lua_pcall(L, 0, n, handler) != LUA_OK) return std::nullopt;
  glm::vec4 v(0.0f);
  for (int i = 0; i < n; ++i) {
    const int idx = handler + 1 + i;
    if (lua_type(L, idx) != LUA_TNUMBER)
      throw lua::ArgumentError(1, "the getter gave " + std::string(luaL_typename(L, idx)) + " as value " +
                                      std::to_string(i + 1) + " of " + std::to_string(n) + ", a number expected");
    v[i] = static_cast<float>(lua_tonumber(L, idx));
  }
  return v;
}

// To(getter, setter, end..., duration): the number of end values (1 to 4) is how many
// numbers the getter gives and the setter takes. A getter that raised makes no tween (its
// error is reported) and gives a handle that reaches nothing.
TweenHandle ToFunctions(lua_State* L, lua::Ref getter, lua::Ref setter, const glm::vec4& to, int n, float duration) {
  if (getter.Type() != LUA_TFUNCTION)
    throw lua::ArgumentError(1, std::string("function expected, got ") + lua_typename(L, getter.Type()));
  if (setter.Type() != LUA_TFUNCTION)
    throw lua::ArgumentError(2, std::string("function expected, got ") + lua_typename(L, setter.Type()));
  const std::optional<glm::vec4> from = CallGetter(L, getter, n);
  if (!from) return {};
  Tweener& t = tween::Tween::To(*from, to, duration);
  auto s = Attach(L, t, true);
  if (!s) return {};
  s->components = n;
  s->setter = std::move(setter);
  return t.handle();
}

TweenHandle To1(lua_State* L, lua::Ref g, lua::Ref s, float x, float d) {
  return ToFunctions(L, std::move(g), std::move(s), glm::vec4(x, 0, 0, 0), 1, d);
}
TweenHandle To2(lua_State* L, lua::Ref g, lua::Ref s, float x, float y, float d) {
  return ToFunctions(L, std::move(g), std::move(s), glm::vec4(x, y, 0, 0), 2, d);
}
TweenHandle To3(lua_State* L, lua::Ref g, lua::Ref s, float x, float y, float z, float d) {
  return ToFunctions(L, std::move(g), std::move(s), glm::vec4(x, y, z, 0), 3, d);
}
TweenHandle To4(lua_State* L, lua::Ref g, lua::Ref s, float x, float y, float z, float w, float d) {
  return ToFunctions(L, std::move(g), std::move(s), glm::vec4(x, y, z, w), 4, d);
}

TweenHandle DelayedCall(lua_State* L, float delay, lua::Ref fn) {
  fn = CheckFunction(L, std::move(fn), 2);
  Tweener& t = tween::Tween::DelayedCall(delay);
  if (auto s = Attach(L, t, true)) s->onComplete = std::move(fn);
  return t.handle();
}

// ---- loops, settings and parameter sets

tween::Ease CheckEase(int ease, int index) {
  if (ease < 0 || ease > static_cast<int>(tween::Ease::BounceInOut))
    throw lua::ArgumentError(index, "no such ease: " + std::to_string(ease) + " (use the values of tween.Ease)");
  return static_cast<tween::Ease>(ease);
}
tween::LoopType CheckLoopType(int type, int index) {
  if (type < 0 || type > static_cast<int>(tween::LoopType::Incremental))
    throw lua::ArgumentError(index,
                             "no such loop type: " + std::to_string(type) + " (use the values of tween.LoopType)");
  return static_cast<tween::LoopType>(type);
}

TweenHandle SetLoops(const TweenHandle& h, int loops, std::optional<int> type) {
  const tween::LoopType t = CheckLoopType(type.value_or(0), 3);
  if (Tweener* tw = h.get()) tw->SetLoops(loops, t);
  return h;
}
TweenHandle SetAs(const TweenHandle& h, const tween::TweenParams& p) {
  if (Tweener* t = h.get()) t->SetAs(p);
  return h;
}
int Loops(const TweenHandle& h) { return h.get() ? h.get()->loops() : 0; }
int LoopTypeOf(const TweenHandle& h) { return h.get() ? static_cast<int>(h.get()->loopType()) : 0; }

int DefaultEase() { return static_cast<int>(tween::TweenSettings::defaultEase()); }
void SetDefaultEase(int ease) { tween::TweenSettings::SetDefaultEase(CheckEase(ease, 1)); }
float GlobalTimeScale() { return tween::TweenSettings::timeScale(); }
void SetGlobalTimeScale(float scale) { tween::TweenSettings::SetTimeScale(scale); }

int ParamsEase(const tween::TweenParams& p) { return static_cast<int>(p.ease); }
void SetParamsEase(tween::TweenParams& p, int ease) { p.ease = CheckEase(ease, 2); }
int ParamsLoopType(const tween::TweenParams& p) { return static_cast<int>(p.loopType); }
void SetParamsLoopType(tween::TweenParams& p, int type) { p.loopType = CheckLoopType(type, 2); }

// ---- tween.Sequence: the scripts hold it shared; every builder gives it back for chaining.

using SequencePtr = std::shared_ptr<tween::Sequence>;
SequencePtr SeqAppend(const SequencePtr& s, const TweenHandle& h) {
  s->Append(h);
  return s;
}
SequencePtr SeqJoin(const SequencePtr& s, const TweenHandle& h) {
  s->Join(h);
  return s;
}
SequencePtr SeqInsert(const SequencePtr& s, float at, const TweenHandle& h) {
  s->Insert(at, h);
  return s;
}
SequencePtr SeqInterval(const SequencePtr& s, float seconds) {
  s->AppendInterval(seconds);
  return s;
}
SequencePtr SeqCallback(const SequencePtr& s, std::function<void()> fn) {
  s->AppendCallback(std::move(fn));
  return s;
}
SequencePtr SeqInsertCallback(const SequencePtr& s, float at, std::function<void()> fn) {
  s->InsertCallback(at, std::move(fn));
  return s;
}
SequencePtr SeqOnComplete(const SequencePtr& s, std::function<void()> fn) {
  s->OnComplete(std::move(fn));
  return s;
}
SequencePtr SeqPause(const SequencePtr& s) {
  s->SetPaused(true);
  return s;
}
SequencePtr SeqPlay(const SequencePtr& s) {
  s->SetPaused(false);
  return s;
}
SequencePtr SeqTimeScale(const SequencePtr& s, float scale) {
  s->SetTimeScale(scale);
  return s;
}
void SeqKill(const SequencePtr& s, std::optional<bool> complete) { s->Kill(complete.value_or(false)); }
float SeqDuration(const SequencePtr& s) { return s->duration(); }
std::size_t SeqSteps(const SequencePtr& s) { return s->stepCount(); }
bool SeqActive(const SequencePtr& s) { return s->IsActive(); }
std::shared_ptr<tween::Sequence> NewSequence() { return std::make_shared<tween::Sequence>(); }

void KillTarget(engine::Object& target, std::optional<bool> complete) {
  tween::Tween::Kill(TargetOf(target), complete.value_or(false));
}
bool IsTweening(engine::Object& target) { return tween::Tween::IsTweening(TargetOf(target)); }
std::size_t ActiveCount() { return tween::Tween::ActiveCount(); }
void KillAll(std::optional<bool> complete) { tween::Tween::KillAll(complete.value_or(false)); }

void RegisterEase(lua_State* L) {
  lua::Enum<tween::Ease> e(L, "tween.Ease", "The easing curves (QuadOut is the default).");
  for (const auto& [name, ease] : kEases) e.Value(name, ease);
}

void RegisterLoopType(lua_State* L) {
  lua::Enum<tween::LoopType>(L, "tween.LoopType", "How a tweener runs its cycles after the first.")
      .Value("Restart", tween::LoopType::Restart, "From the start again.")
      .Value("Yoyo", tween::LoopType::Yoyo, "Backwards every other cycle.")
      .Value("Incremental", tween::LoopType::Incremental, "On from where the last cycle ended.");
}

void RegisterSettings(lua_State* L) {
  lua::Class<tween::TweenSettings>(L, "tween.TweenSettings", "Settings of every tween made from now on.")
      .StaticProperty("defaultEase", &DefaultEase, &SetDefaultEase,
                      "The ease a new tweener starts with (a tween.Ease value; QuadOut at first).")
      .StaticProperty("timeScale", &GlobalTimeScale, &SetGlobalTimeScale,
                      "Scales the time of every tween (1 at first; 0 holds them all).");
  using P = tween::TweenParams;
  lua::Class<P>(L, "tween.TweenParams", "A set of settings to give several tweeners at once (Tweener:SetAs).")
      .Constructor<>("The library's defaults: QuadOut, no delay, one loop, Restart, time scale 1.")
      .Property("ease", &ParamsEase, &SetParamsEase, "A tween.Ease value.")
      .Field("delay", &P::delay, "Seconds before the first cycle.")
      .Field("loops", &P::loops, "Cycles in all; -1 forever.")
      .Property("loopType", &ParamsLoopType, &SetParamsLoopType, "A tween.LoopType value.")
      .Field("timeScale", &P::timeScale, "The tweener's own time scale.");
}

void RegisterSequence(lua_State* L) {
  lua::Class<tween::Sequence>(L, "tween.Sequence",
                              "Tweens one after another, side by side or at set times, with pauses and callbacks.")
      .Static("New", &NewSequence, "An empty sequence whose time starts now.")
      .Method("Append", &SeqAppend, "(tweener) Puts a tween after everything so far.")
      .Method("Join", &SeqJoin, "(tweener) Puts a tween at the start of the last one added.")
      .Method("Insert", &SeqInsert, "(at, tweener) Puts a tween at a time, in seconds from the sequence's start.")
      .Method("AppendInterval", &SeqInterval, "(seconds) Leaves a pause after everything so far.")
      .Method("AppendCallback", &SeqCallback, "(callback) Calls a function after everything so far.")
      .Method("InsertCallback", &SeqInsertCallback, "(at, callback) Calls a function at a time.")
      .Method("OnComplete", &SeqOnComplete, "(callback) Called once when the last step has ended.")
      .Method("Pause", &SeqPause, "Pauses every step.")
      .Method("Play", &SeqPlay, "Resumes every step.")
      .Method("SetTimeScale", &SeqTimeScale, "(scale) Sets the time scale of every step.")
      .Method("Kill", &SeqKill, "(complete) Stops every step; with complete each first jumps to its end.")
      .Method("Duration", &SeqDuration, "Seconds from the start to the end of the last step.")
      .Method("StepCount", &SeqSteps, "The number of steps.")
      .Method("IsActive", &SeqActive, "Some step still runs or waits.");
}

void RegisterTween(lua_State* L) {
  lua::Class<tween::Tween>(L, "tween.Tween", "Makes tweens and finds them by target.")
      .Static("To", &ToNumber, "(from, to, duration) Tweens a number; read it with GetValue or OnUpdate.")
      .Static("To", &ToVector2, "(from, to, duration) Tweens an engine.Vector2.")
      .Static("To", &ToVector3, "(from, to, duration) Tweens an engine.Vector3.")
      .Static("To", &ToVector4, "(from, to, duration) Tweens an engine.Vector4.")
      .Static("To", &To1, "(getter, setter, x, duration) Tweens what getter gives to x, handing each value to setter.")
      .Static("To", &To2, "(getter, setter, x, y, duration) Two numbers from getter to x, y.")
      .Static("To", &To3, "(getter, setter, x, y, z, duration) Three numbers.")
      .Static("To", &To4, "(getter, setter, x, y, z, w, duration) Four numbers.")
      .Static("DelayedCall", &DelayedCall, "(delay, callback) Calls callback after delay seconds.")
      .Static("Kill", &KillTarget, "(target, complete) Kills every tween of an engine object.")
      .Static("IsTweening", &IsTweening, "(target) An engine object has a running tween.")
      .Static("KillAll", &KillAll, "(complete) Kills every tween.")
      .Static("ActiveCount", &ActiveCount, "Tweens running now.");
}

}  // namespace

void RegisterTweenerClass(lua_State* L) {
  if (lua::detail::Data(L).Find(typeid(TweenHandle)) != nullptr) return;
  lua::Class<TweenHandle>(L, "tween.Tweener", "A running tween, by handle: does nothing once its tween has ended.")
      .Method("SetDelay", &SetDelay, "(seconds) Waits before its first cycle.")
      .Method("SetEase", &SetEase, "(ease) A tween.Ease value.")
      .Method("SetRepeat", &SetRepeat,
              "(times, yoyo) Extra cycles after the first (-1 for ever); yoyo runs every other one backwards.")
      .Method("SetTimeScale", &SetTimeScale, "(scale) Its own time scale.")
      .Method("SetTarget", &SetTarget,
              "(target) The engine object it animates (for Tween.Kill and IsTweening); it stops when that dies.")
      .Method("Pause", &Pause)
      .Method("Play", &Play, "Resumes it.")
      .Method("OnUpdate", &OnUpdate, "(callback) Called with the handle after every advance (nil clears).")
      .Method("OnComplete", &OnComplete, "(callback) Called with the handle when it ends.")
      .Method("OnRepeat", &OnRepeat, "(callback) Called with the handle at the end of every cycle but the last.")
      .Method("IsActive", &TweenHandle::IsActive, "It still runs.")
      .Method("IsPlaying", &IsPlaying, "It runs and is not paused.")
      .Method("GetValue", &GetValue, "Its value: x, y, z, w (unused components 0).")
      .Method("Duration", &Duration, "Seconds of one cycle.")
      .Method("Delay", &Delay)
      .Method("Elapsed", &Elapsed, "Seconds into the current cycle.")
      .Method("NormalizedTime", &NormalizedTime, "Progress through the cycle, 0 to 1.")
      .Method("CompletedCycles", &CompletedCycles)
      .Method("SetLoops", &SetLoops,
              "(loops, loopType) Cycles in all (-1 forever) and how they run (a tween.LoopType value; Restart).")
      .Method("SetAs", &SetAs, "(params) Takes the ease, delay, loops and time scale of a tween.TweenParams.")
      .Method("Loops", &Loops, "Cycles in all, -1 forever (0 once the tweener has gone).")
      .Method("LoopType", &LoopTypeOf, "How its cycles run (a tween.LoopType value).")
      .Method("Kill", &Kill, "(complete) Stops it; with complete it first jumps to its end and completes.");
}

std::vector<lua::Binding> TweenListBindings() {
  return {
      {"tween.01.Ease", &RegisterEase},         {"tween.02.Tweener", &RegisterTweenerClass},
      {"tween.03.Tween", &RegisterTween},       {"tween.04.LoopType", &RegisterLoopType},
      {"tween.05.Settings", &RegisterSettings}, {"tween.06.Sequence", &RegisterSequence},
  };
}

}  // namespace client
