// gcpack seal-config IN.json OUT: enciphers a client configuration into the packaged
// file "internal".
#include <iostream>
#include <string_view>

#include "Command.h"
#include "config/GameConfig.h"
#include "files/JsonConverter.h"
#include "tools/GameTool.h"

namespace gcpack {

void SealConfig(const std::string& in, const std::string& out) { SealConfigBytes(ReadWholeFile(in), in, out); }

void SealConfigBytes(std::vector<std::uint8_t> bytes, const std::string& in, const std::string& out) {
  // Editors put a byte-order mark in front of JSON files; it is not part of the text.
  if (bytes.size() >= 3 && bytes[0] == 0xEF && bytes[1] == 0xBB && bytes[2] == 0xBF)
    bytes.erase(bytes.begin(), bytes.begin() + 3);
  if (bytes.empty()) throw Failure(in + " is empty: the client would skip it");

  // Read with the client's own reader, so that a file the client would read only in part
  // never gets packaged.
  client::StringMap keys;
  const std::string_view text(reinterpret_cast<const char*>(bytes.data()), bytes.size());
  if (!client::JsonConverter::ParseJson(text, keys)) {
    engine::Json doc;
    engine::JsonError error;
    if (!engine::ParseJson(text, doc, &error))
      throw Failure(in + ": malformed JSON at " + JsonFaultText(text, error) + " (fix the file)");
    if (!doc.is_object())
      throw Failure(in + ": the client configuration must be a JSON object ({...}), not a " + doc.type_name());
    throw Failure(in +
                  " is not a configuration the client reads cleanly: a key is empty or repeated (the client "
                  "would drop it)");
  }
  if (bytes.size() > UINT32_MAX) throw Failure(in + " is too large to encipher");
  client::GameTool::EncryptData(bytes, static_cast<std::uint32_t>(bytes.size()),
                                Low32(client::GameConfig::EncryptSeed));
  WriteFileAtomically(out, bytes);
  std::cout << "sealed " << keys.size() << " keys into " << out << '\n';
}

void AddSealConfig(CLI::App& app) {
  auto* cmd =
      app.add_subcommand("seal-config", "Encipher a JSON client configuration into the packaged file \"internal\"");
  auto in = std::make_shared<std::string>();
  auto out = std::make_shared<std::string>();
  cmd->add_option("IN", *in, "JSON object of the client configuration")->required();
  cmd->add_option("OUT", *out, "the enciphered file to write (normally StreamingAssets/internal)")->required();
  cmd->callback([in, out] { SealConfig(*in, *out); });
}

}  // namespace gcpack
