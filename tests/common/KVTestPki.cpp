/*
 * Creates a test authority and a localhost server certificate signed by it, entirely in memory,
 * and returns them as PEM text. MakeTestPki() generates two P-256 keys and calls makeCert() twice,
 * first for the self-signed authority and then for the server, whose issuer is that first
 * certificate. The authority's private key is not part of the result, so nothing more can be
 * signed with it afterwards.
 */
#include "KVTestPki.h"

#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/x509.h>
#include <openssl/x509v3.h>

#include <memory>

namespace kvtest {

namespace {
// Carries the OpenSSL free function as a template argument, so the deleter needs no state and no
// pointer at run time.
template <class T, void (*F)(T*)>
struct TFree
{
    void operator()(T* p) const { F(p); }
};
using TKey = std::unique_ptr<EVP_PKEY, TFree<EVP_PKEY, EVP_PKEY_free>>;
using TCert = std::unique_ptr<X509, TFree<X509, X509_free>>;

// Values such as "hash" and "keyid" are worked out from the context: the first from the
// certificate's public key, the second from the issuer's key identifier. Both must therefore be in
// place before the call.
void addExtension(X509* cert, X509* issuer, int nid, const char* value)
{
    X509V3_CTX ctx;
    X509V3_set_ctx(&ctx, issuer, cert, nullptr, nullptr, 0);
    X509_EXTENSION* ext = X509V3_EXT_conf_nid(nullptr, &ctx, nid, value);
    if (ext) {
        X509_add_ext(cert, ext, -1);
        X509_EXTENSION_free(ext);
    }
}

// A null issuer makes a self-signed authority, and issuerKey must then be the certificate's own
// key.
TCert makeCert(EVP_PKEY* key, const char* commonName, long serial, X509* issuer, EVP_PKEY* issuerKey)
{
    TCert cert(X509_new());
    // The version field counts from zero: 2 means X.509 v3, the version that allows extensions.
    X509_set_version(cert.get(), 2);
    ASN1_INTEGER_set(X509_get_serialNumber(cert.get()), serial);
    // Valid from an hour ago, which tolerates small clock differences, until 30 days ahead
    // (2,592,000 seconds).
    X509_gmtime_adj(X509_getm_notBefore(cert.get()), -3600);
    X509_gmtime_adj(X509_getm_notAfter(cert.get()), 30L * 24 * 3600);
    X509_set_pubkey(cert.get(), key);
    X509_NAME* name = X509_get_subject_name(cert.get());
    X509_NAME_add_entry_by_txt(name, "CN", MBSTRING_UTF8, reinterpret_cast<const unsigned char*>(commonName), -1, -1,
                               0);
    X509* signer = issuer ? issuer : cert.get();
    X509_set_issuer_name(cert.get(), X509_get_subject_name(signer));
    addExtension(cert.get(), signer, NID_subject_key_identifier, "hash");
    if (!issuer) {
        addExtension(cert.get(), signer, NID_basic_constraints, "critical,CA:TRUE");
        addExtension(cert.get(), signer, NID_key_usage, "critical,keyCertSign,cRLSign");
    } else {
        addExtension(cert.get(), signer, NID_authority_key_identifier, "keyid");
        addExtension(cert.get(), signer, NID_basic_constraints, "critical,CA:FALSE");
        addExtension(cert.get(), signer, NID_key_usage, "critical,digitalSignature");
        addExtension(cert.get(), signer, NID_ext_key_usage, "serverAuth");
        addExtension(cert.get(), signer, NID_subject_alt_name, "DNS:localhost,IP:127.0.0.1");
    }
    // Signing comes last because the signature covers all the fields and extensions set above.
    X509_sign(cert.get(), issuerKey, EVP_sha256());
    return cert;
}

QByteArray pemOf(X509* cert)
{
    BIO* bio = BIO_new(BIO_s_mem());
    PEM_write_bio_X509(bio, cert);
    char* data = nullptr;
    const long size = BIO_get_mem_data(bio, &data);
    // data points into the BIO's own memory, so the bytes are copied before it is freed.
    QByteArray result(data, static_cast<qsizetype>(size));
    BIO_free(bio);
    return result;
}

QByteArray pemOf(EVP_PKEY* key)
{
    BIO* bio = BIO_new(BIO_s_mem());
    PEM_write_bio_PrivateKey(bio, key, nullptr, nullptr, 0, nullptr, nullptr);
    char* data = nullptr;
    const long size = BIO_get_mem_data(bio, &data);
    QByteArray result(data, static_cast<qsizetype>(size));
    BIO_free(bio);
    return result;
}

} // namespace

TTestPki MakeTestPki()
{
    const TKey caKey(EVP_EC_gen("P-256"));
    const TKey key(EVP_EC_gen("P-256"));
    const TCert ca = makeCert(caKey.get(), "Autoridade de teste", 1, nullptr, caKey.get());
    const TCert cert = makeCert(key.get(), "localhost", 2, ca.get(), caKey.get());
    return {pemOf(ca.get()), pemOf(cert.get()), pemOf(key.get())};
}

} // namespace kvtest
