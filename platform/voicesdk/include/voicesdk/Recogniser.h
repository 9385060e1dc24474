// Speech to text for a finished recording. Runs on the SDK's callback thread, never on
// the caller's: recognising a few seconds takes a good part of a second.
#pragma once

#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace voicesdk {

class Recogniser {
 public:
  virtual ~Recogniser() = default;
  // The words heard in mono 16-bit speech at kVoiceRate. False with a reason when the
  // recogniser cannot run; true with an empty text when it heard nothing.
  virtual bool Recognise(const std::vector<std::int16_t>& pcm, std::string& text, std::string& error) = 0;
};

struct SphinxOptions {
  // The acoustic model and the pronouncing dictionary of the installed English model.
  std::string modelDir = "/usr/share/pocketsphinx/model/en-us";
  std::string acousticModel;  // empty: "<modelDir>/en-us"
  std::string dictionary;     // empty: "<modelDir>/cmudict-en-us.dict"
  // What it listens for: a JSGF grammar text, or when empty the model's general
  // language model ("<modelDir>/en-us.lm.bin"). A grammar of the few phrases a game
  // expects is far more reliable than the general model.
  std::string grammar;
};

// PocketSphinx. The decoder is made on first use (loading the model takes a while) and
// kept; a model that cannot be loaded fails every recognition with the reason.
class SphinxRecogniser final : public Recogniser {
 public:
  explicit SphinxRecogniser(SphinxOptions options = {});
  ~SphinxRecogniser() override;
  SphinxRecogniser(const SphinxRecogniser&) = delete;
  SphinxRecogniser& operator=(const SphinxRecogniser&) = delete;
  bool Recognise(const std::vector<std::int16_t>& pcm, std::string& text, std::string& error) override;

 private:
  struct Decoder;
  bool LoadLocked(std::string& error);

  SphinxOptions _options;
  std::mutex _mutex;
  std::unique_ptr<Decoder> _decoder;
  std::string _loadError;
};

}  // namespace voicesdk
