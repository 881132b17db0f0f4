/*
 * Keeps one libcurl handle and one loaded client certificate across posts, each under a string
 * key, and builds them again only when the key changes. A static OpenSSL info callback finds its
 * SessaoCurl through ex-data on the TLS context and stores the last fatal alert the server sent.
 * Handle clears that alert at the start of each post.
 */
#include "ZetaDFeHttpCurlSessao_p.h"

#include <curl/curl.h>
#include <openssl/ssl.h>

namespace {

// Where a TLS context finds the session that watches it.
int IndiceSessao() {
  // Allocated once for all sessions. A negative index makes VigiarAlertas install nothing.
  static const int indice = SSL_CTX_get_ex_new_index(0, nullptr, nullptr, nullptr, nullptr);
  return indice;
}

}  // namespace

void SessaoCurl::Liberar::operator()(CURL* c) const noexcept { curl_easy_cleanup(c); }

SessaoCurl::SessaoCurl() = default;

// The connections go before the rest: closing one may still call Informar.
SessaoCurl::~SessaoCurl() { curl_.reset(); }

CURL* SessaoCurl::Handle(const std::string& ajustes) {
  alerta_ = -1;
  if (curl_ && ajustes == ajustes_) {
    // curl_easy_reset clears the options but keeps the open connections and the TLS session cache.
    curl_easy_reset(curl_.get());
    return curl_.get();
  }
  curl_.reset(curl_easy_init());
  // A failed init leaves no settings recorded, so the next call tries a new handle.
  ajustes_ = curl_ ? ajustes : std::string();
  return curl_.get();
}

void SessaoCurl::Descartar() {
  curl_.reset();
  ajustes_.clear();
}

const crypto::Pkcs12Contents& SessaoCurl::Certificado(const std::string& marca,
                                                      const std::function<crypto::Pkcs12Contents()>& ler) {
  if (!certificado_ || marca != marca_) {
    // Reset before ler runs, so if ler throws the next call reads again.
    certificado_.reset();
    certificado_ = ler();
    marca_ = marca;
  }
  return *certificado_;
}

void SessaoCurl::VigiarAlertas(SSL_CTX* ctx) {
  if (IndiceSessao() < 0 || SSL_CTX_set_ex_data(ctx, IndiceSessao(), this) != 1) return;
  SSL_CTX_set_info_callback(ctx, Informar);
}

std::string SessaoCurl::UltimoAlerta() const {
  return alerta_ < 0 ? std::string() : std::string(SSL_alert_desc_string_long(alerta_));
}

void SessaoCurl::Informar(const SSL* ssl, int onde, int valor) {
  // valor carries the alert level in its high byte and the description in its low byte.
  if ((onde & SSL_CB_READ_ALERT) != SSL_CB_READ_ALERT || (valor >> 8) != SSL3_AL_FATAL) return;
  auto* sessao = static_cast<SessaoCurl*>(SSL_CTX_get_ex_data(SSL_get_SSL_CTX(ssl), IndiceSessao()));
  if (sessao) sessao->alerta_ = valor;
}
