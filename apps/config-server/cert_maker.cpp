/*
 * Makes P-256 certificates and keys as PEM text with OpenSSL, and reads and writes whole text
 * files. Both public makers fill a CertFields and hand it to Make, which loads the issuer if there
 * is one, sets the fields, adds the extensions, signs, and converts the result to PEM. The order
 * matters there, because the extensions read names and keys already set, and the signature covers
 * everything before it. OpenSSL objects sit in owning pointers, so an early return on failure
 * frees them.
 */
#include "cert_maker.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <openssl/bio.h>
#include <openssl/bn.h>
#include <openssl/err.h>
#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/rand.h>
#include <openssl/x509.h>
#include <openssl/x509v3.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <fstream>
#include <memory>
#include <sstream>

namespace configserver {
namespace {

// One deleter for the OpenSSL types held here; overload resolution picks the matching free
// function, since plain delete would be wrong for them.
struct Free {
  void operator()(EVP_PKEY* p) const { EVP_PKEY_free(p); }
  void operator()(X509* p) const { X509_free(p); }
  void operator()(BIO* p) const { BIO_free(p); }
  void operator()(BIGNUM* p) const { BN_free(p); }
  void operator()(X509_EXTENSION* p) const { X509_EXTENSION_free(p); }
};
using KeyPtr = std::unique_ptr<EVP_PKEY, Free>;
using CertPtr = std::unique_ptr<X509, Free>;
using BioPtr = std::unique_ptr<BIO, Free>;

// Reports the oldest queued OpenSSL error, then empties the queue so that leftovers don't show up
// in the next failure's message. With nothing queued the text ends in "no detail".
void SetError(std::string* error, const std::string& what) {
  if (!error) return;
  char buf[256] = "no detail";
  unsigned long code = ERR_get_error();
  if (code != 0) ERR_error_string_n(code, buf, sizeof buf);
  ERR_clear_error();
  *error = what + ": " + buf;
}

// Only the parse result counts; the 16 bytes are scratch space large enough for an IPv6 address.
bool IsIpAddress(const std::string& host) {
  unsigned char buf[16];
  return inet_pton(AF_INET, host.c_str(), buf) == 1 || inet_pton(AF_INET6, host.c_str(), buf) == 1;
}

KeyPtr NewKey() { return KeyPtr(EVP_EC_gen("P-256")); }

// The data pointer refers to memory the BIO owns, so the text is copied out before the caller's
// BIO is freed. Empty output counts as failure.
std::optional<std::string> BioText(BIO* bio) {
  char* data = nullptr;
  long n = BIO_get_mem_data(bio, &data);
  if (n <= 0 || !data) return std::nullopt;
  return std::string(data, static_cast<size_t>(n));
}

std::optional<std::string> CertPem(X509* cert) {
  BioPtr bio(BIO_new(BIO_s_mem()));
  if (!bio || PEM_write_bio_X509(bio.get(), cert) != 1) return std::nullopt;
  return BioText(bio.get());
}

// The null cipher leaves the key unencrypted, which lets Make load it again as an issuer without a
// passphrase.
std::optional<std::string> KeyPem(EVP_PKEY* key) {
  BioPtr bio(BIO_new(BIO_s_mem()));
  if (!bio || PEM_write_bio_PrivateKey(bio.get(), key, nullptr, nullptr, 0, nullptr, nullptr) != 1) {
    return std::nullopt;
  }
  return BioText(bio.get());
}

// X509_add_ext stores its own copy, so the extension made here is still freed on return. Position
// -1 appends, keeping the order of the calls.
bool AddExtension(X509* cert, X509V3_CTX* ctx, int nid, const std::string& value) {
  std::unique_ptr<X509_EXTENSION, Free> ext(X509V3_EXT_conf_nid(nullptr, ctx, nid, value.c_str()));
  return ext && X509_add_ext(cert, ext.get(), -1) == 1;
}

// Fills the certificate's own serial field with a 16-byte number. A first byte of 0x80 becomes
// 0x00 by the mask and then 0x01; 0xFF becomes 0x7F.
bool SetRandomSerial(X509* cert) {
  unsigned char bytes[16];
  if (RAND_bytes(bytes, sizeof bytes) != 1) return false;
  bytes[0] &= 0x7F;  // serials are positive
  bytes[0] |= 0x01;  // and never start with a zero byte
  std::unique_ptr<BIGNUM, Free> bn(BN_bin2bn(bytes, sizeof bytes, nullptr));
  return bn && BN_to_ASN1_INTEGER(bn.get(), X509_get_serialNumber(cert)) != nullptr;
}

struct CertFields {
  std::string commonName;
  bool isCa = false;
  std::vector<std::string> hosts;
  int days = 1;
};

// Makes a certificate for a new key, signed by the issuer's key (or its own).
std::optional<PemPair> Make(const CertFields& fields, const PemPair* issuer, std::string* error) {
  CertPtr issuerCert;
  KeyPtr issuerKey;
  if (issuer) {
    // These BIOs read the issuer's strings in place, so the pair must outlive them. A parse that
    // fails leaves its pointer null, and the check below catches either one.
    BioPtr certBio(BIO_new_mem_buf(issuer->certPem.data(), static_cast<int>(issuer->certPem.size())));
    BioPtr keyBio(BIO_new_mem_buf(issuer->keyPem.data(), static_cast<int>(issuer->keyPem.size())));
    if (certBio) issuerCert.reset(PEM_read_bio_X509(certBio.get(), nullptr, nullptr, nullptr));
    if (keyBio) issuerKey.reset(PEM_read_bio_PrivateKey(keyBio.get(), nullptr, nullptr, nullptr));
    if (!issuerCert || !issuerKey) {
      SetError(error, "issuer certificate or key could not be read");
      return std::nullopt;
    }
  }
  KeyPtr key = NewKey();
  CertPtr cert(X509_new());
  if (!key || !cert) {
    SetError(error, "key generation failed");
    return std::nullopt;
  }
  // Both x and subject are borrowed from cert and must not be freed separately.
  X509* x = cert.get();
  X509_NAME* subject = X509_get_subject_name(x);
  // Each step runs only if those before it succeeded. The start lies 3600 seconds back to tolerate
  // a client clock that is a little slow, so days = 1 gives a window of 25 hours. The common name
  // has to be added before the issuer name is set, because a self-signed certificate copies its
  // own subject there.
  bool ok = X509_set_version(x, X509_VERSION_3) == 1 && SetRandomSerial(x) &&
            X509_gmtime_adj(X509_getm_notBefore(x), -3600) != nullptr &&
            X509_gmtime_adj(X509_getm_notAfter(x), 86400L * fields.days) != nullptr &&
            X509_set_pubkey(x, key.get()) == 1 &&
            X509_NAME_add_entry_by_txt(subject, "CN", MBSTRING_UTF8,
                                       reinterpret_cast<const unsigned char*>(fields.commonName.c_str()),
                                       -1, -1, 0) == 1 &&
            X509_set_issuer_name(x, issuerCert ? X509_get_subject_name(issuerCert.get()) : subject) == 1;
  if (!ok) {
    SetError(error, "certificate fields could not be set");
    return std::nullopt;
  }

  X509V3_CTX ctx;
  X509V3_set_ctx_nodb(&ctx);
  // The context tells the key id extensions which certificates to read: the issuer's for the
  // authority id, x for the subject id. Self-signed, both are x.
  X509V3_set_ctx(&ctx, issuerCert ? issuerCert.get() : x, x, nullptr, nullptr, 0);
  // The subject key id goes first: a self-signed certificate's authority key
  // id is taken from it.
  ok = AddExtension(x, &ctx, NID_subject_key_identifier, "hash") &&
       AddExtension(x, &ctx, NID_authority_key_identifier, "keyid:always");
  if (fields.isCa) {
    ok = ok && AddExtension(x, &ctx, NID_basic_constraints, "critical,CA:TRUE") &&
         AddExtension(x, &ctx, NID_key_usage, "critical,keyCertSign,cRLSign");
  } else {
    std::string names;
    for (const std::string& host : fields.hosts) {
      if (!names.empty()) names += ',';
      names += (IsIpAddress(host) ? "IP:" : "DNS:") + host;
    }
    ok = ok && AddExtension(x, &ctx, NID_basic_constraints, "critical,CA:FALSE") &&
         AddExtension(x, &ctx, NID_key_usage, "critical,digitalSignature") &&
         AddExtension(x, &ctx, NID_ext_key_usage, "serverAuth") &&
         (names.empty() || AddExtension(x, &ctx, NID_subject_alt_name, names));
  }
  if (!ok) {
    SetError(error, "certificate extensions could not be set");
    return std::nullopt;
  }
  // Signing comes last since a later change to the certificate would invalidate the signature.
  // X509_sign returns the signature's length, hence the test against 0 and not for 1.
  if (X509_sign(x, issuerKey ? issuerKey.get() : key.get(), EVP_sha256()) <= 0) {
    SetError(error, "certificate could not be signed");
    return std::nullopt;
  }
  auto certPem = CertPem(x);
  auto keyPem = KeyPem(key.get());
  if (!certPem || !keyPem) {
    SetError(error, "PEM text could not be written");
    return std::nullopt;
  }
  return PemPair{*certPem, *keyPem};
}

}  // namespace

std::optional<PemPair> MakeCa(const std::string& commonName, int days, std::string* error) {
  return Make(CertFields{commonName, true, {}, days}, nullptr, error);
}

// The first host doubles as the common name, with a fixed name when the list is empty.
std::optional<PemPair> MakeServerCert(const std::vector<std::string>& hosts, const PemPair* issuer,
                                      int days, std::string* error) {
  std::string cn = hosts.empty() ? "rampjet-config-server" : hosts.front();
  return Make(CertFields{cn, false, hosts, days}, issuer, error);
}

bool WriteTextFile(const std::string& path, const std::string& text, bool privateFile,
                   std::string* error) {
  int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, privateFile ? 0600 : 0644);
  if (fd < 0) {
    if (error) *error = path + ": " + std::strerror(errno);
    return false;
  }
  size_t done = 0;
  // write may accept only part of the text, so the loop resumes at the first unwritten byte; an
  // interrupted call is simply repeated.
  while (done < text.size()) {
    ssize_t n = ::write(fd, text.data() + done, text.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      if (error) *error = path + ": " + std::strerror(errno);
      ::close(fd);
      return false;
    }
    done += static_cast<size_t>(n);
  }
  // Some file systems report a failed write only at close, so success is not claimed before it.
  if (::close(fd) != 0) {
    if (error) *error = path + ": " + std::strerror(errno);
    return false;
  }
  return true;
}

std::optional<std::string> ReadTextFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return std::nullopt;
  std::ostringstream text;
  text << in.rdbuf();
  // Only bad() on the input means failure. An empty file sets the fail bit on the output stream
  // instead, and so comes back as an empty string, not nullopt.
  if (in.bad()) return std::nullopt;
  return text.str();
}

}  // namespace configserver
