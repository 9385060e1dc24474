/*
 * Compares a drawn image with a stored PNG and explains any mismatch in text. MatchGolden drives
 * the rest: it either writes the golden, or loads it, has the two images measured and holds the
 * measures against the tolerance. An empty string means success, and any other text is the reason
 * for failure. Images are tightly packed RGBA rows throughout, four bytes a pixel, and the index
 * arithmetic depends on that.
 */
#include "testsupport/Golden.h"

#include <stb/stb_image.h>
#include <stb/stb_image_write.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <sstream>

#include "testsupport/TestSupport.h"

namespace testsupport {

// On failure out is left as it was.
bool LoadPng(const std::string& path, Image& out) {
  int w = 0, h = 0, n = 0;
  // The final 4 makes stb expand every file to RGBA; n receives the file's own channel count,
  // which is not needed.
  stbi_uc* data = stbi_load(path.c_str(), &w, &h, &n, 4);
  if (data == nullptr) return false;
  out.width = w;
  out.height = h;
  // The cast comes first so that the product is computed in size_t and not in int.
  out.rgba.assign(data, data + static_cast<std::size_t>(w) * h * 4);
  stbi_image_free(data);
  return true;
}

bool SavePng(const std::string& path, const Image& image) {
  std::error_code ec;
  // With an error code this does not throw on a file system error; a directory that could not be
  // made shows up as a failed write below.
  std::filesystem::create_directories(std::filesystem::path(path).parent_path(), ec);
  return stbi_write_png(path.c_str(), image.width, image.height, 4, image.rgba.data(), image.width * 4) != 0;
}

// For example, two pixels where a single channel is off by 10, with differingAbove 2: the mean is
// 10 / 8 = 1.25, the largest difference 10 and the differing share 0.5.
GoldenComparison CompareImages(const Image& expected, const Image& actual, int differingAbove) {
  GoldenComparison c;
  if (expected.width != actual.width || expected.height != actual.height ||
      expected.rgba.size() != actual.rgba.size()) {
    // The measures stay at zero here, so a caller must look at sizeMatches before reading them.
    c.sizeMatches = false;
    return c;
  }
  double sum = 0.0;
  std::size_t differing = 0;
  const std::size_t pixels = expected.rgba.size() / 4;
  for (std::size_t p = 0; p < pixels; ++p) {
    // A pixel is judged by its worst channel, so it counts once however many channels differ.
    int worst = 0;
    for (int k = 0; k < 4; ++k) {
      const int d = std::abs(int{expected.rgba[p * 4 + k]} - int{actual.rgba[p * 4 + k]});
      sum += d;
      worst = std::max(worst, d);
    }
    c.largestDifference = std::max(c.largestDifference, worst);
    if (worst > differingAbove) ++differing;
  }
  c.meanDifference = pixels == 0 ? 0.0 : sum / static_cast<double>(pixels * 4);
  c.differingShare = pixels == 0 ? 0.0 : static_cast<double>(differing) / static_cast<double>(pixels);
  return c;
}

namespace {

// Where they differ: the difference of each channel, amplified so that a small one shows,
// over an opaque black ground.
Image DiffImage(const Image& a, const Image& b) {
  Image d{a.width, a.height, std::vector<std::uint8_t>(a.rgba.size(), 0)};
  for (std::size_t i = 0; i < a.rgba.size(); i += 4) {
    for (int k = 0; k < 3; ++k)
      d.rgba[i + k] = static_cast<std::uint8_t>(std::min(255, 4 * std::abs(int{a.rgba[i + k]} - int{b.rgba[i + k]})));
    // Alpha has no colour of its own in the picture, so it is shown as magenta: an alpha
    // difference of 10 alone gives red and blue 40.
    const int da = std::abs(int{a.rgba[i + 3]} - int{b.rgba[i + 3]});
    if (da > 0) d.rgba[i] = d.rgba[i + 2] = static_cast<std::uint8_t>(std::min(255, 4 * da + d.rgba[i]));
    d.rgba[i + 3] = 255;
  }
  return d;
}

}  // namespace

std::string MatchGolden(const std::string& suite, const std::string& name, const Image& actual,
                        const GoldenTolerance& tol) {
  const std::string golden = (SourceDir() / "tests" / "goldens" / suite / (name + ".png")).string();
  // Only the exact value "1" switches to writing; the comparison is then skipped altogether.
  const char* write = std::getenv("CLIENT_WRITE_GOLDENS");
  if (write != nullptr && std::string(write) == "1") {
    if (!SavePng(golden, actual)) return "cannot write the golden " + golden;
    return {};
  }
  const std::filesystem::path outDir = BinaryDir() / "golden-output" / suite;
  const std::string actualPath = (outDir / (name + ".actual.png")).string();
  Image expected;
  if (!LoadPng(golden, expected)) {
    // A missing golden is a failure, but the drawn image is kept so that it can be looked at.
    SavePng(actualPath, actual);
    return "no golden " + golden + " (scripts/goldens makes it); the image drawn is " + actualPath;
  }
  const GoldenComparison c = CompareImages(expected, actual, tol.differingAbove);
  std::ostringstream why;
  if (!c.sizeMatches) {
    why << "the golden is " << expected.width << "x" << expected.height << ", the image drawn " << actual.width << "x"
        << actual.height;
  } else if (c.meanDifference > tol.maxMeanDifference || c.largestDifference > tol.maxChannelDifference ||
             c.differingShare > tol.maxDifferingShare) {
    why << "differs from " << golden << ": mean " << c.meanDifference << " (at most " << tol.maxMeanDifference
        << "), largest " << c.largestDifference << " (at most " << tol.maxChannelDifference << "), differing pixels "
        << c.differingShare * 100.0 << "% (at most " << tol.maxDifferingShare * 100.0 << "%)";
  } else {
    return {};
  }
  SavePng(actualPath, actual);
  if (c.sizeMatches) {
    const std::string diffPath = (outDir / (name + ".diff.png")).string();
    // DiffImage indexes both buffers by the size of the first, so it is called only once the sizes
    // are known to match.
    SavePng(diffPath, DiffImage(expected, actual));
    why << "; see " << actualPath << " and " << diffPath;
  } else {
    why << "; see " << actualPath;
  }
  return why.str();
}

}  // namespace testsupport
