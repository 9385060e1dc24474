// Small value types and enumerations shared by the toolkit.
#pragma once

#include <glm/vec2.hpp>
#include <glm/vec4.hpp>

#include <cstdint>
#include <string_view>

namespace uitk {

// A colour with components from 0 to 1.
using Color = glm::vec4;

// A rectangle: x and y of the top-left corner, y growing downwards.
struct Rect {
  float x = 0.0f;
  float y = 0.0f;
  float width = 0.0f;
  float height = 0.0f;

  float xMin() const { return x; }
  float yMin() const { return y; }
  float xMax() const { return x + width; }
  float yMax() const { return y + height; }
  bool Contains(glm::vec2 p) const { return p.x >= x && p.y >= y && p.x < x + width && p.y < y + height; }
  friend bool operator==(const Rect&, const Rect&) = default;
};

// What an object is; the dump and the package format name kinds by KindName.
enum class ObjectKind : std::uint8_t {
  Object,
  Image,
  Text,
  TextInput,
  Graph,
  Loader,
  Group,
  Component,
  Button,
  ProgressBar,
  Slider,
  ComboBox,
  List,
  Root,       // the root view
  Container,  // the root of a panel
};
std::string_view KindName(ObjectKind kind);

enum class FlipType : std::uint8_t { None, Horizontal, Vertical, Both };
enum class FillMethod : std::uint8_t { None, Horizontal, Vertical, Radial90, Radial180, Radial360 };
enum class BlendMode : std::uint8_t {
  Normal, None, Add, Multiply, Screen, Erase, Mask, Below, Off, UIModel, Custom2, Custom3,
};
enum class AlignType : std::uint8_t { Left, Center, Right };
enum class VertAlignType : std::uint8_t { Top, Middle, Bottom };
enum class OverflowType : std::uint8_t { Visible, Hidden, Scroll };
enum class ScrollType : std::uint8_t { Horizontal, Vertical, Both };
enum class ButtonMode : std::uint8_t { Common, Check, Radio };
enum class ProgressTitleType : std::uint8_t { Percent, ValueAndMax, Value, Max };
enum class ListLayoutType : std::uint8_t { SingleColumn, SingleRow, FlowHorizontal, FlowVertical };
enum class ListSelectionMode : std::uint8_t { Single, Multiple, None };
enum class LoaderFillType : std::uint8_t { None, Scale, ScaleMatchHeight, ScaleMatchWidth, ScaleFree };
enum class GraphShape : std::uint8_t { Empty, Rect, Ellipse, Polygon };
// How a text field sizes itself to its text.
enum class AutoSizeType : std::uint8_t { None, Both, Height, Shrink };

// How the root view scales its design size to the screen.
enum class ScreenMatchMode : std::uint8_t { MatchWidthOrHeight, MatchWidth, MatchHeight };

// How a panel fits its component to the screen.
enum class FitScreen : std::uint8_t { None = 0, FitSize = 1, FitWidthAndSetMiddle = 2, FitHeightAndSetCenter = 3 };

enum class RenderMode : std::uint8_t { ScreenSpaceOverlay, ScreenSpaceCamera, WorldSpace };

enum class TouchPhase : std::uint8_t { Down, Move, Up };

}  // namespace uitk
