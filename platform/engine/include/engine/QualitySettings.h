// Quality settings of the running engine (a new engine starts with the defaults).
#pragma once

namespace engine {

class QualitySettings {
 public:
  // Samples per pixel for cameras that allow MSAA: 0 (off, the default), 2, 4 or 8; other
  // counts take the next lower of those. A camera that allows MSAA then draws into a
  // multisampled image that is resolved into its target.
  static int antiAliasing();
  static void SetAntiAliasing(int samples);
};

}  // namespace engine
