// Reading a package description. Every reference (sprites, components, groups, gears,
// transition targets) is checked here, so that building an object from a checked
// description cannot fail half-way.
#include <fmt/format.h>

#include <algorithm>
#include <cctype>
#include <functional>
#include <map>
#include <set>

#include "PackageData.h"
#include "engine/Json.h"
#include "tween/Tween.h"

namespace uitk {
namespace {

using Value = engine::Json;
using engine::JsonIsInt;

// Ties a word of the description to an enum value. The tables below serve both for reading and for
// listing the allowed words in error texts, in table order.
template <class E>
struct Named {
  std::string_view name;
  E value;
};

constexpr Named<ObjectKind> kChildKinds[] = {
    {"image", ObjectKind::Image},       {"text", ObjectKind::Text},         {"textInput", ObjectKind::TextInput},
    {"graph", ObjectKind::Graph},       {"loader", ObjectKind::Loader},     {"group", ObjectKind::Group},
    {"component", ObjectKind::Component}, {"button", ObjectKind::Button},   {"progressBar", ObjectKind::ProgressBar},
    {"slider", ObjectKind::Slider},     {"comboBox", ObjectKind::ComboBox}, {"list", ObjectKind::List},
};
// The kinds a component definition may act as; others, such as images and lists, are refused. The
// error text in ReadComponent spells out these names by hand, so a new entry has to be added there
// too.
constexpr Named<ObjectKind> kExtensions[] = {
    {"component", ObjectKind::Component}, {"button", ObjectKind::Button},   {"progressBar", ObjectKind::ProgressBar},
    {"slider", ObjectKind::Slider},       {"comboBox", ObjectKind::ComboBox},
};
constexpr Named<FlipType> kFlips[] = {
    {"none", FlipType::None}, {"horizontal", FlipType::Horizontal}, {"vertical", FlipType::Vertical}, {"both", FlipType::Both}};
constexpr Named<FillMethod> kFillMethods[] = {
    {"none", FillMethod::None},          {"horizontal", FillMethod::Horizontal}, {"vertical", FillMethod::Vertical},
    {"radial90", FillMethod::Radial90},  {"radial180", FillMethod::Radial180},   {"radial360", FillMethod::Radial360}};
constexpr Named<AlignType> kAligns[] = {{"left", AlignType::Left}, {"center", AlignType::Center}, {"right", AlignType::Right}};
constexpr Named<VertAlignType> kVertAligns[] = {
    {"top", VertAlignType::Top}, {"middle", VertAlignType::Middle}, {"bottom", VertAlignType::Bottom}};
constexpr Named<GraphShape> kShapes[] = {
    {"empty", GraphShape::Empty}, {"rect", GraphShape::Rect}, {"ellipse", GraphShape::Ellipse}, {"polygon", GraphShape::Polygon}};
// Used for texts. A loader has a member of the same name, "autoSize", but reads it as true or
// false.
constexpr Named<AutoSizeType> kAutoSizes[] = {
    {"none", AutoSizeType::None}, {"both", AutoSizeType::Both}, {"height", AutoSizeType::Height}, {"shrink", AutoSizeType::Shrink}};
constexpr Named<LoaderFillType> kFills[] = {{"none", LoaderFillType::None},
                                            {"scale", LoaderFillType::Scale},
                                            {"scaleMatchHeight", LoaderFillType::ScaleMatchHeight},
                                            {"scaleMatchWidth", LoaderFillType::ScaleMatchWidth},
                                            {"scaleFree", LoaderFillType::ScaleFree}};
constexpr Named<OverflowType> kOverflows[] = {
    {"visible", OverflowType::Visible}, {"hidden", OverflowType::Hidden}, {"scroll", OverflowType::Scroll}};
constexpr Named<ScrollType> kScrolls[] = {
    {"horizontal", ScrollType::Horizontal}, {"vertical", ScrollType::Vertical}, {"both", ScrollType::Both}};
constexpr Named<ButtonMode> kModes[] = {{"common", ButtonMode::Common}, {"check", ButtonMode::Check}, {"radio", ButtonMode::Radio}};
constexpr Named<ProgressTitleType> kTitleTypes[] = {{"percent", ProgressTitleType::Percent},
                                                    {"valueAndMax", ProgressTitleType::ValueAndMax},
                                                    {"value", ProgressTitleType::Value},
                                                    {"max", ProgressTitleType::Max}};
constexpr Named<ListLayoutType> kLayouts[] = {{"column", ListLayoutType::SingleColumn},
                                              {"row", ListLayoutType::SingleRow},
                                              {"flowHorizontal", ListLayoutType::FlowHorizontal},
                                              {"flowVertical", ListLayoutType::FlowVertical}};
constexpr Named<ListSelectionMode> kSelections[] = {
    {"single", ListSelectionMode::Single}, {"multiple", ListSelectionMode::Multiple}, {"none", ListSelectionMode::None}};
constexpr Named<TransitionAction> kActions[] = {
    {"xy", TransitionAction::XY},           {"size", TransitionAction::Size},   {"scale", TransitionAction::Scale},
    {"pivot", TransitionAction::Pivot},     {"alpha", TransitionAction::Alpha}, {"rotation", TransitionAction::Rotation},
    {"color", TransitionAction::Color},     {"visible", TransitionAction::Visible}, {"text", TransitionAction::Text}};

// How many numbers a value of this action takes. 0 marks actions whose value is not numeric, which
// also bars them from tweens. A new action falls into the default of 2 unless it gets its own
// case.
std::size_t ActionCount(TransitionAction a) {
  switch (a) {
    case TransitionAction::Alpha:
    case TransitionAction::Rotation: return 1;
    case TransitionAction::Color: return 4;
    case TransitionAction::Visible:
    case TransitionAction::Text: return 0;
    default: return 2;
  }
}

// A reader of one description, with the place being read for the error text.
class Reader {
 public:
  // Keeps a view of the package name and a reference to the caller's error text, so both must
  // outlive the reader.
  Reader(std::string_view package, std::string& error) : _package(package), _error(error) {}

  // Stores the message and returns false, so callers can report and leave in one statement. With
  // the place "component 'Main' child 'n0'" the text becomes: component 'Main' child 'n0': it has
  // no "kind". A later call replaces an earlier message.
  bool Fail(std::string_view what) {
    if (_where.empty())
      _error = std::string(what);
    else
      _error = fmt::format("{}: {}", _where, what);
    return false;
  }

  // The place used in error texts. Reading functions set it as they go deeper. After a failure it
  // is left as it is, since the message is already built and parsing stops.
  std::string _where;

  // --- typed members; absent members keep the default and succeed
  bool Float(const Value& o, const char* key, float& out) {
    if (!o.contains(key)) return true;
    if (!o[key].is_number()) return Fail(fmt::format("\"{}\" is not a number", key));
    out = static_cast<float>(o[key].get<double>());
    return true;
  }
  bool Double(const Value& o, const char* key, std::optional<double>& out) {
    if (!o.contains(key)) return true;
    if (!o[key].is_number()) return Fail(fmt::format("\"{}\" is not a number", key));
    out = o[key].get<double>();
    return true;
  }
  bool Int(const Value& o, const char* key, int& out) {
    if (!o.contains(key)) return true;
    if (!JsonIsInt(o[key])) return Fail(fmt::format("\"{}\" is not a whole number", key));
    out = o[key].get<int>();
    return true;
  }
  // The optional overloads read through the plain one into a local. The output is set just for a
  // member that is present and valid, so "absent" stays visible to the caller.
  bool Int(const Value& o, const char* key, std::optional<int>& out) {
    if (!o.contains(key)) return true;
    int v = 0;
    if (!Int(o, key, v)) return false;
    out = v;
    return true;
  }
  bool Bool(const Value& o, const char* key, bool& out) {
    if (!o.contains(key)) return true;
    if (!o[key].is_boolean()) return Fail(fmt::format("\"{}\" is not true or false", key));
    out = o[key].get<bool>();
    return true;
  }
  bool Bool(const Value& o, const char* key, std::optional<bool>& out) {
    if (!o.contains(key)) return true;
    bool v = false;
    if (!Bool(o, key, v)) return false;
    out = v;
    return true;
  }
  bool String(const Value& o, const char* key, std::string& out) {
    if (!o.contains(key)) return true;
    if (!o[key].is_string()) return Fail(fmt::format("\"{}\" is not a string", key));
    out.assign(engine::JsonStr(o[key]));
    return true;
  }
  bool String(const Value& o, const char* key, std::optional<std::string>& out) {
    if (!o.contains(key)) return true;
    std::string v;
    if (!String(o, key, v)) return false;
    out = std::move(v);
    return true;
  }
  bool Strings(const Value& o, const char* key, std::optional<std::vector<std::string>>& out) {
    if (!o.contains(key)) return true;
    if (!o[key].is_array()) return Fail(fmt::format("\"{}\" is not an array of strings", key));
    // Collected in a local first, so a bad element leaves the output untouched. An empty array
    // gives a present but empty list, which is not the same as an absent member.
    std::vector<std::string> v;
    for (const auto& s : o[key]) {
      if (!s.is_string()) return Fail(fmt::format("\"{}\" is not an array of strings", key));
      v.emplace_back(engine::JsonStr(s));
    }
    out = std::move(v);
    return true;
  }
  // Takes the value itself, not the object that holds it, so the caller checks for presence. The
  // output needs room for n floats, and a bad element may leave the ones before it already
  // written.
  bool Numbers(const Value& v, const char* key, std::size_t n, float* out) {
    if (!v.is_array() || v.size() != n) return Fail(fmt::format("\"{}\" is not an array of {} numbers", key, n));
    for (std::size_t i = 0; i < n; ++i) {
      if (!v[i].is_number()) return Fail(fmt::format("\"{}\" is not an array of {} numbers", key, n));
      out[i] = static_cast<float>(v[i].get<double>());
    }
    return true;
  }
  bool Vec2(const Value& o, const char* key, std::optional<glm::vec2>& out) {
    if (!o.contains(key)) return true;
    float v[2];
    if (!Numbers(o[key], key, 2, v)) return false;
    out = glm::vec2(v[0], v[1]);
    return true;
  }
  // Compares words exactly, including upper and lower case. A value that is not a string and an
  // unknown word end in the same error, which lists the allowed words.
  template <class E, std::size_t N>
  bool Enum(const Value& o, const char* key, const Named<E> (&table)[N], E& out) {
    if (!o.contains(key)) return true;
    if (o[key].is_string()) {
      const std::string_view s(engine::JsonStr(o[key]));
      for (const auto& e : table)
        if (e.name == s) {
          out = e.value;
          return true;
        }
    }
    std::string names;
    for (const auto& e : table) names += fmt::format("{}\"{}\"", names.empty() ? "" : ", ", e.name);
    return Fail(fmt::format("\"{}\" is not one of {}", key, names));
  }
  template <class E, std::size_t N>
  bool Enum(const Value& o, const char* key, const Named<E> (&table)[N], std::optional<E>& out) {
    if (!o.contains(key)) return true;
    E v{};
    if (!Enum(o, key, table, v)) return false;
    out = v;
    return true;
  }
  // "#rrggbb", "#rrggbbaa" or [r, g, b, a] from 0 to 1.
  bool ColorValue(const Value& v, const char* key, Color& out) {
    // An array must hold four numbers here; the form with three is not accepted.
    if (v.is_array()) {
      float c[4];
      if (!Numbers(v, key, 4, c)) return false;
      out = Color(c[0], c[1], c[2], c[3]);
      return true;
    }
    if (v.is_string()) {
      const std::string_view s(engine::JsonStr(v));
      // Length 7 is '#' with three pairs of digits, length 9 has a fourth pair for alpha. The
      // digits are checked first because stoi throws on text it cannot read.
      if ((s.size() == 7 || s.size() == 9) && s[0] == '#' &&
          std::all_of(s.begin() + 1, s.end(), [](char ch) { return std::isxdigit(static_cast<unsigned char>(ch)) != 0; })) {
        // Turns two hex digits into a value from 0 to 1. For "#ff8000" the pairs at 1, 3 and 5
        // give 255, 128 and 0, so the colour is about (1, 0.502, 0) with alpha 1.
        auto byte = [&](std::size_t i) { return static_cast<float>(std::stoi(std::string(s.substr(i, 2)), nullptr, 16)) / 255.0f; };
        out = Color(byte(1), byte(3), byte(5), s.size() == 9 ? byte(7) : 1.0f);
        return true;
      }
    }
    return Fail(fmt::format("\"{}\" is not a colour (\"#rrggbb\", \"#rrggbbaa\" or [r, g, b, a])", key));
  }
  bool Color_(const Value& o, const char* key, Color& out) { return !o.contains(key) || ColorValue(o[key], key, out); }
  bool Color_(const Value& o, const char* key, std::optional<Color>& out) {
    if (!o.contains(key)) return true;
    Color c;
    if (!ColorValue(o[key], key, c)) return false;
    out = c;
    return true;
  }

  // A component reference: a name of this package, or a "uitk://" URL of any package.
  bool Url(const Value& o, const char* key, std::string& out) {
    std::string s;
    if (!String(o, key, s)) return false;
    if (s.empty()) return true;
    out = s.starts_with("uitk://") ? s : fmt::format("uitk://{}/{}", _package, s);
    return true;
  }

  // Serves both a component's definition and a child that uses one, so the same members are
  // accepted in both places. The chain stops at the first member that fails, and that member's
  // message is the one reported.
  bool Ext(const Value& o, ExtProps& e) {
    std::optional<std::string> dropdown;
    if (!Enum(o, "mode", kModes, e.mode) || !Bool(o, "selected", e.selected) || !String(o, "icon", e.icon) ||
        !Double(o, "min", e.min) || !Double(o, "max", e.max) || !Double(o, "value", e.value) ||
        !Enum(o, "titleType", kTitleTypes, e.titleType) || !Bool(o, "wholeNumbers", e.wholeNumbers) ||
        !Bool(o, "changeOnClick", e.changeOnClick) || !Strings(o, "items", e.items) || !Strings(o, "values", e.values) ||
        !Int(o, "selectedIndex", e.selectedIndex) || !Int(o, "visibleItemCount", e.visibleItemCount))
      return false;
    // Handled apart from the chain because Url writes a plain string. The optional is set when the
    // member exists, even if its text is empty; CheckReferences passes over an empty one.
    if (o.contains("dropdown")) {
      std::string url;
      if (!Url(o, "dropdown", url)) return false;
      e.dropdown = std::move(url);
    }
    return true;
  }

  std::string_view _package;
  std::string& _error;
};

// Reads one child: name, kind, common members, then those of its kind. What it refers to is
// checked later, by ReadComponent for siblings and controllers and by CheckReferences for the
// package.
bool ReadChild(Reader& r, const Value& v, std::size_t index, ObjectDesc& d) {
  if (!v.is_object()) return r.Fail(fmt::format("child {} is not an object", index));
  if (!r.String(v, "name", d.name)) return false;
  // The index counts from 0 over all children of the component, named or not. The name is set
  // before anything else is read so that error texts can use it.
  if (d.name.empty()) d.name = fmt::format("n{}", index);
  // Kept to put the caller's place back once the child has been read.
  const std::string outer = r._where;
  r._where = fmt::format("{} child '{}'", outer, d.name);
  // The kind has no default: it decides which further members are read.
  if (!v.contains("kind") || !v["kind"].is_string()) return r.Fail("it has no \"kind\"");
  const std::string_view kind(engine::JsonStr(v["kind"]));
  bool known = false;
  for (const auto& k : kChildKinds)
    if (k.name == kind) {
      d.kind = k.value;
      known = true;
    }
  if (!known) {
    std::string names;
    for (const auto& k : kChildKinds) names += fmt::format("{}\"{}\"", names.empty() ? "" : ", ", k.name);
    return r.Fail(fmt::format("unknown kind '{}' (one of {})", kind, names));
  }

  // Members common to the kinds. Absent ones keep the defaults of ObjectDesc.
  if (!r.Vec2(v, "xy", d.xy) || !r.Vec2(v, "size", d.size) || !r.Vec2(v, "pivot", d.pivot) || !r.Vec2(v, "scale", d.scale) ||
      !r.Bool(v, "pivotAsAnchor", d.pivotAsAnchor) || !r.Float(v, "rotation", d.rotation) || !r.Float(v, "alpha", d.alpha) ||
      !r.Bool(v, "visible", d.visible) || !r.Bool(v, "touchable", d.touchable) || !r.Bool(v, "grayed", d.grayed) ||
      !r.Bool(v, "draggable", d.draggable) || !r.Int(v, "sortingOrder", d.sortingOrder) || !r.String(v, "group", d.group) ||
      !r.String(v, "text", d.text) || !r.Color_(v, "color", d.color))
    return false;
  if (v.contains("gear")) {
    const Value& g = v["gear"];
    // Just the form is checked here. Whether the controller and its pages exist is settled in
    // ReadComponent, which has the controllers at hand.
    if (!g.is_object() || !g.contains("controller") || !g["controller"].is_string())
      return r.Fail("\"gear\" needs a \"controller\" and its \"pages\"");
    d.gearController = g["controller"].get<std::string>();
    std::optional<std::vector<std::string>> pages;
    if (!r.Strings(g, "pages", pages)) return false;
    d.gearPages = pages.value_or(std::vector<std::string>{});
  }
  // Members that belong to another kind are not looked at and cause no error, such as a "font" on
  // an image.
  switch (d.kind) {
    case ObjectKind::Image:
      if (!r.String(v, "sprite", d.sprite) || !r.Enum(v, "flip", kFlips, d.flip) ||
          !r.Enum(v, "fillMethod", kFillMethods, d.fillMethod) || !r.Int(v, "fillOrigin", d.fillOrigin) ||
          !r.Bool(v, "fillClockwise", d.fillClockwise) || !r.Float(v, "fillAmount", d.fillAmount))
        return false;
      break;
    case ObjectKind::Text:
    case ObjectKind::TextInput: {
      // Float needs a plain float, while the description keeps the size optional. The local takes
      // the value and is copied below if the member was there.
      float size = 0.0f;
      if (!r.String(v, "font", d.font) || !r.Float(v, "fontSize", size) || !r.Enum(v, "align", kAligns, d.align) ||
          !r.Enum(v, "verticalAlign", kVertAligns, d.verticalAlign) || !r.Bool(v, "singleLine", d.singleLine) ||
          !r.String(v, "prompt", d.prompt) || !r.Int(v, "maxLength", d.maxLength) || !r.Bool(v, "password", d.password) ||
          !r.Enum(v, "autoSize", kAutoSizes, d.autoSizeText) || !r.Float(v, "letterSpacing", d.letterSpacing) ||
          !r.Float(v, "lineSpacing", d.lineSpacing) || !r.Float(v, "stroke", d.stroke) ||
          !r.Color_(v, "strokeColor", d.strokeColor) || !r.Vec2(v, "shadowOffset", d.shadowOffset) ||
          !r.Color_(v, "shadowColor", d.shadowColor))
        return false;
      if (v.contains("fontSize")) d.fontSize = size;
      break;
    }
    case ObjectKind::Graph:
      if (!r.Enum(v, "shape", kShapes, d.shape) || !r.Float(v, "lineSize", d.lineSize) ||
          !r.Color_(v, "lineColor", d.lineColor) || !r.Color_(v, "fillColor", d.fillColor))
        return false;
      if (v.contains("points")) {
        // x0, y0, x1, y1, ...: at least a triangle.
        const Value& p = v["points"];
        // The array is flat, so three points take 6 numbers and an odd count would leave half a
        // point. [0, 0, 100, 0, 50, 80] gives (0, 0), (100, 0) and (50, 80).
        if (!p.is_array() || p.size() < 6 || p.size() % 2 != 0)
          return r.Fail("\"points\" needs x, y pairs of 3 points or more");
        std::vector<float> xy(p.size());
        // The expected count is the array's own size, so this can fail just on an element that is
        // not a number.
        if (!r.Numbers(p, "points", p.size(), xy.data())) return false;
        for (std::size_t i = 0; i < xy.size(); i += 2) d.points.emplace_back(xy[i], xy[i + 1]);
      }
      // Points are also read for other shapes, but a polygon cannot do without them.
      if (d.shape == GraphShape::Polygon && d.points.empty()) return r.Fail("a polygon needs \"points\"");
      break;
    case ObjectKind::Loader:
      if (!r.String(v, "url", d.url) || !r.Enum(v, "fill", kFills, d.fill) || !r.Bool(v, "autoSize", d.autoSize)) return false;
      // The same completion as in Url: a bare name is taken to be an item of this package.
      if (!d.url.empty() && !d.url.starts_with("uitk://")) d.url = fmt::format("uitk://{}/{}", r._package, d.url);
      break;
    case ObjectKind::List: {
      // The default item is read before the items, because the check of each item below depends on
      // it.
      if (!r.Url(v, "defaultItem", d.defaultItem) || !r.Enum(v, "layout", kLayouts, d.layout) ||
          !r.Float(v, "lineGap", d.lineGap) || !r.Float(v, "columnGap", d.columnGap) ||
          !r.Enum(v, "selectionMode", kSelections, d.selectionMode) || !r.Enum(v, "overflow", kOverflows, d.overflow) ||
          !r.Enum(v, "scroll", kScrolls, d.scroll) || !r.Bool(v, "pageMode", d.pageMode))
        return false;
      if (v.contains("items")) {
        if (!v["items"].is_array()) return r.Fail("\"items\" is not an array");
        for (const auto& it : v["items"]) {
          if (!it.is_object()) return r.Fail("an item of \"items\" is not an object");
          ListItemDesc item;
          if (!r.String(it, "name", item.name) || !r.String(it, "text", item.text) || !r.Url(it, "url", item.url)) return false;
          // Without its own URL an item falls back on the list's default, so one of the two has to
          // be there or no object could be made for it.
          if (item.url.empty() && d.defaultItem.empty()) return r.Fail("an item names no component and the list has no \"defaultItem\"");
          d.listItems.push_back(std::move(item));
        }
      }
      break;
    }
    // A group has nothing beyond the common members.
    case ObjectKind::Group: break;
    default:  // the kinds made of parts
      // Component, button, progress bar, slider and combo box end up here. "src" is a plain name
      // of a component in this package and is not turned into a URL; CheckReferences looks it up
      // as it stands.
      if (!r.String(v, "src", d.src) || !r.Ext(v, d.ext)) return false;
      break;
  }
  r._where = outer;
  return true;
}

// Needs the children of comp to be read already, since targets are checked against them. Members
// are stored as they are read, so t is of use just when the result is true.
bool ReadTransition(Reader& r, const Value& v, const ComponentDesc& comp, TransitionDesc& t) {
  if (!v.is_object() || !v.contains("name") || !v["name"].is_string() ||
      v["name"].get_ref<const std::string&>().size() == 0)
    return r.Fail("a transition has no name");
  t.name = v["name"].get<std::string>();
  const std::string outer = r._where;
  r._where = fmt::format("{} transition '{}'", outer, t.name);
  if (!r.Bool(v, "autoPlay", t.autoPlay) || !r.Int(v, "autoPlayTimes", t.autoPlayTimes) ||
      !r.Float(v, "autoPlayDelay", t.autoPlayDelay))
    return false;
  if (!v.contains("items") || !v["items"].is_array()) return r.Fail("it has no \"items\"");
  for (const auto& iv : v["items"]) {
    TransitionItem item;
    if (!iv.is_object()) return r.Fail("an item is not an object");
    if (!r.Float(iv, "time", item.time) || !r.String(iv, "target", item.targetName) || !r.String(iv, "label", item.label))
      return false;
    if (item.time < 0.0f) return r.Fail("an item has a negative time");
    // An item without a target is accepted. A given target must match the name of a direct child;
    // deeper objects are not searched.
    if (!item.targetName.empty() &&
        std::none_of(comp.children.begin(), comp.children.end(), [&](const ObjectDesc& c) { return c.name == item.targetName; }))
      return r.Fail(fmt::format("an item targets '{}', which is not a child", item.targetName));
    // Checked by hand because Enum accepts an absent member and would leave the default action in
    // place.
    if (!iv.contains("type")) return r.Fail("an item has no \"type\"");
    if (!r.Enum(iv, "type", kActions, item.action)) return false;
    const std::size_t n = ActionCount(item.action);
    // Reads one value in the form its action calls for. A colour may be a string or four numbers,
    // others need exactly n numbers. An "xy" item fills the first two of the four slots and leaves
    // the other two at their defaults.
    auto readValues = [&](const Value& val, const char* key, std::array<float, 4>& out) {
      if (item.action == TransitionAction::Color) {
        Color c;
        if (!r.ColorValue(val, key, c)) return false;
        out = {c.r, c.g, c.b, c.a};
        return true;
      }
      return r.Numbers(val, key, n, out.data());
    };
    if (iv.contains("tween")) {
      const Value& tw = iv["tween"];
      // Visible and text items have no numbers to run between, and readValues would have nothing
      // to read for them.
      if (n == 0) return r.Fail("a visible or text item cannot be tweened");
      if (!tw.is_object() || !tw.contains("start") || !tw.contains("end"))
        return r.Fail("a \"tween\" needs \"start\" and \"end\"");
      item.tween = true;
      if (!r.Float(tw, "duration", item.duration)) return false;
      if (item.duration < 0.0f) return r.Fail("a tween has a negative duration");
      if (tw.contains("ease")) {
        // A value that is not a string becomes an empty result, so it gets the same message as an
        // unknown name.
        const auto ease = tw["ease"].is_string() ? tween::ParseEase(tw["ease"].get<std::string>()) : std::nullopt;
        if (!ease) return r.Fail("\"ease\" is not a known ease");
        item.ease = *ease;
      }
      // Both ends go through the same reader, so they have the same number of values.
      if (!readValues(tw["start"], "start", item.start) || !readValues(tw["end"], "end", item.end)) return false;
    } else {
      // Without a tween the item sets one value. Numbers and colours go into start, while visible
      // and text items have fields of their own.
      if (!iv.contains("value")) return r.Fail("an item has neither \"tween\" nor \"value\"");
      const Value& val = iv["value"];
      if (item.action == TransitionAction::Visible) {
        if (!val.is_boolean()) return r.Fail("the value of a visible item is not true or false");
        item.boolValue = val.get<bool>();
      } else if (item.action == TransitionAction::Text) {
        if (!val.is_string()) return r.Fail("the value of a text item is not a string");
        item.textValue = val.get<std::string>();
      } else if (!readValues(val, "value", item.start)) {
        return false;
      }
    }
    t.items.push_back(std::move(item));
  }
  r._where = outer;
  return true;
}

// The order matters: controllers and children are read first, then the mask, groups and gears that
// name them, and last the transitions, whose targets are children.
bool ReadComponent(Reader& r, const std::string& name, const Value& v, ComponentDesc& c) {
  c.name = name;
  r._where = fmt::format("component '{}'", name);
  if (!v.is_object()) return r.Fail("it is not an object");
  // Without this member the component stays a plain one. Anything but a known word is an error,
  // including a value that is not a string.
  if (v.contains("extension")) {
    bool known = false;
    if (v["extension"].is_string())
      for (const auto& e : kExtensions)
        if (e.name == v["extension"].get<std::string>()) {
          c.extension = e.value;
          known = true;
        }
    if (!known) return r.Fail("unknown extension (one of \"component\", \"button\", \"progressBar\", \"slider\", \"comboBox\")");
  }
  std::optional<glm::vec2> size;
  if (!r.Vec2(v, "size", size) || !r.Bool(v, "opaque", c.opaque) || !r.Enum(v, "overflow", kOverflows, c.overflow) ||
      !r.Enum(v, "scroll", kScrolls, c.scroll) || !r.Bool(v, "pageMode", c.pageMode) || !r.String(v, "title", c.title) ||
      !r.String(v, "mask", c.mask) || !r.Bool(v, "reversedMask", c.reversedMask) || !r.Ext(v, c.ext))
    return false;
  // A missing size becomes 0 x 0.
  c.size = size.value_or(glm::vec2(0.0f));
  if (v.contains("controllers")) {
    if (!v["controllers"].is_array()) return r.Fail("\"controllers\" is not an array");
    for (const auto& cv : v["controllers"]) {
      ControllerDesc ctl;
      if (!cv.is_object() || !cv.contains("name") || !cv["name"].is_string() ||
          cv["name"].get_ref<const std::string&>().size() == 0)
        return r.Fail("a controller has no name");
      ctl.name = cv["name"].get<std::string>();
      std::optional<std::vector<std::string>> pages;
      if (!r.Strings(cv, "pages", pages) || !r.Int(cv, "selected", ctl.selected)) return false;
      ctl.pages = pages.value_or(std::vector<std::string>{});
      // A set drops repeats, so a smaller size shows that a name occurs twice: up, down, up gives
      // 2 against 3. Gears find pages by name, which would be ambiguous otherwise.
      const std::set<std::string> unique(ctl.pages.begin(), ctl.pages.end());
      if (unique.size() != ctl.pages.size() || unique.contains(""))
        return r.Fail(fmt::format("controller '{}' has an empty or repeated page name", ctl.name));
      // With three pages the valid values are 0 to 2. A controller without pages is accepted, and
      // its selection is not checked.
      if (!ctl.pages.empty() && (ctl.selected < 0 || ctl.selected >= static_cast<int>(ctl.pages.size())))
        return r.Fail(fmt::format("controller '{}' selects page {}, which it does not have", ctl.name, ctl.selected));
      // Gears refer to controllers by name, and a lookup would find just the first of two.
      if (std::any_of(c.controllers.begin(), c.controllers.end(), [&](const ControllerDesc& o) { return o.name == ctl.name; }))
        return r.Fail(fmt::format("controller '{}' is named twice", ctl.name));
      c.controllers.push_back(std::move(ctl));
    }
  }
  if (v.contains("children")) {
    if (!v["children"].is_array()) return r.Fail("\"children\" is not an array");
    std::size_t i = 0;
    for (const auto& cv : v["children"]) {
      ObjectDesc d;
      // The index is raised for each child, so the made-up names follow the position in the array.
      if (!ReadChild(r, cv, i++, d)) return false;
      c.children.push_back(std::move(d));
    }
  }
  // Possible just after the children are read. The mask must be a direct child.
  if (!c.mask.empty() &&
      std::none_of(c.children.begin(), c.children.end(), [&](const ObjectDesc& o) { return o.name == c.mask; }))
    return r.Fail(fmt::format("its mask '{}' is not one of its children", c.mask));
  // References among siblings: groups and display gears.
  for (const auto& d : c.children) {
    const std::string where = fmt::format("component '{}' child '{}'", name, d.name);
    if (!d.group.empty()) {
      // The first sibling of that name counts, and it has to be a group. Comparing addresses
      // refuses a group that names itself.
      const auto g = std::find_if(c.children.begin(), c.children.end(), [&](const ObjectDesc& o) { return o.name == d.group; });
      if (g == c.children.end() || g->kind != ObjectKind::Group || &*g == &d) {
        r._where = where;
        return r.Fail(fmt::format("its group '{}' is not a group among its siblings", d.group));
      }
    }
    if (!d.gearController.empty()) {
      const auto ctl = std::find_if(c.controllers.begin(), c.controllers.end(),
                                    [&](const ControllerDesc& o) { return o.name == d.gearController; });
      // Set before the checks so that both messages below name the child.
      r._where = where;
      if (ctl == c.controllers.end()) return r.Fail(fmt::format("its gear names controller '{}', which the component lacks", d.gearController));
      // One missing page is enough to refuse the gear.
      for (const auto& p : d.gearPages)
        if (std::find(ctl->pages.begin(), ctl->pages.end(), p) == ctl->pages.end())
          return r.Fail(fmt::format("its gear names page '{}', which controller '{}' lacks", p, d.gearController));
    }
  }
  // The loop above may have left the place at a child, so it is set back before the transitions
  // add their own part to it.
  r._where = fmt::format("component '{}'", name);
  if (v.contains("transitions")) {
    if (!v["transitions"].is_array()) return r.Fail("\"transitions\" is not an array");
    for (const auto& tv : v["transitions"]) {
      TransitionDesc t;
      // Passes the component with its children complete, as ReadTransition requires.
      if (!ReadTransition(r, tv, c, t)) return false;
      c.transitions.push_back(std::move(t));
    }
  }
  return true;
}

// Checks what the components refer to: sprites, other components, and cycles of them.
bool CheckReferences(Reader& r, std::string_view package, const PackageData& data) {
  // Runs after the components are read, so a component may refer to one that comes later in the
  // description. The prefix marks the references that can be settled here.
  const std::string prefix = fmt::format("uitk://{}/", package);
  // Accepts an empty URL as "no reference". A loader may show a component or a sprite, so it
  // passes false for the last argument; list items and dropdowns must be components.
  auto checkUrl = [&](const std::string& url, const char* what, bool mustBeComponent) {
    if (url.empty() || !url.starts_with(prefix)) return true;  // other packages are checked when used
    const std::string_view item = std::string_view(url).substr(prefix.size());
    if (data.components.contains(item)) return true;
    if (!mustBeComponent && data.sprites.contains(item)) return true;
    return r.Fail(fmt::format("its {} '{}' is not {} of the package", what, item, mustBeComponent ? "a component" : "an item"));
  };
  for (const auto& [name, comp] : data.components) {
    r._where = fmt::format("component '{}'", name);
    // value_or turns a missing dropdown into an empty string, which checkUrl accepts.
    if (!checkUrl(comp.ext.dropdown.value_or(""), "dropdown", true)) return false;
    for (const auto& d : comp.children) {
      r._where = fmt::format("component '{}' child '{}'", name, d.name);
      // An image without a sprite is allowed.
      if (d.kind == ObjectKind::Image && !d.sprite.empty() && !data.sprites.contains(d.sprite))
        return r.Fail(fmt::format("it refers to sprite '{}', which the atlas lacks", d.sprite));
      if (!checkUrl(d.url, "url", false) || !checkUrl(d.defaultItem, "default item", true) ||
          !checkUrl(d.ext.dropdown.value_or(""), "dropdown", true))
        return false;
      for (const auto& it : d.listItems)
        if (!checkUrl(it.url, "item", true)) return false;
      // A child of a part-made kind may leave out its source, and then there is nothing to
      // compare.
      if (!d.src.empty()) {
        const auto src = data.components.find(d.src);
        if (src == data.components.end()) return r.Fail(fmt::format("its source component '{}' is missing", d.src));
        const ObjectKind ext = src->second.extension;
        // A "component" child takes a source of any extension, and a plain component serves as
        // source for any of these kinds. Otherwise the two must agree: a slider child whose source
        // is a button is refused.
        if (d.kind != ObjectKind::Component && ext != ObjectKind::Component && ext != d.kind)
          return r.Fail(fmt::format("it is a {} but its source '{}' is a {}", KindName(d.kind), d.src, KindName(ext)));
      }
    }
  }
  // A component may not contain itself, directly or through others.
  std::map<std::string_view, int> state;  // 1: being visited, 2: done
  // Depth-first walk along "src". If A contains B and B contains A, A is still marked 1 when B
  // reaches it, which is the cycle. If B and C both contain D, D is already 2 the second time and
  // passes. Without this check, building such a component would not end.
  std::function<bool(const ComponentDesc&)> visit = [&](const ComponentDesc& c) {
    // The keys are views of names held in data, which stays unchanged during the walk.
    state[c.name] = 1;
    for (const auto& d : c.children) {
      const ComponentDesc* next = nullptr;
      // The lookup cannot miss, because the loop above has already refused sources that do not
      // exist.
      if (!d.src.empty()) next = &data.components.find(d.src)->second;
      if (next == nullptr) continue;
      // Reading a name not seen before adds it with 0, which stands for "not visited".
      if (state[next->name] == 1) {
        r._where = fmt::format("component '{}' child '{}'", c.name, d.name);
        return r.Fail(fmt::format("component '{}' contains itself", next->name));
      }
      if (state[next->name] == 0 && !visit(*next)) return false;
    }
    state[c.name] = 2;
    return true;
  };
  // Starts from each component not reached yet, as no single one leads to all the others.
  for (const auto& [name, comp] : data.components)
    if (state[comp.name] == 0 && !visit(comp)) return false;
  return true;
}

}  // namespace

// Works through atlases, sprites, components and then the references between them, since each step
// relies on the ones before. The first failure ends the parse, and no partly filled data is handed
// out. The error text should be empty on entry, because the sprite check below uses it to see
// whether a reason was given.
std::optional<PackageData> ParsePackage(std::string_view packageName, std::string_view json, std::string& error) {
  engine::Json doc;
  // On malformed text the message gives the parser's reason and the offset where it stopped.
  if (engine::JsonError why; !engine::ParseJson(json, doc, &why)) {
    error = fmt::format("the description is not JSON: {} at offset {}", why.reason, why.offset);
    return std::nullopt;
  }
  Reader r(packageName, error);
  if (!doc.is_object()) {
    r.Fail("the description is not a JSON object");
    return std::nullopt;
  }
  PackageData data;
  if (doc.contains("atlases")) {
    if (!doc["atlases"].is_array()) {
      r.Fail("\"atlases\" is not an array");
      return std::nullopt;
    }
    // Sprites name atlases by their position here. The message replaces whatever the number
    // readers wrote, and its index is the count of atlases accepted so far, so it points at the
    // failing one.
    for (const auto& a : doc["atlases"]) {
      AtlasDesc atlas;
      if (!a.is_object() || !r.Float(a, "width", atlas.width) || !r.Float(a, "height", atlas.height) ||
          atlas.width <= 0.0f || atlas.height <= 0.0f) {
        r.Fail(fmt::format("atlas {} needs a positive \"width\" and \"height\"", data.atlases.size()));
        return std::nullopt;
      }
      data.atlases.push_back(atlas);
    }
  }
  if (doc.contains("sprites")) {
    if (!doc["sprites"].is_object()) {
      r.Fail("\"sprites\" is not an object");
      return std::nullopt;
    }
    // Taking the underlying object gives both name and value of each member.
    for (const auto& m : doc["sprites"].get_ref<const engine::Json::object_t&>()) {
      SpriteDesc s;
      s.name = m.first;
      r._where = fmt::format("sprite '{}'", s.name);
      float rect[4];
      if (!m.second.is_object() || !m.second.contains("rect") || !r.Numbers(m.second["rect"], "rect", 4, rect) ||
          !r.Int(m.second, "atlas", s.atlas) || !r.Bool(m.second, "rotated", s.rotated) ||
          !r.Bool(m.second, "tile", s.tiled)) {
        // A missing "rect" fails without any text of its own, so one is supplied. A message
        // already written by the readers is more exact and is kept.
        if (error.empty()) r.Fail("it needs a \"rect\" of 4 numbers");
        return std::nullopt;
      }
      s.rect = Rect{rect[0], rect[1], rect[2], rect[3]};
      if (m.second.contains("scale9")) {
        float g[4];
        if (!r.Numbers(m.second["scale9"], "scale9", 4, g)) return std::nullopt;
        // The grid is in the sprite's upright pixels, while the rect is as stored, so the sides
        // are swapped for a rotated sprite. A stored 40 x 100 is a sprite of 100 x 40, and a grid
        // of [10, 10, 80, 20] fits, reaching 90 and 30.
        const float sw = s.rotated ? s.rect.height : s.rect.width, sh = s.rotated ? s.rect.width : s.rect.height;
        // The middle cell must have some width and height, but the borders may be 0.
        if (g[0] < 0 || g[1] < 0 || g[2] <= 0 || g[3] <= 0 || g[0] + g[2] > sw || g[1] + g[3] > sh) {
          r.Fail("its \"scale9\" grid lies outside the sprite");
          return std::nullopt;
        }
        s.scale9 = Rect{g[0], g[1], g[2], g[3]};
      }
      // Must come before the atlas is looked up by this index. A sprite that names no atlas uses
      // 0, so a package with sprites needs at least one atlas.
      if (s.atlas < 0 || s.atlas >= static_cast<int>(data.atlases.size())) {
        r.Fail(fmt::format("it lies in atlas {}, which the package lacks", s.atlas));
        return std::nullopt;
      }
      const AtlasDesc& a = data.atlases[static_cast<std::size_t>(s.atlas)];
      // The rect has to lie fully inside: in an atlas 512 wide, x 500 with width 20 would end at
      // 520 and is refused. Touching the edge is allowed.
      if (s.rect.x < 0 || s.rect.y < 0 || s.rect.width <= 0 || s.rect.height <= 0 || s.rect.xMax() > a.width ||
          s.rect.yMax() > a.height) {
        r.Fail(fmt::format("its rect lies outside atlas {} ({} x {})", s.atlas, a.width, a.height));
        return std::nullopt;
      }
      // The key is copied from the name before the sprite is moved into the map.
      data.sprites.emplace(s.name, std::move(s));
    }
    // Otherwise later messages would still name the last sprite.
    r._where.clear();
  }
  // Atlases and sprites may be missing, but a package without a component is refused.
  if (!doc.contains("components") || !doc["components"].is_object() || doc["components"].size() == 0) {
    r.Fail("the description has no \"components\"");
    return std::nullopt;
  }
  for (const auto& m : doc["components"].get_ref<const engine::Json::object_t&>()) {
    const std::string& name = m.first;
    if (name.empty()) {
      r.Fail("a component has an empty name");
      return std::nullopt;
    }
    ComponentDesc c;
    if (!ReadComponent(r, name, m.second, c)) return std::nullopt;
    data.components[name] = std::move(c);
  }
  // Left to the end because components may refer to each other in any order.
  if (!CheckReferences(r, packageName, data)) return std::nullopt;
  return data;
}

}  // namespace uitk
