// The toolkit's pixel tests draw with the real renderer: the OpenGL backend offscreen
// (EGL on llvmpipe, no display needed; a missing context fails the test, it is never
// skipped), into a target the size of the picture, read back and compared with the
// goldens in tests/goldens/uitk (scripts/goldens rewrites them).
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "engine/Assets.h"
#include "render/Renderer.h"
#include "testsupport/Golden.h"

namespace uitktest {

class GLPictures {
 public:
  GLPictures() {
    render::RendererOptions o;
    o.backend = render::Backend::OpenGL;
    o.width = 64;
    o.height = 64;
    renderer = render::CreateRenderer(o, &error);
  }

  // An engine texture's pixels as a texture of this renderer (nearest filtering: the
  // test atlases' sprites touch each other).
  render::TextureId Upload(const engine::Texture2D& t) {
    render::TextureDesc d;
    d.width = t.width();
    d.height = t.height();
    d.linear = false;
    return renderer->CreateTexture(d, t.pixels().data());
  }

  testsupport::Image Draw(const render::DrawList& list, int w, int h, glm::vec4 clear) {
    testsupport::Image img{w, h, {}};
    renderer->BeginFrame();
    const render::TargetId target = renderer->CreateTarget({w, h});
    renderer->SetTarget(target);
    renderer->Clear(clear, true, true);
    renderer->Draw(list);
    EXPECT_TRUE(renderer->ReadPixels(target, 0, 0, w, h, img.rgba));
    renderer->SetTarget(render::kScreen);
    renderer->EndFrame();
    renderer->DestroyTarget(target);
    return img;
  }

  std::unique_ptr<render::Renderer> renderer;
  std::string error;
};

inline void ExpectGolden(const std::string& name, const testsupport::Image& img) {
  // Tighter than the default: a missing shadow or outline changes well under 1% of a
  // picture, and the pictures come from the same rasteriser every run.
  testsupport::GoldenTolerance t;
  t.maxMeanDifference = 0.5;
  t.maxDifferingShare = 0.002;
  EXPECT_EQ(testsupport::MatchGolden("uitk", name, img, t), "");
}

}  // namespace uitktest
