// TLS failures against a live server, each named by its real cause: a client
// certificate the server refuses as expired, a server certificate for another
// host name or past its validity. None of them is an untrusted root.

#include <gtest/gtest.h>
#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/pkcs12.h>
#include <openssl/rand.h>
#include <openssl/rsa.h>
#include <openssl/x509.h>
#include <openssl/x509v3.h>

#include <cstdint>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>

#include "ArquivosTeste.h"
#include "CertificadosTeste.h"
#include "ExcecaoTeste.h"
#include "OpenSslHandles.h"
#include "SefazFalsa.h"
#include "StatusServicoTeste.h"
#include "ZetaDFeException.h"
#include "ZetaDFeSSL.h"

namespace {

using crypto::ossl::BioPtr;
using crypto::ossl::Pkcs12Ptr;
using crypto::ossl::PKeyPtr;
using crypto::ossl::X509Ptr;
using crypto::ossl::X509StackPtr;

constexpr const char* kRaizNaoConfiavel = "Certificado raiz não é confiável";

void Exigir(bool ok, const char* passo) {
  if (!ok) throw std::runtime_error(std::string("OpenSSL: ") + passo);
}

X509Ptr LerCertificado(const std::string& arquivo) {
  const BioPtr bio(BIO_new_file(arquivo.c_str(), "r"));
  Exigir(bio != nullptr, "abrir certificado");
  X509Ptr x(PEM_read_bio_X509(bio.get(), nullptr, nullptr, nullptr));
  Exigir(x != nullptr, "ler certificado");
  return x;
}

PKeyPtr LerChave(const std::string& arquivo) {
  const BioPtr bio(BIO_new_file(arquivo.c_str(), "r"));
  Exigir(bio != nullptr, "abrir chave");
  PKeyPtr k(PEM_read_bio_PrivateKey(bio.get(), nullptr, nullptr, nullptr));
  Exigir(k != nullptr, "ler chave");
  return k;
}

void Estender(X509* x, X509* emissor, int nid, const char* valor) {
  X509V3_CTX ctx;
  X509V3_set_ctx(&ctx, emissor, x, nullptr, nullptr, 0);
  X509_EXTENSION* ext = X509V3_EXT_conf_nid(nullptr, &ctx, nid, valor);
  Exigir(ext != nullptr, valor);
  const int ok = X509_add_ext(x, ext, -1);
  X509_EXTENSION_free(ext);
  Exigir(ok == 1, valor);
}

// A certificate of a new key signed by the test CA, valid from `deDias` to
// `ateDias` days from now (negative: in the past).
struct Emissao {
  std::string cn;
  std::string nomes;  // the subject alternative names
  long deDias = -30;
  long ateDias = 30;
  bool servidor = false;
};

// Written as <base>.pem and <base>.key, and as <base>.pfx with the test password.
void Emitir(const std::string& base, const Emissao& e) {
  const X509Ptr ca = LerCertificado(CertificadoTeste("ca.pem"));
  const PKeyPtr chaveCa = LerChave(CertificadoTeste("ca.key"));
  const PKeyPtr chave(EVP_RSA_gen(2048));
  Exigir(chave != nullptr, "gerar chave");
  X509Ptr x(X509_new());
  Exigir(x != nullptr, "novo certificado");
  uint64_t serie = 0;
  Exigir(RAND_bytes(reinterpret_cast<unsigned char*>(&serie), sizeof serie) == 1, "serie");
  Exigir(ASN1_INTEGER_set_uint64(X509_get_serialNumber(x.get()), serie >> 1) == 1, "serie");
  Exigir(X509_set_version(x.get(), 2) == 1, "versao");
  Exigir(X509_gmtime_adj(X509_getm_notBefore(x.get()), e.deDias * 86400) != nullptr, "inicio");
  Exigir(X509_gmtime_adj(X509_getm_notAfter(x.get()), e.ateDias * 86400) != nullptr, "fim");
  Exigir(X509_set_pubkey(x.get(), chave.get()) == 1, "chave publica");
  X509_NAME* sujeito = X509_get_subject_name(x.get());
  const auto cn = reinterpret_cast<const unsigned char*>(e.cn.c_str());
  Exigir(X509_NAME_add_entry_by_txt(sujeito, "C", MBSTRING_ASC, reinterpret_cast<const unsigned char*>("BR"), -1, -1,
                                    0) == 1 &&
             X509_NAME_add_entry_by_txt(sujeito, "CN", MBSTRING_UTF8, cn, -1, -1, 0) == 1,
         "sujeito");
  Exigir(X509_set_issuer_name(x.get(), X509_get_subject_name(ca.get())) == 1, "emissor");
  Estender(x.get(), ca.get(), NID_basic_constraints, "CA:FALSE");
  Estender(x.get(), ca.get(), NID_key_usage, "critical,digitalSignature,keyEncipherment");
  Estender(x.get(), ca.get(), NID_ext_key_usage, e.servidor ? "serverAuth" : "clientAuth");
  if (!e.nomes.empty()) Estender(x.get(), ca.get(), NID_subject_alt_name, e.nomes.c_str());
  Exigir(X509_sign(x.get(), chaveCa.get(), EVP_sha256()) > 0, "assinar");

  const BioPtr pem(BIO_new_file((base + ".pem").c_str(), "w"));
  const BioPtr key(BIO_new_file((base + ".key").c_str(), "w"));
  Exigir(pem && key, "gravar");
  Exigir(PEM_write_bio_X509(pem.get(), x.get()) == 1, "gravar certificado");
  Exigir(PEM_write_bio_PrivateKey(key.get(), chave.get(), nullptr, nullptr, 0, nullptr, nullptr) == 1, "gravar chave");

  X509StackPtr cadeia(sk_X509_new_null());
  Exigir(cadeia && sk_X509_push(cadeia.get(), X509_dup(ca.get())) > 0, "cadeia");
  const Pkcs12Ptr p12(
      PKCS12_create(kSenhaCertificadosTeste, e.cn.c_str(), chave.get(), x.get(), cadeia.get(), 0, 0, 0, 0, 0));
  Exigir(p12 != nullptr, "pkcs12");
  const BioPtr pfx(BIO_new_file((base + ".pfx").c_str(), "wb"));
  Exigir(pfx && i2d_PKCS12_bio(pfx.get(), p12.get()) == 1, "gravar pkcs12");
}

// The fourth line of a failure text: the description of its cause, after
// the WinHTTP client's prefix for the step that failed.
std::string Descricao(const std::string& falha) {
  std::size_t inicio = 0;
  for (int i = 0; i < 3; ++i) {
    const std::size_t p = falha.find("\r\n", inicio);
    if (p == std::string::npos) return falha;
    inicio = p + 2;
  }
  constexpr std::string_view kPasso = "Falha Recebendo Dados. Erro:";
  if (falha.compare(inicio, kPasso.size(), kPasso) == 0) inicio += kPasso.size();
  return falha.substr(inicio);
}

class TransporteCausa : public ::testing::Test {
 protected:
  TransporteCausa() : pasta_("causa-tls") {}

  void Configurar(const std::string& pfx) {
    ssl_.SetSSLCryptLib(cryOpenSSL);
    ssl_.SetSSLHttpLib(httpWinHttp);
    ssl_.SetArquivoPFX(pfx);
    ssl_.SetSenha(kSenhaCertificadosTeste);
    ssl_.SetArquivoCA(CertificadoTeste("ca.pem"));
  }

  std::string Falha(const SefazFalsa& sefaz, const std::string& url = {}) {
    return MensagemDe<EZetaDFeException>(
        [&] { ssl_.Enviar(kStatus, url.empty() ? sefaz.URL(kCaminho) : url, "acao"); });
  }

  TempDir pasta_;
  TDFeSSL ssl_;
};

// Under TLS 1.2 the refusal ends the handshake and the server's alert names
// it. Under 1.3 it comes after the client's handshake ended, and the alert
// may be lost with the connection: the client's certificate is named still.
TEST_F(TransporteCausa, CertificadoDoClienteVencidoRecusadoPeloServidor) {
  const std::string base = pasta_.File("cliente-vencido");
  Emitir(base, {"EMPRESA VENCIDA LTDA:11222333000181", "", -60, -1, false});
  Configurar(base + ".pfx");
  SefazFalsa sefaz;
  ssl_.SetSSLType(LT_TLSv1_2);
  std::string falha = Falha(sefaz);
  EXPECT_EQ(Descricao(falha).rfind("Erro: 60 - O servidor recusou o certificado do cliente: certificado vencido", 0),
            0u)
      << falha;
  EXPECT_EQ(falha.find(kRaizNaoConfiavel), std::string::npos) << falha;

  ssl_.SetSSLType(LT_TLSv1_3);
  falha = Falha(sefaz);
  const std::string descricao = Descricao(falha);
  EXPECT_TRUE(descricao.find("O servidor recusou o certificado do cliente: certificado vencido") != std::string::npos ||
              descricao.find("O servidor encerrou a conexão: o certificado do cliente está vencido") !=
                  std::string::npos)
      << falha;
  EXPECT_EQ(falha.find(kRaizNaoConfiavel), std::string::npos) << falha;
  EXPECT_TRUE(sefaz.Requisicoes().empty());
}

// The same client with a certificate in force goes through: the refusal above
// was the expiry's.
TEST_F(TransporteCausa, CertificadoDoClienteEmVigorPassa) {
  const std::string base = pasta_.File("cliente");
  Emitir(base, {"EMPRESA EM DIA LTDA:11222333000181", "", -1, 30, false});
  Configurar(base + ".pfx");
  SefazFalsa sefaz;
  EXPECT_EQ(Falha(sefaz), "(nada levantado)");
  ASSERT_EQ(sefaz.Requisicoes().size(), 1u);
}

// A server certificate from the trusted test CA that is wrong in one point
// only: the text names that point, and the post never reaches the server.
TEST_F(TransporteCausa, CertificadoDoServidorNomeOuValidade) {
  struct Caso {
    const char* nome;
    Emissao emissao;
    const char* texto;
  };
  const Caso casos[] = {
      {"outro-host",
       {"sefaz.outro.test", "DNS:sefaz.outro.test", -1, 30, true},
       "Erro: 60 - O nome do servidor não confere com o certificado apresentado por ele"},
      {"vencido",
       {"127.0.0.1", "IP:127.0.0.1,DNS:localhost", -60, -1, true},
       "Erro: 60 - O certificado do servidor está vencido"},
  };
  Configurar(CertificadoTeste("empresa.pfx"));
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.nome);
    const std::string base = pasta_.File(c.nome);
    Emitir(base, c.emissao);
    SefazFalsa::Opcoes opcoes;
    opcoes.certificado = base + ".pem";
    opcoes.chave = base + ".key";
    SefazFalsa sefaz(opcoes);
    for (const TSSLType versao : {LT_TLSv1_2, LT_all}) {
      ssl_.SetSSLType(versao);
      const std::string falha = Falha(sefaz);
      EXPECT_EQ(Descricao(falha).rfind(c.texto, 0), 0u) << versao << ": " << falha;
      EXPECT_EQ(falha.find(kRaizNaoConfiavel), std::string::npos) << falha;
    }
    EXPECT_TRUE(sefaz.Requisicoes().empty());
  }
}

}  // namespace
