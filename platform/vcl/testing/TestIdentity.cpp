/*
 * Makes a throwaway TLS identity: a P-256 key and a certificate signed with that same key, both
 * returned as PEM text. The long-lived OpenSSL objects sit in unique_ptr aliases, so they are
 * freed when Check throws halfway. The certificate is filled in first and signed last, because the
 * signature covers everything before it.
 */
#include <openssl/bio.h>
#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/rand.h>
#include <openssl/x509.h>
#include <openssl/x509v3.h>

#include <functional>
#include <memory>
#include <stdexcept>

#include "platform/vcl/testing/HttpStub.h"

namespace {

template <typename T, void (*Free)(T*)>
struct Deleter {
  void operator()(T* p) const { Free(p); }
};
using Key = std::unique_ptr<EVP_PKEY, Deleter<EVP_PKEY, EVP_PKEY_free>>;
using Certificate = std::unique_ptr<X509, Deleter<X509, X509_free>>;
using Bio = std::unique_ptr<BIO, Deleter<BIO, BIO_free_all>>;

void Check(bool Ok) {
  if (!Ok) throw std::runtime_error("making the test certificate failed");
}

// Value is in OpenSSL's configuration syntax. Cert serves as both issuer and subject because it
// signs itself. X509_add_ext stores a copy, so the extension made here must still be freed.
void AddExtension(X509* Cert, int Nid, const char* Value) {
  X509V3_CTX context;
  X509V3_set_ctx_nodb(&context);
  X509V3_set_ctx(&context, Cert, Cert, nullptr, nullptr, 0);
  X509_EXTENSION* extension = X509V3_EXT_conf_nid(nullptr, &context, Nid, Value);
  Check(extension != nullptr);
  X509_add_ext(Cert, extension, -1);
  X509_EXTENSION_free(extension);
}

std::string Pem(const std::function<int(BIO*)>& Write) {
  Bio bio(BIO_new(BIO_s_mem()));
  Check(bio && Write(bio.get()) == 1);
  char* data = nullptr;
  // The pointer leads into the BIO's own buffer, so the text is copied before the BIO goes.
  const long size = BIO_get_mem_data(bio.get(), &data);
  return std::string(data, std::size_t(size));
}

}  // namespace

TTlsIdentity MakeSelfSignedIdentity() {
  Key key(EVP_EC_gen("P-256"));
  Check(key != nullptr);
  Certificate cert(X509_new());
  Check(cert != nullptr);
  // The field counts from zero: 2 means version 3, which extensions require.
  X509_set_version(cert.get(), 2);
  unsigned char serial[8];
  Check(RAND_bytes(serial, sizeof serial) == 1);
  // With the top bit clear the serial number fits eight bytes in DER, without a leading zero byte.
  serial[0] &= 0x7F;
  BIGNUM* number = BN_bin2bn(serial, sizeof serial, nullptr);
  BN_to_ASN1_INTEGER(number, X509_get_serialNumber(cert.get()));
  BN_free(number);
  // Starting an hour back leaves room for a clock that runs slightly behind.
  X509_gmtime_adj(X509_getm_notBefore(cert.get()), -3600);
  X509_gmtime_adj(X509_getm_notAfter(cert.get()), 24 * 3600);
  X509_NAME* name = X509_get_subject_name(cert.get());
  X509_NAME_add_entry_by_txt(name, "CN", MBSTRING_ASC, reinterpret_cast<const unsigned char*>("127.0.0.1"), -1, -1, 0);
  X509_set_issuer_name(cert.get(), name);
  Check(X509_set_pubkey(cert.get(), key.get()) == 1);
  AddExtension(cert.get(), NID_basic_constraints, "critical,CA:TRUE");
  // Clients match the host in the URL against these entries, an address as IP and a name as DNS.
  AddExtension(cert.get(), NID_subject_alt_name, "IP:127.0.0.1,DNS:localhost");
  Check(X509_sign(cert.get(), key.get(), EVP_sha256()) > 0);
  TTlsIdentity identity;
  identity.KeyPem = Pem([&](BIO* b) {
    return PEM_write_bio_PrivateKey(b, key.get(), nullptr, nullptr, 0, nullptr, nullptr);
  });
  identity.CertificatePem = Pem([&](BIO* b) { return PEM_write_bio_X509(b, cert.get()); });
  return identity;
}
