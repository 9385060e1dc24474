// What the bundle suites share: images made with stb_image_write, bundles written with
// the engine's writer, and a frame loop that sleeps on the loader instead of spinning.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "engine/AsyncOperation.h"
#include "engine/BundleWriter.h"
#include "engine/Engine.h"

namespace bundletest {

// A w x h image whose pixel (x, y) is (x*40, y*40, 200, 255 - x): every pixel differs.
std::string Png(int w, int h);
std::string Jpeg(int w, int h);  // one flat colour (90, 160, 220): JPEG keeps it within a few levels
// A mono 16-bit WAVE file of the given length.
std::string Wave(int sampleRate, double seconds);

// Writes the bundle to dir/file and returns the path; a write that fails fails the test.
std::string Write(const engine::BundleWriter& writer, const std::filesystem::path& dir, const std::string& file);

// Runs frames until the operation is done (at most maxFrames), waiting for the loader
// between frames. Returns the number of frames run.
int RunUntilDone(engine::Engine& e, const engine::AsyncOperation& op, int maxFrames = 20);

// Replaces the bytes of a file from offset on.
void Overwrite(const std::filesystem::path& file, std::size_t offset, const std::string& bytes);

// A bundle written by hand with libzip, for damaged contents the writer would refuse:
// the prefix, then an archive of these (name, bytes) files.
void WriteRawBundle(const std::filesystem::path& file, const std::vector<std::pair<std::string, std::string>>& files,
                    const std::string& prefix = "yivqsqw0");

}  // namespace bundletest
