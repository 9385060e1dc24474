// Bundles for the suites that load them: the pictures and sounds to put in them, bundles
// written with the engine's writer or by hand (for damage the writer refuses), and a
// frame loop that sleeps on the loader instead of spinning.
#pragma once

#include <cstddef>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "engine/AsyncOperation.h"
#include "engine/BundleWriter.h"
#include "engine/Engine.h"

namespace testsupport {

// What a test picture holds. Every pixel differs in both, so a picture read back wrong
// (rows swapped, channels shifted) shows.
enum class Picture {
  // Pixel (x, y) is (x*40, y*40, 200, 255 - x): a test can name the colour it expects.
  Gradient,
  // Byte i of the RGBA rows is i*7: it barely compresses, so a large picture gives an
  // archive entry long enough to damage in its middle.
  Scatter,
};

std::string Png(int w, int h, Picture picture = Picture::Gradient);
std::string Jpeg(int w, int h);  // one flat colour (90, 160, 220): JPEG keeps it within a few levels
// A mono 16-bit WAVE file of the given length.
std::string Wave(int sampleRate, double seconds);

// A bundle of one text asset per (name, text).
engine::BundleWriter TextBundle(const std::string& bundleName,
                                const std::vector<std::pair<std::string, std::string>>& texts);

// Writes the bundle to dir/file (file defaults to the bundle's own name; directories are
// made) and returns the path; a write that fails fails the test.
std::string WriteBundle(const engine::BundleWriter& writer, const std::filesystem::path& dir,
                        const std::string& file = {});

// A bundle written by hand with libzip, for damaged contents the writer would refuse:
// the prefix, then an archive of these (name, bytes) files.
void WriteRawBundle(const std::filesystem::path& file, const std::vector<std::pair<std::string, std::string>>& files,
                    const std::string& prefix = "yivqsqw0");

// Replaces the bytes of a file from offset on.
void Overwrite(const std::filesystem::path& file, std::size_t offset, const std::string& bytes);

// One frame that sees every load the loader was given: waits for the loader to be idle,
// then runs the frame that hands the results over. A loader that never idles fails the test.
void LoaderFrame(engine::Engine& e);

// Runs loader frames until the operation is done (at most maxFrames); the number run.
int RunUntilDone(engine::Engine& e, const engine::AsyncOperation& op, int maxFrames = 20);

}  // namespace testsupport
