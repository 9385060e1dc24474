// The toolkit's own types as the scripts reach them: packages making objects of their kind,
// enumerations that match the toolkit's, controller and transition handles that work while
// their component lives and do nothing once it has gone, the root view, the stage, settings
// and fonts.
#include <gtest/gtest.h>

#include <cstdio>
#include <memory>
#include <optional>
#include <string>

#include "UiExtensionExports.h"
#include "UitkExports.h"
#include "engine/Application.h"
#include "engine/Engine.h"
#include "engine/Log.h"
#include "exports/ExportSurface.h"
#include "luabind/Luabind.h"
#include "testsupport/LuaMembers.h"
#include "uitk/Filter.h"
#include "uitk/Fonts.h"
#include "uitk/GComponent.h"
#include "uitk/GGraph.h"
#include "uitk/GImage.h"
#include "uitk/RootView.h"
#include "uitk/Stage.h"
#include "uitk/Types.h"
#include "uitk/UIPackage.h"
#include "uitk/UISettings.h"

using namespace client;

namespace {

// A panel with a tab controller (the box shows on page "b" only) and a transition that
// moves the box 100 pixels to the right in half a second; a check button.
const char* kPackage = R"({
  "components": {
    "Panel": {"size": [400, 300],
      "controllers": [{"name": "tabs", "pages": ["a", "b", "c"]}],
      "children": [
        {"kind": "text", "name": "title", "size": [100, 20], "text": "hi"},
        {"kind": "graph", "name": "box", "size": [50, 50], "shape": "rect",
         "gear": {"controller": "tabs", "pages": ["b"]}}],
      "transitions": [{"name": "move", "items": [
        {"time": 0, "target": "box", "type": "xy", "label": "slide",
         "tween": {"duration": 0.5, "ease": "linear", "start": [0, 0], "end": [100, 0]}}]}]},
    "Btn": {"extension": "button", "mode": "check", "size": [100, 40]}
  }
})";

// An engine object standing in for a font: the toolkit only keeps it.
class FakeFont final : public engine::Object {
 public:
  using engine::Object::Object;
  const char* TypeName() const override { return "Font"; }
};

class UitkExports : public ::testing::Test {
 protected:
  UitkExports() : engine(engine::EngineOptions{}) {
    engine::Application::SetTargetFrameRate(10);  // 0.1 s of game time per frame
    state.SetErrorDelegate([this](std::string_view text) { errors += std::string(text) + "\n"; });
    lua_State* L = state.GetState();
    for (const lua::Binding& b : EngineListBindings()) b.fn(L);
    for (auto fn : {&RegisterUiObjectClasses, &RegisterGObjectExtension, &RegisterGComponentExtension}) fn(L);
    for (const lua::Binding& b : UitkBindings()) b.fn(L);
    auto loader = [](const std::string& name, const std::string&,
                     uitk::ResourceType type) -> std::optional<uitk::PackageResource> {
      if (type != uitk::ResourceType::Description || name != "t_fui") return std::nullopt;
      uitk::PackageResource r;
      r.bytes = kPackage;
      return r;
    };
    EXPECT_TRUE(uitk::UIPackage::AddPackage("t", loader));
  }
  ~UitkExports() override { uitk::Stage::Reset(); }

  void Frames(int n) {
    for (int i = 0; i < n; ++i) engine.RunFrame();
  }
  // Runs a chunk and gives its result as text ("error" when it raised).
  std::string Run(const std::string& code) { return testsupport::RunText(state, code); }
  // A panel made by the script, kept in the global "panel" (the proxy holds it weakly).
  std::shared_ptr<uitk::GComponent> MakePanel() {
    auto panel = std::dynamic_pointer_cast<uitk::GComponent>(uitk::UIPackage::CreateObject("t", "Panel"));
    uitk::RootView::inst().AddChild(panel);
    lua::Push(state.GetState(), panel);
    lua_setglobal(state.GetState(), "panel");
    return panel;
  }

  engine::Engine engine;
  lua::MainState state;
  std::string errors;
};

TEST_F(UitkExports, PackagesMakeObjectsOfTheirKindAndARemovedOneMakesNothing) {
  EXPECT_EQ(Run(R"(
    local P = uitk.UIPackage
    local p = P.GetByName("t")
    local panel = P.CreateObject("t", "Panel")
    local btn = p:CreateObject("Btn")
    P_kept = p
    local names = p:GetComponentNames()
    table.sort(names)
    return table.concat({p.name, tostring(panel):match("^[%w.]+"), tostring(btn):match("^[%w.]+"),
        panel:GetChild("title").text, tostring(btn.selected), P.GetItemURL("t", "Btn"),
        tostring(P.CreateObjectFromURL("uitk://t/Btn")):match("^[%w.]+"), table.concat(names, ","),
        table.concat(P.GetPackageNames(), ","), tostring(P.GetByName("zz"))}, " "))"),
            "t uitk.GComponent uitk.GButton hi false uitk://t/Btn uitk.GButton Btn,Panel t nil");
  {
    engine::LogCapture log;
    EXPECT_EQ(Run("return tostring(uitk.UIPackage.CreateObject('t', 'nope'))"), "nil");
    EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "has no component 'nope'"));
  }
  // The script still holds the package after its removal: readable, but it makes nothing.
  uitk::UIPackage::RemovePackage("t");
  engine::LogCapture log;
  EXPECT_EQ(Run("return P_kept.name .. ' ' .. tostring(P_kept:CreateObject('Btn'))"), "t nil");
  EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "package 't' has been removed"));
  EXPECT_EQ(errors, "");
}

TEST_F(UitkExports, EnumerationsHoldEveryValueOfTheToolkits) {
  // Each table must hold exactly the values 0 .. last, and name the last as C++ does: a
  // value left out or doubled shows as a wrong count or a gap.
  struct Case {
    const char* table;
    const char* last;
    int value;
  };
  using namespace uitk;
  const Case cases[] = {
      {"ObjectKind", "Container", static_cast<int>(ObjectKind::Container)},
      {"FlipType", "Both", static_cast<int>(FlipType::Both)},
      {"FillMethod", "Radial360", static_cast<int>(FillMethod::Radial360)},
      {"BlendMode", "Custom3", static_cast<int>(BlendMode::Custom3)},
      {"AlignType", "Right", static_cast<int>(AlignType::Right)},
      {"VertAlignType", "Bottom", static_cast<int>(VertAlignType::Bottom)},
      {"OverflowType", "Scroll", static_cast<int>(OverflowType::Scroll)},
      {"ScrollType", "Both", static_cast<int>(ScrollType::Both)},
      {"ButtonMode", "Radio", static_cast<int>(ButtonMode::Radio)},
      {"ProgressTitleType", "Max", static_cast<int>(ProgressTitleType::Max)},
      {"ListLayoutType", "FlowVertical", static_cast<int>(ListLayoutType::FlowVertical)},
      {"ListSelectionMode", "None", static_cast<int>(ListSelectionMode::None)},
      {"LoaderFillType", "ScaleFree", static_cast<int>(LoaderFillType::ScaleFree)},
      {"GraphShape", "Polygon", static_cast<int>(GraphShape::Polygon)},
      {"AutoSizeType", "Shrink", static_cast<int>(AutoSizeType::Shrink)},
      {"ReleaseMode", "None", static_cast<int>(ReleaseMode::None)},
      {"ResourceType", "Other", static_cast<int>(ResourceType::Other)},
      {"ScreenMatchMode", "MatchHeight", static_cast<int>(ScreenMatchMode::MatchHeight)},
      {"FitScreen", "FitHeightAndSetCenter", static_cast<int>(FitScreen::FitHeightAndSetCenter)},
      {"RenderMode", "WorldSpace", static_cast<int>(RenderMode::WorldSpace)},
      {"TouchPhase", "Up", static_cast<int>(TouchPhase::Up)},
      {"TransitionAction", "Text", static_cast<int>(TransitionAction::Text)},
      {"PackageItemType", "Image", static_cast<int>(PackageItemType::Image)},
      {"EventType", "SizeChanged", static_cast<int>(EventType::SizeChanged)},
  };
  for (const Case& c : cases) {
    const std::string code = std::string("local T, n, seen = uitk.") + c.table + ", 0, {}\n" +
                             "for _, v in pairs(T) do n = n + 1; seen[v] = true end\n"
                             "for v = 0, n - 1 do if not seen[v] then return 'gap at ' .. v end end\n"
                             "return n .. ' ' .. T." +
                             c.last;
    EXPECT_EQ(Run(code), std::to_string(c.value + 1) + " " + std::to_string(c.value)) << c.table;
  }
  EXPECT_EQ(Run("return uitk.ButtonMode.Check .. ' ' .. uitk.BlendMode.Add .. ' ' .. uitk.FitScreen.FitSize"),
            std::to_string(static_cast<int>(ButtonMode::Check)) + " " +
                std::to_string(static_cast<int>(BlendMode::Add)) + " " +
                std::to_string(static_cast<int>(FitScreen::FitSize)));
  EXPECT_EQ(errors, "");
}

TEST_F(UitkExports, ControllerHandleChangesPagesAndOutlivesItsComponentHarmlessly) {
  auto panel = MakePanel();
  uitk::GObject* box = panel->GetChild("box").get();
  EXPECT_EQ(Run(R"(
    tabs = panel:GetController("tabs")
    changes = 0
    panel:AddChangeListener("tabs", function() changes = changes + 1 end)
    tabs.selectedIndex = 1
    return tabs.selectedPage)"),
            "b");
  EXPECT_TRUE(box->internalVisible());  // the gear shows it on page "b" only
  EXPECT_EQ(Run(R"(
    tabs.selectedPage = "c"
    return table.concat({tabs.name, tabs.selectedIndex, tabs.selectedPage, tabs.previousIndex, tabs.previousPage,
        tabs.pageCount, table.concat(tabs.pages, ","), tabs:GetPageIndex("b"), changes,
        tostring(tabs.parent == panel), tostring(panel:GetController("none")),
        panel:GetControllerAt(0).name, tostring(panel:GetControllerAt(1))}, " "))"),
            "tabs 2 c 1 b 3 a,b,c 1 2 true nil tabs nil");
  EXPECT_EQ(panel->GetController("tabs")->selectedIndex(), 2);
  EXPECT_FALSE(box->internalVisible());  // page "c": the gear hides it again
  // An unknown page or index changes nothing (the toolkit says why).
  EXPECT_EQ(Run("tabs.selectedPage = 'zz'; tabs.selectedIndex = 7; return tabs.selectedIndex"), "2");

  // Disposed while C++ still holds it: every member gives its default.
  panel->Dispose();
  const std::string gone = "-1 nil 0 false  nil -1";
  const char* read = R"(
    tabs.selectedIndex = 0; tabs.selectedPage = "a"
    return table.concat({tabs.selectedIndex, tostring(tabs.selectedPage), tabs.pageCount, tostring(tabs:IsValid()),
        tabs.name, tostring(tabs.parent), tabs.previousIndex}, " "))";
  EXPECT_EQ(Run(read), gone);
  // Freed: the handle reads the same, and touches no freed memory.
  std::weak_ptr<uitk::GComponent> weak = panel;
  panel.reset();
  Frames(1);
  lua_gc(state.GetState(), LUA_GCCOLLECT, 0);
  ASSERT_TRUE(weak.expired());
  EXPECT_EQ(Run(read), gone);
  EXPECT_EQ(Run("return #tabs.pages .. ' ' .. tabs:GetPageIndex('a')"), "0 -1");
  EXPECT_EQ(errors, "");
}

TEST_F(UitkExports, TransitionHandlePlaysOverFramesAndIsHarmlessOnceItsComponentIsGone) {
  auto panel = MakePanel();
  uitk::GObject* box = panel->GetChild("box").get();
  EXPECT_EQ(Run(R"(
    move = panel:GetTransition("move")
    done = 0
    move:Play(function() done = done + 1 end)
    return table.concat({move.name, move.totalDuration, tostring(move.playing), tostring(move.owner == panel),
        tostring(panel:GetTransition("none")), panel:GetTransitionAt(0).name}, " "))"),
            "move 0.5 true true nil move");
  Frames(2);
  EXPECT_GT(box->x(), 0.0f);
  EXPECT_LT(box->x(), 100.0f);
  EXPECT_EQ(Run("return tostring(move.playing) .. ' ' .. done"), "true 0");
  Frames(5);
  EXPECT_FLOAT_EQ(box->x(), 100.0f);
  EXPECT_EQ(Run("return tostring(move.playing) .. ' ' .. done"), "false 1");

  // Values by label, a reverse play at double speed, and a stop that completes with the callback.
  EXPECT_EQ(Run(R"(
    local changed = move:SetValue("slide", {10, 0, 60, 0})
    local unknown = move:SetValue("nope", {1, 2})
    move.timeScale = 2
    move:PlayReverse(function() done = done + 10 end)
    return tostring(changed) .. " " .. tostring(unknown) .. " " .. move.timeScale)"),
            "true false 2.0");
  Frames(2);  // part of the reverse play: from 60 back towards 10
  EXPECT_LT(box->x(), 60.0f);
  EXPECT_GT(box->x(), 10.0f);
  EXPECT_EQ(Run("move:Stop(true, true); return tostring(move.playing) .. ' ' .. done"), "false 11");
  EXPECT_FLOAT_EQ(box->x(), 10.0f);

  // The component goes in the middle of a play: the play ends with it, the callback is
  // never called, and the handle does nothing from then on.
  EXPECT_EQ(Run("move:Play(function() done = done + 100 end); return tostring(move.playing)"), "true");
  Frames(1);
  std::weak_ptr<uitk::GComponent> weak = panel;
  panel->Dispose();
  panel.reset();
  Frames(1);
  lua_gc(state.GetState(), LUA_GCCOLLECT, 0);
  ASSERT_TRUE(weak.expired());
  Frames(6);
  EXPECT_EQ(Run(R"(
    move:Play(function() done = done + 1000 end); move:Stop(); move.paused = true; move:SetAutoPlay(true)
    return table.concat({tostring(move.playing), tostring(move.paused), move.timeScale, move.totalDuration,
        tostring(move:SetValue("slide", {1, 2})), tostring(move:SetHook("slide", function() end)),
        tostring(move.owner), done}, " "))"),
            "false false 0.0 0.0 false false nil 11");
  EXPECT_EQ(errors, "");
}

TEST_F(UitkExports, RootStageSettingsAndFonts) {
  auto obj = uitk::UIPackage::CreateObject("t", "Btn");
  lua::Push(state.GetState(), obj);
  lua_setglobal(state.GetState(), "btn");
  EXPECT_EQ(Run(R"(
    local r = uitk.RootView.inst
    r:AddChild(btn)
    r:SetContentScaleFactor(2.0)
    return table.concat({tostring(r):match("^[%w.]+"), tostring(btn.parent == r), r.contentScaleFactor,
        r.numChildren}, " "))"),
            "uitk.RootView true 2.0 1");
  EXPECT_FLOAT_EQ(uitk::RootView::inst().contentScaleFactor(), 2.0f);
  char width[64];
  std::snprintf(width, sizeof width, "return uitk.RootView.inst.width == %.17g", uitk::RootView::inst().width());
  EXPECT_EQ(Run(width), "true");
  uitk::RootView::inst().SetContentScaleFactor(1.0f);

  // The stage: where the touch is, how many are down, what it hit.
  obj->SetXY(100, 100);
  uitk::Stage::InjectTouch(0, 120, 110, uitk::TouchPhase::Down);
  Frames(1);
  EXPECT_EQ(Run(R"(
    local p = uitk.Stage.touchPosition()
    return table.concat({p.x, p.y, uitk.Stage.touchCount, tostring(uitk.Stage.isTouchOnUI),
        tostring(uitk.Stage.touchTarget == btn)}, " "))"),
            "120.0 110.0 1 true true");
  uitk::Stage::InjectTouch(0, 120, 110, uitk::TouchPhase::Up);
  Frames(1);
  EXPECT_EQ(Run("return uitk.Stage.touchCount"), "0");

  // Settings are the running toolkit's; fonts are registered by family.
  auto font = std::make_shared<FakeFont>("sans.ttf");
  lua::Push(state.GetState(), std::static_pointer_cast<engine::Object>(font));
  lua_setglobal(state.GetState(), "font");
  EXPECT_EQ(Run(R"(
    uitk.UISettings.doubleClickTime = 0.5
    uitk.FontManager.RegisterFont("sans", font)
    uitk.FontManager.RegisterFont("sans", font, "body")
    uitk.UISettings.defaultFont = "body"
    local ok, err = pcall(uitk.FontManager.RegisterFont, "x", nil)
    return table.concat({uitk.UISettings.doubleClickTime, tostring(uitk.FontManager.HasFont("body")),
        tostring(uitk.FontManager.HasFont("x")), tostring(ok), err}, " "))"),
            "0.5 true false false bad argument #2 to 'uitk.FontManager.RegisterFont' (a live font object expected)");
  EXPECT_FLOAT_EQ(uitk::UISettings::Get().doubleClickTime, 0.5f);
  EXPECT_EQ(uitk::UISettings::Get().defaultFont, "body");
  auto dyn = std::dynamic_pointer_cast<uitk::DynamicFont>(uitk::FontManager::GetFont("nothing"));
  ASSERT_TRUE(dyn);  // an unknown family falls back to the default, now "body"
  EXPECT_EQ(dyn->nativeFont(), font);
  EXPECT_EQ(errors, "");
}

TEST_F(UitkExports, ScrollPanesAndEventsReachScriptsThroughHandlesThatCannotDangle) {
  // A pane 100 high over content 300 high.
  auto pane = std::make_shared<uitk::GComponent>();
  pane->SetSize(100, 100);
  pane->SetOverflow(uitk::OverflowType::Scroll, uitk::ScrollType::Vertical);
  auto tall = std::make_shared<uitk::GGraph>();
  tall->SetSize(100, 300);
  pane->AddChild(tall);
  uitk::RootView::inst().AddChild(pane);
  lua::Push(state.GetState(), pane);
  lua_setglobal(state.GetState(), "pane");
  EXPECT_EQ(Run(R"(
    sp = pane.scrollPane
    scrolls = 0
    sp:On(uitk.EventType.Scroll, function(ctx) scrolls = scrolls + 1; kept = ctx; seen = ctx.type end)
    sp.posY = 50
    local half = sp.percY
    sp:SetPercY(1)
    return table.concat({sp.scrollType, sp.viewSize.y, sp.contentSize.y, sp.overlap.y, half, sp.posY,
        tostring(sp.isBottomMost), tostring(scrolls > 0), seen, tostring(kept:IsValid()), kept.type,
        tostring(panel == nil and true)}, " "))"),
            "1 100.0 300.0 200.0 0.25 200.0 true true 12 false -1 true");
  EXPECT_FLOAT_EQ(pane->scrollPane()->posY(), 200.0f);
  pane->Dispose();
  EXPECT_EQ(Run("return tostring(sp:IsValid()) .. ' ' .. sp.posY .. ' ' .. tostring(sp.owner)"), "false 0.0 nil");

  // A click listener of a script: the context while it runs, then removed by its id.
  auto btn = uitk::UIPackage::CreateObject("t", "Btn");
  btn->SetXY(100, 100);
  uitk::RootView::inst().AddChild(btn);
  lua::Push(state.GetState(), btn);
  lua_setglobal(state.GetState(), "btn");
  EXPECT_EQ(Run(R"(
    clicks = 0
    clickId = btn:On(uitk.EventType.Click, function(ctx)
      clicks = clicks + 1; at = ctx.inputEvent.x; from = ctx.initiator; ctx:StopPropagation()
      stopped = ctx.isPropagationStopped
    end)
    return tostring(math.type(clickId)) .. ' ' .. tostring(btn:On(uitk.EventType.GestureBegin, print)))"),
            "integer nil");
  auto tap = [this] {
    uitk::Stage::InjectTouch(0, 120, 110, uitk::TouchPhase::Down);
    Frames(1);
    uitk::Stage::InjectTouch(0, 120, 110, uitk::TouchPhase::Up);
    Frames(1);
  };
  tap();
  EXPECT_EQ(Run("return clicks .. ' ' .. at .. ' ' .. tostring(from == btn) .. ' ' .. tostring(stopped)"),
            "1 120.0 true true");
  EXPECT_EQ(Run("return tostring(btn:Off(uitk.EventType.Click, clickId))"), "true");
  tap();
  EXPECT_EQ(Run("return clicks"), "1");
  EXPECT_EQ(Run("return select(2, pcall(btn.On, btn, 99, print))"),
            "bad argument #1 to 'uitk.GObject.On' (no such event type: 99 (use the values of uitk.EventType))");
  EXPECT_EQ(errors, "");
}

TEST_F(UitkExports, FiltersTexturesItemsFontsAndGestures) {
  auto btn = uitk::UIPackage::CreateObject("t", "Btn");
  btn->SetXY(100, 100);
  uitk::RootView::inst().AddChild(btn);
  auto img = std::make_shared<uitk::GImage>();
  auto native = std::make_shared<FakeFont>("atlas.png");
  lua_State* L = state.GetState();
  lua::Push(L, btn);
  lua_setglobal(L, "btn");
  lua::Push(L, img);
  lua_setglobal(L, "img");
  lua::Push(L, std::static_pointer_cast<engine::Object>(native));
  lua_setglobal(L, "native");

  // Filters come back as their own kind; a colour matrix has 20 numbers.
  EXPECT_EQ(Run(R"(
    btn.filter = uitk.BlurFilter.New()
    btn.filter.blurSize = 3
    local blur = tostring(btn.filter):match("^[%w.]+")
    local cf = uitk.ColorFilter.New()
    local ok, err = pcall(function() cf.matrix = {1, 2} end)
    btn.filter = cf
    return table.concat({blur, tostring(btn.filter):match("^[%w.]+"), #btn.filter.matrix, err}, " "))"),
            "uitk.BlurFilter uitk.ColorFilter 20 chunk:6: bad argument #1 to 'uitk.ColorFilter.matrix' (a colour "
            "matrix has 20 numbers (4 rows of 5), got 2)");
  EXPECT_TRUE(std::dynamic_pointer_cast<uitk::ColorFilter>(btn->filter()));

  // A UI texture made by a script, shown by an image, nine-sliced.
  EXPECT_EQ(Run(R"(
    local t = uitk.UITexture.New(native, 64, 32)
    t.tiled = true
    t.scale9Grid = uitk.Rect.New(1, 2, 3, 4)
    img.texture = t
    return table.concat({tostring(img.texture == t), img.texture.width, img.texture.scale9Grid.width,
        tostring(img.texture.nativeTexture == native), tostring(uitk.Rect.New(0, 0, 10, 10):Contains(5, 5))}, " "))"),
            "true 64.0 3.0 true true");
  ASSERT_TRUE(img->texture());
  EXPECT_TRUE(img->texture()->tiled());

  // Package items by name and by URL; fonts by family.
  EXPECT_EQ(Run(R"(
    local it = uitk.UIPackage.GetByName("t"):GetItem("Btn")
    local same = uitk.UIPackage.GetItemByURL(it.url)
    uitk.FontManager.RegisterFont("mono", native)
    return table.concat({it.name, it.type, it.url, same.name, tostring(uitk.UIPackage.GetItemByURL("uitk://t/zz")),
        uitk.FontManager.GetFont("mono").name, uitk.DynamicFont.New("serif", native).name}, " "))"),
            "Btn 0 uitk://t/Btn Btn nil mono serif");

  // A long press made by a script begins after its trigger time, with the touch's place.
  EXPECT_EQ(Run(R"(
    g = uitk.LongPressGesture.New(btn)
    g.trigger = 0.2
    g:On(uitk.EventType.GestureBegin, function(ctx) beganAt = ctx.inputEvent.x end)
    return tostring(g.host == btn))"),
            "true");
  uitk::Stage::InjectTouch(0, 130, 110, uitk::TouchPhase::Down);
  Frames(4);
  EXPECT_EQ(Run("return tostring(beganAt) .. ' ' .. tostring(g.began)"), "130.0 true");
  uitk::Stage::InjectTouch(0, 130, 110, uitk::TouchPhase::Up);
  Frames(1);
  EXPECT_EQ(errors, "");
}

}  // namespace
