/*
 * Loads a PKCS#12 certificate and key, or a public DER certificate, and uses them for digests and
 * RSA signatures through the crypto layer. LerCertificado takes the facade's ArquivoPFX or
 * DadosPFX with Senha. It keeps the key and certificate in chave_ and certificado_ and fills the
 * shared certificate record through PreencherDados. CalcHash and ValidarHash both rewind the
 * stream and digest it in pieces through Resumo, then sign with the key or verify with the
 * certificate. A signing or verifying call reads the certificate first when it is not loaded yet.
 */
#include "ZetaDFeOpenSSL.h"

#include <filesystem>
#include <fstream>
#include <istream>
#include <sstream>

#include "Base64.h"
#include "CryptoError.h"
#include "Utf8.h"
#include "ZetaDFeException.h"
#include "ZetaDFeSSL.h"
#include "ZetaUtilTexto.h"

namespace {

// Bytes read from the stream per digest update; 32 KiB.
constexpr std::size_t kPedaco = 32768;

// The OpenSSL names of the eight digests, in the enumeration's order.
constexpr const char* kNomesDigest[] = {"md2", "md4", "md5", "rmd160", "sha", "sha1", "sha256", "sha512"};

// The digests OpenSSL 3 gives without its legacy provider.
crypto::TDigest DigestPorNome(TSSLDgst digest) {
  // Only these five map to a crypto digest; the three others fall through to the raise.
  switch (digest) {
    case dgstMD5:
      return crypto::TDigest::Md5;
    case dgstRMD160:
      return crypto::TDigest::Ripemd160;
    case dgstSHA1:
      return crypto::TDigest::Sha1;
    case dgstSHA256:
      return crypto::TDigest::Sha256;
    case dgstSHA512:
      return crypto::TDigest::Sha512;
    case dgstMD2:
    case dgstMD4:
    case dgstSHA:
      break;
  }
  const auto indice = static_cast<std::size_t>(digest);
  // The index guard keeps a value outside the table from reading past it. Taking the table's
  // order, dgstSHA (4) raises "Erro ao carregar Digest: sha".
  const char* nome = indice < std::size(kNomesDigest) ? kNomesDigest[indice] : "";
  throw EZetaDFeException(std::string("Erro ao carregar Digest: ") + nome);
}

std::string LerArquivo(const std::string& caminho) {
  std::ifstream entrada(caminho, std::ios::binary);
  std::ostringstream bytes;
  bytes << entrada.rdbuf();
  // A file that fails to open leaves the stream failed and raises with its path.
  if (!entrada) throw EZetaDFeException("Erro ao ler o arquivo: " + caminho);
  return bytes.str();
}

}  // namespace

const crypto::Certificate* TDFeOpenSSL::ObterContextoCertificado() {
  return certificado_.Empty() ? nullptr : &certificado_;
}

std::string TDFeOpenSSL::VersaoBiblioteca() { return crypto::LibraryVersion(); }

void TDFeOpenSSL::LerCertificado() {
  // Whatever was loaded before is dropped, so a raise below leaves no certificate.
  LiberarCertificado();
  if (ssl_.ArquivoPFX().empty() && ssl_.DadosPFX().empty()) {
    const char* motivo = ssl_.NumeroSerie().empty()
                             ? "Certificado não informado."
                             : "TDFeOpenSSL não suporta Leitura de Certificado pelo Número de Série.";
    throw EZetaDFeException(std::string(motivo) + "\r\nUtilize \"ArquivoPFX\" ou \"DadosPFX\"");
  }
  const std::string arquivo = ssl_.ArquivoPFX();
  std::error_code erro;
  // The error_code overload keeps a missing or unreachable path from throwing; it just counts as
  // no file.
  if (!arquivo.empty() && std::filesystem::is_regular_file(arquivo, erro)) {
    // SetDadosPFX empties ArquivoPFX, so the bytes become the certificate's only source from here
    // on.
    ssl_.SetDadosPFX(LerArquivo(arquivo));
  } else if (!arquivo.empty() && ssl_.DadosPFX().empty()) {
    throw EZetaDFeException("Arquivo: " + arquivo + " não encontrado, e DadosPFX não informado");
  }
  // An empty PFX file ends up here.
  if (ssl_.DadosPFX().empty()) throw EZetaDFeException("Erro ao Carregar Certificado");
  try {
    crypto::Pkcs12Contents conteudo = crypto::LoadPkcs12(ssl_.DadosPFX(), ssl_.Senha());
    chave_ = std::move(conteudo.key);
    certificado_ = std::move(conteudo.certificate);
  } catch (const crypto::ECryptoError&) {
    throw EZetaDFeException("Erro ao ler informações do Certificado.\r\nProvavelmente a senha está errada");
  }
  PreencherDados();
  certificadoLido_ = true;
}

void TDFeOpenSSL::LiberarCertificado() {
  chave_ = {};
  certificado_ = {};
  TDFeSSLCryptClass::LiberarCertificado();
}

bool TDFeOpenSSL::CarregarCertificadoPublico(const std::string& base64) {
  LiberarCertificado();
  try {
    // Only the certificate is replaced; chave_ stays empty, so signing afterwards reads the PFX
    // again.
    certificado_ = crypto::Certificate::FromDer(crypto::DecodeBase64(base64));
  } catch (const crypto::ECryptoError&) {
    return false;
  }
  PreencherDados();
  return true;
}

void TDFeOpenSSL::PreencherDados() { PreencherDadosCertificado(dados_, certificado_); }

std::string TDFeOpenSSL::Resumo(std::istream& stream, TSSLDgst digest) const {
  crypto::THasher hasher(DigestPorNome(digest));
  // Clearing first lets a stream left at end of file by an earlier read be rewound.
  stream.clear();
  stream.seekg(0);
  std::string pedaco(kPedaco, '\0');
  // The gcount test takes the last partial piece, for which read fails on end of file. For 40000
  // bytes this gives updates of 32768 and then 7232.
  while (stream.read(pedaco.data(), static_cast<std::streamsize>(kPedaco)) || stream.gcount() > 0)
    hasher.Update(std::string_view(pedaco.data(), static_cast<std::size_t>(stream.gcount())));
  return hasher.Final();
}

std::string TDFeOpenSSL::CalcHash(std::istream& stream, TSSLDgst digest, bool assinar) {
  // Signing needs the private key, so it is read on first use.
  if (assinar && chave_.Empty()) LerCertificado();
  const std::string resumo = Resumo(stream, digest);
  if (!assinar) return resumo;
  try {
    // The raw digest bytes are signed, not the stream.
    return chave_.SignDigest(DigestPorNome(digest), resumo);
  } catch (const crypto::ECryptoError& e) {
    throw EZetaDFeException(std::string("Erro ao assinar: ") + e.what());
  }
}

bool TDFeOpenSSL::ValidarHash(std::istream& stream, TSSLDgst digest, const std::string& hash, bool assinado) {
  if (assinado && certificado_.Empty()) LerCertificado();
  const std::string resumo = Resumo(stream, digest);
  // Unsigned check: the raw digest compared byte for byte.
  if (!assinado) return resumo == hash;
  return certificado_.VerifyDigest(DigestPorNome(digest), resumo, hash);
}
