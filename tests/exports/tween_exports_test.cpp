// The tweening list in a real Lua state started with the whole export surface, over an
// engine on the virtual clock at ten frames a second (a tween of 0.5 s ends five frames
// after the one that made it): scripts tween their own values through getters and
// setters, with eases, delays, repeats and callbacks, and a handle whose tweener has gone
// reaches nothing, not even the tween that reuses its pooled tweener.
#include <gtest/gtest.h>

#include <cctype>
#include <memory>
#include <string>
#include <vector>

#include <fmt/format.h>

#include "engine/Application.h"
#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/Transform.h"
#include "exports/ExportSurface.h"
#include "luabind/Luabind.h"
#include "luabind/MainState.h"
#include "testsupport/LuaMembers.h"
#include "tween/Tween.h"

namespace {

// Lua chunks build tweens in a live script state, the engine is stepped a known number of frames,
// and the results are read back as text from Lua globals. A test usually calls Run to make tweens,
// Frames to move the clock, and Eval to compare what the callbacks left behind. The constructor
// must finish before any chunk runs, because it registers the bindings and fills in L. Errors
// reported by the state collect in one list, which tests check for messages or for being empty.
// Ease and time scale are process-wide, so the destructor puts them back between tests.
class TweenScripts : public ::testing::Test {
 protected:
  TweenScripts() {
    // One frame is 0.1 s, and every frame count and expected value below is worked out from that
    // step.
    engine::Application::SetTargetFrameRate(10);
    // Set before Start so that a registration that fails is recorded too; the first test looks for
    // such errors.
    state.SetErrorDelegate([this](std::string_view text) { errors.emplace_back(text); });
    const std::vector<lua::Binding> all = client::ExportSurfaceBindings();
    // The per-frame budget equals the size of the list, so all bindings are in place when Start
    // returns and no frame has to run first.
    state.Start(
        all, [](float) {}, [] {}, lua::StartOptions{all.size()});
    L = state.GetState();
  }
  // This body runs before the members are destroyed, so tweens holding Lua callbacks are killed
  // while the state and the engine still exist.
  ~TweenScripts() override {
    tween::Tween::KillAll();
    tween::TweenSettings::SetDefaultEase(tween::Ease::QuadOut);
    tween::TweenSettings::SetTimeScale(1.0f);
  }

  // Takes an expression, not statements. Numbers come back in Lua's own format, so an integer
  // reads "2" and a float "10.0"; the expected strings rely on that difference.
  std::string Eval(const std::string& expr) { return testsupport::EvalText(state, L, expr); }
  // False means the chunk raised an error; its message is then the last entry in errors.
  bool Run(const std::string& code) { return state.DoString(code).has_value(); }
  void Frames(int n) {
    for (int i = 0; i < n; ++i) eng.RunFrame();
  }
  // Reads the handle while the value is still on the Lua stack, then pops it so the stack stays
  // balanced.
  tween::TweenHandle HandleOf(const char* global) {
    lua_getglobal(L, global);
    const auto h = lua::Get<tween::TweenHandle>(L, -1);
    lua_pop(L, 1);
    return h;
  }

  // Declared before state, so it is destroyed after it: members go in reverse order and the Lua
  // state never outlives the engine.
  engine::Engine eng{engine::EngineOptions{}};
  lua::MainState state;
  // Borrowed from state, which owns it; null until the constructor has started the state.
  lua_State* L = nullptr;
  std::vector<std::string> errors;
};

TEST_F(TweenScripts, AGetterAndSetterTweenReachesItsEndExactlyAndCompletesOnce) {
  ASSERT_TRUE(errors.empty()) << errors.front();
  ASSERT_TRUE(Run(R"(
    x, sets, done = 2, 0, 0
    tw = tween.Tween.To(function() return x end, function(v) x = v; sets = sets + 1 end, 10, 0.5)
      :SetEase(tween.Ease.Linear)
      :OnComplete(function(h) done = done + 1; activeInComplete = h:IsActive() end))"));
  EXPECT_EQ(Eval("x"), "2") << "nothing moves in the frame that made the tween";
  Frames(1);
  // One frame is 0.1 of 0.5 s, a fifth of the way: 2 + (10 - 2) * 0.2 = 3.6.
  EXPECT_EQ(Eval("string.format('%.3f', x)"), "3.600");
  Frames(4);
  EXPECT_EQ(Eval("x"), "10.0");
  EXPECT_EQ(Eval("done"), "1");
  EXPECT_EQ(Eval("activeInComplete"), "false") << "the tween has ended when its completion runs";
  EXPECT_EQ(Eval("tw:IsActive()"), "false");
  // Extra frames after the end show that the setter ran once per frame for five frames and then
  // stopped.
  Frames(3);
  EXPECT_EQ(Eval("sets .. ' ' .. done"), "5 1");

  // Three numbers from the getter, three to the setter, with the library's default ease.
  ASSERT_TRUE(Run(R"(
    p = {1, 2, 3}
    tween.Tween.To(function() return p[1], p[2], p[3] end, function(a, b, c) p = {a, b, c} end, 11, 2, -7, 0.5))"));
  Frames(1);
  // QuadOut at 0.2 is 1 - 0.8 * 0.8 = 0.36, so the three values should be 4.6, 2 and -0.6. The
  // middle one starts at its end value and must not drift.
  const float k = tween::Evaluate(tween::Ease::QuadOut, 0.2f);
  EXPECT_EQ(Eval("string.format('%.4f %.4f %.4f', p[1], p[2], p[3])"),
            fmt::format("{:.4f} {:.4f} {:.4f}", 1 + 10 * k, 2.0f, 3 - 10 * k));
  Frames(4);
  EXPECT_EQ(Eval("table.concat(p, ' ')"), "11.0 2.0 -7.0");
}

TEST_F(TweenScripts, EveryEaseOfTheTableIsTheLibrarysCurve) {
  ASSERT_TRUE(Run(R"(
    eased, count = {}, 0
    for name, ease in pairs(tween.Ease) do
      count = count + 1
      tween.Tween.To(0, 1, 1):SetEase(ease):OnUpdate(function(h) eased[name] = h:GetValue() end)
    end)"));
  // The loop below goes by the C++ enum and would not notice an additional entry in the Lua table;
  // the fixed count does.
  EXPECT_EQ(Eval("count"), "31");
  Frames(3);  // 0.3 of the way
  for (int i = 0; i <= static_cast<int>(tween::Ease::BounceInOut); ++i) {
    const auto ease = static_cast<tween::Ease>(i);
    std::string name(tween::EaseName(ease));
    // The Lua table's keys start with a capital, so the first letter is raised to match. The cast
    // to unsigned char is needed because toupper is undefined for negative values.
    name[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(name[0])));
    EXPECT_EQ(Eval(fmt::format("string.format('%.4f', eased.{})", name)),
              fmt::format("{:.4f}", tween::Evaluate(ease, 0.3f)))
        << name;
  }
  // An ease outside the enum's range raises a Lua error instead of being stored.
  EXPECT_FALSE(Run("tween.Tween.To(0, 1, 1):SetEase(99)"));
  EXPECT_NE(errors.back().find("no such ease"), std::string::npos) << errors.back();
}

TEST_F(TweenScripts, DelayThenARepeatThatRunsBackwards) {
  // One repeat means two cycles of 0.2 s, the second running backwards, after a delay of 0.2 s.
  // The parentheses around GetValue keep only the first of its four results.
  ASSERT_TRUE(Run(R"(
    seen, repeats, done = {}, 0, 0
    tw = tween.Tween.To(0, 10, 0.2):SetEase(tween.Ease.Linear):SetDelay(0.2):SetRepeat(1, true)
      :OnUpdate(function(h) seen[#seen + 1] = string.format('%.1f', (h:GetValue())) end)
      :OnRepeat(function(h) repeats = repeats + 1; cycles = h:CompletedCycles() end)
      :OnComplete(function() done = done + 1 end))"));
  Frames(1);
  EXPECT_EQ(Eval("#seen .. ' ' .. tw:Elapsed()"), "0 0.0") << "still in its delay";
  Frames(6);
  // Updates come at 0.2, 0.3, 0.4, 0.5 and 0.6 s. The first lands exactly at the end of the delay
  // and gives 0.0; the seventh frame falls after the end and adds nothing.
  EXPECT_EQ(Eval("table.concat(seen, ' ')"), "0.0 5.0 10.0 5.0 0.0");
  // OnRepeat fires between the two cycles, when one is complete, and not again at the end.
  EXPECT_EQ(Eval("repeats .. ' ' .. cycles .. ' ' .. done"), "1 1 1");
}

TEST_F(TweenScripts, KillStopsAndKillWithCompleteJumpsToTheEnd) {
  ASSERT_TRUE(Run(R"(
    a, b, doneA, doneB = {0, 0}, {0, 0}, 0, 0
    ta = tween.Tween.To(function() return a[1], a[2] end, function(x, y) a = {x, y} end, 4, 8, 1)
      :OnComplete(function() doneA = doneA + 1 end)
    tb = tween.Tween.To(function() return b[1], b[2] end, function(x, y) b = {x, y} end, 4, 8, 1)
      :OnComplete(function() doneB = doneB + 1 end))"));
  Frames(2);
  // The copy of b is taken in the same chunk just before the kills, so any later write by tb would
  // show as a difference.
  ASSERT_TRUE(Run("bAtKill = table.concat(b, ' '); ta:Kill(true); tb:Kill()"));
  EXPECT_EQ(Eval("table.concat(a, ' ') .. ' ' .. doneA"), "4.0 8.0 1");
  // A plain Kill leaves the value where it was and does not run the completion.
  EXPECT_EQ(Eval("table.concat(b, ' ') == bAtKill and doneB == 0"), "true");
  EXPECT_EQ(Eval("ta:IsActive() or tb:IsActive()"), "false");
  Frames(2);
  EXPECT_EQ(Eval("doneA + doneB"), "1");

  // Pause holds it, Play lets it go on, and the facade counts and kills them all.
  ASSERT_TRUE(Run("n = 0; tp = tween.Tween.To(function() return n end, function(v) n = v end, 1, 1):Pause()"));
  Frames(2);
  // A plain "0" rather than "0.0" shows the setter has not run at all, since it would have stored
  // a float.
  EXPECT_EQ(Eval("n .. ' ' .. tostring(tp:IsPlaying())"), "0 false");
  ASSERT_TRUE(Run("tp:Play(); tween.Tween.DelayedCall(5, function() end)"));
  Frames(1);
  // The count of 2 is tp and the delayed call, which counts as a tween of its own; the two killed
  // above are no longer included.
  EXPECT_EQ(Eval("n > 0 and tp:IsPlaying() and tween.Tween.ActiveCount() == 2"), "true");
  ASSERT_TRUE(Run("tween.Tween.KillAll()"));
  EXPECT_EQ(Eval("tween.Tween.ActiveCount() .. ' ' .. tostring(tp:IsActive())"), "0 false");
}

TEST_F(TweenScripts, AStaleHandleDoesNothingToTheTweenThatReusedItsTweener) {
  ASSERT_TRUE(Run("called = 0; old = tween.Tween.DelayedCall(0.1, function() called = called + 1 end)"));
  // Kept only as an address to compare with later; the tweener returns to the pool once the call
  // has run.
  tween::Tweener* pooled = HandleOf("old").get();
  ASSERT_NE(pooled, nullptr);
  Frames(2);
  EXPECT_EQ(Eval("called"), "1");
  ASSERT_TRUE(Run(R"(
    y, ends = 0, 0
    new = tween.Tween.To(function() return y end, function(v) y = v end, 10, 0.5):SetEase(tween.Ease.Linear)
      :OnComplete(function() ends = ends + 1 end))"));
  // A precondition for the rest: without reuse of the same tweener, the stale calls below would
  // have nothing to disturb.
  ASSERT_EQ(HandleOf("new").get(), pooled) << "the new tween took the old one's pooled tweener";
  // Both handles were given the same tweener, yet only the new one still resolves to it.
  EXPECT_EQ(HandleOf("old").get(), nullptr);

  // Every member on the old handle: settings, callbacks, target, kill.
  ASSERT_TRUE(Run(R"(
    target = engine.GameObject.New('target')
    local r = old:SetDelay(5):SetEase(tween.Ease.BounceIn):SetRepeat(3, true):SetTimeScale(0):Pause()
      :SetTarget(target):OnUpdate(function() error('stale update') end):OnComplete(function() error('stale end') end)
      :OnRepeat(function() error('stale repeat') end)
    chained = not r:IsActive()
    old:Kill(true); old:Kill()
    reads = table.concat({tostring(old:IsActive()), tostring(old:IsPlaying()), old:Duration(), old:Delay(),
                          old:Elapsed(), old:NormalizedTime(), old:CompletedCycles(), old:GetValue()}, ' ')
    valueCount = select('#', old:GetValue()))"));
  EXPECT_EQ(Eval("chained"), "true");
  // Reads through a stale handle give false or zero rather than raising. GetValue stands last in
  // the table constructor, so all four of its results are listed.
  EXPECT_EQ(Eval("reads"), "false false 0.0 0.0 0.0 0.0 0 0.0 0.0 0.0 0.0");
  EXPECT_EQ(Eval("valueCount"), "4");
  EXPECT_EQ(Eval("tween.Tween.IsTweening(target)"), "false");

  Frames(1);
  // With the new tween's own linear ease, 0.1 of 0.5 s gives 10 * 0.2 = 2.0.
  EXPECT_EQ(Eval("string.format('%.1f', y)"), "2.0") << "no delay, pause, time scale or ease reached it";
  Frames(4);
  // The stale Kill(true) neither ran the old call a second time nor completed the new tween early.
  EXPECT_EQ(Eval("y .. ' ' .. ends .. ' ' .. called"), "10.0 1 1");
  EXPECT_TRUE(errors.empty()) << errors.front();
}

TEST_F(TweenScripts, ALuaErrorInACallbackIsReportedOnceAndEndsItsTween) {
  ASSERT_TRUE(Run(R"(
    bad = tween.Tween.To(0, 1, 1):OnUpdate(function() error('boom in update') end)
    badSet = tween.Tween.To(function() return 0 end, function() error('boom in setter') end, 1, 1)
    good = tween.Tween.To(0, 1, 1))"));
  // Five frames give a failing callback five chances to report, so exactly two errors means each
  // bad tween ended at its first.
  Frames(5);
  ASSERT_EQ(errors.size(), 2u);
  EXPECT_NE(errors[0].find("boom in update"), std::string::npos) << errors[0];
  EXPECT_NE(errors[1].find("boom in setter"), std::string::npos) << errors[1];
  EXPECT_EQ(Eval("tostring(bad:IsActive()) .. tostring(badSet:IsActive()) .. tostring(good:IsActive())"),
            "falsefalsetrue");

  // A getter that raises makes no tween; one that gives no number, and functions that are
  // not functions, are errors of the call.
  errors.clear();
  // The getter is read during To itself. Its error goes to the delegate and the call still returns
  // a handle, an inactive one.
  EXPECT_EQ(Eval("tween.Tween.To(function() error('boom in getter') end, function() end, 1, 1):IsActive()"), "false");
  ASSERT_EQ(errors.size(), 1u);
  EXPECT_NE(errors[0].find("boom in getter"), std::string::npos) << errors[0];
  // Two end values, 1 and 2, ask for two numbers from the getter, which gives only one.
  EXPECT_EQ(Eval("select(2, pcall(tween.Tween.To, function() return 1 end, function() end, 1, 2, 1))"),
            "bad argument #1 to 'tween.Tween.To' (the getter gave nil as value 2 of 2, a number expected)");
  // Three numbers would be a valid from, to and duration; with four arguments the first has to be
  // a getter.
  EXPECT_EQ(Eval("select(2, pcall(tween.Tween.To, 1, 2, 3, 4))"),
            "bad argument #1 to 'tween.Tween.To' (function expected, got number)");
  EXPECT_EQ(Eval("select(2, pcall(good.OnComplete, good, 5))"),
            "bad argument #1 to 'tween.Tweener.OnComplete' (function expected, got number)");
}

TEST_F(TweenScripts, EngineObjectsAreTargetsAndTransformTweensTakeCompletions) {
  // Must exist before the chunk runs, because the message it looks for is logged while the chain
  // is being built.
  engine::LogCapture log;
  ASSERT_TRUE(Run(R"(
    go = engine.GameObject.New('mover'); t = go.transform
    ends = 0
    move = t:DOMove(4, 0, 0, 0.5, false):OnComplete(function(h) ends = ends + 1 end)
      :OnUpdate(function() error('never called') end)
    mine = tween.Tween.To(0, 1, 5):SetTarget(t))"));
  EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "a transform tween takes no update function"));
  // DOMove takes the transform as its target by itself, and mine was given the same one.
  EXPECT_EQ(Eval("tween.Tween.IsTweening(t)"), "true");
  Frames(5);
  EXPECT_EQ(Eval("string.format('%g', t.position.x) .. ' ' .. ends"), "4 1") << "the transform tween still moved it";
  // Killing by target reaches both kinds: the new transform tween and mine, which lasts 5 s and is
  // still running.
  ASSERT_TRUE(Run("move2 = t:DOMove(0, 0, 0, 1, false); tween.Tween.Kill(t)"));
  EXPECT_EQ(Eval("tostring(move2:IsActive()) .. tostring(mine:IsActive()) .. tostring(tween.Tween.IsTweening(t))"),
            "falsefalsefalse");

  // A script's tween ends with its target.
  ASSERT_TRUE(Run(R"(
    other = engine.GameObject.New('other'); v = 0
    follows = tween.Tween.To(function() return v end, function(x) v = x end, 1, 1):SetTarget(other))"));
  Frames(1);
  ASSERT_TRUE(Run("seen = v"));
  lua_getglobal(L, "other");
  // Destroys the object at once from C++, while the Lua global still refers to it, so the tween
  // has to notice the destruction itself.
  eng.DestroyImmediate(lua::Get<std::shared_ptr<engine::GameObject>>(L, -1));
  lua_pop(L, 1);
  Frames(2);
  // The v > 0 part proves the tween had been moving before its target went, so an unchanged value
  // means it stopped.
  EXPECT_EQ(Eval("tostring(follows:IsActive()) .. ' ' .. tostring(v == seen and v > 0)"), "false true");
  EXPECT_TRUE(errors.empty()) << errors.front();
}

TEST_F(TweenScripts, ASequenceRunsItsStepsInTurnAndCompletesAfterTheLast) {
  // a 0-0.3 s, a pause to 0.4, a callback at 0.4, b and c side by side 0.4-0.6, done at 0.6.
  ASSERT_TRUE(Run(R"(
    log = {}
    local function note(s) return function() log[#log + 1] = s end end
    a = tween.Tween.To(0, 1, 0.3):SetEase(tween.Ease.Linear):OnComplete(note('a'))
    b = tween.Tween.To(0, 1, 0.2):SetEase(tween.Ease.Linear):OnComplete(note('b'))
    c = tween.Tween.To(0, 1, 0.2):OnComplete(note('c'))
    seq = tween.Sequence.New():Append(a):AppendInterval(0.1):AppendCallback(note('cb'))
      :Append(b):Join(c):OnComplete(note('done')))"));
  // 0.3 for a, 0.1 of interval and 0.2 for b make 0.6; c is joined beside b and adds no time.
  EXPECT_EQ(Eval("string.format('%.2f %d', seq:Duration(), seq:StepCount())"), "0.60 4");
  Frames(4);
  EXPECT_EQ(Eval("table.concat(log, ' ')"), "a cb");
  EXPECT_EQ(Eval("string.format('%.2f', (b:GetValue()))"), "0.00") << "b waits for its place in the sequence";
  Frames(1);
  // At 0.5 s b has run 0.1 of its 0.2 s.
  EXPECT_EQ(Eval("string.format('%.2f', (b:GetValue()))"), "0.50");
  Frames(1);
  EXPECT_EQ(Eval("table.concat(log, ' ') .. ' ' .. tostring(seq:IsActive())"), "a cb b c done false");

  // Pausing holds every step; killing with complete runs the rest in order.
  ASSERT_TRUE(Run(R"(
    log = {}
    d = tween.Tween.To(0, 1, 0.2):OnComplete(function() log[#log + 1] = 'd' end)
    s2 = tween.Sequence.New():AppendInterval(0.5):Append(d):OnComplete(function() log[#log + 1] = 'end' end):Pause())"));
  // One second is longer than the whole 0.7 s sequence, so it would have finished if the pause had
  // not held it.
  Frames(10);
  EXPECT_EQ(Eval("#log .. tostring(s2:IsActive())"), "0true");
  ASSERT_TRUE(Run("s2:Kill(true)"));
  EXPECT_EQ(Eval("table.concat(log, ' ') .. ' ' .. tostring(s2:IsActive())"), "d end false");
  EXPECT_TRUE(errors.empty()) << errors.front();
}

TEST_F(TweenScripts, LoopTypesParameterSetsAndGlobalSettings) {
  ASSERT_TRUE(Run(R"(
    x = 0
    inc = tween.Tween.To(function() return x end, function(v) x = v end, 1, 0.2)
      :SetEase(tween.Ease.Linear):SetLoops(3, tween.LoopType.Incremental)
    p = tween.TweenParams.New()
    p.ease = tween.Ease.Linear; p.loops = 2; p.loopType = tween.LoopType.Yoyo; p.delay = 0.1
    y = 0
    yo = tween.Tween.To(function() return y end, function(v) y = v end, 1, 0.2):SetAs(p))"));
  EXPECT_EQ(Eval("inc:Loops() .. ' ' .. inc:LoopType() .. ' ' .. yo:Loops() .. ' ' .. yo:LoopType()"), "3 2 2 1");
  Frames(3);
  // At 0.3 s inc is one and a half cycles in, 1 + 0.5. After its 0.1 s delay yo has run 0.2 s,
  // exactly one cycle, so it is at its peak.
  EXPECT_EQ(Eval("string.format('%.2f %.2f', x, y)"), "1.50 1.00");
  // At 0.6 s inc ends its third cycle at 3, and yo, finished at 0.1 + 2 * 0.2 = 0.5 s, is back at
  // 0.
  Frames(3);
  EXPECT_EQ(Eval("string.format('%.2f %.2f', x, y)"), "3.00 0.00") << "incremental cycles go on; yoyo comes back";
  EXPECT_EQ(Eval("tostring(inc:IsActive()) .. tostring(yo:IsActive())"), "falsefalse");
  // The message starts with a chunk position because the assignment sits in a Lua function; the
  // earlier checks passed the bound function straight to pcall and got none.
  EXPECT_EQ(Eval("select(2, pcall(function() p.loopType = 7 end))"),
            "chunk:1: bad argument #1 to 'tween.TweenParams.loopType' (no such loop type: 7 (use the values of "
            "tween.LoopType))");

  // The default ease of new tweeners and one time scale over all of them.
  ASSERT_TRUE(Run(R"(
    tween.TweenSettings.defaultEase = tween.Ease.Linear
    tween.TweenSettings.timeScale = 0.5
    lin = tween.Tween.To(0, 1, 0.4))"));
  Frames(1);
  // Half speed turns the 0.1 s frame into 0.05 s, and 0.05 / 0.4 = 0.125 under the linear default.
  // The 0 is the number of Linear.
  EXPECT_EQ(Eval("string.format('%.3f %d %.1f', (lin:GetValue()), tween.TweenSettings.defaultEase, "
                 "tween.TweenSettings.timeScale)"),
            "0.125 0 0.5");
  EXPECT_TRUE(errors.empty()) << errors.front();
}

}  // namespace
