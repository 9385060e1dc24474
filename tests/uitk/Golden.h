// Comparing a picture with its golden PNG (tests/goldens/uitk/NAME.png) with a tolerance:
// the mean channel difference and the share of pixels that differ visibly. The picture
// made is written to goldens-out/uitk/NAME.png in the build tree, to look at and to copy
// over the golden when a change of the picture is meant.
#pragma once

#include <gtest/gtest.h>

#include <stb/stb_image_write.h>

#include <cstdlib>
#include <filesystem>
#include <span>
#include <string>

#include "SoftRaster.h"
#include "engine/Assets.h"
#include "testsupport/TestSupport.h"

namespace uitktest {

inline std::filesystem::path GoldenPath(const std::string& name) {
  return testsupport::SourceDir() / "tests" / "goldens" / "uitk" / (name + ".png");
}
inline std::filesystem::path OutPath(const std::string& name) {
  return testsupport::BinaryDir() / "goldens-out" / "uitk" / (name + ".png");
}

inline void ExpectPicture(const std::string& name, const SoftRaster& r) {
  const std::vector<std::uint8_t> px = r.Rgba8();
  std::filesystem::create_directories(OutPath(name).parent_path());
  stbi_write_png(OutPath(name).c_str(), r.width(), r.height(), 4, px.data(), r.width() * 4);
  const std::string golden = testsupport::ReadFile(GoldenPath(name));
  ASSERT_FALSE(golden.empty()) << "no golden " << GoldenPath(name) << "; the picture made is " << OutPath(name);
  auto g = engine::Texture2D::FromImage(name, std::span(reinterpret_cast<const std::uint8_t*>(golden.data()), golden.size()));
  ASSERT_NE(g, nullptr);
  ASSERT_EQ(g->width(), r.width());
  ASSERT_EQ(g->height(), r.height());
  const auto& gp = g->pixels();
  double sum = 0;
  int largest = 0;
  std::size_t differing = 0;
  for (std::size_t i = 0; i < px.size(); i += 4) {
    int worst = 0;
    for (std::size_t k = 0; k < 4; ++k) {
      const int d = std::abs(int(px[i + k]) - int(gp[i + k]));
      worst = std::max(worst, d);
      sum += d;
    }
    largest = std::max(largest, worst);
    differing += worst > 24;
  }
  const double mean = sum / static_cast<double>(px.size());
  const double share = static_cast<double>(differing) / static_cast<double>(px.size() / 4);
  EXPECT_LE(mean, 0.5) << name << ": compare " << OutPath(name) << " with " << GoldenPath(name);
  EXPECT_LE(share, 0.003) << name << " (largest difference " << largest << ")";
}

}  // namespace uitktest
