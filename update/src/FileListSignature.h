// FileListSignature: the optional check of a content server's file list against a
// detached Ed25519 signature, "filelist_{N}.db.sig" beside it.
//
// With "FileListPublicKey" in the client configuration (the base64 text of the raw
// 32-byte public key, as `gcpack pubkey` prints it), a file list is used only when its
// signature, fetched from the same base URL, verifies over the list's bytes exactly as
// served (still compressed). Without the key nothing is fetched and nothing changes.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>

#include "engine/Routine.h"

namespace client::FileListSignature {

// The configured key text, or nothing when signed lists are off.
std::optional<std::string> ConfiguredKey();

// Why `list` is refused under `keyText`, or nothing when `signature` verifies. A key
// that does not decode refuses every list rather than turning the check off.
std::optional<std::string> Check(const std::string& keyText, std::span<const std::uint8_t> list,
                                 std::span<const std::uint8_t> signature);

// Fetches `listUrl` + ".sig" and checks it over `list`. When it ends, `refusal` holds the
// reason the list is refused, or stays empty when it may be used.
engine::Routine FetchAndCheck(std::string keyText, std::string listUrl,
                              std::shared_ptr<const std::vector<std::uint8_t>> list,
                              std::shared_ptr<std::optional<std::string>> refusal);

}  // namespace client::FileListSignature
