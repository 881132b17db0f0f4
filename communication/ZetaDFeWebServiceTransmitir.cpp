// The post of the web-service template: the certificate's expiry, the UTF-8
// form of the envelope and the attempts with OnTransmit, the Integrador and
// OnTransmitError.

#include <vector>

#include "Base64.h"
#include "Clock.h"
#include "DateTimeText.h"
#include "Exception.h"
#include "Utf8.h"
#include "ZetaDFeComponente.h"
#include "ZetaDFeConfiguracoes.h"
#include "ZetaDFeException.h"
#include "ZetaDFeSSL.h"
#include "ZetaDFeWebService.h"
#include "ZetaIntegrador.h"
#include "ZetaUtilTexto.h"
#include "ZetaUtilXml.h"

void TDFeWebService::Transmitir() {
  // Cleared before the certificate check, so an expired certificate leaves both answers empty.
  RespostaExtraida.clear();
  RespostaBruta.clear();
  ConferirValidadeCertificado();
  const std::string mime = utf8::Lower(MimeType);
  // Converts to UTF-8 only for an empty or XML MIME type, and only when no "<signature" appears
  // (case ignored), so a signed envelope goes out byte for byte.
  if ((mime.empty() || mime.find("xml") != std::string::npos) &&
      utf8::Lower(Envelope).find("<signature") == std::string::npos)
    Envelope = EnsureUtf8Xml(Envelope);
  bool retentar = false;
  // Repeats only while a failed attempt's handler asks for a retry. A success returns with
  // retentar false, and the handler alone decides how many times to retry.
  do {
    if (!TentarTransmitir(retentar)) break;
  } while (retentar);
}

void TDFeWebService::ConferirValidadeCertificado() {
  if (!configuracoes_ || !componente_ || !componente_->SSL()) return;
  const TCertificadosConf& certificados = configuracoes_->Certificados();
  const bool configurado =
      !certificados.NumeroSerie().empty() || !certificados.DadosPFX().empty() || !certificados.ArquivoPFX().empty();
  // Skipped when no serial number, PFX data or PFX file is configured, or when VerificarValidade
  // is off.
  if (!configurado || !certificados.VerificarValidade) return;
  const TDateTime validade = componente_->SSL()->ValidadeCertificado();
  if (Clock::Now() > validade)
    throw EZetaDFeException("Data de Validade do Certificado já expirou: " +
                            FormatarDataHora(validade, "dd/mm/yyyy hh:nn:ss"));
}

bool TDFeWebService::TentarTransmitir(bool& retentar) {
  retentar = false;
  bool tratado = false;
  RespostaBruta.clear();
  RespostaExtraida.clear();
  // These stay 0 on the Integrador path. OnTransmit fills them through its reference parameters.
  int codigoHttp = 0;
  int codigoInterno = 0;
  TZetaDFe* dono = componente_;
  try {
    if (dono && dono->OnTransmit) {
      dono->OnTransmit(Envelope, URL, SoapAction, MimeType, RespostaBruta, codigoHttp, codigoInterno);
      // The OnTransmit handler reports failure through a nonzero codigoInterno.
      if (codigoInterno != 0) throw EZetaDFeException("Erro ao Transmitir");
    } else if (UsaIntegrador()) {
      TransmitirPeloIntegrador();
    } else {
      if (!dono || !dono->SSL()) throw EZetaDFeException("Componente não definido");
      TDFeSSL& ssl = *dono->SSL();
      try {
        RespostaBruta = ssl.Enviar(Envelope, URL, SoapAction, MimeType);
      } catch (const Exception&) {
        // Read before rethrowing so OnTransmitError receives the failed post's codes.
        codigoHttp = ssl.CodigoHTTP();
        codigoInterno = ssl.CodigoErroInterno();
        throw;
      }
      codigoHttp = ssl.CodigoHTTP();
      codigoInterno = ssl.CodigoErroInterno();
    }
  } catch (const Exception&) {
    // Only Exception-derived failures reach OnTransmitError.
    if (!dono || !dono->OnTransmitError) throw;
    dono->OnTransmitError(codigoHttp, codigoInterno, URL, Envelope, SoapAction, retentar, tratado);
    // A retry returns true, and Transmitir tries again. Handled without a retry returns false, and
    // Transmitir stops.
    if (!retentar && !tratado) throw;
    // Handled without a retry: the call goes on with empty answers.
    RespostaBruta.clear();
    return retentar;
  }
  retentar = false;
  return true;
}

void TDFeWebService::TransmitirPeloIntegrador() {
  TZetaIntegrador& integrador = *componente_->Integrador();
  integrador.AtribuirParametro("dados", crypto::EncodeBase64(Envelope));
  integrador.EnviarComando(true);
  const std::vector<std::string>& respostas = integrador.Respostas;
  // Example: with seven entries, respostas[6] holds the answer. It is decoded only when both
  // Base64 checks agree; otherwise it is used as it stands.
  if (respostas.size() > 6) {
    const std::string& payload = respostas[6];
    RespostaBruta = TextoEhBase64(payload) && crypto::IsBase64(payload) ? crypto::DecodeBase64(payload) : payload;
    return;
  }
  // Fewer than seven entries carry no answer; the third, when there is one,
  // tells why.
  if (respostas.size() < 3 || respostas[2].empty()) throw EZetaDFeException("Resposta do Integrador inválida");
  throw EZetaDFeException(respostas[2]);
}
