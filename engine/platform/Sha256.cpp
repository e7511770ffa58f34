/*
 * Computes SHA-256 with one OpenSSL call and renders it as hex; the text overload hashes the
 * string's bytes as they are.
 */
#include "engine/platform/Sha256.h"

#include <openssl/evp.h>

#include "engine/platform/Hex.h"

namespace engine {

Sha256::Digest Sha256::Hash(std::span<const std::uint8_t> bytes) {
  Digest digest{};
  unsigned int length = 0;
  EVP_Digest(bytes.data(), bytes.size(), digest.data(), &length, EVP_sha256(), nullptr);
  return digest;
}

std::string Sha256::Hex(std::string_view text) {
  return Hex(std::span(reinterpret_cast<const std::uint8_t*>(text.data()), text.size()));
}

// The engine:: prefix is needed because plain Hex names this member function here.
std::string Sha256::Hex(std::span<const std::uint8_t> bytes) { return engine::Hex::Encode(Hash(bytes)); }

}  // namespace engine
