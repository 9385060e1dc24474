// The stage drawn: what the toolkit puts into draw lists, checked by looking. Each
// picture is drawn by the OpenGL backend offscreen and compared with a golden PNG in
// tests/goldens/uitk with a tolerance (gl_pictures.h).
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>

#include "engine/Assets.h"
#include "engine/Camera.h"
#include "engine/RenderTexture.h"
#include "gl_pictures.h"
#include "render/Renderer.h"
#include "testsupport/AllocationCounter.h"
#include "uitk/Filter.h"
#include "uitk/GGraph.h"
#include "uitk/GImage.h"
#include "uitk/GTextField.h"
#include "uitk/StageCamera.h"
#include "uitk/StageDraw.h"
#include "uitk/UIPanel.h"
#include "uitk_test.h"

using namespace uitk;

namespace uitktest {
namespace {

// The test atlas: sprites whose pictures show their orientation.
std::shared_ptr<engine::Texture2D> MakeAtlas() {
  // The size has to match the atlases entry of kPackage, and the sprite rects there address the
  // pixels set below. The sprites touch one another, so sampling beyond a sprite's edge brings in
  // a neighbour's colour.
  auto t = std::make_shared<engine::Texture2D>("draw_atlas0", 64, 64);
  auto put = [&](int x, int y, std::array<std::uint8_t, 4> c) { t->SetPixel(x, y, c); };
  // Four different quarters make a flip, a quarter turn or a swapped axis visible in the picture.
  for (int y = 0; y < 16; ++y)  // "quad": red, green / blue, white quarters
    for (int x = 0; x < 16; ++x)
      put(x, y,
          y < 8
              ? (x < 8 ? std::array<std::uint8_t, 4>{230, 40, 40, 255} : std::array<std::uint8_t, 4>{40, 200, 60, 255})
              : (x < 8 ? std::array<std::uint8_t, 4>{50, 80, 230, 255}
                       : std::array<std::uint8_t, 4>{250, 250, 250, 255}));
  for (int y = 0; y < 24; ++y)  // "frame": a 6-pixel navy border around yellow
    for (int x = 0; x < 24; ++x) {
      // The limits 6 and 18 are those of the sprite's scale9 rect, which starts at 6 and is 12
      // long.
      const bool border = x < 6 || y < 6 || x >= 18 || y >= 18;
      // Corners satisfy the border test too, so they are chosen first below. Their own colour
      // shows whether nine-slicing stretched them.
      const bool corner = (x < 6 || x >= 18) && (y < 6 || y >= 18);
      put(16 + x, y,
          corner   ? std::array<std::uint8_t, 4>{200, 30, 120, 255}
          : border ? std::array<std::uint8_t, 4>{20, 30, 110, 255}
                   : std::array<std::uint8_t, 4>{250, 220, 60, 255});
    }
  // The checks are 4 pixels wide: (0, 0) gives 0 and is orange, (4, 0) gives 1 and is white, (4,
  // 4) gives 2 and is orange again.
  for (int y = 0; y < 8; ++y)  // "tile": orange and white checks
    for (int x = 0; x < 8; ++x)
      put(40 + x, y,
          ((x / 4) + (y / 4)) % 2 ? std::array<std::uint8_t, 4>{255, 255, 255, 255}
                                  : std::array<std::uint8_t, 4>{240, 130, 20, 255});
  // "rot": a 16 x 8 sprite (red left half, green right half) kept a quarter turn
  // clockwise in the 8 x 16 region at (48, 0): its left half is the region's top.
  for (int y = 0; y < 16; ++y)
    for (int x = 0; x < 8; ++x)
      put(48 + x, y,
          y < 8 ? std::array<std::uint8_t, 4>{230, 40, 40, 255} : std::array<std::uint8_t, 4>{40, 200, 60, 255});
  // The centre is (8, 8) and the radius 7, measured from pixel centres. In row 8, x = 0 gives
  // 56.25 + 0.25 and stays empty, x = 1 gives 42.25 + 0.25 and is filled.
  for (int y = 0; y < 16; ++y)  // "disc": a white disc on nothing
    for (int x = 0; x < 16; ++x) {
      const float dx = x + 0.5f - 8, dy = y + 0.5f - 8;
      put(x, 24 + y,
          dx * dx + dy * dy < 49 ? std::array<std::uint8_t, 4>{255, 255, 255, 255}
                                 : std::array<std::uint8_t, 4>{0, 0, 0, 0});
    }
  return t;
}

// The description the fixture loads as the package "draw". Components build on one another by src:
// Turned holds Clip and Holed, and Holed holds Band, so a change to an inner one alters the
// pictures of the outer ones. The tests find children and transitions by the names given here, and
// some assertions below depend on the positions and sizes.
const char* kPackage = R"({
  "atlases": [{"width": 64, "height": 64}],
  "sprites": {
    "quad": {"rect": [0, 0, 16, 16]},
    "frame": {"rect": [16, 0, 24, 24], "scale9": [6, 6, 12, 12]},
    "tile": {"rect": [40, 0, 8, 8], "tile": true},
    "rot": {"rect": [48, 0, 8, 16], "rotated": true},
    "disc": {"rect": [0, 24, 16, 16]}
  },
  "components": {
    "Images": {"size": [96, 48], "children": [
      {"kind": "image", "sprite": "quad", "size": [32, 32]},
      {"kind": "image", "sprite": "quad", "xy": [34, 0], "size": [32, 32], "flip": "horizontal"},
      {"kind": "image", "sprite": "rot", "xy": [68, 0], "size": [24, 12]},
      {"kind": "image", "sprite": "quad", "xy": [72, 26], "size": [16, 16], "pivot": [0.5, 0.5], "rotation": 30, "scale": [1.2, 1.2]},
      {"kind": "loader", "url": "rot", "xy": [0, 34], "size": [64, 14], "fill": "scale", "color": "#c0c0ff"}
    ]},
    "NineSlice": {"size": [96, 48], "children": [
      {"kind": "image", "sprite": "frame", "xy": [3, 4], "size": [90, 40]},
      {"kind": "image", "sprite": "frame", "xy": [70, 10], "size": [8, 30]}
    ]},
    "Tiled": {"size": [64, 40], "children": [{"kind": "image", "sprite": "tile", "xy": [2, 2], "size": [60, 30]}]},
    "Fills": {"size": [104, 52], "children": [
      {"kind": "image", "sprite": "quad", "xy": [2, 2], "size": [24, 24], "fillMethod": "horizontal", "fillAmount": 0.5},
      {"kind": "image", "sprite": "quad", "xy": [28, 2], "size": [24, 24], "fillMethod": "horizontal", "fillOrigin": 1, "fillAmount": 0.7},
      {"kind": "image", "sprite": "quad", "xy": [54, 2], "size": [24, 24], "fillMethod": "vertical", "fillAmount": 0.5},
      {"kind": "image", "sprite": "quad", "xy": [80, 2], "size": [24, 24], "fillMethod": "vertical", "fillOrigin": 1, "fillAmount": 0.25},
      {"kind": "image", "sprite": "quad", "xy": [2, 28], "size": [24, 24], "fillMethod": "radial90", "fillAmount": 0.6},
      {"kind": "image", "sprite": "quad", "xy": [28, 28], "size": [24, 24], "fillMethod": "radial180", "fillAmount": 0.75},
      {"kind": "image", "sprite": "quad", "xy": [54, 28], "size": [24, 24], "fillMethod": "radial360", "fillAmount": 0.3},
      {"kind": "image", "sprite": "quad", "xy": [80, 28], "size": [24, 24], "fillMethod": "radial360", "fillAmount": 0.8, "fillClockwise": false, "fillOrigin": 2}
    ]},
    "Tints": {"size": [104, 32], "children": [
      {"kind": "graph", "shape": "rect", "size": [104, 32], "lineSize": 0, "fillColor": "#606060"},
      {"kind": "image", "sprite": "quad", "xy": [4, 4], "size": [24, 24], "color": "#ff8080"},
      {"kind": "image", "sprite": "quad", "xy": [30, 4], "size": [24, 24], "alpha": 0.4},
      {"kind": "image", "sprite": "quad", "xy": [56, 4], "size": [24, 24], "grayed": true},
      {"kind": "component", "src": "Nested", "xy": [82, 4], "alpha": 0.5}
    ]},
    "Nested": {"size": [20, 24], "children": [{"kind": "image", "sprite": "quad", "size": [20, 24], "alpha": 0.5}]},
    "Graphs": {"size": [104, 40], "children": [
      {"kind": "graph", "shape": "rect", "xy": [2, 2], "size": [30, 36], "lineSize": 3, "lineColor": "#202080", "fillColor": "#80c0ff"},
      {"kind": "graph", "shape": "ellipse", "xy": [36, 2], "size": [30, 36], "lineSize": 2, "lineColor": "#000000", "fillColor": "#ffa040"},
      {"kind": "graph", "shape": "polygon", "xy": [70, 2], "size": [32, 36], "lineSize": 2, "lineColor": "#104010", "fillColor": "#60e060",
       "points": [16, 0, 20, 14, 32, 14, 22, 22, 26, 36, 16, 27, 6, 36, 10, 22, 0, 14, 12, 14]}
    ]},
    "Texts": {"size": [160, 128], "children": [
      {"kind": "graph", "shape": "rect", "size": [160, 128], "lineSize": 0, "fillColor": "#ffffff"},
      {"kind": "text", "xy": [0, 0], "size": [160, 18], "fontSize": 14, "text": "Left", "color": "#000000"},
      {"kind": "text", "xy": [0, 18], "size": [160, 18], "fontSize": 14, "text": "Centre", "align": "center", "color": "#c00000"},
      {"kind": "text", "xy": [0, 36], "size": [160, 18], "fontSize": 14, "text": "Right", "align": "right", "color": "#0000c0"},
      {"kind": "text", "xy": [0, 54], "size": [90, 40], "fontSize": 12, "text": "wrapped into lines by width", "lineSpacing": 1},
      {"kind": "text", "xy": [92, 56], "size": [68, 30], "fontSize": 18, "text": "Out", "stroke": 2, "strokeColor": "#000000", "color": "#ffe040"},
      {"kind": "text", "xy": [92, 90], "size": [68, 30], "fontSize": 18, "text": "Shade", "shadowOffset": [2, 2], "shadowColor": "#00000080", "color": "#2080ff"},
      {"kind": "text", "xy": [0, 96], "size": [90, 30], "fontSize": 12, "text": "bottom", "verticalAlign": "bottom", "align": "center"}
    ]},
    "Chinese": {"size": [120, 30], "children": [
      {"kind": "graph", "shape": "rect", "size": [120, 30], "lineSize": 0, "fillColor": "#ffffff"},
      {"kind": "text", "xy": [0, 0], "size": [120, 30], "fontSize": 20, "text": "正在加载 OK", "align": "center", "verticalAlign": "middle"}
    ]},
    "Clip": {"size": [40, 40], "overflow": "hidden", "children": [
      {"kind": "image", "sprite": "quad", "xy": [-10, -10], "size": [60, 60]}
    ]},
    "Masked": {"size": [40, 40], "mask": "m", "children": [
      {"kind": "image", "sprite": "quad", "size": [40, 40]},
      {"kind": "image", "name": "m", "sprite": "disc", "xy": [4, 4], "size": [32, 32]}
    ]},
    "Reversed": {"size": [40, 40], "mask": "m", "reversedMask": true, "children": [
      {"kind": "image", "sprite": "quad", "size": [40, 40]},
      {"kind": "image", "name": "m", "sprite": "disc", "xy": [4, 4], "size": [32, 32]}
    ]},
    "Band": {"size": [48, 48], "mask": "b", "children": [
      {"kind": "image", "sprite": "quad", "size": [48, 48]},
      {"kind": "graph", "name": "b", "shape": "rect", "xy": [0, 14], "size": [48, 20], "lineSize": 0, "fillColor": "#ffffff"}
    ]},
    "Holed": {"size": [48, 48], "mask": "h", "reversedMask": true, "children": [
      {"kind": "component", "src": "Band"},
      {"kind": "image", "name": "h", "sprite": "disc", "xy": [16, 16], "size": [16, 16]}
    ]},
    "Turned": {"size": [116, 56], "children": [
      {"kind": "component", "src": "Clip", "xy": [8, 8], "pivot": [0.5, 0.5], "rotation": 30},
      {"kind": "component", "src": "Holed", "xy": [64, 4]}
    ]},
    "Filtered": {"size": [104, 36], "children": [
      {"kind": "image", "name": "plain", "sprite": "quad", "xy": [2, 2], "size": [32, 32]},
      {"kind": "image", "name": "blurred", "sprite": "quad", "xy": [36, 2], "size": [32, 32]},
      {"kind": "image", "name": "tinted", "sprite": "quad", "xy": [70, 2], "size": [32, 32]}
    ]},
    "Masks": {"size": [130, 44], "children": [
      {"kind": "component", "src": "Clip", "xy": [2, 2]},
      {"kind": "component", "src": "Masked", "xy": [46, 2]},
      {"kind": "component", "src": "Reversed", "xy": [90, 2]}
    ]},
    "Card": {"size": [600, 400], "children": [
      {"kind": "graph", "name": "g", "shape": "rect", "size": [600, 400], "lineSize": 20, "lineColor": "#000000", "fillColor": "#ffffff"},
      {"kind": "graph", "name": "front", "shape": "ellipse", "xy": [400, 100], "size": [160, 160], "lineSize": 0, "fillColor": "#e04040", "sortingOrder": 5},
      {"kind": "graph", "name": "back", "shape": "rect", "xy": [300, 150], "size": [200, 200], "lineSize": 0, "fillColor": "#4040e0"}
    ]},
    "Moving": {"size": [100, 30], "children": [
      {"kind": "graph", "name": "dot", "shape": "rect", "size": [20, 20], "xy": [0, 5], "lineSize": 0, "fillColor": "#008000"}
    ], "transitions": [{"name": "go", "items": [
      {"time": 0, "target": "dot", "type": "xy", "tween": {"duration": 1, "ease": "linear", "start": [0, 5], "end": [80, 5]}},
      {"time": 0, "target": "dot", "type": "alpha", "tween": {"duration": 1, "ease": "linear", "start": [1], "end": [0]}}
    ]}]}
  }
})";

// Fixture that loads the test package and joins StageDraw to an offscreen renderer holding the
// atlas. A usual test calls Show to put a component on the root, then ExpectPicture to build its
// draw list, render it and compare it. Tests that also look at single pixels or at the list itself
// build the list and call Picture on their own.
class DrawTest : public UitkTest {
 protected:
  DrawTest() {
    atlas = MakeAtlas();
    loader.textures["draw_atlas0"] = atlas;
    loader.descriptions["draw"] = kPackage;
    // The loader's entries have to be in place before this call, which reads the package through
    // loader.Fn(). EXPECT is used because the ASSERT macros return from the function, which a
    // constructor does not allow.
    EXPECT_NE(UIPackage::AddPackage("draw", loader.Fn()), nullptr);
    EXPECT_NE(gl.renderer, nullptr) << gl.error;
    // Without a renderer there is nothing to upload to; the failure is already recorded with the
    // renderer's own message.
    if (!gl.renderer) return;
    atlasId = gl.Upload(*atlas);
    StageDraw::SetRenderer(gl.renderer.get());
    StageDraw::SetTextureResolver([this](const engine::Object& o) -> render::TextureId {
      // The atlas is recognised by its address, so an equal copy of it would not be found. Other
      // objects get kNoTexture.
      return &o == atlas.get() ? atlasId : render::kNoTexture;
    });
  }

  // The default clear of 0.1 reads back as 26 per colour channel, the value the turned-clip test
  // uses as its ground; change the two together.
  testsupport::Image Picture(const render::DrawList& list, int w, int h, glm::vec4 clear = {0.1f, 0.1f, 0.1f, 1.0f}) {
    return gl.Draw(list, w, h, clear);
  }

  // Draws a component of the test package alone and compares it with its golden.
  GObjectPtr Show(const char* component) {
    // Only creates the object and puts it on the root; the comparison is left to ExpectPicture. A
    // name missing from kPackage is reported here and null is returned.
    GObjectPtr obj = UIPackage::CreateObject("draw", component);
    EXPECT_NE(obj, nullptr);
    if (obj) OnRoot(obj);
    return obj;
  }

  void ExpectPicture(const std::string& name, GObject& obj) {
    render::DrawList list;
    // Builds this object alone rather than the whole stage, so the picture needs to be no larger
    // than the object. The size is cut to whole pixels.
    StageDraw::BuildObjectDrawList(list, obj);
    ExpectGolden(name, Picture(list, static_cast<int>(obj.width()), static_cast<int>(obj.height())));
  }

  GLPictures gl;
  // Stays kNoTexture if the renderer could not be made, as the constructor returns before the
  // upload.
  render::TextureId atlasId = render::kNoTexture;
  std::shared_ptr<engine::Texture2D> atlas;
};

TEST_F(DrawTest, ImagesFlipTurnAndTransformAndLoadersFit) {
  // The loader's box is 64 x 14 while the sprite is twice as wide as high, so fitting and plain
  // stretching give different pictures.
  auto obj = Show("Images");
  ExpectPicture("images", *obj);
}

TEST_F(DrawTest, NineSliceKeepsCornersAndTiledRepeats) {
  // The second frame is 8 wide, less than its two 6-pixel borders together, which covers the case
  // where the corners do not fit.
  auto nine = Show("NineSlice");
  ExpectPicture("nine_slice", *nine);
  auto tiled = Show("Tiled");
  ExpectPicture("tiled", *tiled);
  // A nine-slice image is nine quads, a tiled one a quad per (part of a) tile, all in
  // one run of the atlas.
  render::DrawList list;
  StageDraw::BuildObjectDrawList(list, *tiled);
  // The 60 x 30 image needs 60 / 8 = 7.5, so 8 columns, and 30 / 8 = 3.75, so 4 rows. The last
  // column is 4 wide and the last row 6 high; 32 quads with 6 indices each make 192.
  EXPECT_EQ(list.indices().size(), 8u * 4u * 6u);
  EXPECT_EQ(list.commands().size(), 1u);
}

TEST_F(DrawTest, FillMethods) {
  // The upper row has the straight fills, the lower one the radial ones. On a 24-pixel image an
  // amount of 0.5 leaves 12 pixels and 0.25 leaves 6.
  auto obj = Show("Fills");
  ExpectPicture("fills", *obj);
}

TEST_F(DrawTest, ColourAlphaAndGreyGoDownTheTree) {
  // The nested image has alpha 0.5 inside a component of alpha 0.5, so it should show at 0.25. The
  // grey rect behind gives the translucent images a known ground.
  auto obj = Show("Tints");
  ExpectPicture("tints", *obj);
}

TEST_F(DrawTest, GraphsRectEllipsePolygon) {
  // The polygon is a five-pointed star. Being concave, it shows a wrong triangulation: a fan from
  // its first point would fill the gaps between the arms.
  auto obj = Show("Graphs");
  ExpectPicture("graphs", *obj);
}

TEST_F(DrawTest, TextsAlignWrapOutlineAndShadow) {
  // The picture has 160 x 128 = 20480 pixels, so the allowed share of 0.002 is about 40 of them. A
  // lost outline or shadow has to change more than that to be noticed.
  auto obj = Show("Texts");
  ExpectPicture("texts", *obj);
}

TEST_F(DrawTest, ChineseTextFallsBackToTheCjkFont) {
  // The string mixes Chinese characters with Latin letters, so a single centred line has to
  // combine both.
  auto obj = Show("Chinese");
  ExpectPicture("chinese", *obj);
}

TEST_F(DrawTest, ClippingAndMasks) {
  // Clip's image reaches from -10 to 50 in a 40 x 40 box and so crosses all four edges. Masked and
  // Reversed use the same image and disc and should complete each other.
  auto obj = Show("Masks");
  ExpectPicture("masks", *obj);
}

TEST_F(DrawTest, TurnedClipsFollowTheOutlineAndMasksNestInReversedOnes) {
  auto obj = Show("Turned");
  render::DrawList list;
  // List and picture are kept here, as the test needs the mask depth and single pixels besides the
  // golden.
  StageDraw::BuildObjectDrawList(list, *obj);
  const testsupport::Image img = Picture(list, static_cast<int>(obj->width()), static_cast<int>(obj->height()));
  auto px = [&](int x, int y) { return std::array<int, 3>{img.at(x, y)[0], img.at(x, y)[1], img.at(x, y)[2]}; };
  const std::array<int, 3> ground{26, 26, 26};
  // The turned clip's bounding box corner lies outside its outline: nothing drawn there,
  // where the box alone let the image through.
  EXPECT_EQ(px(3, 3), ground);
  // The component lies at 8 and is 40 wide, so its middle is 8 + 20 = 28, a point the turn about
  // the pivot leaves where it was.
  EXPECT_NE(px(28, 28), ground);  // its middle
  // The band shows the image, the hole in it shows the ground, above the band nothing.
  EXPECT_NE(px(64 + 6, 4 + 24), ground);
  // Holed starts at (64, 4). Its band covers rows 14 to 33 and the disc is centred on (24, 24), so
  // this point is in the band but cut out by the reversed mask, while (6, 24) is in the band and
  // left of the disc.
  EXPECT_EQ(px(64 + 24, 4 + 24), ground);
  // Row 6 lies above the band, so the inner mask has to hold even where the outer reversed one
  // lets pixels through.
  EXPECT_EQ(px(64 + 24, 4 + 6), ground);
  // Masks opened while building must be closed again, or whatever is drawn after them would still
  // be masked.
  EXPECT_EQ(list.maskDepth(), 0);
  ExpectGolden("masks_turned", img);
}

TEST_F(DrawTest, BlurAndColourFiltersDrawTheirEffect) {
  auto obj = Show("Filtered");
  auto& comp = static_cast<GComponent&>(*obj);
  // The child named plain gets no filter and serves as the sharp reference in the same picture.
  comp.GetChild("blurred")->SetFilter(std::make_shared<BlurFilter>());
  auto tint = std::make_shared<ColorFilter>();
  // Four rows of five: the weights of red, green, blue and alpha, then an offset, for each output
  // channel in that order. The third row gives blue = red + 0.2.
  tint->matrix = {0, 0, 1, 0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0, 0.2f, 0, 0, 0, 1, 0};  // red and blue swapped, blue lifted
  comp.GetChild("tinted")->SetFilter(tint);
  render::DrawList list;
  StageDraw::BuildObjectDrawList(list, *obj);
  const testsupport::Image img = Picture(list, static_cast<int>(obj->width()), static_cast<int>(obj->height()));
  // Sharp, the quarters meet in a step; blurred, the pixel by the seam is a mix, and the
  // blur takes nothing from the atlas beyond the sprite (the corners keep their colour).
  EXPECT_NEAR(img.at(2 + 12, 2 + 8)[0], 230, 4);
  // The 16-texel sprite is drawn 32 wide, so the seam is at 16 and this is the last pixel on the
  // red side. Mixing (230, 40, 40) with (40, 200, 60) lowers red and raises green; an even mix
  // would be about (135, 120, 50).
  const std::uint8_t* soft = img.at(36 + 15, 2 + 8);
  EXPECT_LT(soft[0], 200);
  EXPECT_GT(soft[1], 80);
  // At the sprite's right edge the atlas's next sprite (magenta and navy) is a texel away.
  EXPECT_NEAR(img.at(36 + 31, 2 + 4)[1], 200, 6);
  // This pixel belongs to the green quarter, (40, 200, 60). Mixing in the neighbour's corner,
  // (200, 30, 120), would raise red and lower green, which the two checks would catch.
  EXPECT_LT(img.at(36 + 31, 2 + 4)[0], 60);
  // Red becomes blue (with 0.2 more), blue becomes red.
  EXPECT_NEAR(img.at(70 + 4, 2 + 4)[2], 255, 2);
  // The red quarter is (230, 40, 40): its blue of 40 becomes red, and its red becomes blue as 230
  // + 51 = 281, held at 255.
  EXPECT_NEAR(img.at(70 + 4, 2 + 4)[0], 40, 2);
  // Row 28 of 32 is in the lower half, where the left quarter is blue, (50, 80, 230); that 230 now
  // stands in red.
  EXPECT_NEAR(img.at(70 + 4, 2 + 28)[0], 230, 2);
  ExpectGolden("filters", img);
}

TEST_F(DrawTest, PanelsAndChildrenInSortingOrderOnTheScaledStage) {
  // Two panels: the later-made one has the lower order, so the first stays on top.
  auto make = [&](const char* name, int order, float x) {
    // Each card comes with a test of its own: front is listed before back and overlaps it, so only
    // its sortingOrder of 5 keeps it on top.
    auto go = engine::GameObject::Create(name);
    auto panel = go->AddComponent<UIPanel>();
    panel->SetSortingOrder(order, true);
    GObjectPtr card = UIPackage::CreateObject("draw", "Card");
    card->SetXY(x, 100);
    panel->container().AddChild(card);
    return go;
  };
  // The cards are 600 wide and start at 200 and 500, so they share the strip from 500 to 800.
  // Drawing them in the order they were made would put the wrong one on top there.
  auto top = make("top", 3, 200);
  auto below = make("below", 1, 500);
  render::DrawList list;
  // At an eighth a 600 x 400 card becomes 75 x 50 pixels and its 20-wide outline 2.5.
  StageDraw::BuildDrawList(list, 160, 90);  // the 1280 x 720 screen at an eighth
  ExpectGolden("sorting", Picture(list, 160, 90));
}

TEST_F(DrawTest, ATransitionIsDrawnAsItIsMidWay) {
  // Show returns the base type, while transitions belong to GComponent; the cast relies on
  // "Moving" being a component.
  auto obj = std::static_pointer_cast<GComponent>(Show("Moving"));
  obj->GetTransition("go")->Play();
  Frames(5);  // half of the one-second tween: x 40, alpha 0.5
  ExpectPicture("transition", *obj);
}

TEST_F(DrawTest, TheStageCameraDrawsPicturesAndRenderTexturesWithTheEnginesRenderer) {
  // The whole path: the engine's render phase clears the stage camera's view and draws
  // the stage, whose images find their textures on the engine's renderer.
  StageDraw::SetRenderer(nullptr);
  // With the fixture's renderer and resolver both taken away, a texture can only be found through
  // the engine's renderer, the path under test.
  StageDraw::SetTextureResolver(nullptr);
  render::RendererOptions o;
  o.backend = render::Backend::OpenGL;
  o.width = 160;
  o.height = 90;
  std::string error;
  auto gpu = render::CreateRenderer(o, &error);
  // Ends the test here, since everything below needs the renderer.
  ASSERT_NE(gpu, nullptr) << error;
  // Ownership passes to the engine and gpu is empty from here on; the pixels are read through
  // engine.renderer() later.
  engine.SetRenderer(std::move(gpu));
  RootView::inst().ApplyContentScaleFactor();
  // Ensure has to come before main(), whose camera is used at once.
  StageCamera::Ensure();
  auto cam = StageCamera::main()->cachedCamera();
  cam->SetClearFlags(engine::CameraClearFlags::SolidColor);
  // The blue of 0.3 differs from the fixture's default clear, so the picture shows that the
  // camera's own background was used.
  cam->SetBackgroundColor({0.1f, 0.1f, 0.3f, 1.0f});

  // Four different texels, each shown 20 pixels wide, reveal a picture drawn upside down or
  // mirrored.
  auto pic = std::make_shared<engine::Texture2D>("pic", 2, 2);
  pic->SetPixel(0, 0, {255, 0, 0, 255});
  pic->SetPixel(1, 0, {0, 255, 0, 255});
  pic->SetPixel(0, 1, {0, 0, 255, 255});
  pic->SetPixel(1, 1, {255, 255, 0, 255});
  auto rt = std::make_shared<engine::RenderTexture>("rt", 8, 8);
  rt->Fill({1.0f, 0.5f, 0.0f, 1.0f});
  // Taking the base engine::Object lets the plain texture and the render texture go through the
  // same steps. Both are declared 40 x 40 for the toolkit, whatever their pixel size of 2 x 2 or 8
  // x 8.
  auto show = [&](std::shared_ptr<engine::Object> tex, float x) {
    auto img = std::make_shared<GImage>();
    img->SetTexture(std::make_shared<UITexture>(std::move(tex), 40.0f, 40.0f));
    img->SetSize(40, 40);
    img->SetXY(x, 10);
    OnRoot(img);
  };
  show(pic, 10);
  show(rt, 60);
  auto label = std::make_shared<GTextField>();
  label->SetColor({1, 1, 1, 1});
  label->SetFontSize(20);
  label->SetXY(110, 20);
  label->SetSize(50, 30);
  label->SetText("UI");
  // The label brings glyphs into the same frame, so text as well as images has to reach the
  // engine's renderer.
  OnRoot(label);
  // No draw list is built by hand in this test: running one frame has to draw the stage to the
  // screen target read below.
  Frames(1);
  testsupport::Image img{160, 90, {}};
  ASSERT_TRUE(engine.renderer().ReadPixels(render::kScreen, 0, 0, 160, 90, img.rgba));
  ExpectGolden("engine_stage", img);
}

TEST_F(DrawTest, RunsShareOneDrawCallAndASteadyFrameAllocatesNothing) {
  // 50 images and 10 texts: the images are one run of the atlas, the texts one run of
  // the glyph page, however they interleave by kind.
  auto comp = std::make_shared<GComponent>();
  comp->SetSize(400, 400);
  OnRoot(comp);
  // Loaded once and shared by the 50 images, so that they all refer to the same texture.
  auto quad = UIPackage::GetItemByURL("uitk://draw/quad")->Load();
  for (int i = 0; i < 50; ++i) {
    auto img = std::make_shared<GImage>();
    img->SetTexture(quad);
    img->SetSize(8, 8);
    // Ten to a row in steps of 10: image 37 goes to (70, 30). At 8 x 8 they do not overlap, and
    // the last row ends at 48, above the texts, which start at 100.
    img->SetXY(static_cast<float>(i % 10) * 10, static_cast<float>(i / 10) * 10);
    comp->AddChild(img);
  }
  for (int i = 0; i < 10; ++i) {
    auto t = std::make_shared<GTextField>();
    t->SetSize(200, 20);
    t->SetXY(0, 100 + static_cast<float>(i) * 20);
    t->SetText("line " + std::to_string(i));
    comp->AddChild(t);
  }
  render::DrawList list;
  StageDraw::BuildDrawList(list, 1280, 720);
  // An ASSERT, because both commands are indexed below.
  ASSERT_EQ(list.commands().size(), 2u);
  EXPECT_EQ(list.commands()[0].texture, atlasId);
  // A plain image is one quad of two triangles, so 50 of them give 300 indices.
  EXPECT_EQ(list.commands()[0].indexCount, 50u * 6u);
  EXPECT_EQ(list.commands()[1].effect, render::Effect::AlphaMask);

  // One more build before counting, so that text layout and the growth of the list's buffers are
  // over. The same list is passed every time; a new one would have to allocate its storage again.
  StageDraw::BuildDrawList(list, 1280, 720);
  const long before = testsupport::AllocationCount();
  for (int i = 0; i < 10; ++i) StageDraw::BuildDrawList(list, 1280, 720);
  // The sum over ten builds must be zero, so even a single allocation in one of them fails the
  // test.
  EXPECT_EQ(testsupport::AllocationCount() - before, 0);

  // Text that changes is laid out again, and the new glyphs show.
  auto t0 = std::static_pointer_cast<GTextField>(comp->GetChildAt(50));
  const float w = t0->textWidth();
  t0->SetText("a much longer line 0");
  EXPECT_GT(t0->textWidth(), w * 2);
}

TEST_F(DrawTest, TextMetricsComeFromTheShapingThatDraws) {
  auto t = std::make_shared<GTextField>();
  t->SetFontSize(20);
  t->SetAutoSize(AutoSizeType::Both);
  t->SetText("Hello");
  OnRoot(t);
  // The field took the text's size, and every glyph drawn lies inside it.
  EXPECT_GT(t->width(), 30.0f);
  // Compared exactly: with autosize in both directions the field's width is the measured width
  // itself, without padding.
  EXPECT_EQ(t->width(), t->textWidth());
  // One line at font size 20 is expected to be between 21 and 27 high.
  EXPECT_NEAR(t->height(), 24.0f, 3.0f);
  render::DrawList list;
  StageDraw::BuildObjectDrawList(list, *t);
  // Without this check a list with no vertices would pass the loop below.
  ASSERT_FALSE(list.vertices().empty());
  for (const auto& v : list.vertices()) {
    // The bounds start near 0 because the list is built in the object's own space; glyph quads may
    // reach one pixel beyond the text's box.
    EXPECT_GE(v.x, -1.0f);
    EXPECT_LE(v.x, t->width() + 1.0f);
    EXPECT_LE(v.y, t->height() + 1.0f);
  }
  // Hit testing follows: a point beyond the text's end misses it now.
  EXPECT_EQ(t->HitTest({t->width() + 5, 5}), nullptr);
  EXPECT_EQ(t->HitTest({t->width() - 5, 5}), t.get());
  // Height autosize keeps the width and wraps into it.
  t->SetAutoSize(AutoSizeType::Height);
  // The mode is changed first: while both directions are automatic, the width follows the text and
  // 40 could not be expected to stay.
  t->SetWidth(40);
  t->SetText("Hello there, wrapped");
  EXPECT_EQ(t->width(), 40.0f);
  // More than 60 means at least three lines: two, at the 27 allowed above, would reach only 54.
  EXPECT_GT(t->height(), 3 * 20.0f);
  // Shrink keeps the box and makes the text fit it.
  t->SetAutoSize(AutoSizeType::Shrink);
  // The same field now goes through a third mode, so what the earlier two did to its size must not
  // linger. The text is far too long for 50 x 24 at font size 20.
  t->SetSize(50, 24);
  t->SetText("Much too long for the box");
  // No slack here, unlike the vertex checks: the measured text has to be within the box in both
  // directions.
  EXPECT_LE(t->textWidth(), 50.0f);
  EXPECT_LE(t->textHeight(), 24.0f);
}

}  // namespace
}  // namespace uitktest
