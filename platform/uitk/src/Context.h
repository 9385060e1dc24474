// The toolkit's state for the running engine: the stage's scene object and input, the
// roots, packages, fonts, settings and the drag agent. It is made on first use and is
// replaced when its stage object has been destroyed (the engine shut down), so a new
// engine starts from an empty toolkit.
#pragma once

#include <array>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "uitk/DragDropManager.h"
#include "uitk/Fonts.h"
#include "uitk/RootView.h"
#include "uitk/LongPressGesture.h"
#include "uitk/Stage.h"
#include "uitk/StageCamera.h"
#include "uitk/UISettings.h"
#include "uitk/UIPackage.h"
#include "engine/DrawSource.h"
#include "text/TextLayout.h"

namespace uitk::detail {

struct TouchState {
  int id = 0;
  bool active = false;
  glm::vec2 pos{0.0f};
  glm::vec2 downPos{0.0f};
  float downTime = 0.0f;
  std::weak_ptr<GObject> downTarget;
  bool clickCancelled = false;
  bool dragChecked = false;
  bool captured = false;  // a part (a slider's grip) holds the touch: no drag or scroll
  std::weak_ptr<GObject> dragObject;
  glm::vec2 dragOffset{0.0f};  // object position minus touch, in the object's parent space
  std::weak_ptr<GComponent> scrollOwner;
  glm::vec2 lastScrollPoint{0.0f};
  std::vector<std::weak_ptr<GObject>> monitors;
  // The last click of this touch, for double clicks.
  float lastClickTime = -1.0f;
  glm::vec2 lastClickPos{0.0f};
  int clickCount = 0;
};

// A touch, or typed text (the range [textBegin, textEnd) of Context::typed): the two are
// handled in the order they came.
struct QueuedTouch {
  int id;
  float x;
  float y;
  TouchPhase phase;
  bool isText;
  std::uint32_t textBegin;
  std::uint32_t textEnd;
};

struct RootEntry {
  std::weak_ptr<GComponent> root;
  GComponent* raw;
  int sortingOrder;
  std::uint64_t seq;
};

struct Context {
  Context();
  ~Context();
  Context(const Context&) = delete;
  Context& operator=(const Context&) = delete;

  std::shared_ptr<engine::GameObject> stageObject;
  int hookId = 0;
  std::uint64_t generation = 0;  // which state the frame hook serves
  bool stale = false;

  UISettings config;
  ShaderLookup::Hook shaderHook;
  std::map<std::string, std::shared_ptr<BaseFont>, std::less<>> fonts;
  std::vector<std::shared_ptr<UIPackage>> packages;

  std::shared_ptr<RootView> root;
  std::vector<RootEntry> roots;  // top-most first once sorted
  bool rootsDirty = false;
  std::uint64_t nextRootSeq = 1;

  std::vector<QueuedTouch> queue;
  std::string typed;
  std::array<TouchState, Stage::kMaxTouches> touches;
  int lastTouch = -1;       // index into touches
  int currentTouchId = -1;  // the touch being handled, -1 outside touch handling
  std::weak_ptr<GObject> lastHit;
  std::weak_ptr<GObject> focus;
  std::vector<std::weak_ptr<GObject>> popups;
  std::vector<std::weak_ptr<GObject>> justClosed;  // popups closed by the touch now down
  std::vector<LongPressGesture*> gestures;  // gestures watching a touch

  DragDropManager dragDrop;
  Stage::SoundPlayer soundPlayer;
  float soundVolume = 1.0f;
  std::weak_ptr<StageCamera> stageCamera;

  // Text: one engine (glyph cache and atlas) per state; layouts made by an earlier state
  // know it by its generation and lay out again.
  text::TextEngine textEngine;
  struct TextFont {
    std::weak_ptr<engine::Object> native;
    text::FontPtr font;  // null: the engine font's bytes were refused
  };
  std::map<const engine::Object*, TextFont> textFonts;

  // Drawing: the renderer the glyph atlas goes to and how engine textures are found in
  // it (see StageDraw.h); scratch geometry kept between frames.
  render::Renderer* renderer = nullptr;
  bool rendererSet = false;  // SetRenderer was called (else the engine's renderer)
  std::function<render::TextureId(const engine::Object&)> textureResolver;
  std::vector<render::Vertex> scratchVertices;
  std::vector<std::uint32_t> scratchIndices;
  std::vector<glm::vec2> scratchPoints;
  // What the stage camera draws (the camera holds it weakly).
  std::shared_ptr<engine::DrawSource> drawSource;
};

// The text font for a registered font (null: only the fallbacks).
text::FontPtr TextFontFor(Context& c, const BaseFont* font);

// The running engine's toolkit, made when missing.
Context& Ctx();
// The same, or null when there is none: for teardown, which must not make one.
Context* LiveCtx();

void RegisterRoot(const std::shared_ptr<GComponent>& root, int sortingOrder);
void UnregisterRoot(const GComponent* root);
void SetRootOrder(const GComponent* root, int sortingOrder, bool apply);
void SortRoots(Context& c);
// Gives every panel container the root view's scale and size.
void ApplyRootScale(Context& c);

}  // namespace uitk::detail
