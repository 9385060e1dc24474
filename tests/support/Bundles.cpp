/*
 * Makes test content in memory and puts it into bundle files, then drives an engine until the
 * loads are done. Pictures and sounds come back as strings of encoded bytes, which can go into a
 * bundle as they are. Bundles are written either through the engine's writer or as a zip archive
 * behind a prefix, and a finished file can be damaged in place. The helpers report failures as
 * test failures, so they must run inside a test.
 */
#include "testsupport/Bundles.h"

#include <gtest/gtest.h>
#include <zip.h>

#define STB_IMAGE_WRITE_IMPLEMENTATION
#include <stb/stb_image_write.h>

#include <cstdint>
#include <fstream>

#include "testsupport/TestSupport.h"

namespace testsupport {
namespace {

// stb may hand over the encoded picture in several pieces, so each call adds to the string that
// context points to.
void Append(void* context, void* data, int size) {
  static_cast<std::string*>(context)->append(static_cast<const char*>(data), static_cast<std::size_t>(size));
}

}  // namespace

std::string Png(int w, int h, Picture picture) {
  std::vector<unsigned char> px(static_cast<std::size_t>(w * h * 4));
  switch (picture) {
    case Picture::Gradient:
      for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
          unsigned char* p = &px[static_cast<std::size_t>((y * w + x) * 4)];
          // The cast keeps the low eight bits: column 6 gives 240, column 7 gives 280 - 256 = 24.
          p[0] = static_cast<unsigned char>(x * 40);
          p[1] = static_cast<unsigned char>(y * 40);
          p[2] = 200;
          p[3] = static_cast<unsigned char>(255 - x);
        }
      break;
    case Picture::Scatter:
      for (std::size_t i = 0; i < px.size(); ++i) px[i] = static_cast<unsigned char>(i * 7);
      break;
  }
  std::string out;
  stbi_write_png_to_func(&Append, &out, w, h, 4, px.data(), w * 4);
  return out;
}

std::string Jpeg(int w, int h) {
  std::vector<unsigned char> px(static_cast<std::size_t>(w * h * 3));
  for (std::size_t i = 0; i < px.size(); i += 3) {
    px[i] = 90;
    px[i + 1] = 160;
    px[i + 2] = 220;
  }
  std::string out;
  stbi_write_jpg_to_func(&Append, &out, w, h, 3, px.data(), 95);
  return out;
}

std::string Wave(int sampleRate, double seconds) {
  // A fraction of a sample is cut off. 8000 Hz for 0.25 s gives 2000 samples, and so 4000 bytes of
  // data.
  const auto samples = static_cast<std::uint32_t>(sampleRate * seconds);
  const std::uint32_t dataSize = samples * 2;
  std::string w;
  auto u32 = [&](std::uint32_t v) {
    // Lowest byte first, as RIFF requires, whatever the byte order of the machine.
    for (int i = 0; i < 4; ++i) w.push_back(static_cast<char>(v >> (8 * i)));
  };
  auto u16 = [&](std::uint16_t v) {
    w.push_back(static_cast<char>(v));
    w.push_back(static_cast<char>(v >> 8));
  };
  w += "RIFF";
  // The size counts what follows this field: 4 bytes of "WAVE", 24 of the format chunk, 8 of the
  // data header, then the samples.
  u32(36 + dataSize);
  w += "WAVEfmt ";
  u32(16);
  u16(1);  // PCM
  u16(1);  // mono
  u32(static_cast<std::uint32_t>(sampleRate));
  u32(static_cast<std::uint32_t>(sampleRate) * 2);
  u16(2);
  u16(16);
  w += "data";
  u32(dataSize);
  w.append(dataSize, '\0');
  return w;
}

engine::BundleWriter TextBundle(const std::string& bundleName,
                                const std::vector<std::pair<std::string, std::string>>& texts) {
  engine::BundleWriter w(bundleName);
  for (const auto& [name, text] : texts) w.AddInlineAsset(name, "TextAsset", text);
  return w;
}

std::string WriteBundle(const engine::BundleWriter& writer, const std::filesystem::path& dir, const std::string& file) {
  const std::filesystem::path path = dir / (file.empty() ? writer.bundleName() : file);
  std::filesystem::create_directories(path.parent_path());
  std::string error;
  EXPECT_TRUE(writer.WriteFile(path.string(), error)) << error;
  return path.string();
}

void WriteRawBundle(const std::filesystem::path& file, const std::vector<std::pair<std::string, std::string>>& files,
                    const std::string& prefix) {
  const std::filesystem::path zipPath = file.string() + ".zip";
  int err = 0;
  zip_t* z = zip_open(zipPath.c_str(), ZIP_CREATE | ZIP_TRUNCATE, &err);
  ASSERT_NE(z, nullptr);
  for (const auto& [name, bytes] : files) {
    // The last argument, 0, leaves the buffer with the caller. libzip reads it only in zip_close,
    // so files must stay unchanged until then.
    zip_source_t* src = zip_source_buffer(z, bytes.data(), bytes.size(), 0);
    ASSERT_GE(zip_file_add(z, name.c_str(), src, 0), 0);
  }
  ASSERT_EQ(zip_close(z), 0);
  // The archive is on disk only after zip_close, so it is read back here and written again behind
  // the prefix.
  const std::string body = ReadFile(zipPath);
  std::filesystem::remove(zipPath);
  std::ofstream out(file, std::ios::binary | std::ios::trunc);
  out << prefix << body;
}

void Overwrite(const std::filesystem::path& file, std::size_t offset, const std::string& bytes) {
  // Opening for both reading and writing keeps the rest of the file, where writing alone would
  // empty it. The file must already exist.
  std::fstream f(file, std::ios::in | std::ios::out | std::ios::binary);
  f.seekp(static_cast<std::streamoff>(offset));
  f.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  EXPECT_TRUE(f.good()) << "could not overwrite " << file;
}

void LoaderFrame(engine::Engine& e) {
  EXPECT_TRUE(e.WaitForLoads(10.0));
  e.RunFrame();
}

int RunUntilDone(engine::Engine& e, const engine::AsyncOperation& op, int maxFrames) {
  int frames = 0;
  // An operation that is already done runs no frame and gives 0. A result of maxFrames can also
  // mean it never finished, so callers check IsDone as well.
  while (!op.IsDone() && frames < maxFrames) {
    LoaderFrame(e);
    ++frames;
  }
  return frames;
}

}  // namespace testsupport
