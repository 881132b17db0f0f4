#pragma once
// One HTTPS exchange on libcurl over OpenSSL, shared by every transport of the
// facade: the request goes out with the headers given, the client certificate
// and key are handed to OpenSSL in memory (a token key signs on the token),
// and the server's certificate is always verified against the system's CA
// bundle plus a CA file. The answer is kept whole (up to a limit). A post is
// broken off when asked from another thread, or when nothing moved for the
// inactivity time. A post is never sent again on its own when a kept
// connection dies under it; a fatal alert of the server is added to the cause.

#include <openssl/evp.h>

#include <atomic>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "Certificate.h"
#include "OpenSslHandles.h"

class TDFeSSL;
class SessaoCurl;

namespace curltroca {

// The client certificate of a post with its key.
struct CertificadoTls {
  std::optional<crypto::Pkcs12Contents> certificado;
  // A token's certificate: its key signs on the token (chaveToken).
  crypto::Certificate certificadoToken;
  std::unique_ptr<EVP_PKEY, crypto::ossl::Free> chaveToken;
};

// The facade's certificate, loaded when needed; null when UseCertificateHTTP is
// off or there is none. Raises EZetaDFeException when it does not load. With a
// session, what it read last is used again while the same certificate comes.
std::shared_ptr<const CertificadoTls> CertificadoDoFacade(TDFeSSL& ssl, SessaoCurl* sessao = nullptr);

struct Pedido {
  std::string url;
  std::string metodo = "POST";
  std::string agente;
  // Whole lines ("Name: value"); libcurl's own Accept and Expect are left out.
  std::vector<std::string> cabecalhos;
  std::string corpo;
  // The proxy "host[:port]"; empty: none. With proxyDoAmbiente and no proxy,
  // the environment's (https_proxy) is followed.
  std::string proxy;
  bool proxyDoAmbiente = false;
  std::string proxyUsuario, proxySenha;
  // libcurl's CURL_SSLVERSION_* value (least and greatest).
  long versaoTls = 0;
  std::string arquivoCA;
  std::shared_ptr<const CertificadoTls> certificado;
  // Milliseconds; 0: none.
  int tempoConexao = 0;
  int tempoInatividade = 0;
  const std::atomic<bool>* interromper = nullptr;
  // The connection kept from the caller's last post, reused under the same
  // settings; null: a connection for this post alone. One post at a time.
  SessaoCurl* sessao = nullptr;
};

struct Resultado {
  int codigo = 0;  // libcurl's code, 0 for an answer
  int status = 0;  // HTTP status of the answer, 0 when none came
  std::string corpo;
  // The cause in the TLS library's or libcurl's words; empty when none.
  std::string causa;
  bool tempoEsgotado = false;
};

Resultado Executar(const Pedido& pedido);

// The content type with "; charset=" and the charset, unless it names one already.
std::string TipoComCharset(const std::string& tipo, const std::string& charset);

// "Erro: <code>" and, when known, " - " and a Portuguese description of the
// libcurl code; naming the real cause when the detail tells it (a client
// certificate refused, a host name or an expiry of the server's certificate).
std::string DescreverFalha(int codigo, const std::string& detalhe);
// The same description without "Erro: <code> - "; empty when there is none.
std::string TextoDaFalha(int codigo, const std::string& detalhe);

}  // namespace curltroca
