/*
 * Wraps OpenSSL certificate and private-key objects for signing. Each public object holds a shared
 * const Impl that owns the OpenSSL handle. Pkcs12Reader is the one friend that builds these
 * objects and reads their handles, raising ECryptoError for an empty one. PKCS#12 data is opened
 * in a library context of its own with the default and legacy providers loaded. The key and
 * certificate are written out as DER inside that scope and read back after it closes, so the
 * returned objects do not depend on that context.
 */
#include "Certificate.h"
#include "CertificateHandles.h"

#include <openssl/bio.h>
#include <openssl/crypto.h>
#include <openssl/err.h>
#include <openssl/pkcs12.h>
#include <openssl/provider.h>
#include <openssl/rsa.h>
#include <openssl/x509.h>
#include <openssl/x509v3.h>

#include <ctime>

#include "CryptoError.h"
#include "Digest_p.h"
#include "OpenSslError_p.h"
#include "OpenSslHandles.h"

namespace crypto {

namespace {

const unsigned char* Bytes(std::string_view s) { return reinterpret_cast<const unsigned char*>(s.data()); }

// d2i_X509 moves p past what it read. Requiring p to reach the end refuses trailing bytes after
// the certificate as well as unreadable input.
ossl::X509Ptr ReadDer(std::string_view der) {
  const unsigned char* p = Bytes(der);
  ossl::X509Ptr x509(d2i_X509(nullptr, &p, static_cast<long>(der.size())));
  if (!x509 || p != Bytes(der) + der.size()) RaiseOpenSslError("Certificado DER inválido");
  return x509;
}

// The flags give ", " between entries, short field names and UTF-8 values, escaping only control
// characters.
std::string PrintName(const X509_NAME* name) {
  ossl::BioPtr bio(BIO_new(BIO_s_mem()));
  constexpr unsigned long kFlags =
      XN_FLAG_SEP_CPLUS_SPC | XN_FLAG_FN_SN | ASN1_STRFLGS_UTF8_CONVERT | ASN1_STRFLGS_ESC_CTRL;
  if (!bio || X509_NAME_print_ex(bio.get(), name, 0, kFlags) < 0)
    RaiseOpenSslError("Falha ao ler o nome do certificado");
  char* data = nullptr;
  const long size = BIO_get_mem_data(bio.get(), &data);
  // The memory BIO's data is copied out before the BIO is freed when the function returns.
  return std::string(data, static_cast<std::size_t>(size));
}

// For the listed string kinds, the content bytes are returned without tag or length. Any other
// type gives the DER of the whole value, or an empty string when it cannot be encoded.
std::string StringValue(const ASN1_TYPE* value) {
  switch (value->type) {
    case V_ASN1_OCTET_STRING:
    case V_ASN1_UTF8STRING:
    case V_ASN1_PRINTABLESTRING:
    case V_ASN1_IA5STRING:
    case V_ASN1_VISIBLESTRING:
    case V_ASN1_T61STRING: {
      const ASN1_STRING* s = value->value.asn1_string;
      return std::string(reinterpret_cast<const char*>(ASN1_STRING_get0_data(s)),
                         static_cast<std::size_t>(ASN1_STRING_length(s)));
    }
    default: {
      unsigned char* der = nullptr;
      const int size = i2d_ASN1_TYPE(value, &der);
      if (size <= 0) return {};
      std::string out(reinterpret_cast<const char*>(der), static_cast<std::size_t>(size));
      OPENSSL_free(der);
      return out;
    }
  }
}

// An object's DER (wiped from OpenSSL's buffer: it may be a key).
template <class T>
std::string ToDer(int (*i2d)(const T*, unsigned char**), const T* object, const char* what) {
  unsigned char* der = nullptr;
  // With a null pointer, the i2d call allocates the buffer itself. A size of zero or less raises,
  // so the result is never empty; LoadPkcs12 relies on this to tell whether a key was read.
  const int size = i2d(object, &der);
  if (size <= 0) RaiseOpenSslError(what);
  std::string out(reinterpret_cast<const char*>(der), static_cast<std::size_t>(size));
  OPENSSL_clear_free(der, static_cast<std::size_t>(size));
  return out;
}

// Wipes a secret held in a string when it goes.
class Secret {
 public:
  explicit Secret(std::string value) : value_(std::move(value)) {}
  ~Secret() { OPENSSL_cleanse(value_.data(), value_.size()); }
  Secret(const Secret&) = delete;
  Secret& operator=(const Secret&) = delete;
  std::string& Value() { return value_; }

 private:
  std::string value_;
};

// Makes the import's context the thread's default while it lives.
class DefaultContext {
 public:
  // set0_default returns the context it replaces, and the destructor puts that one back. OpenSSL
  // calls that take no context therefore use ctx only while this object lives.
  explicit DefaultContext(OSSL_LIB_CTX* ctx) : previous_(OSSL_LIB_CTX_set0_default(ctx)) {}
  ~DefaultContext() { OSSL_LIB_CTX_set0_default(previous_); }
  DefaultContext(const DefaultContext&) = delete;
  DefaultContext& operator=(const DefaultContext&) = delete;

 private:
  OSSL_LIB_CTX* previous_;
};

}  // namespace

struct Certificate::Impl {
  ossl::X509Ptr x509;
};

struct PrivateKey::Impl {
  ossl::PKeyPtr key;
};

// Both classes name this struct as a friend; it alone builds them from handles and reads impl_.
// Handle raises for an empty object.
struct Pkcs12Reader {
  static Certificate MakeCertificate(ossl::X509Ptr p) {
    return Certificate(std::make_shared<const Certificate::Impl>(Certificate::Impl{std::move(p)}));
  }
  static PrivateKey MakeKey(ossl::PKeyPtr p) {
    return PrivateKey(std::make_shared<const PrivateKey::Impl>(PrivateKey::Impl{std::move(p)}));
  }
  static X509* Handle(const Certificate& c) {
    if (!c.impl_) throw ECryptoError("Certificado não carregado");
    return c.impl_->x509.get();
  }
  static EVP_PKEY* Handle(const PrivateKey& k) {
    if (!k.impl_) throw ECryptoError("Chave privada não carregada");
    return k.impl_->key.get();
  }
};

X509* ossl::Handle(const Certificate& certificate) { return Pkcs12Reader::Handle(certificate); }
EVP_PKEY* ossl::Handle(const PrivateKey& key) { return Pkcs12Reader::Handle(key); }

namespace {
X509* Handle(const Certificate& c) { return Pkcs12Reader::Handle(c); }
}  // namespace

Certificate Certificate::FromDer(std::string_view der) { return Pkcs12Reader::MakeCertificate(ReadDer(der)); }

std::string Certificate::Der() const { return ToDer(i2d_X509, Handle(*this), "Falha ao gravar o certificado"); }

// The INTEGER's content bytes, without DER tag and length.
std::string Certificate::SerialNumber() const {
  const ASN1_INTEGER* serial = X509_get0_serialNumber(Handle(*this));
  return std::string(reinterpret_cast<const char*>(ASN1_STRING_get0_data(serial)),
                     static_cast<std::size_t>(ASN1_STRING_length(serial)));
}

std::string Certificate::Subject() const { return PrintName(X509_get_subject_name(Handle(*this))); }
std::string Certificate::Issuer() const { return PrintName(X509_get_issuer_name(Handle(*this))); }

std::int64_t Certificate::NotAfter() const {
  std::tm tm{};
  if (ASN1_TIME_to_tm(X509_get0_notAfter(Handle(*this)), &tm) != 1)
    RaiseOpenSslError("Validade do certificado ilegível");
  // ASN1_TIME_to_tm fills UTC fields, and timegm reads them as UTC, where mktime would take local
  // time.
  return static_cast<std::int64_t>(timegm(&tm));
}

std::string Certificate::OtherName(std::string_view oid) const {
  // The decoded extension belongs to the caller and is freed by its holder. A null result, when
  // the extension is absent or unreadable, gives an empty string.
  ossl::GeneralNamesPtr names(
      static_cast<GENERAL_NAMES*>(X509_get_ext_d2i(Handle(*this), NID_subject_alt_name, nullptr, nullptr)));
  if (!names) return {};
  for (int i = 0; i < sk_GENERAL_NAME_num(names.get()); ++i) {
    const GENERAL_NAME* name = sk_GENERAL_NAME_value(names.get(), i);
    if (name->type != GEN_OTHERNAME) continue;
    char text[128];
    // With its last argument 1, OBJ_obj2txt writes the OID as dotted numbers, never a short name,
    // so the comparison is with the dotted form.
    const int size = OBJ_obj2txt(text, sizeof text, name->d.otherName->type_id, 1);
    if (size > 0 && std::string_view(text, static_cast<std::size_t>(size)) == oid)
      return StringValue(name->d.otherName->value);
  }
  return {};
}

bool Certificate::VerifyDigest(TDigest algorithm, std::string_view digest, std::string_view signature) const {
  // An empty certificate gives false here, where the other members raise.
  if (!impl_) return false;
  EVP_PKEY* key = X509_get0_pubkey(impl_->x509.get());
  ossl::PKeyCtxPtr ctx(key ? EVP_PKEY_CTX_new(key, nullptr) : nullptr);
  const bool ok = ctx && EVP_PKEY_verify_init(ctx.get()) == 1 &&
                  EVP_PKEY_CTX_set_rsa_padding(ctx.get(), RSA_PKCS1_PADDING) == 1 &&
                  EVP_PKEY_CTX_set_signature_md(ctx.get(), DigestMd(algorithm)) == 1 &&
                  EVP_PKEY_verify(ctx.get(), Bytes(signature), signature.size(), Bytes(digest), digest.size()) == 1;
  // A failed step leaves entries on OpenSSL's error queue; clearing them makes false the only
  // trace of the failure.
  ERR_clear_error();
  return ok;
}

PrivateKey PrivateKey::FromPkcs8Der(std::string_view der) {
  const unsigned char* p = Bytes(der);
  ossl::PKeyPtr key(d2i_AutoPrivateKey(nullptr, &p, static_cast<long>(der.size())));
  if (!key) RaiseOpenSslError("Chave privada inválida");
  return Pkcs12Reader::MakeKey(std::move(key));
}

std::string PrivateKey::SignDigest(TDigest algorithm, std::string_view digest) const {
  if (!impl_) throw ECryptoError("Chave privada não carregada");
  ossl::PKeyCtxPtr ctx(EVP_PKEY_CTX_new(impl_->key.get(), nullptr));
  std::size_t size = 0;
  if (!ctx || EVP_PKEY_sign_init(ctx.get()) != 1 || EVP_PKEY_CTX_set_rsa_padding(ctx.get(), RSA_PKCS1_PADDING) != 1 ||
      EVP_PKEY_CTX_set_signature_md(ctx.get(), DigestMd(algorithm)) != 1 ||
      EVP_PKEY_sign(ctx.get(), nullptr, &size, Bytes(digest), digest.size()) != 1) {
    RaiseOpenSslError("Falha ao assinar");
  }
  // The first EVP_PKEY_sign, with no output buffer, only reports the largest signature size. The
  // second writes the signature, and the resize keeps the length it returns.
  std::string out(size, '\0');
  if (EVP_PKEY_sign(ctx.get(), reinterpret_cast<unsigned char*>(out.data()), &size, Bytes(digest), digest.size()) != 1)
    RaiseOpenSslError("Falha ao assinar");
  out.resize(size);
  return out;
}

bool Pkcs12PasswordOpens(std::string_view data, std::string_view password) {
  const unsigned char* p = Bytes(data);
  const ossl::Pkcs12Ptr p12(d2i_PKCS12(nullptr, &p, static_cast<long>(data.size())));
  if (!p12) RaiseOpenSslError("Dados PKCS#12 inválidos");
  // Data without a MAC opens with any password; the password is not checked.
  if (PKCS12_mac_present(p12.get()) != 1) return true;
  // The password is copied into a wiped, NUL-terminated string, and its length is also passed
  // explicitly.
  Secret pass{std::string(password)};
  const bool abre = PKCS12_verify_mac(p12.get(), pass.Value().c_str(), static_cast<int>(pass.Value().size())) == 1;
  ERR_clear_error();
  return abre;
}

Pkcs12Contents LoadPkcs12(std::string_view data, std::string_view password) {
  Secret pass{std::string(password)};
  Secret keyDer{std::string()};
  std::string certDer;
  {
    // The providers go before their context (declared after it).
    ossl::LibCtxPtr ctx(OSSL_LIB_CTX_new());
    ossl::ProviderPtr standard(ctx ? OSSL_PROVIDER_load(ctx.get(), "default") : nullptr);
    ossl::ProviderPtr legacy(ctx ? OSSL_PROVIDER_load(ctx.get(), "legacy") : nullptr);
    if (!standard || !legacy) RaiseOpenSslError("Falha ao carregar os algoritmos do PKCS#12");
    // Declared after the providers, so the previous default context is restored before they are
    // unloaded and the context is freed.
    const DefaultContext scope(ctx.get());
    const unsigned char* p = Bytes(data);
    ossl::Pkcs12Ptr p12(d2i_PKCS12(nullptr, &p, static_cast<long>(data.size())));
    if (!p12) RaiseOpenSslError("Dados PKCS#12 inválidos");
    EVP_PKEY* rawKey = nullptr;
    X509* rawCert = nullptr;
    stack_st_X509* rawChain = nullptr;
    // The raw outputs are taken by holders on the next lines, so they are freed when any raise
    // below leaves the block. The chain is taken but never used.
    const int parsed = PKCS12_parse(p12.get(), pass.Value().c_str(), &rawKey, &rawCert, &rawChain);
    const ossl::PKeyPtr key(rawKey);
    const ossl::X509Ptr cert(rawCert);
    const ossl::X509StackPtr chain(rawChain);
    // A parse failure or a missing certificate raises. A missing key is allowed and leaves keyDer
    // empty.
    if (parsed != 1 || !cert) RaiseOpenSslError("Falha ao abrir o PKCS#12");
    if (key) keyDer.Value() = ToDer(i2d_PrivateKey, key.get(), "Falha ao ler a chave privada");
    certDer = ToDer(i2d_X509, cert.get(), "Falha ao ler o certificado");
  }
  Pkcs12Contents out;
  // The key and certificate are rebuilt from DER outside the block, after the private context has
  // gone.
  if (!keyDer.Value().empty()) {
    const unsigned char* p = Bytes(keyDer.Value());
    ossl::PKeyPtr key(d2i_AutoPrivateKey(nullptr, &p, static_cast<long>(keyDer.Value().size())));
    if (!key) RaiseOpenSslError("Falha ao ler a chave privada");
    out.key = Pkcs12Reader::MakeKey(std::move(key));
  }
  out.certificate = Certificate::FromDer(certDer);
  return out;
}

std::string LibraryVersion() { return OpenSSL_version(OPENSSL_VERSION); }

}  // namespace crypto
