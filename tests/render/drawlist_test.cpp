// The draw list's batching and its clip and mask bookkeeping, and the None backend.
#include <gtest/gtest.h>

#include "render/DrawList.h"
#include "render/Renderer.h"

using namespace render;

namespace {

// Records unit quads and checks the commands a DrawList makes of them. Each quad adds four
// vertices and six indices, so the expected counts follow from the number of quads. The last test
// passes a list to a renderer made with default options and reads its counters after the frame.
void Quad(DrawList& l, DrawState s = {}) { l.AddRect(s, 0, 0, 1, 1, 0, 0, 1, 1, 0xffffffffu); }

TEST(DrawList, RunsOfOneStateMergeAndAnyChangeSplits) {
  DrawList l;
  Quad(l);
  Quad(l);
  Quad(l, {7, BlendMode::Normal, Effect::None});
  Quad(l, {7, BlendMode::Add, Effect::None});
  Quad(l, {7, BlendMode::Add, Effect::AlphaMask});
  l.PushClipRect({0, 0, 5, 5});
  Quad(l, {7, BlendMode::Add, Effect::AlphaMask});
  l.PopClipRect();
  // The state equals that of the quad before the clip, but the clipped command lies between them,
  // so a new one starts.
  Quad(l, {7, BlendMode::Add, Effect::AlphaMask});
  ASSERT_EQ(l.commands().size(), 6u);
  EXPECT_EQ(l.commands()[0].indexCount, 12u);
  // Six quads come before this command: 6 * 6 = 36.
  EXPECT_EQ(l.commands()[5].firstIndex, 36u);
  EXPECT_EQ(l.vertices().size(), 28u);
  l.Clear();
  EXPECT_TRUE(l.empty());
  EXPECT_TRUE(l.clipRect().Unbounded());
}

TEST(DrawList, MasksIncrementTestAndDecrementAtTheirDepths) {
  DrawList l;
  l.BeginMask();
  Quad(l);  // outer mask geometry
  l.EndMask();
  Quad(l);
  l.BeginMask(true);  // a reversed mask: a covering quad raises, its shape lowers
  Quad(l);
  l.EndMask();
  Quad(l);
  l.PopMask();
  l.PopMask();
  Quad(l);
  struct Want {
    StencilOp op;
    int ref;
  };
  // The reversed mask's cover raises the level from 1 to 2 and its shape lowers it again, so Test
  // 2 passes only outside the shape. Each PopMask undoes its mask in reverse order, ending at Test
  // 0.
  const Want want[] = {{StencilOp::Increment, 0}, {StencilOp::Test, 1},      {StencilOp::Increment, 1},
                       {StencilOp::Decrement, 1}, {StencilOp::Test, 2},      {StencilOp::Increment, 1},
                       {StencilOp::Decrement, 1}, {StencilOp::Decrement, 0}, {StencilOp::Test, 0}};
  ASSERT_EQ(l.commands().size(), std::size(want));
  for (std::size_t i = 0; i < std::size(want); ++i) {
    EXPECT_EQ(l.commands()[i].stencil, want[i].op) << i;
    EXPECT_EQ(l.commands()[i].stencilRef, want[i].ref) << i;
  }
  // The undoing passes replay the masks' own indices: the reversed shape, then its cover.
  EXPECT_EQ(l.indices()[l.commands()[5].firstIndex], l.indices()[l.commands()[3].firstIndex]);
  EXPECT_EQ(l.indices()[l.commands()[6].firstIndex], l.indices()[l.commands()[2].firstIndex]);
  EXPECT_EQ(l.indices()[l.commands()[7].firstIndex], l.indices()[l.commands()[0].firstIndex]);
  EXPECT_EQ(l.maskDepth(), 0);
}

TEST(NullRenderer, CountsWhatItWouldDrawAndReadsBlack) {
  RendererOptions o;
  o.width = 32;
  o.height = 16;
  auto r = CreateRenderer(o);
  ASSERT_TRUE(r);
  EXPECT_EQ(r->backend(), Backend::None);
  DrawList l;
  Quad(l);
  Quad(l, {3, BlendMode::Normal, Effect::None});
  r->BeginFrame();
  r->Draw(l);
  r->EndFrame();
  EXPECT_EQ(r->stats().drawCalls, 2u);
  // Two triangles per quad; the differing textures keep the quads in two draw calls.
  EXPECT_EQ(r->stats().triangles, 4u);
  std::vector<std::uint8_t> px;
  ASSERT_TRUE(r->ReadPixels(kScreen, 0, 0, 32, 16, px));
  EXPECT_EQ(px.size(), 32u * 16u * 4u);
  // Every byte is zero, alpha included.
  EXPECT_EQ(std::count(px.begin(), px.end(), 0), static_cast<long>(px.size()));
  // 33 pixels are one more than the width, and the read is refused rather than clipped.
  EXPECT_FALSE(r->ReadPixels(kScreen, 0, 0, 33, 1, px));
}

}  // namespace
