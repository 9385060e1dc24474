/*
 * Mixes playing clips into one float stream, for an SDL device or, without one, into a scratch
 * buffer so that sounds still keep time. Callers work on _slots and _commands under _mutex, while
 * _voices belongs to the side that runs Render. Play and the setters queue commands, which Render
 * applies before it mixes. A voice that ends or is stopped puts its id into a ring; Pump takes it
 * out, frees the slot and runs the end callback. Pump must therefore be called regularly, or slots
 * stay taken.
 */
#include "engine/AudioMixer.h"

#include <SDL2/SDL.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <exception>

#include "engine/Log.h"

namespace engine {
namespace {

// An id is the generation shifted left by these bits, plus the slot: generation 3 in slot 5 gives
// 3 * 256 + 5 = 773.
constexpr int kSlotBits = 8;
static_assert(AudioMixer::kMaxVoices <= (1 << kSlotBits));
constexpr double kMaxPumpSeconds = 10.0;  // a stalled frame does not make Pump render minutes
constexpr int kScratchFrames = 1024;

int SlotIndex(AudioMixer::VoiceId id) { return static_cast<int>(id & ((1u << kSlotBits) - 1)); }

float Finite(float v, float fallback) { return std::isfinite(v) ? v : fallback; }

}  // namespace

std::shared_ptr<AudioClip> AudioClip::FromSamples(std::string name, std::vector<float> interleaved, int channels,
                                                  int sampleRate) {
  // These are the limits the decoders use, checked again for samples that come from elsewhere.
  if (channels < 1 || channels > 8 || sampleRate < 1 || sampleRate > 384000) return nullptr;
  if (interleaved.size() % static_cast<std::size_t>(channels) != 0) return nullptr;
  // The length is counted in frames, not floats: 88200 floats in stereo at 44100 Hz are 44100
  // frames, or one second.
  const auto frames = static_cast<double>(interleaved.size() / static_cast<std::size_t>(channels));
  auto clip =
      std::make_shared<AudioClip>(std::move(name), static_cast<float>(frames / sampleRate), sampleRate, channels);
  clip->_data = std::move(interleaved);
  return clip;
}

AudioMixer::AudioMixer(AudioMixerOptions options) {
  // One Play queues up to three commands, so filling all slots at once fits without reallocating
  // under the mutex.
  _commands.reserve(4 * kMaxVoices);
  _master.store(std::max(0.0f, Finite(options.masterVolume, 1.0f)), std::memory_order_relaxed);
  _output = options.output;
  if (_output == AudioOutput::None) _scratch.resize(static_cast<std::size_t>(kScratchFrames) * kChannels);
  // A failed device is not fatal: the output becomes None and Pump renders in its place.
  if (_output == AudioOutput::Device && !OpenDevice(options)) {
    Log::Warning("Audio: no output device ({}); sounds keep their time and are not heard", _deviceError);
    _output = AudioOutput::None;
    _scratch.resize(static_cast<std::size_t>(kScratchFrames) * kChannels);
  }
}

AudioMixer::~AudioMixer() {
  if (_device != 0) {
    // Closing waits for a callback in progress; none runs after it.
    SDL_CloseAudioDevice(_device);
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
  }
}

// On failure _deviceError holds the reason, _device stays 0 and the audio subsystem is not left
// initialized.
bool AudioMixer::OpenDevice(const AudioMixerOptions& options) {
  if (!options.driver.empty()) SDL_SetHint(SDL_HINT_AUDIODRIVER, options.driver.c_str());
  if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
    _deviceError = SDL_GetError();
    return false;
  }
  SDL_AudioSpec want{};
  want.freq = kSampleRate;
  want.format = AUDIO_F32SYS;
  want.channels = kChannels;
  want.samples = static_cast<Uint16>(std::clamp(options.bufferFrames, 64, 8192));
  want.userdata = this;
  // SDL calls this on its own audio thread and gives the length in bytes, which is turned into
  // frames here.
  want.callback = [](void* user, Uint8* stream, int len) {
    static_cast<AudioMixer*>(user)->Render(reinterpret_cast<float*>(stream),
                                           len / static_cast<int>(sizeof(float) * kChannels));
  };
  SDL_AudioSpec have{};
  // No changes allowed: SDL converts to whatever the device takes.
  _device = SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0);
  if (_device == 0) {
    // Read before the subsystem is shut down, since later SDL calls may replace the message.
    _deviceError = SDL_GetError();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    return false;
  }
  // SDL opens devices paused; callbacks start from here on.
  SDL_PauseAudioDevice(_device, 0);
  return true;
}

std::string AudioMixer::driverName() const {
  if (_device == 0) return _output == AudioOutput::Manual ? "manual" : "none";
  const char* name = SDL_GetCurrentAudioDriver();
  return name != nullptr ? name : "";
}

// There is no upper limit, as Render clamps the mixed result; a NaN or infinite volume leaves the
// old one in place.
void AudioMixer::SetMasterVolume(float volume) {
  if (!std::isfinite(volume)) return;
  _master.store(std::max(0.0f, volume), std::memory_order_relaxed);
}

AudioMixer::VoiceId AudioMixer::PlayClip(std::shared_ptr<AudioClip> clip, float volume, std::function<void()> onEnd) {
  PlayParams p;
  p.volume = volume;
  return Play(std::move(clip), p, std::move(onEnd));
}

// Returns 0 when there is nothing to play or no slot is free. A real id is never 0, because the
// generation starts at 1.
AudioMixer::VoiceId AudioMixer::Play(std::shared_ptr<AudioClip> clip, const PlayParams& params,
                                     std::function<void()> onEnd) {
  if (!clip || !clip->hasSamples()) return 0;
  std::lock_guard lock(_mutex);
  int slot = -1;
  // A voice that has ended still holds its slot until Pump clears the id.
  for (int i = 0; i < kMaxVoices; ++i)
    if (_slots[static_cast<std::size_t>(i)].id == 0) {
      slot = i;
      break;
    }
  if (slot < 0) return 0;
  ++_generation;
  // Keeping the generation below 2^24 lets it fit in 32 bits together with the 8 slot bits.
  if (_generation == 0 || _generation >= (1u << 24)) _generation = 1;
  const VoiceId id = (static_cast<VoiceId>(_generation) << kSlotBits) | static_cast<VoiceId>(slot);
  Command c;
  c.op = Op::Play;
  c.slot = slot;
  c.id = id;
  c.value = std::max(0.0f, Finite(params.volume, 1.0f));
  c.flag = params.loop;
  // A bare pointer for the audio side. The slot keeps a reference to the clip until Pump has the
  // ended id, so the samples outlive their use.
  c.data = clip->data().data();
  c.channels = clip->channels();
  c.frames = static_cast<std::int64_t>(clip->data().size() / static_cast<std::size_t>(c.channels));
  c.rate = clip->frequency();
  _commands.push_back(c);
  // Pitch and pause ride on their own commands, applied in the same Render.
  Command pitch{Op::Pitch, slot, id, std::clamp(Finite(params.pitch, 1.0f), 0.01f, 16.0f)};
  // Must follow the Play command, which resets the whole voice when applied.
  _commands.push_back(pitch);
  if (params.paused) _commands.push_back(Command{Op::Paused, slot, id, 0.0f, true});
  auto& s = _slots[static_cast<std::size_t>(slot)];
  s.id = id;
  s.stopped = false;
  s.clip = std::move(clip);
  s.onEnd = std::move(onEnd);
  // Otherwise Position would report the slot's previous sound until the first Render.
  _position[static_cast<std::size_t>(slot)].store(0.0, std::memory_order_relaxed);
  return id;
}

// The callers hold _mutex. Comparing the whole id rejects an old one whose slot has since gone to
// another voice.
int AudioMixer::SlotOf(VoiceId id) const {
  if (id == 0) return -1;
  const int slot = SlotIndex(id);
  if (slot >= kMaxVoices || _slots[static_cast<std::size_t>(slot)].id != id) return -1;
  return slot;
}

bool AudioMixer::Queue(const Command& c) {
  std::lock_guard lock(_mutex);
  const int slot = SlotOf(c.id);
  if (slot < 0 || _slots[static_cast<std::size_t>(slot)].stopped) return false;
  Command copy = c;
  copy.slot = slot;
  // Takes effect for callers at once: IsPlaying turns false and later commands are refused, even
  // before Render has seen the stop.
  if (c.op == Op::Stop) _slots[static_cast<std::size_t>(slot)].stopped = true;
  _commands.push_back(copy);
  return true;
}

bool AudioMixer::IsPlaying(VoiceId id) const {
  std::lock_guard lock(_mutex);
  const int slot = SlotOf(id);
  if (slot < 0 || _slots[static_cast<std::size_t>(slot)].stopped) return false;
  // Covers the time between the end on the audio side and the Pump that frees the slot.
  return _finished[static_cast<std::size_t>(slot)].load(std::memory_order_acquire) != id;
}

double AudioMixer::Position(VoiceId id) const {
  std::lock_guard lock(_mutex);
  const int slot = SlotOf(id);
  if (slot < 0 || _slots[static_cast<std::size_t>(slot)].stopped ||
      _finished[static_cast<std::size_t>(slot)].load(std::memory_order_acquire) == id)
    return 0.0;
  return _position[static_cast<std::size_t>(slot)].load(std::memory_order_relaxed);
}

void AudioMixer::Stop(VoiceId id) { Queue(Command{Op::Stop, 0, id}); }
void AudioMixer::SetVolume(VoiceId id, float volume) {
  if (std::isfinite(volume)) Queue(Command{Op::Volume, 0, id, std::max(0.0f, volume)});
}
void AudioMixer::SetPitch(VoiceId id, float pitch) {
  if (std::isfinite(pitch)) Queue(Command{Op::Pitch, 0, id, std::clamp(pitch, 0.01f, 16.0f)});
}
void AudioMixer::SetLoop(VoiceId id, bool loop) { Queue(Command{Op::Loop, 0, id, 0.0f, loop}); }
void AudioMixer::SetPaused(VoiceId id, bool paused) { Queue(Command{Op::Paused, 0, id, 0.0f, paused}); }

// Includes voices that have ended but still wait for Pump.
int AudioMixer::voiceCount() const {
  std::lock_guard lock(_mutex);
  return static_cast<int>(std::count_if(_slots.begin(), _slots.end(), [](const Slot& s) { return s.id != 0; }));
}

// ---------------------------------------------------------------------------------------
// The audio side

void AudioMixer::Apply(const Command& c) {
  Voice& v = _voices[static_cast<std::size_t>(c.slot)];
  if (c.op == Op::Play) {
    v = Voice{};
    v.id = c.id;
    v.data = c.data;
    v.frames = c.frames;
    v.channels = c.channels;
    v.rate = c.rate;
    // A clip recorded at half of kSampleRate gets 0.5 and so moves half a frame per output frame.
    v.rateRatio = static_cast<double>(c.rate) / kSampleRate;
    v.volume = c.value;
    v.loop = c.flag;
    // Ending an empty clip here keeps the fmod by its length in MixVoice from dividing by zero.
    if (v.frames <= 0) EndVoice(v);
    return;
  }
  if (v.id != c.id) return;  // it ended before the command came
  switch (c.op) {
    case Op::Stop:
      EndVoice(v);
      break;
    case Op::Volume:
      v.volume = c.value;
      break;
    case Op::Pitch:
      v.pitch = c.value;
      break;
    case Op::Loop:
      v.loop = c.flag;
      break;
    case Op::Paused:
      v.paused = c.flag;
      break;
    case Op::Play:
      break;
  }
}

void AudioMixer::EndVoice(Voice& v) {
  const auto slot = static_cast<std::size_t>(SlotIndex(v.id));
  _finished[slot].store(v.id, std::memory_order_release);
  // The ring holds at most one id per slot (a slot is reused only after Pump took its id),
  // so it cannot be full.
  const std::size_t head = _endedHead.load(std::memory_order_relaxed);
  _ended[head % kRing] = v.id;
  // The release store comes after the id is written, so that Pump, which loads the head with
  // acquire, finds the id in place. From here on Pump may drop the clip, and its samples must not
  // be read again.
  _endedHead.store(head + 1, std::memory_order_release);
  v.id = 0;
  v.data = nullptr;
}

// Adds the voice to out, reading between frames by linear interpolation.
void AudioMixer::MixVoice(Voice& v, float* out, int frames) {
  const double step = v.rateRatio * static_cast<double>(v.pitch);
  const auto n = v.frames;
  const int ch = v.channels;
  const float* d = v.data;
  const float vol = v.volume;
  double pos = v.pos;
  for (int f = 0; f < frames; ++f) {
    if (pos >= static_cast<double>(n)) {
      if (!v.loop) break;
      // Keeps the overshoot so that a loop has no jump in time: 100.5 in a clip of 100 frames goes
      // on at 0.5.
      pos = std::fmod(pos, static_cast<double>(n));
    }
    const auto i = static_cast<std::int64_t>(pos);
    // At 2.25 the result is 0.75 of frame 2 plus 0.25 of frame 3.
    const float frac = static_cast<float>(pos - static_cast<double>(i));
    // The frame after the last is the first again when looping; the last one held otherwise.
    const std::int64_t j = i + 1 < n ? i + 1 : (v.loop ? 0 : i);
    const float* a = d + i * ch;
    const float* b = d + j * ch;
    const float l0 = a[0], l1 = b[0];
    // Mono goes to both sides; of clips with more than two channels, the first two are heard.
    const float r0 = ch > 1 ? a[1] : l0, r1 = ch > 1 ? b[1] : l1;
    out[2 * f] += vol * (l0 + (l1 - l0) * frac);
    out[2 * f + 1] += vol * (r0 + (r1 - r0) * frac);
    pos += step;
  }
  v.pos = pos;
  const auto slot = static_cast<std::size_t>(SlotIndex(v.id));
  if (!v.loop && pos >= static_cast<double>(n)) {
    _position[slot].store(static_cast<double>(n) / v.rate, std::memory_order_relaxed);
    EndVoice(v);
    return;
  }
  // Clip frames over the clip's own rate give seconds into the clip, whatever the pitch.
  _position[slot].store(std::fmod(pos, static_cast<double>(n)) / v.rate, std::memory_order_relaxed);
}

void AudioMixer::Render(float* out, int frames) {
  if (frames <= 0) return;
  // The commands wait for the next buffer when a caller holds the mutex right now.
  if (_mutex.try_lock()) {
    // Applied in the order queued. Clearing keeps the reserved capacity.
    for (const Command& c : _commands) Apply(c);
    _commands.clear();
    _mutex.unlock();
  }
  std::memset(out, 0, sizeof(float) * static_cast<std::size_t>(frames) * kChannels);
  // A paused voice keeps its slot and its place.
  for (Voice& v : _voices)
    if (v.id != 0 && !v.paused) MixVoice(v, out, frames);
  const float master = _master.load(std::memory_order_relaxed);
  // Clamped after the sum, so two voices at 0.8 and 0.7 may reach 1.5 before they are cut to 1.
  for (int i = 0; i < frames * kChannels; ++i) out[i] = std::clamp(out[i] * master, -1.0f, 1.0f);
}

void AudioMixer::Pump(double elapsedSeconds) {
  if (_output == AudioOutput::None && elapsedSeconds > 0.0) {
    _owedFrames += std::min(elapsedSeconds, kMaxPumpSeconds) * kSampleRate;
    // 2500 owed frames are rendered as 1024, 1024 and 452; a fraction of a frame is carried to the
    // next call.
    while (_owedFrames >= 1.0) {
      const int n = static_cast<int>(std::min(_owedFrames, static_cast<double>(kScratchFrames)));
      Render(_scratch.data(), n);
      _owedFrames -= n;
    }
  }
  // Read once, so voices that end after this point wait for the next Pump.
  const std::size_t head = _endedHead.load(std::memory_order_acquire);
  for (std::size_t tail = _endedTail.load(std::memory_order_relaxed); tail != head; ++tail) {
    const VoiceId id = _ended[tail % kRing];
    _endedTail.store(tail + 1, std::memory_order_release);
    // Both are declared outside the locked block, so the callback runs and the clip is released
    // without the mutex. onEnd can then call Play or Stop without a deadlock, and the slot just
    // freed is open to it.
    std::function<void()> onEnd;
    std::shared_ptr<AudioClip> clip;
    {
      std::lock_guard lock(_mutex);
      auto& s = _slots[static_cast<std::size_t>(SlotIndex(id))];
      if (s.id != id) continue;
      onEnd = std::move(s.onEnd);
      clip = std::move(s.clip);
      s = Slot{};
    }
    if (!onEnd) continue;
    // One failing callback is logged and the remaining ended voices are still handled.
    try {
      onEnd();
    } catch (const std::exception& e) {
      Log::Error("Audio: the end callback of a voice failed: {}", e.what());
    } catch (...) {
      Log::Error("Audio: the end callback of a voice failed with an unknown exception");
    }
  }
}

}  // namespace engine
