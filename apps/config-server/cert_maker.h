#pragma once
// Key and certificate making for the configuration server: the self-signed
// pair it creates on first start, and CA-signed pairs for tests.

#include <optional>
#include <string>
#include <vector>

namespace configserver {

/// A certificate and its private key, both PEM text.
struct PemPair {
  std::string certPem;
  std::string keyPem;
};

/// A new CA: a self-signed certificate allowed to sign others (P-256 key,
/// valid from an hour ago for `days` days).
std::optional<PemPair> MakeCa(const std::string& commonName, int days, std::string* error = nullptr);

/// A new server certificate for `hosts` (each an IPv4/IPv6 address or a DNS
/// name, written into subjectAltName), signed by `issuer`, or self-signed when
/// `issuer` is null. P-256 key, valid from an hour ago for `days` days.
std::optional<PemPair> MakeServerCert(const std::vector<std::string>& hosts, const PemPair* issuer,
                                      int days, std::string* error = nullptr);

/// Writes `text` to `path`, readable by the owner only when `privateFile`.
bool WriteTextFile(const std::string& path, const std::string& text, bool privateFile,
                   std::string* error = nullptr);

/// Reads a whole file; nullopt when it cannot be read.
std::optional<std::string> ReadTextFile(const std::string& path);

}  // namespace configserver
