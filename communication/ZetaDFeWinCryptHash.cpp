// Digests and RSA signatures of the store strategy, always with the key in
// its own slot, and what the TLS handshake needs of the key.

#include <cryptohi.h>
#include <sechash.h>

#include <istream>
#include <optional>

#include "ZetaDFeException.h"
#include "ZetaDFeSSL.h"
#include "ZetaDFeWinCrypt_p.h"

namespace {

// Size of each read from the stream, so a large input is digested in 32768-byte pieces rather than
// held whole.
constexpr std::size_t kPedaco = 32768;

// Indexed by the TSSLDgst value and used only for the error text; a value past the table's end
// gives an empty name.
constexpr const char* kNomesDigest[] = {"dgstMD2", "dgstMD4",  "dgstMD5",    "dgstRMD160",
                                        "dgstSHA", "dgstSHA1", "dgstSHA256", "dgstSHA512"};

// NSS has no MD4 nor RIPEMD-160.
SECOidTag Algoritmo(TSSLDgst digest) {
  switch (digest) {
    case dgstMD2:
      return SEC_OID_MD2;
    case dgstMD5:
      return SEC_OID_MD5;
    case dgstSHA:
    case dgstSHA1:
      return SEC_OID_SHA1;
    case dgstSHA256:
      return SEC_OID_SHA256;
    case dgstSHA512:
      return SEC_OID_SHA512;
    case dgstMD4:
    case dgstRMD160:
      break;
  }
  // Reached for MD4, RIPEMD-160 or any value the switch does not list, so every unsupported digest
  // raises here.
  const auto indice = static_cast<std::size_t>(digest);
  throw EZetaDFeException(std::string("Digest ") + (indice < std::size(kNomesDigest) ? kNomesDigest[indice] : "") +
                          " não suportado em TDFeWinCrypt");
}

// The digests the key held by OpenSSL signs too.
std::optional<crypto::TDigest> DigestOpenSsl(SECOidTag algoritmo) {
  // MD2 and any other tag return nothing, which sends CalcHash to NSS's own signature even for a
  // software key.
  switch (algoritmo) {
    case SEC_OID_MD5:
      return crypto::TDigest::Md5;
    case SEC_OID_SHA1:
      return crypto::TDigest::Sha1;
    case SEC_OID_SHA256:
      return crypto::TDigest::Sha256;
    case SEC_OID_SHA512:
      return crypto::TDigest::Sha512;
    default:
      return std::nullopt;
  }
}

[[noreturn]] void FalhaNss(const std::string& operacao) {
  throw EZetaDFeException(operacao + " , erro: " + nss::UltimoErro());
}

// Points into the string without copying: the string must outlive the SECItem and must not be
// resized while it is used.
SECItem Item(std::string& bytes) {
  return SECItem{siBuffer, reinterpret_cast<unsigned char*>(bytes.data()), static_cast<unsigned int>(bytes.size())};
}

std::string Resumo(std::istream& stream, SECOidTag algoritmo) {
  nss::Banco::Abrir("");  // NSS itself, for a digest with no certificate loaded
  const nss::ContextPtr contexto(PK11_CreateDigestContext(algoritmo));
  if (!contexto || PK11_DigestBegin(contexto.get()) != SECSuccess) FalhaNss("PK11_CreateDigestContext");
  // Clearing the flags and seeking to the start makes the digest cover the whole stream, even when
  // an earlier read left it at end-of-file.
  stream.clear();
  stream.seekg(0);
  std::string pedaco(kPedaco, '\0');
  // The second test keeps the last, partial read: for 70000 bytes the loop digests 32768, 32768
  // and then 4464 bytes.
  while (stream.read(pedaco.data(), static_cast<std::streamsize>(kPedaco)) || stream.gcount() > 0) {
    if (PK11_DigestOp(contexto.get(), reinterpret_cast<unsigned char*>(pedaco.data()),
                      static_cast<unsigned int>(stream.gcount())) != SECSuccess)
      FalhaNss("PK11_DigestOp");
  }
  // Sized for the largest digest NSS knows, then cut to what it wrote, for example 32 bytes for
  // SHA-256.
  std::string resumo(HASH_LENGTH_MAX, '\0');
  unsigned int tamanho = 0;
  if (PK11_DigestFinal(contexto.get(), reinterpret_cast<unsigned char*>(resumo.data()), &tamanho,
                       static_cast<unsigned int>(resumo.size())) != SECSuccess)
    FalhaNss("PK11_DigestFinal");
  resumo.resize(tamanho);
  return resumo;
}

}  // namespace

std::string TDFeWinCrypt::CalcHash(std::istream& stream, TSSLDgst digest, bool assinar) {
  const SECOidTag algoritmo = Algoritmo(digest);
  if (assinar) {
    // The key is loaded before hashing so that a missing key raises before any work on the stream.
    CarregarSeNecessario();
    if (!impl_->chave) throw EZetaDFeException("Certificado não pode ser carregado pelo repositório NSS");
  }
  std::string resumo = Resumo(stream, algoritmo);
  if (!assinar) return resumo;
  // The in-memory copy of a software key signs MD5, SHA-1, SHA-256 and SHA-512; a token key, which
  // leaves chaveMemoria empty, or MD2 goes through SGN_Digest instead.
  if (const std::optional<crypto::TDigest> comum = DigestOpenSsl(algoritmo); comum && !impl_->chaveMemoria.Empty())
    return impl_->chaveMemoria.SignDigest(*comum, resumo);
  // PKCS#1 v1.5 over the DigestInfo, by the key in its own slot (on a token, the token signs).
  SECItem resumoItem = Item(resumo);
  SECItem assinatura{siBuffer, nullptr, 0};
  if (SGN_Digest(impl_->chave.get(), algoritmo, &assinatura, &resumoItem) != SECSuccess) FalhaNss("SGN_Digest");
  std::string resultado(reinterpret_cast<const char*>(assinatura.data), assinatura.len);
  SECITEM_FreeItem(&assinatura, PR_FALSE);
  return resultado;
}

bool TDFeWinCrypt::ValidarHash(std::istream& stream, TSSLDgst digest, const std::string& hash, bool assinado) {
  const SECOidTag algoritmo = Algoritmo(digest);
  // Verifying a signature needs the certificate's public key, so the certificate is read when none
  // is loaded.
  if (assinado && !impl_->certificado) LerCertificado();
  std::string resumo = Resumo(stream, algoritmo);
  // The whole digest: a text that merely contains it, or none, is no match.
  if (!assinado) return !resumo.empty() && resumo == hash;
  const nss::PublicKeyPtr chave(CERT_ExtractPublicKey(impl_->certificado.get()));
  if (!chave) FalhaNss("CERT_ExtractPublicKey");
  SECItem resumoItem = Item(resumo);
  // A copy, because Item needs writable bytes and `hash` is const.
  std::string copia = hash;
  SECItem assinatura = Item(copia);
  return VFY_VerifyDigestDirect(&resumoItem, chave.get(), &assinatura, SEC_OID_PKCS1_RSA_ENCRYPTION, algoritmo,
                                nullptr) == SECSuccess;
}

std::string TDFeWinCrypt::AssinarComChave(std::string_view dados, bool bruto) {
  CarregarSeNecessario();
  if (!impl_->chave) throw EZetaDFeException("Certificado sem Chave Privada");
  std::string entrada(dados);
  SECItem entradaItem = Item(entrada);
  // For RSA this is the modulus length in bytes, so the output buffer fits the whole signature.
  const int tamanho = PK11_SignatureLen(impl_->chave.get());
  if (tamanho <= 0) FalhaNss("PK11_SignatureLen");
  std::string assinatura(static_cast<std::size_t>(tamanho), '\0');
  SECItem saida = Item(assinatura);
  // CKM_RSA_PKCS adds the PKCS#1 v1.5 padding on the slot; CKM_RSA_X_509 applies the key to the
  // already padded block as it is.
  if (PK11_SignWithMechanism(impl_->chave.get(), bruto ? CKM_RSA_X_509 : CKM_RSA_PKCS, nullptr, &saida, &entradaItem) !=
      SECSuccess)
    FalhaNss("PK11_SignWithMechanism");
  // Cut to the length NSS reports having written.
  assinatura.resize(saida.len);
  return assinatura;
}

const crypto::Certificate& TDFeWinCrypt::CertificadoCarregado() {
  // publico_ is filled by the load, so the reference is to the certificate loaded at this call.
  CarregarSeNecessario();
  return publico_;
}
