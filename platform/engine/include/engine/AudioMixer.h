// The engine's mixer: every sound the client makes (audio sources, the UI's one-shot
// sounds, voice messages) is a voice here, summed into one 48 kHz stereo float stream.
//
// Threads. PlayClip, Stop and the setters may be called from any thread; they take a short
// mutex and queue a command. Render runs on the audio thread (SDL's callback) or, with the
// Manual output, on whoever calls it (the suites); it never allocates, and takes the
// command mutex only with try_lock, so a main thread that holds it makes the callback
// apply the commands one buffer later rather than wait. Voices that ended are handed back
// through a lock-free ring, and Pump (the engine calls it once a frame, on the main
// thread) runs their onEnd and lets go of their clips: a clip is never freed on the audio
// thread and never while it is read. Voices still playing when the mixer goes get no
// onEnd.
//
// Outputs. Device opens SDL's default playback device (SDL_AUDIODRIVER, or the driver
// named in the options: "dummy" and "disk" need no sound card); when none can be opened
// the mixer falls back to None and says why. None has no device: Pump renders the frame's
// elapsed wall time into a scratch buffer, so voices still end at their length and their
// onEnd still comes. Manual renders nothing by itself: the caller calls Render.
//
// Clips of another rate are resampled linearly (the pitch scales the step). A mono clip
// plays on both channels; of a clip with more than two channels the first two are heard.
#pragma once

#include <array>
#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "engine/Assets.h"

namespace engine {

enum class AudioOutput : std::uint8_t { None, Manual, Device };

struct AudioMixerOptions {
  AudioOutput output = AudioOutput::None;
  // SDL's audio driver for Device ("dummy", "disk", "alsa", "pulseaudio"...); empty: SDL's
  // choice (SDL_AUDIODRIVER when set).
  std::string driver;
  // Frames per device buffer: the latency of a command is about one buffer.
  int bufferFrames = 1024;
  float masterVolume = 1.0f;
};

class AudioMixer {
 public:
  using VoiceId = std::uint64_t;  // 0: no voice
  static constexpr int kSampleRate = 48000;
  static constexpr int kChannels = 2;
  static constexpr int kMaxVoices = 128;

  explicit AudioMixer(AudioMixerOptions options = {});
  ~AudioMixer();
  AudioMixer(const AudioMixer&) = delete;
  AudioMixer& operator=(const AudioMixer&) = delete;

  // The output in use (Device falls back to None) and, after a fallback, why.
  AudioOutput output() const { return _output; }
  const std::string& deviceError() const { return _deviceError; }
  std::string driverName() const;

  struct PlayParams {
    float volume = 1.0f;  // 0 to 1 (more amplifies; clipped at the output)
    float pitch = 1.0f;   // playback speed; 0.01 to 16
    bool loop = false;
    bool paused = false;  // starts paused: SetPaused(id, false) plays it
  };
  // Starts the clip; 0 when it has no samples or every voice is taken. onEnd runs on the
  // main thread (from Pump) once the voice is over: at its end or after Stop.
  VoiceId PlayClip(std::shared_ptr<AudioClip> clip, float volume, std::function<void()> onEnd = {});
  VoiceId Play(std::shared_ptr<AudioClip> clip, const PlayParams& params, std::function<void()> onEnd = {});
  bool IsPlaying(VoiceId id) const;
  void Stop(VoiceId id);
  void SetVolume(VoiceId id, float volume);
  void SetPitch(VoiceId id, float pitch);
  void SetLoop(VoiceId id, bool loop);
  void SetPaused(VoiceId id, bool paused);
  // Seconds into the clip, as far as the output has played it; 0 for a voice that is over.
  double Position(VoiceId id) const;

  float masterVolume() const { return _master.load(std::memory_order_relaxed); }
  void SetMasterVolume(float volume);

  // Mixes the next frames (interleaved stereo) into out, overwriting it.
  void Render(float* out, int frames);
  // Main thread, once a frame: the onEnd of voices that are over; with the None output,
  // first renders elapsedSeconds of sound into a scratch buffer.
  void Pump(double elapsedSeconds);
  // Voices started and not yet handed back by Pump.
  int voiceCount() const;

 private:
  enum class Op : std::uint8_t { Play, Stop, Volume, Pitch, Loop, Paused };
  struct Command {
    Op op = Op::Stop;
    int slot = 0;
    VoiceId id = 0;
    float value = 0.0f;
    bool flag = false;
    const float* data = nullptr;
    std::int64_t frames = 0;
    int channels = 0;
    int rate = 0;
  };
  // The main side of a voice, under _mutex.
  struct Slot {
    VoiceId id = 0;
    bool stopped = false;
    std::shared_ptr<AudioClip> clip;
    std::function<void()> onEnd;
  };
  // The audio side of a voice, touched by Render only.
  struct Voice {
    VoiceId id = 0;
    const float* data = nullptr;
    std::int64_t frames = 0;
    int channels = 0;
    int rate = 1;
    double rateRatio = 1.0;  // clip frames per output frame at pitch 1
    double pos = 0.0;        // in clip frames
    float volume = 1.0f;
    float pitch = 1.0f;
    bool loop = false;
    bool paused = false;
  };

  bool Queue(const Command& c);
  int SlotOf(VoiceId id) const;  // under _mutex; -1 when the id is not a live voice
  void Apply(const Command& c);
  void MixVoice(Voice& v, float* out, int frames);
  void EndVoice(Voice& v);
  bool OpenDevice(const AudioMixerOptions& options);

  AudioOutput _output = AudioOutput::None;
  std::string _deviceError;
  std::uint32_t _device = 0;

  mutable std::mutex _mutex;
  std::vector<Command> _commands;  // reserved: pushing rarely allocates, applying never
  std::array<Slot, kMaxVoices> _slots;
  std::uint32_t _generation = 0;

  std::array<Voice, kMaxVoices> _voices;
  // Written by Render, read by the main side: a voice's position, and the id of the last
  // voice that ended in the slot.
  std::array<std::atomic<double>, kMaxVoices> _position{};
  std::array<std::atomic<VoiceId>, kMaxVoices> _finished{};
  // Ended voices, audio thread to Pump: one producer, one consumer.
  static constexpr std::size_t kRing = 2 * kMaxVoices;
  std::array<VoiceId, kRing> _ended{};
  std::atomic<std::size_t> _endedHead{0}, _endedTail{0};
  std::atomic<float> _master{1.0f};

  std::vector<float> _scratch;  // None output's render target
  double _owedFrames = 0.0;
};

}  // namespace engine
