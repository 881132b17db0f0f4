#pragma once
// What the HTTPS transport keeps from one post to the next: the libcurl
// handle, whose open connection (and TLS session) the next post to the same
// server reuses, and the client certificate read from its PKCS#12 bytes. Each
// is kept only while the settings that made it stay the same. The session
// also notes the last fatal alert the server sent on a connection it opened:
// libcurl's own text for a handshake the server broke off does not tell why.

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "Certificate.h"

typedef void CURL;
typedef struct ssl_ctx_st SSL_CTX;

class SessaoCurl {
 public:
  SessaoCurl();
  ~SessaoCurl();
  SessaoCurl(const SessaoCurl&) = delete;
  SessaoCurl& operator=(const SessaoCurl&) = delete;

  // The handle for a post made under `ajustes` (everything an open connection
  // depends on): the one kept, its options back to libcurl's defaults, when
  // the settings are those of the last post; a new one with no connection
  // otherwise. Null when libcurl cannot make one. Forgets the last alert.
  CURL* Handle(const std::string& ajustes);
  // Closes every connection: the next post starts afresh.
  void Descartar();

  // The key and certificate `ler` reads, kept under `marca` (what identifies
  // the bytes and password read) and read again only when the mark changes.
  const crypto::Pkcs12Contents& Certificado(const std::string& marca,
                                            const std::function<crypto::Pkcs12Contents()>& ler);

  // Has the fatal alerts the server sends on the new connection's context noted here.
  void VigiarAlertas(SSL_CTX* ctx);
  // The last fatal alert the server sent in this post, as OpenSSL names it
  // ("certificate expired"); empty when none came.
  std::string UltimoAlerta() const;

 private:
  static void Informar(const struct ssl_st* ssl, int onde, int valor);

  struct Liberar {
    void operator()(CURL* c) const noexcept;
  };
  std::unique_ptr<CURL, Liberar> curl_;
  std::string ajustes_;
  std::string marca_;
  std::optional<crypto::Pkcs12Contents> certificado_;
  int alerta_ = -1;
};
