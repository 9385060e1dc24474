// Where a recording's sound comes from: the default capture device, or on a machine
// without one (tests, CI) a WAV file or silence of the recorded length. A source hands its
// sound over as WAV; the SDK encodes it into the message.
#pragma once

#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace voicesdk {

// A finished recording: the WAV bytes and the length of the sound in milliseconds.
struct Clip {
  std::vector<std::uint8_t> wav;
  std::uint32_t durationMs = 0;
};

class AudioSource {
 public:
  virtual ~AudioSource() = default;
  // The recording starts (on the SDK's callback thread, right after StartRecord). False
  // with a reason when there is nothing to record from; the stop answer then fails.
  virtual bool Begin(std::string& /*error*/) { return true; }
  // The recording was dropped (Logout) after a successful Begin.
  virtual void Abort() {}
  // Gives the sound of a recording that lasted recordedMs. False with a reason when there
  // is none to give. Runs on the SDK's callback thread.
  virtual bool Capture(std::uint32_t recordedMs, Clip& out, std::string& error) = 0;
};

// Silence as long as the recording was, cut at maxMs so that a recording left running
// cannot grow without bound.
class SilenceSource final : public AudioSource {
 public:
  explicit SilenceSource(std::uint32_t sampleRate = 16000, std::uint32_t maxMs = 60000)
      : _sampleRate(sampleRate), _maxMs(maxMs) {}
  bool Capture(std::uint32_t recordedMs, Clip& out, std::string& error) override;

 private:
  std::uint32_t _sampleRate;
  std::uint32_t _maxMs;
};

// The whole of one WAV file, whatever the recording's length: its duration is the file's.
// The file is read at each capture, so the host may replace it between recordings.
class WavFileSource final : public AudioSource {
 public:
  explicit WavFileSource(std::string path) : _path(std::move(path)) {}
  bool Capture(std::uint32_t recordedMs, Clip& out, std::string& error) override;

 private:
  std::string _path;
};

// The default capture device through SDL, as 16-bit mono at kVoiceRate (SDL converts from
// what the device gives). Opened at Begin, closed at Capture; at most maxMs are kept.
class SdlCaptureSource final : public AudioSource {
 public:
  explicit SdlCaptureSource(std::uint32_t maxMs = 60000);
  ~SdlCaptureSource() override;
  bool Begin(std::string& error) override;
  void Abort() override;
  bool Capture(std::uint32_t recordedMs, Clip& out, std::string& error) override;

  struct Buffer {
    std::mutex mutex;
    std::vector<std::int16_t> samples;
    std::size_t max = 0;
  };

 private:
  void Close();

  std::uint32_t _maxMs;
  std::uint32_t _device = 0;
  bool _sdlAudio = false;  // this source holds a reference on SDL's audio subsystem
  std::string _beginError;
  std::shared_ptr<Buffer> _buffer;
};

struct WavInfo {
  std::uint16_t channels = 0;
  std::uint32_t sampleRate = 0;
  std::uint16_t bitsPerSample = 0;
  std::uint32_t dataBytes = 0;
  std::uint32_t durationMs = 0;
};

// A mono 16-bit PCM WAV of the given samples.
std::vector<std::uint8_t> MakeWav(const std::vector<std::int16_t>& samples, std::uint32_t sampleRate);
// Reads the header of a PCM WAV (RIFF, "fmt " and "data" chunks). False with a reason for
// anything else, a truncated file included.
bool ParseWav(const std::vector<std::uint8_t>& bytes, WavInfo& info, std::string& error);

}  // namespace voicesdk
