// gcpack seal-url URL: the three enciphered entries "Url1", "Url2", "Url3" whose
// deciphered texts, joined, are URL.
#include <array>
#include <iostream>
#include <string_view>

#include "Command.h"
#include "config/GameConfig.h"
#include "tools/GameTool.h"

namespace gcpack {

namespace {

std::string Seal(std::string_view part, std::int64_t seed) {
  std::vector<std::uint8_t> bytes(part.begin(), part.end());
  client::GameTool::EncryptData(bytes, static_cast<std::uint32_t>(bytes.size()), Low32(seed));
  std::string entry;
  for (std::size_t i = 0; i < bytes.size(); ++i) {
    if (i > 0) entry += '|';
    entry += std::to_string(bytes[i]);
  }
  return entry;
}

}  // namespace

std::array<std::string, 3> SealUrlEntries(const std::string& url) {
  // Each entry is deciphered and read as UTF-8 on its own, so the cuts fall between
  // characters; an entry may not be empty (the client takes that for a missing one).
  std::vector<std::size_t> starts;
  for (std::size_t i = 0; i < url.size(); ++i) {
    if ((static_cast<unsigned char>(url[i]) & 0xC0) != 0x80) starts.push_back(i);
  }
  if (starts.size() < 3) throw Failure("seal-url: the URL needs at least three characters, one for each entry");
  const std::size_t n = starts.size();
  const std::size_t cut1 = starts[(n + 2) / 3];
  const std::size_t cut2 = starts[(n + 2) / 3 + (n + 1) / 3];
  const std::string_view u(url);
  const std::array<std::string, 3> entries = {
      Seal(u.substr(0, cut1), client::GameConfig::Url1Seed),
      Seal(u.substr(cut1, cut2 - cut1), client::GameConfig::Url2Seed),
      Seal(u.substr(cut2), client::GameConfig::Url3Seed),
  };

  // Read the entries back the way the client will, so that what is printed is known good.
  for (int i = 0; i < 3; ++i) client::GameConfig::SetClientConfig("Url" + std::to_string(i + 1), entries[i]);
  try {
    if (client::GameConfig::GetRootUrl() != url) throw Failure("seal-url: the entries do not read back as the URL");
  } catch (const client::ConfigFormatError& e) {
    throw Failure(std::string("seal-url: the URL is not UTF-8 text (") + e.what() + ")");
  }
  return entries;
}

void SealUrl(const std::string& url) {
  const auto entries = SealUrlEntries(url);
  std::cout << "\"Url1\": \"" << entries[0] << "\",\n"
            << "\"Url2\": \"" << entries[1] << "\",\n"
            << "\"Url3\": \"" << entries[2] << "\"\n";
}

void AddSealUrl(CLI::App& app) {
  auto* cmd = app.add_subcommand(
      "seal-url", "Print the enciphered entries Url1, Url2 and Url3 of a server-information root URL, as JSON members");
  auto url = std::make_shared<std::string>();
  cmd->add_option("URL", *url, "the root URL of the server-information service")->required();
  cmd->callback([url] { SealUrl(*url); });
}

}  // namespace gcpack
