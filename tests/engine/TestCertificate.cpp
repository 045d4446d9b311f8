/*
 * Makes a new P-256 key and a certificate signed with that same key, and returns both as PEM text.
 * The fields and extensions are filled in before signing, because the signature covers them; the
 * results then go through memory BIOs into strings. The key, certificate and BIOs sit in owning
 * pointers, so a throw from check part way through still frees them.
 */
#include "TestCertificate.h"

#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/x509.h>
#include <openssl/x509v3.h>

#include <memory>
#include <stdexcept>

namespace enginetest {

namespace {

constexpr long VALID_SECONDS = 24 * 60 * 60;

// The free function is a template argument, so the deleter carries no state and can be
// default-constructed by unique_ptr.
template <class T, void (*Free)(T*)>
struct Deleter {
    void operator()(T* p) const { Free(p); }
};
using Key = std::unique_ptr<EVP_PKEY, Deleter<EVP_PKEY, EVP_PKEY_free>>;
using Certificate = std::unique_ptr<X509, Deleter<X509, X509_free>>;
using Bio = std::unique_ptr<BIO, Deleter<BIO, BIO_free_all>>;

void check(bool ok, const char* what) {
    if (!ok) throw std::runtime_error(std::string("test certificate: ") + what);
}

// The certificate is passed as both issuer and subject because it signs itself. X509_add_ext
// stores a copy, so the extension is still owned here and must be freed; position -1 appends it.
void addExtension(X509* certificate, int nid, const char* value) {
    X509V3_CTX context;
    X509V3_set_ctx_nodb(&context);
    X509V3_set_ctx(&context, certificate, certificate, nullptr, nullptr, 0);
    X509_EXTENSION* extension = X509V3_EXT_conf_nid(nullptr, &context, nid, value);
    check(extension != nullptr, "extension");
    X509_add_ext(certificate, extension, -1);
    X509_EXTENSION_free(extension);
}

// The pointer leads into the BIO's own buffer, which has no terminating zero, so the text is
// copied by length while the BIO is alive.
std::string drain(BIO* bio) {
    char* data = nullptr;
    const long size = BIO_get_mem_data(bio, &data);
    return std::string(data, static_cast<std::size_t>(size));
}

}  // namespace

TestCertificate TestCertificate::generate() {
    Key key(EVP_EC_gen("P-256"));
    check(key != nullptr, "key");

    Certificate certificate(X509_new());
    check(certificate != nullptr, "certificate");
    // The version field counts from zero: 2 means X.509 version 3, the one that allows extensions.
    X509_set_version(certificate.get(), 2);
    ASN1_INTEGER_set(X509_get_serialNumber(certificate.get()), 1);
    // Starting a minute in the past keeps a small clock difference from making the certificate not
    // yet valid.
    X509_gmtime_adj(X509_getm_notBefore(certificate.get()), -60);
    X509_gmtime_adj(X509_getm_notAfter(certificate.get()), VALID_SECONDS);
    X509_set_pubkey(certificate.get(), key.get());
    X509_NAME* name = X509_get_subject_name(certificate.get());
    X509_NAME_add_entry_by_txt(name, "CN", MBSTRING_ASC,
                               reinterpret_cast<const unsigned char*>("127.0.0.1"), -1, -1, 0);
    X509_set_issuer_name(certificate.get(), name);
    addExtension(certificate.get(), NID_basic_constraints, "critical,CA:TRUE");
    addExtension(certificate.get(), NID_key_usage, "critical,digitalSignature,keyCertSign");
    addExtension(certificate.get(), NID_subject_alt_name, "IP:127.0.0.1,DNS:localhost");
    // X509_sign returns the signature's length, not 1, on success, hence the comparison with zero.
    check(X509_sign(certificate.get(), key.get(), EVP_sha256()) > 0, "signature");

    Bio certificateOut(BIO_new(BIO_s_mem()));
    Bio keyOut(BIO_new(BIO_s_mem()));
    check(PEM_write_bio_X509(certificateOut.get(), certificate.get()) == 1, "certificate PEM");
    // No cipher and no passphrase: the key is written unencrypted, so it can be loaded without a
    // prompt.
    check(PEM_write_bio_PrivateKey(keyOut.get(), key.get(), nullptr, nullptr, 0, nullptr,
                                   nullptr) == 1,
          "key PEM");
    return {drain(certificateOut.get()), drain(keyOut.get())};
}

}  // namespace enginetest
