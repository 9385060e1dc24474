// Golden images: small PNGs under tests/goldens/<suite>/ that a pixel test compares what
// it drew with, within a tolerance. A test never writes a golden: scripts/goldens runs
// the pixel suites with CLIENT_WRITE_GOLDENS=1, and only then are they (re)written. On a
// mismatch the actual image and a diff image go to <build>/golden-output/<suite>/, so a
// failure can be looked at.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace testsupport {

struct Image {
  int width = 0;
  int height = 0;
  std::vector<std::uint8_t> rgba;  // rows from the top
  std::uint8_t* at(int x, int y) { return rgba.data() + (static_cast<std::size_t>(y) * width + x) * 4; }
  const std::uint8_t* at(int x, int y) const { return rgba.data() + (static_cast<std::size_t>(y) * width + x) * 4; }
};

bool LoadPng(const std::string& path, Image& out);
bool SavePng(const std::string& path, const Image& image);

struct GoldenTolerance {
  double maxMeanDifference = 1.0;   // mean absolute difference over every channel, 0..255
  int maxChannelDifference = 24;    // the largest difference of any one channel
  int differingAbove = 2;           // a pixel differs when a channel differs by more than this
  double maxDifferingShare = 0.01;  // the share of such pixels
};

struct GoldenComparison {
  double meanDifference = 0.0;
  int largestDifference = 0;
  double differingShare = 0.0;
  bool sizeMatches = true;
};

// Compares two images of the same size (a size mismatch is reported as such).
GoldenComparison CompareImages(const Image& expected, const Image& actual, int differingAbove);

// Empty when `actual` matches tests/goldens/<suite>/<name>.png within the tolerance;
// else the reason, with the measures and where the actual and diff images were written.
// Under CLIENT_WRITE_GOLDENS=1 it writes the golden instead and answers empty.
std::string MatchGolden(const std::string& suite, const std::string& name, const Image& actual,
                        const GoldenTolerance& tolerance = {});

}  // namespace testsupport
