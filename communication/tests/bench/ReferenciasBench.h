#pragma once
// What the note benchmarks share: the component as they set it up, and the
// references they run beside its calls (libxml2 and OpenSSL called directly,
// with the test certificate).

#include <libxml/c14n.h>
#include <libxml/parser.h>
#include <libxml/xmlsave.h>
#include <openssl/evp.h>
#include <openssl/pkcs12.h>
#include <openssl/x509.h>

#include <memory>
#include <stdexcept>
#include <string>

#include "Alocador.h"
#include "ArquivosTeste.h"
#include "CertificadosTeste.h"
#include "NotasReferenciaTeste.h"
#include "ZetaNFe.h"

namespace referencias {

// The allocator as the program sets it, for the whole benchmark process.
inline const bool kAlocadorDoPrograma = (AjustarAlocador(), true);

inline const std::string kEsquemaNFe = std::string(FISCORA_SOURCE_DIR) + "/resources/schemas/nfe_v4.00.xsd";

// The test certificate and the published schemas; nothing is saved, so only
// the work on the notes is timed. The crypto library is by default the one
// the management window sets.
inline void ConfigurarComponente(TZetaNFe& nfe, TSSLCryptLib crypto = cryWinCrypt) {
  auto& c = nfe.Configuracoes();
  c.Geral().SetSSLCryptLib(crypto);
  c.Geral().SetSSLXmlSignLib(xsLibXml2);
  c.Certificados().SetArquivoPFX(CertificadoTeste("empresa.pfx"));
  c.Certificados().SetSenha(kSenhaCertificadosTeste);
  // The test company's certificate chains to the test CA alone.
  c.Certificados().RaizesConfiaveis = CertificadoTeste("ca.pem");
  c.Arquivos().Salvar = false;
  c.Arquivos().SetPathSchemas(std::string(FISCORA_SOURCE_DIR) + "/resources/schemas");
  c.RespTec().IdCSRT = notas_referencia::kIdCSRT;
  c.RespTec().CSRT = notas_referencia::kCSRT;
}

template <class T, void (*Liberar)(T*)>
struct Liberador {
  void operator()(T* p) const noexcept { Liberar(p); }
};
template <class T, void (*Liberar)(T*)>
using Dono = std::unique_ptr<T, Liberador<T, Liberar>>;

// The test company's private key, read from its PKCS#12 by OpenSSL.
inline Dono<EVP_PKEY, EVP_PKEY_free> ChaveTeste() {
  const std::string pfx = ReadFile(CertificadoTeste("empresa.pfx"));
  const unsigned char* p = reinterpret_cast<const unsigned char*>(pfx.data());
  const Dono<PKCS12, PKCS12_free> p12(d2i_PKCS12(nullptr, &p, static_cast<long>(pfx.size())));
  EVP_PKEY* chave = nullptr;
  X509* certificado = nullptr;
  if (!p12 || !PKCS12_parse(p12.get(), kSenhaCertificadosTeste, &chave, &certificado, nullptr))
    throw std::runtime_error("PKCS#12");
  X509_free(certificado);
  return Dono<EVP_PKEY, EVP_PKEY_free>(chave);
}

struct LiberarXml {
  void operator()(xmlChar* p) const noexcept { xmlFree(p); }
};

// One PKCS#1 RSA signature of the SHA-1 digest of the bytes.
inline void AssinarRsa(EVP_PKEY* chave, const unsigned char* dados, std::size_t tamanho) {
  unsigned char assinatura[512];
  std::size_t tamanhoAssinatura = sizeof assinatura;
  const Dono<EVP_MD_CTX, EVP_MD_CTX_free> ctx(EVP_MD_CTX_new());
  if (!ctx || EVP_DigestSignInit(ctx.get(), nullptr, EVP_sha1(), nullptr, chave) != 1 ||
      EVP_DigestSign(ctx.get(), assinatura, &tamanhoAssinatura, dados, tamanho) != 1)
    throw std::runtime_error("RSA");
}

// The least an enveloped signature of a parsed document asks of libxml2 and
// OpenSSL: its canonical form, signed once, and the document written out.
inline int AssinarEGravar(xmlDoc* doc, EVP_PKEY* chave) {
  xmlChar* canonico = nullptr;
  const int tamanho = xmlC14NDocDumpMemory(doc, nullptr, XML_C14N_1_0, nullptr, 0, &canonico);
  const std::unique_ptr<xmlChar, LiberarXml> dono(canonico);
  if (tamanho <= 0) throw std::runtime_error("C14N");
  AssinarRsa(chave, canonico, static_cast<std::size_t>(tamanho));
  const Dono<xmlBuffer, xmlBufferFree> buffer(xmlBufferCreate());
  xmlSaveCtxt* salvar = xmlSaveToBuffer(buffer.get(), nullptr, XML_SAVE_NO_EMPTY);
  xmlSaveDoc(salvar, doc);
  xmlSaveClose(salvar);
  return xmlBufferLength(buffer.get());
}

}  // namespace referencias
