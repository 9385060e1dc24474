/*
 * Turns 16-bit PCM into text with PocketSphinx. Recognise holds _mutex for the whole call, because
 * one decoder serves all utterances, and has LoadLocked build that decoder on first use. Both
 * outcomes of loading are remembered: a decoder is reused, and a failure is reported again from
 * _loadError without another attempt.
 */
#include "voicesdk/Recogniser.h"

#include <pocketsphinx.h>
#include <sphinxbase/err.h>

#include <unistd.h>

#include <cstdlib>
#include <filesystem>

namespace voicesdk {

struct SphinxRecogniser::Decoder {
  cmd_ln_t* config = nullptr;
  ps_decoder_t* ps = nullptr;
  // The decoder goes before the configuration it was built from.
  ~Decoder() {
    if (ps) ps_free(ps);
    if (config) cmd_ln_free_r(config);
  }
};

SphinxRecogniser::SphinxRecogniser(SphinxOptions options) : _options(std::move(options)) {}
SphinxRecogniser::~SphinxRecogniser() = default;

// The caller holds _mutex. _decoder is set only at the end, so a half-built decoder is released by
// its unique_ptr on the way out.
bool SphinxRecogniser::LoadLocked(std::string& error) {
  if (_decoder) return true;
  if (!_loadError.empty()) {
    error = _loadError;
    return false;
  }
  const std::string hmm = _options.acousticModel.empty() ? _options.modelDir + "/en-us" : _options.acousticModel;
  const std::string dict =
      _options.dictionary.empty() ? _options.modelDir + "/cmudict-en-us.dict" : _options.dictionary;
  const std::string lm = _options.modelDir + "/en-us.lm.bin";
  std::error_code ec;
  if (!std::filesystem::is_directory(hmm, ec) || !std::filesystem::is_regular_file(dict, ec)) {
    _loadError = "speech recognition model not found in " + _options.modelDir;
    error = _loadError;
    return false;
  }
  // The library's own log goes to stderr by default: far too much for a game's console.
  err_set_logfp(nullptr);
  auto d = std::make_unique<Decoder>();
  // A grammar goes in as a file: the library's in-memory grammar call does not free what
  // it parsed.
  std::string grammarFile;
  if (!_options.grammar.empty()) {
    // mkstemp replaces the X characters in this array with the name it chose, so the array must be
    // writable and is read afterwards.
    char name[] = "/tmp/voicesdk-grammar-XXXXXX";
    const int fd = mkstemp(name);
    const bool written = fd >= 0 && write(fd, _options.grammar.data(), _options.grammar.size()) ==
                                        static_cast<ssize_t>(_options.grammar.size());
    if (fd >= 0) close(fd);
    grammarFile = name;
    if (!written) {
      std::filesystem::remove(grammarFile, ec);
      _loadError = "cannot write the speech grammar";
      error = _loadError;
      return false;
    }
  }
  // The decoder searches either the grammar or the general language model, so exactly one of -jsgf
  // and -lm is given.
  d->config = grammarFile.empty() ? cmd_ln_init(nullptr, ps_args(), TRUE, "-hmm", hmm.c_str(), "-dict", dict.c_str(),
                                                "-lm", lm.c_str(), nullptr)
                                  : cmd_ln_init(nullptr, ps_args(), TRUE, "-hmm", hmm.c_str(), "-dict", dict.c_str(),
                                                "-jsgf", grammarFile.c_str(), nullptr);
  if (d->config) d->ps = ps_init(d->config);
  // ps_init has read the grammar by now, so the file can go whether or not loading worked.
  if (!grammarFile.empty()) std::filesystem::remove(grammarFile, ec);
  if (!d->ps) {
    _loadError = grammarFile.empty() ? "cannot load the speech recognition model from " + _options.modelDir
                                     : "cannot load the speech recognition model or its grammar";
    error = _loadError;
    return false;
  }
  _decoder = std::move(d);
  return true;
}

bool SphinxRecogniser::Recognise(const std::vector<std::int16_t>& pcm, std::string& text, std::string& error) {
  std::lock_guard lock(_mutex);
  text.clear();
  if (!LoadLocked(error)) return false;
  ps_decoder_t* ps = _decoder->ps;
  if (ps_start_utt(ps) < 0) {
    error = "the speech recogniser did not start";
    return false;
  }
  // The last two arguments ask for the search to run now and say that this is the whole utterance.
  // The length is in samples, not bytes.
  if (!pcm.empty() && ps_process_raw(ps, pcm.data(), pcm.size(), FALSE, TRUE) < 0) {
    // The utterance is ended on failure too, so that the next call can start one.
    ps_end_utt(ps);
    error = "the speech recogniser failed";
    return false;
  }
  ps_end_utt(ps);
  std::int32_t score = 0;
  // A null hypothesis leaves text empty and still returns true: hearing no words is not an error
  // here.
  if (const char* hyp = ps_get_hyp(ps, &score)) text = hyp;
  return true;
}

}  // namespace voicesdk
