// Filters drawn over an object. They are settings for the renderer; nothing is drawn here.
#pragma once

#include <array>

namespace uitk {

class Filter {
 public:
  virtual ~Filter() = default;
};

class BlurFilter final : public Filter {
 public:
  float blurSize = 1.0f;
};

class ColorFilter final : public Filter {
 public:
  // A 4 x 5 colour matrix, row by row; the identity at first.
  std::array<float, 20> matrix{1, 0, 0, 0, 0, 0, 1, 0, 0, 0, 0, 0, 1, 0, 0, 0, 0, 0, 1, 0};
};

}  // namespace uitk
