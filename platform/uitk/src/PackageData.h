// The checked form of a package description: what the builder makes objects from.
#pragma once

#include <glm/vec2.hpp>

#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "uitk/Transition.h"
#include "uitk/Types.h"

namespace uitk {

// Properties of the kinds made of parts, from a component's definition or an instance.
struct ExtProps {
  // An empty optional means the description did not give the member, so a given false or 0 can be
  // told apart from silence.
  std::optional<ButtonMode> mode;
  std::optional<bool> selected;
  std::optional<std::string> icon;
  std::optional<double> min, max, value;
  std::optional<ProgressTitleType> titleType;
  std::optional<bool> wholeNumbers, changeOnClick;
  // Read independently of each other; the parser does not compare their lengths.
  std::optional<std::vector<std::string>> items, values;
  std::optional<int> selectedIndex, visibleItemCount;
  std::optional<std::string> dropdown;  // a URL
};

struct ListItemDesc {
  // May be empty: unlike children, list items get no made-up name.
  std::string name;
  std::optional<std::string> text;
  std::string url;  // empty: the list's default item
};

// One flat record for the different kinds. The parser fills the common members and those of the
// object's own kind; the rest keep the defaults written here.
struct ObjectDesc {
  ObjectKind kind = ObjectKind::Object;
  // Not empty after parsing: a child without a name gets "n" and its index, such as "n2" for the
  // third.
  std::string name;
  std::optional<glm::vec2> xy, size, pivot, scale;
  bool pivotAsAnchor = false;
  float rotation = 0.0f;
  float alpha = 1.0f;
  bool visible = true, touchable = true, grayed = false, draggable = false;
  int sortingOrder = 0;
  // Empty, or the name of a sibling that is a group.
  std::string group;
  std::string gearController;
  // Pages of the controller named above; parsing fails if the controller lacks one of them.
  std::vector<std::string> gearPages;
  std::optional<std::string> text;
  std::optional<Color> color;
  // image
  std::string sprite;
  FlipType flip = FlipType::None;
  FillMethod fillMethod = FillMethod::None;
  int fillOrigin = 0;
  bool fillClockwise = true;
  float fillAmount = 1.0f;
  // text and text input
  std::string font;
  // Stays empty when no size is given, so the choice is left to the builder.
  std::optional<float> fontSize;
  AlignType align = AlignType::Left;
  VertAlignType verticalAlign = VertAlignType::Top;
  bool singleLine = false;
  AutoSizeType autoSizeText = AutoSizeType::None;
  float letterSpacing = 0.0f, lineSpacing = 3.0f, stroke = 0.0f;
  Color strokeColor{0.0f, 0.0f, 0.0f, 1.0f};
  std::optional<glm::vec2> shadowOffset;
  Color shadowColor{0.0f, 0.0f, 0.0f, 0.0f};
  std::string prompt;
  int maxLength = 0;
  bool password = false;
  // graph
  GraphShape shape = GraphShape::Empty;
  float lineSize = 1.0f;
  Color lineColor{0.0f, 0.0f, 0.0f, 1.0f};
  Color fillColor{1.0f};
  // Either empty or at least three points.
  std::vector<glm::vec2> points;  // polygon
  // loader
  std::string url;
  LoaderFillType fill = LoaderFillType::None;
  bool autoSize = false;
  // component kinds
  std::string src;
  ExtProps ext;
  // list
  std::string defaultItem;  // a URL
  ListLayoutType layout = ListLayoutType::SingleColumn;
  float lineGap = 0.0f, columnGap = 0.0f;
  ListSelectionMode selectionMode = ListSelectionMode::Single;
  OverflowType overflow = OverflowType::Visible;
  ScrollType scroll = ScrollType::Vertical;
  bool pageMode = false;
  std::vector<ListItemDesc> listItems;
};

struct ControllerDesc {
  std::string name;
  std::vector<std::string> pages;
  // Index into pages, checked against their number when there are pages.
  int selected = 0;
};

struct TransitionDesc {
  std::string name;
  bool autoPlay = false;
  int autoPlayTimes = 1;
  float autoPlayDelay = 0.0f;
  // In the order of the description, not sorted by time.
  std::vector<TransitionItem> items;
};

struct ComponentDesc {
  std::string name;
  // The kind of object the component acts as. Children that use it as their source must be of a
  // matching kind.
  ObjectKind extension = ObjectKind::Component;
  glm::vec2 size{0.0f};
  bool opaque = true;
  OverflowType overflow = OverflowType::Visible;
  ScrollType scroll = ScrollType::Vertical;
  bool pageMode = false;
  std::optional<std::string> title;
  std::string mask;  // a child's name
  bool reversedMask = false;
  ExtProps ext;
  std::vector<ControllerDesc> controllers;
  std::vector<TransitionDesc> transitions;
  std::vector<ObjectDesc> children;
};

struct SpriteDesc {
  std::string name;
  // Index into PackageData::atlases.
  int atlas = 0;
  // The area as it lies in the atlas. For a rotated sprite, width and height are swapped: 40 x 100
  // here is a sprite 100 wide and 40 high.
  Rect rect;
  bool rotated = false;
  bool tiled = false;
  std::optional<Rect> scale9;  // in the sprite's own pixels
};

// Both sides are above zero after parsing.
struct AtlasDesc {
  float width = 0.0f;
  float height = 0.0f;
};

struct PackageData {
  std::vector<AtlasDesc> atlases;
  // The transparent comparison allows lookups by string_view without building a string.
  std::map<std::string, SpriteDesc, std::less<>> sprites;
  std::map<std::string, ComponentDesc, std::less<>> components;
};

// Reads and checks a description; on failure returns nothing and says why in error.
std::optional<PackageData> ParsePackage(std::string_view packageName, std::string_view json, std::string& error);

}  // namespace uitk
