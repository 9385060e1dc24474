// The rest of the UI toolkit's public types for the scripts: rectangles, UI textures,
// filters, fonts, package items, scroll panes, long-press gestures and the events
// themselves (their context and the touch behind them), with the enumerations the
// others left out.
//
// What lives inside another object (a component's scroll pane, a package's items) or only
// for the length of a call (an event context) reaches the scripts as a handle that finds
// the real one at each use and reads defaults once it has gone, so a script that keeps one
// never touches freed memory.
#include "UitkExports.h"

#include <lua.hpp>

#include <array>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <variant>
#include <vector>

#include <glm/vec2.hpp>

#include "engine/Log.h"
#include "engine/Object.h"
#include "luabind/Luabind.h"
#include "uitk/Event.h"
#include "uitk/Filter.h"
#include "uitk/Fonts.h"
#include "uitk/GComponent.h"
#include "uitk/GImage.h"
#include "uitk/GLoader.h"
#include "uitk/GObject.h"
#include "uitk/LongPressGesture.h"
#include "uitk/ScrollPane.h"
#include "uitk/Types.h"
#include "uitk/UIPackage.h"
#include "uitk/UITexture.h"

namespace client {

namespace {

using uitk::EventType;

// ---- events

// The context of an event while its listeners run; afterwards it reads defaults.
class EventContextHandle {
 public:
  // Takes the shared slot made by Wrap, not the context itself. The script's copies of a handle
  // all point at that one slot, so emptying it once turns every copy into a handle that reads
  // defaults.
  explicit EventContextHandle(std::shared_ptr<uitk::EventContext*> live) : _live(std::move(live)) {}
  bool IsValid() const { return Get() != nullptr; }
  // Type -1 lies below the range CheckEventType accepts, so a finished event cannot be mistaken
  // for a real kind, and passing its type on to On or Off raises an argument error.
  int type() const { return Get() ? static_cast<int>(Get()->type()) : -1; }
  // Returned by value, so a script that reads the touch during the call may keep it: the copy
  // stays readable after the context has gone, while asking the handle again then gives a default
  // InputEvent.
  uitk::InputEvent inputEvent() const { return Get() ? Get()->inputEvent() : uitk::InputEvent{}; }
  std::string data() const { return Get() ? Get()->data() : std::string(); }
  std::shared_ptr<engine::Object> dataObject() const { return Get() ? Get()->dataObject() : nullptr; }
  // The context holds the initiator as a bare pointer. SharedThis turns it into an owning one, so
  // the script can keep the object beyond the event. The cast needs no run-time check because o is
  // already a GObject.
  std::shared_ptr<uitk::GObject> initiator() const {
    uitk::GObject* o = Get() ? Get()->initiator() : nullptr;
    return o != nullptr ? std::static_pointer_cast<uitk::GObject>(o->SharedThis()) : nullptr;
  }
  bool isPropagationStopped() const { return Get() && Get()->isPropagationStopped(); }
  bool isDefaultPrevented() const { return Get() && Get()->isDefaultPrevented(); }
  // Acts only while the listeners run. A script that stores the context and calls this later, from
  // a timer for example, changes nothing and gets no error.
  void StopPropagation() {
    if (auto* c = Get()) c->StopPropagation();
  }
  void PreventDefault() {
    if (auto* c = Get()) c->PreventDefault();
  }

 private:
  // Two levels can be empty: the shared pointer itself, and the slot it points to once Wrap has
  // cleared it. Both give null, which the accessors turn into their defaults. Fetch the pointer
  // through here at each use and do not store it.
  uitk::EventContext* Get() const { return _live ? *_live : nullptr; }
  // A shared pointer to a pointer: the sharing covers only the slot and does not extend the life
  // of the context, which belongs to whoever sent the event.
  std::shared_ptr<uitk::EventContext*> _live;
};

using ScriptEventCallback = std::function<void(EventContextHandle)>;

// A listener callback that hands the script a handle valid for the call only.
uitk::EventListener::Callback Wrap(ScriptEventCallback fn) {
  // The returned function owns the script callback. Each event gets a slot of its own, so a handle
  // kept from an earlier event does not come back to life when the same listener runs again.
  return [fn = std::move(fn)](uitk::EventContext& c) {
    auto live = std::make_shared<uitk::EventContext*>(&c);
    // The slot must be cleared after the callback returns and not before, since the script uses
    // the context during this call. The reference c is not to be used once this function has
    // returned, and clearing the slot is what cuts off handles the script has stored.
    fn(EventContextHandle(live));
    *live = nullptr;
  };
}

// Scripts pass event kinds as plain numbers, so the range is checked before the cast. The check
// relies on SizeChanged being the last value of EventType and on the values running from 0 without
// gaps: a kind added after it would be refused here until the bound is moved. The index is the
// argument position named in the error.
EventType CheckEventType(int type, int index) {
  if (type < 0 || type > static_cast<int>(EventType::SizeChanged))
    throw lua::ArgumentError(index,
                             "no such event type: " + std::to_string(type) + " (use the values of uitk.EventType)");
  return static_cast<EventType>(type);
}

// Adds a handler to one of the sender's listener lists; its id, or nil when the sender
// sends no such event.
std::optional<int> AddListener(uitk::EventDispatcher& sender, int type, ScriptEventCallback fn) {
  // Position 2 is the event type, because the sender itself counts as argument 1. The check runs
  // first, so a number outside the enumeration raises an error, while a valid kind this sender
  // does not send gives nil.
  uitk::EventListener* list = sender.FindListener(CheckEventType(type, 2));
  // An empty callback is refused here, as calling an empty std::function later would throw in the
  // middle of an event.
  if (list == nullptr || !fn) return std::nullopt;
  // The script must keep this id to remove its handler later. The handler stored is the wrapper
  // and not the script's function, so the function itself cannot be used to find it again.
  return list->Add(Wrap(std::move(fn)));
}
// Removes one handler by its id, or every handler of the kind without one.
bool RemoveListener(uitk::EventDispatcher& sender, int type, std::optional<int> id) {
  uitk::EventListener* list = sender.FindListener(CheckEventType(type, 2));
  if (list == nullptr) return false;
  // Tests whether an id was given, not its value, so an id of 0 still removes one handler and does
  // not fall through to clearing the list.
  if (id)
    list->Remove(*id);
  else
    list->Clear();
  // True means the sender has a list for this kind. It does not tell whether a handler with that
  // id was found in it.
  return true;
}

// Takes a GObject and not the wider EventDispatcher, so the binding sees a UI object as the first
// argument. The conversion to the dispatcher base happens in the call to AddListener.
std::optional<int> ObjectOn(uitk::GObject& o, int type, ScriptEventCallback fn) { return AddListener(o, type, fn); }
bool ObjectOff(uitk::GObject& o, int type, std::optional<int> id) { return RemoveListener(o, type, id); }

// ---- filters

using FilterValue = std::variant<std::nullptr_t, std::shared_ptr<uitk::BlurFilter>, std::shared_ptr<uitk::ColorFilter>>;

// The filter as its own kind, so a script reads blurSize or matrix on it.
FilterValue GetFilter(const uitk::GObject& o) {
  const auto& f = o.filter();
  // The casts are tried in turn, and a cast of a null pointer is null again, so an object without
  // a filter falls through to nil. A filter of any kind other than these two would also read as
  // nil: a new kind needs a cast here and an entry in FilterValue.
  if (auto b = std::dynamic_pointer_cast<uitk::BlurFilter>(f)) return b;
  if (auto c = std::dynamic_pointer_cast<uitk::ColorFilter>(f)) return c;
  return nullptr;
}
// Takes the base type, so one setter serves both kinds of filter. The filter is shared with the
// script and not copied: changing blurSize on it afterwards changes the same object.
void SetFilter(uitk::GObject& o, std::shared_ptr<uitk::Filter> f) { o.SetFilter(std::move(f)); }

// Gives a copy of the numbers. Changing one element of the table a script has read does not reach
// the filter: the script must change its table and assign the whole of it back to matrix.
std::vector<float> ColorMatrix(const uitk::ColorFilter& f) { return {f.matrix.begin(), f.matrix.end()}; }
void SetColorMatrix(uitk::ColorFilter& f, const std::vector<float>& m) {
  // The size is checked before anything is written, because std::copy would run past the fixed
  // array if given 21 numbers. With 16 numbers, a plain 4 x 4 matrix, the call raises an error and
  // the old matrix stays as it was. The 20 in the message is literal text and must be kept in step
  // with the array.
  if (m.size() != f.matrix.size())
    throw lua::ArgumentError(2, "a colour matrix has 20 numbers (4 rows of 5), got " + std::to_string(m.size()));
  std::copy(m.begin(), m.end(), f.matrix.begin());
}

// ---- UI textures

std::shared_ptr<uitk::UITexture> NewTexture(const std::shared_ptr<engine::Object>& native, float w, float h) {
  // The position is 1 here because New is a static function with no object before its arguments.
  // The width and height are the caller's word: they are handed on and not compared with the
  // engine texture.
  if (!engine::IsAlive(native)) throw lua::ArgumentError(1, "a live texture object expected");
  return std::make_shared<uitk::UITexture>(native, w, h);
}
std::shared_ptr<engine::Object> NativeTexture(const uitk::UITexture& t) { return t.nativeTexture(); }
// Gives a copy of the rectangle, or nil without a grid. Setting x or width on the result leaves
// the texture alone until the rectangle is assigned to scale9Grid again.
std::optional<uitk::Rect> Scale9Grid(const uitk::UITexture& t) { return t.scale9Grid(); }
void SetScale9Grid(uitk::UITexture& t, std::optional<uitk::Rect> r) { t.SetScale9Grid(r); }
// Width and height come back together, width first, in the order SetSourceSize takes them.
std::tuple<float, float> SourceSize(const uitk::UITexture& t) { return {t.sourceWidth(), t.sourceHeight()}; }

std::shared_ptr<uitk::UITexture> ImageTexture(const uitk::GImage& i) { return i.texture(); }
void SetImageTexture(uitk::GImage& i, std::shared_ptr<uitk::UITexture> t) { i.SetTexture(std::move(t)); }
std::shared_ptr<uitk::UITexture> LoaderTexture(const uitk::GLoader& l) { return l.texture(); }
void SetLoaderTexture(uitk::GLoader& l, std::shared_ptr<uitk::UITexture> t) { l.SetTexture(std::move(t)); }

uitk::Rect NewRect(float x, float y, float w, float h) { return uitk::Rect{x, y, w, h}; }
// Takes two numbers so that a script need not build a vector first. Whether a point on the edge
// counts as inside is up to Rect::Contains.
bool RectContains(const uitk::Rect& r, float x, float y) { return r.Contains(glm::vec2(x, y)); }

// ---- fonts

std::shared_ptr<uitk::BaseFont> GetFont(const std::string& name) { return uitk::FontManager::GetFont(name); }
std::shared_ptr<uitk::DynamicFont> NewDynamicFont(const std::string& name,
                                                  const std::shared_ptr<engine::Object>& native) {
  // The font is the second argument, after the family name, hence position 2. The check comes
  // before the object is made, so a failed call leaves no half-made font behind.
  if (!engine::IsAlive(native)) throw lua::ArgumentError(2, "a live font object expected");
  return std::make_shared<uitk::DynamicFont>(name, native);
}
std::shared_ptr<engine::Object> NativeFont(const uitk::DynamicFont& f) { return f.nativeFont(); }

// ---- package items: a package and an item name, looked up at each use.

class PackageItemHandle {
 public:
  // Keeps the package weakly and the item by name, so a script holding the handle does not keep a
  // removed package in memory.
  PackageItemHandle(const std::shared_ptr<uitk::UIPackage>& pkg, std::string name)
      : _pkg(pkg), _name(std::move(name)) {}
  // The item is looked up by name each time and the result is not cached. Once the package object
  // has been destroyed the handle stays empty, even if a package of the same name is added later,
  // since the weak reference names the old object. The pointer returned does not own the item and
  // is meant for use at once.
  uitk::PackageItem* Resolve() const {
    auto p = _pkg.lock();
    return p ? p->GetItem(_name) : nullptr;
  }
  bool IsValid() const { return Resolve() != nullptr; }
  // Answers from the stored name without a lookup, so it still works after the package has gone,
  // when type reads -1 and url is empty.
  std::string name() const { return _name; }
  int type() const { return Resolve() ? static_cast<int>(Resolve()->type()) : -1; }
  std::string url() const { return Resolve() ? Resolve()->url() : std::string(); }
  float width() const { return Resolve() ? Resolve()->width() : 0.0f; }
  float height() const { return Resolve() ? Resolve()->height() : 0.0f; }
  std::shared_ptr<uitk::UIPackage> owner() const { return _pkg.lock(); }
  // An image's UI texture (nil for a component, or once the package has gone).
  std::shared_ptr<uitk::UITexture> Load() const {
    uitk::PackageItem* i = Resolve();
    return i != nullptr ? i->Load() : nullptr;
  }

 private:
  std::weak_ptr<uitk::UIPackage> _pkg;
  std::string _name;
};

std::optional<PackageItemHandle> GetItem(const std::shared_ptr<uitk::UIPackage>& pkg, const std::string& name) {
  // The lookup is made once here so that a wrong name gives nil straight away, and not a handle
  // that is invalid from the start.
  if (!pkg || pkg->GetItem(name) == nullptr) return std::nullopt;
  return PackageItemHandle(pkg, name);
}
std::optional<PackageItemHandle> GetItemByURL(const std::string& url) {
  uitk::PackageItem* i = uitk::UIPackage::GetItemByURL(url);
  if (i == nullptr) return std::nullopt;
  auto pkg = uitk::UIPackage::GetByName(i->owner().name());
  if (!pkg) return std::nullopt;
  return PackageItemHandle(pkg, i->name());
}

// ---- scroll panes: the component held weakly, its pane found at each call.

class ScrollPaneHandle {
 public:
  explicit ScrollPaneHandle(const std::shared_ptr<uitk::GComponent>& owner) : _owner(owner) {}
  uitk::ScrollPane* Resolve() const {
    auto o = _owner.lock();
    // A component can be disposed while something still holds a reference to it, so a successful
    // lock is not enough and IsAlive is asked too. The pane itself may also be null, which makes
    // the handle invalid although owner still returns the component.
    return o && o->IsAlive() ? o->scrollPane() : nullptr;
  }
  bool IsValid() const { return Resolve() != nullptr; }
  std::shared_ptr<uitk::GComponent> owner() const {
    auto o = _owner.lock();
    return o && o->IsAlive() ? o : nullptr;
  }
  // Falls back to 0 here, not to -1 as the event and item types do, so a script that must tell a
  // lost pane from a real value should ask IsValid.
  int scrollType() const { return P() ? static_cast<int>(P()->scrollType()) : 0; }
  float posX() const { return P() ? P()->posX() : 0.0f; }
  float posY() const { return P() ? P()->posY() : 0.0f; }
  // The setters behind the posX and posY properties. An assignment carries a single value and has
  // no room for the animated flag, so it jumps at once. A script that wants the movement animated
  // calls SetPosX or SetPosY.
  void SetPosXNow(float v) { SetPosX(v, false); }
  void SetPosYNow(float v) { SetPosY(v, false); }
  void SetPosX(float v, std::optional<bool> animated) {
    if (auto* p = P()) p->SetPosX(v, animated.value_or(false));
  }
  void SetPosY(float v, std::optional<bool> animated) {
    if (auto* p = P()) p->SetPosY(v, animated.value_or(false));
  }
  // A fraction of the overlap and not of the content. With content 500 wide in a view of 300 the
  // overlap is 200, so a position of 50 pixels reads as 0.25.
  float percX() const { return P() ? P()->percX() : 0.0f; }
  float percY() const { return P() ? P()->percY() : 0.0f; }
  void SetPercX(float v, std::optional<bool> animated) {
    if (auto* p = P()) p->SetPercX(v, animated.value_or(false));
  }
  void SetPercY(float v, std::optional<bool> animated) {
    if (auto* p = P()) p->SetPercY(v, animated.value_or(false));
  }
  bool isBottomMost() const { return P() && P()->isBottomMost(); }
  bool isRightMost() const { return P() && P()->isRightMost(); }
  bool pageMode() const { return P() && P()->pageMode(); }
  void SetPageMode(bool v) {
    if (auto* p = P()) p->SetPageMode(v);
  }
  int currentPageX() const { return P() ? P()->currentPageX() : 0; }
  int currentPageY() const { return P() ? P()->currentPageY() : 0; }
  // Leaving out animated means false, as in the other setters of this class. The page number is
  // passed to the pane unchecked.
  void SetCurrentPageX(int page, std::optional<bool> animated) {
    if (auto* p = P()) p->SetCurrentPageX(page, animated.value_or(false));
  }
  void SetCurrentPageY(int page, std::optional<bool> animated) {
    if (auto* p = P()) p->SetCurrentPageY(page, animated.value_or(false));
  }
  void ScrollTop(std::optional<bool> a) { SetPercY(0.0f, a); }
  // Fraction 1 is the full overlap, the furthest the content can scroll, so the content size need
  // not be known here. The optional flag is handed on as it came, and SetPercY supplies the
  // default.
  void ScrollBottom(std::optional<bool> a) { SetPercY(1.0f, a); }
  void ScrollLeft(std::optional<bool> a) { SetPercX(0.0f, a); }
  void ScrollRight(std::optional<bool> a) { SetPercX(1.0f, a); }
  glm::vec2 viewSize() const { return P() ? P()->viewSize() : glm::vec2(0.0f); }
  glm::vec2 contentSize() const { return P() ? P()->contentSize() : glm::vec2(0.0f); }
  glm::vec2 overlap() const { return P() ? P()->overlap() : glm::vec2(0.0f); }
  bool isDragging() const { return P() && P()->isDragging(); }
  bool CanScroll() const { return P() && P()->CanScroll(); }
  // The listener is added to the pane and not to its component, so its id is only good for Off on
  // the pane. With the pane gone the result is nil before the event type is even checked, so a
  // wrong type raises an error only on a live pane.
  std::optional<int> On(int type, ScriptEventCallback fn) {
    auto* p = P();
    return p ? AddListener(*p, type, std::move(fn)) : std::nullopt;
  }
  bool Off(int type, std::optional<int> id) {
    auto* p = P();
    return p != nullptr && RemoveListener(*p, type, id);
  }

 private:
  uitk::ScrollPane* P() const { return Resolve(); }
  std::weak_ptr<uitk::GComponent> _owner;
};

std::optional<ScrollPaneHandle> ScrollPaneOf(uitk::GComponent& c) {
  // Tested first so that a component that does not scroll gives nil and not an empty handle. The
  // handle needs shared ownership to watch weakly, which SharedThis supplies from the plain
  // reference.
  if (c.scrollPane() == nullptr) return std::nullopt;
  return ScrollPaneHandle(std::static_pointer_cast<uitk::GComponent>(c.SharedThis()));
}

// ---- long-press gestures: made by a script, owned by it (the proxy) and bound to the host.

std::shared_ptr<uitk::LongPressGesture> NewGesture(const std::shared_ptr<uitk::GObject>& host) {
  // Must come before the dereference below: the gesture is built from a reference to the host, so
  // there has to be a live object behind the pointer.
  if (!engine::IsAlive(host)) throw lua::ArgumentError(1, "a live UI object expected");
  return std::make_shared<uitk::LongPressGesture>(*host);
}
std::shared_ptr<uitk::GObject> GestureHost(const uitk::LongPressGesture& g) {
  // Null when the gesture has no host, which the script sees as nil. Otherwise the bare pointer is
  // turned into an owning one, as for the initiator of an event.
  uitk::GObject* h = g.host();
  return h != nullptr ? std::static_pointer_cast<uitk::GObject>(h->SharedThis()) : nullptr;
}
// The gesture is an event sender of its own: listeners for its kinds are registered on it and not
// on the host object.
std::optional<int> GestureOn(uitk::LongPressGesture& g, int type, ScriptEventCallback fn) {
  return AddListener(g, type, std::move(fn));
}
bool GestureOff(uitk::LongPressGesture& g, int type, std::optional<int> id) { return RemoveListener(g, type, id); }

}  // namespace

// Registers the types with the Lua state. A property given one accessor is read-only to scripts,
// and one given two can be assigned. Classes opened without a name (GObject, GImage, GLoader,
// FontManager, UIPackage, GComponent) are named where they are registered elsewhere, and only gain
// members here.
void RegisterUitkTypes(lua_State* L) {
  using namespace uitk;
  lua::Enum<AutoSizeType>(L, "uitk.AutoSizeType", "How a text field sizes itself to its text.")
      .Value("None", AutoSizeType::None, "Keeps its size.")
      .Value("Both", AutoSizeType::Both, "Width and height follow the text.")
      .Value("Height", AutoSizeType::Height, "The height follows the wrapped text.")
      .Value("Shrink", AutoSizeType::Shrink, "The text shrinks to fit.");
  lua::Enum<ReleaseMode>(L, "uitk.ReleaseMode", "What removing a package does with a resource it loaded.")
      .Value("Destroy", ReleaseMode::Destroy)
      .Value("Unload", ReleaseMode::Unload)
      .Value("None", ReleaseMode::None);
  lua::Enum<ResourceType>(L, "uitk.ResourceType", "The kinds of resource a package asks its loader for.")
      .Value("Description", ResourceType::Description)
      .Value("Texture", ResourceType::Texture)
      .Value("Sound", ResourceType::Sound)
      .Value("Other", ResourceType::Other);
  lua::Enum<GraphShape>(L, "uitk.GraphShape").Value("Polygon", GraphShape::Polygon, "A polygon of its points.");

  // The four fields can be written directly, while xMax and yMax are worked out from them and
  // cannot be set: with x 10 and width 30, xMax reads 40, and moving x to 20 makes it 50.
  lua::Class<Rect>(L, "uitk.Rect", "A rectangle of the toolkit (x, y from the top-left, width, height).")
      .Static("New", &NewRect, "(x, y, width, height) A rectangle.")
      .Field("x", &Rect::x)
      .Field("y", &Rect::y)
      .Field("width", &Rect::width)
      .Field("height", &Rect::height)
      .Property("xMax", &Rect::xMax, "x + width.")
      .Property("yMax", &Rect::yMax, "y + height.")
      .Method("Contains", &RectContains, "(x, y) The point lies inside.");

  // Read-only because the script holds a copy of the touch: writing to it would not change the
  // event that the other listeners see.
  lua::Class<InputEvent>(L, "uitk.InputEvent", "The touch behind an event, in stage coordinates.")
      .ReadOnlyField("x", &InputEvent::x, "Stage pixels from the left.")
      .ReadOnlyField("y", &InputEvent::y, "Stage pixels from the top.")
      .ReadOnlyField("touchId", &InputEvent::touchId)
      .ReadOnlyField("isDoubleClick", &InputEvent::isDoubleClick)
      .ReadOnlyField("clickCount", &InputEvent::clickCount);
  using E = EventContextHandle;
  // No constructor is offered, since a context means something only when Wrap has tied it to a
  // running event.
  lua::Class<E>(L, "uitk.EventContext", "An event as its listeners see it; valid while they run, defaults afterwards.")
      .Property("type", &E::type, "A uitk.EventType value (-1 once the event is over).")
      .Property("inputEvent", &E::inputEvent, "The touch behind it.")
      .Property("data", &E::data, "The link of a link click, the text of a text input.")
      .Property("dataObject", &E::dataObject, "What a drop carries, the item of a list click.")
      .Property("initiator", &E::initiator, "Where the event began.")
      .Property("isPropagationStopped", &E::isPropagationStopped)
      .Property("isDefaultPrevented", &E::isDefaultPrevented)
      .Method("StopPropagation", &E::StopPropagation, "The parents' listeners do not run.")
      .Method("PreventDefault", &E::PreventDefault, "Cancels what the toolkit would do next (a drag start: no drag).")
      .Method("IsValid", &E::IsValid, "Its listeners are still running.");
  lua::Class<GObject>(L)
      .Extension("On", &ObjectOn,
                 "(eventType, callback) Adds a listener of an event kind (callback gets a uitk.EventContext); its id, "
                 "or nil when the object sends no such event.")
      .Extension("Off", &ObjectOff,
                 "(eventType, id) Removes the listener of that id, or every listener of the kind without one.")
      .Property("filter", &GetFilter, &SetFilter, "The filter drawn over it (a blur, a colour matrix), or nil.");

  // Has no constructor of its own: scripts make one of the two derived kinds, and either can be
  // assigned to the filter property.
  lua::Class<Filter>(L, "uitk.Filter", "A filter drawn over a UI object.");
  lua::Class<BlurFilter, Filter>(L, "uitk.BlurFilter", "Blurs the object.")
      .Constructor<>("A blur of size 1.")
      .Field("blurSize", &BlurFilter::blurSize, "How far the blur reaches.");
  // The matrix goes through the two functions above because the filter stores a fixed-size array
  // while scripts pass a list. Counting rows and columns from 0, the number at row r and column c
  // is at r * 5 + c: row 2, column 4 is offset 14, which is element 15 of a Lua table.
  lua::Class<ColorFilter, Filter>(L, "uitk.ColorFilter", "Multiplies the object's colours by a 4 x 5 matrix.")
      .Constructor<>("The identity matrix.")
      .Property("matrix", &ColorMatrix, &SetColorMatrix, "The 20 numbers of the matrix, row by row.");

  // Width and height have no setter: for a texture made by a script they come from the arguments
  // of New.
  lua::Class<UITexture>(L, "uitk.UITexture", "A rectangle of an engine texture as images and loaders show it.")
      .Static("New", &NewTexture, "(texture, width, height) A whole engine texture of that size in pixels.")
      .Property("nativeTexture", &NativeTexture, "The engine texture.")
      .Property("width", &UITexture::width)
      .Property("height", &UITexture::height)
      .Property("uvRect", &UITexture::uvRect, "Its place in the texture (0 to 1, origin at the bottom left).")
      .Property("rotated", &UITexture::rotated, &UITexture::SetRotated, "Stored turned by 90 degrees in the atlas.")
      .Property("tiled", &UITexture::tiled, &UITexture::SetTiled, "Repeated at its own size instead of stretched.")
      .Property("scale9Grid", &Scale9Grid, &SetScale9Grid, "The middle rectangle that stretches (nine-slice), or nil.")
      .Method("GetSourceSize", &SourceSize, "The size of the picture before trimming.")
      .Method("SetSourceSize", &UITexture::SetSourceSize, "(width, height) The size before trimming.");
  lua::Class<GImage>(L).Property("texture", &ImageTexture, &SetImageTexture, "The UI texture it shows, or nil.");
  lua::Class<GLoader>(L).Property("texture", &LoaderTexture, &SetLoaderTexture, "The UI texture it shows, or nil.");

  lua::Class<BaseFont>(L, "uitk.BaseFont", "A font family of the toolkit.").Property("name", &BaseFont::name);
  lua::Class<DynamicFont, BaseFont>(L, "uitk.DynamicFont", "A font family drawn from an engine font.")
      .Static("New", &NewDynamicFont, "(name, font) Wraps an engine font under a family name.")
      .Property("nativeFont", &NativeFont, "The engine font.");
  lua::Class<FontManager>(L).Static("GetFont", &GetFont,
                                    "(name) The font of that family, else the default font, else nil.");

  using PI = PackageItemHandle;
  // Like the scroll pane below, it has no constructor: scripts get one from GetItem or
  // GetItemByURL, which return it only for an item that exists at that moment.
  lua::Class<PI>(L, "uitk.PackageItem", "An item (component or image) of a package, looked up at each use.")
      .Property("name", &PI::name)
      .Property("type", &PI::type, "A uitk.PackageItemType value (-1 once the package has gone).")
      .Property("url", &PI::url, "\"uitk://package/item\".")
      .Property("width", &PI::width)
      .Property("height", &PI::height)
      .Property("owner", &PI::owner, "Its package, or nil.")
      .Method("Load", &PI::Load, "An image's UI texture (nil for a component).")
      .Method("IsValid", &PI::IsValid, "Its package still has it.");
  lua::Class<UIPackage>(L)
      .Extension("GetItem", &GetItem, "(name) An item by name, or nil.")
      .Static("GetItemByURL", &GetItemByURL, "(url) The item of a \"uitk://package/item\" URL, or nil.");

  using SP = ScrollPaneHandle;
  // The fractions and page numbers are plain read-only properties. Changing them goes through the
  // Set methods, which also take the animated flag.
  lua::Class<SP>(L, "uitk.ScrollPane",
                 "The scroll pane of a component whose overflow is Scroll; reads zeros once the component has gone.")
      .Property("owner", &SP::owner, "Its component, or nil once gone.")
      .Property("scrollType", &SP::scrollType, "A uitk.ScrollType value.")
      .Property("posX", &SP::posX, &SP::SetPosXNow, "The horizontal scroll position in pixels.")
      .Property("posY", &SP::posY, &SP::SetPosYNow, "The vertical scroll position in pixels.")
      .Property("percX", &SP::percX, "The horizontal position as a fraction of the overlap.")
      .Property("percY", &SP::percY, "The vertical position as a fraction of the overlap.")
      .Property("isBottomMost", &SP::isBottomMost)
      .Property("isRightMost", &SP::isRightMost)
      .Property("pageMode", &SP::pageMode, &SP::SetPageMode, "Settles on the nearest page when a drag ends.")
      .Property("currentPageX", &SP::currentPageX)
      .Property("currentPageY", &SP::currentPageY)
      .Property("viewSize", &SP::viewSize)
      .Property("contentSize", &SP::contentSize)
      .Property("overlap", &SP::overlap, "How far the content reaches beyond the view.")
      .Property("isDragging", &SP::isDragging)
      .Method("SetPosX", &SP::SetPosX, "(x, animated) Scrolls to a position (animated: over 0.3 s).")
      .Method("SetPosY", &SP::SetPosY, "(y, animated) Scrolls to a position.")
      .Method("SetPercX", &SP::SetPercX, "(fraction, animated) Scrolls to a fraction of the overlap.")
      .Method("SetPercY", &SP::SetPercY, "(fraction, animated) Scrolls to a fraction of the overlap.")
      .Method("SetCurrentPageX", &SP::SetCurrentPageX, "(page, animated) Scrolls to a page.")
      .Method("SetCurrentPageY", &SP::SetCurrentPageY, "(page, animated) Scrolls to a page.")
      .Method("ScrollTop", &SP::ScrollTop, "(animated)")
      .Method("ScrollBottom", &SP::ScrollBottom, "(animated)")
      .Method("ScrollLeft", &SP::ScrollLeft, "(animated)")
      .Method("ScrollRight", &SP::ScrollRight, "(animated)")
      .Method("CanScroll", &SP::CanScroll, "The content is larger than the view.")
      .Method("On", &SP::On, "(eventType, callback) Adds a Scroll or ScrollEnd listener; its id.")
      .Method("Off", &SP::Off, "(eventType, id) Removes a listener, or all of the kind.")
      .Method("IsValid", &SP::IsValid, "Its component still lives.");
  lua::Class<GComponent>(L).Property("scrollPane", &ScrollPaneOf, "Its scroll pane, or nil when it does not scroll.");

  using G = LongPressGesture;
  // The script's reference is a shared pointer that owns the gesture, so a script has to store it
  // for as long as the gesture should work. A gesture kept only in a local variable can be
  // collected by Lua.
  lua::Class<G>(L, "uitk.LongPressGesture",
                "A press held on an object: GestureBegin after trigger seconds, GestureAction every interval, "
                "GestureEnd on release. It lives while the script keeps it.")
      .Static("New", &NewGesture, "(host) A gesture bound to a UI object.")
      .Field("trigger", &G::trigger, "Seconds the press is held before it begins.")
      .Field("interval", &G::interval, "Seconds between actions.")
      .Field("once", &G::once, "Only the beginning, no actions.")
      .Field("holdRangeRadius", &G::holdRangeRadius, "Stage pixels the touch may move before it is cancelled.")
      .Property("enabled", &G::enabled, &G::SetEnabled)
      .Property("began", &G::began)
      .Property("disposed", &G::disposed)
      .Property("host", &GestureHost)
      .Method("Dispose", &G::Dispose, "Unbinds it from its host.")
      .Method("On", &GestureOn, "(eventType, callback) Adds a GestureBegin, GestureAction or GestureEnd listener.")
      .Method("Off", &GestureOff, "(eventType, id) Removes a listener, or all of the kind.");
}

}  // namespace client
