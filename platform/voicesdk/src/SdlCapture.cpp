/*
 * Records from the default capture device through SDL into a capped buffer and hands the result
 * over as a WAV clip. Begin opens the device, SDL's thread then fills the buffer through Captured,
 * and Capture closes the device before taking the samples. The buffer's mutex covers access from
 * both threads.
 */
#include <SDL.h>

#include "voicesdk/AudioSource.h"
#include "voicesdk/Codec.h"

namespace voicesdk {

namespace {

// SDL's capture thread: append what the device gave, up to the cap.
void Captured(void* user, Uint8* stream, int len) {
  auto* buffer = static_cast<SdlCaptureSource::Buffer*>(user);
  const auto* in = reinterpret_cast<const std::int16_t*>(stream);
  const std::size_t n = static_cast<std::size_t>(len) / sizeof(std::int16_t);
  std::lock_guard lock(buffer->mutex);
  // Only what still fits is kept: with max 16000 and 15800 samples held, a block of 1024 adds 200,
  // and later blocks add none.
  const std::size_t room = buffer->max > buffer->samples.size() ? buffer->max - buffer->samples.size() : 0;
  buffer->samples.insert(buffer->samples.end(), in, in + std::min(n, room));
}

}  // namespace

SdlCaptureSource::SdlCaptureSource(std::uint32_t maxMs) : _maxMs(maxMs) {}

SdlCaptureSource::~SdlCaptureSource() { Close(); }

// Can be called repeatedly, since both parts check and clear their own marker. _buffer stays,
// because Capture reads it afterwards.
void SdlCaptureSource::Close() {
  if (_device != 0) {
    SDL_CloseAudioDevice(_device);  // waits for the capture callback to end
    _device = 0;
  }
  if (_sdlAudio) {
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    // SDL keeps some state until SDL_Quit; end it when nobody else uses SDL any more.
    if (SDL_WasInit(SDL_INIT_EVERYTHING) == 0) SDL_Quit();
    _sdlAudio = false;
  }
}

bool SdlCaptureSource::Begin(std::string& error) {
  // The old device must be closed before _buffer is replaced, as its callback holds a raw pointer
  // to the old one.
  Close();
  _beginError.clear();
  if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
    _beginError = std::string("no capture device: audio is not available (") + SDL_GetError() + ")";
    if (SDL_WasInit(SDL_INIT_EVERYTHING) == 0) SDL_Quit();
    error = _beginError;
    return false;
  }
  _sdlAudio = true;
  _buffer = std::make_shared<Buffer>();
  _buffer->max = static_cast<std::size_t>(kVoiceRate) * _maxMs / 1000;
  SDL_AudioSpec want{};
  want.freq = static_cast<int>(kVoiceRate);
  want.format = AUDIO_S16SYS;
  want.channels = 1;
  want.samples = 1024;
  want.callback = &Captured;
  want.userdata = _buffer.get();
  SDL_AudioSpec got{};
  // The final 0 allows no deviation from want, so SDL converts whatever the device delivers.
  _device = SDL_OpenAudioDevice(nullptr, 1, &want, &got, 0);
  if (_device == 0) {
    // The SDL error is copied before Close makes further SDL calls.
    _beginError = std::string("no capture device: ") + SDL_GetError();
    error = _beginError;
    Close();
    return false;
  }
  // SDL opens devices paused; this starts the recording.
  SDL_PauseAudioDevice(_device, 0);
  return true;
}

void SdlCaptureSource::Abort() { Close(); }

bool SdlCaptureSource::Capture(std::uint32_t /*recordedMs*/, Clip& out, std::string& error) {
  if (_device == 0) {
    error = _beginError.empty() ? "no capture device: the recording did not start" : _beginError;
    return false;
  }
  Close();
  std::vector<std::int16_t> samples;
  {
    std::lock_guard lock(_buffer->mutex);
    samples.swap(_buffer->samples);
  }
  // The length comes from the samples received, not from the caller's clock: 24000 samples at
  // 16000 Hz would be 1500 ms.
  out.durationMs = static_cast<std::uint32_t>(static_cast<std::uint64_t>(samples.size()) * 1000 / kVoiceRate);
  out.wav = MakeWav(samples, kVoiceRate);
  return true;
}

}  // namespace voicesdk
