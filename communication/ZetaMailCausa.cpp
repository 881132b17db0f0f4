// The causes of the SMTP failures, in the user's words: what went wrong, and
// which setting of the e-mail tab decides it where one does.

#include "ZetaMailSmtp_p.h"

namespace {

// Appended to the login causes for a time-out and a failed secure connection; it points at the
// port and the SSL option.
constexpr const char* kDicaPorta =
    " Confira a porta e a opção \"SMTP exige conexão segura\": marcada para SSL (em geral a porta 465), "
    "desmarcada para STARTTLS (em geral a porta 587).";

std::string CausaDoLogin(TFalhaSmtp falha, const std::string& servidor, long segundos) {
  // Each login failure kind has its own text. Interrompida, Injecao and Nenhuma share the generic
  // interrupted-connection text below.
  switch (falha) {
    case TFalhaSmtp::Endereco:
      return "O servidor ou a porta do e-mail não é válido: " + servidor + ".";
    case TFalhaSmtp::Conexao:
      return "Não foi possível conectar ao servidor SMTP " + servidor + ": confira o servidor e a porta.";
    case TFalhaSmtp::TempoEsgotado:
      return "O servidor SMTP " + servidor + " não respondeu em " + std::to_string(segundos) + " s." + kDicaPorta;
    case TFalhaSmtp::Certificado:
      return "O certificado do servidor SMTP " + servidor + " não é confiável ou não é deste servidor.";
    case TFalhaSmtp::Seguranca:
      return "Não foi possível estabelecer a conexão segura com o servidor SMTP " + servidor + "." + kDicaPorta;
    case TFalhaSmtp::SemStartTls:
      return "O servidor SMTP " + servidor +
             " não estabeleceu a conexão segura (STARTTLS); a senha e a mensagem não são enviadas sem "
             "criptografia. Se o servidor usa SSL (em geral na porta 465), marque \"SMTP exige conexão segura\".";
    case TFalhaSmtp::Autenticacao:
      return "O servidor SMTP recusou o usuário ou a senha do e-mail.";
    case TFalhaSmtp::Temporaria:
      return "O servidor SMTP " + servidor + " recusou a conexão por ora: tente mais tarde.";
    case TFalhaSmtp::Permanente:
      return "O servidor SMTP " + servidor + " recusou a conexão.";
    case TFalhaSmtp::Interrompida:
    case TFalhaSmtp::Injecao:
    case TFalhaSmtp::Nenhuma:
      break;
  }
  return "A conexão com o servidor SMTP " + servidor + " foi interrompida.";
}

std::string Recusa(TEtapaSmtp etapa, const std::string& endereco) {
  // Encerramento and Login both fall through to the end-of-session text.
  switch (etapa) {
    case TEtapaSmtp::Remetente:
      return "O servidor SMTP recusou o remetente " + endereco;
    case TEtapaSmtp::Destinatario:
      return "O servidor SMTP recusou o destinatário " + endereco;
    case TEtapaSmtp::Mensagem:
      return "O servidor SMTP recusou a mensagem";
    case TEtapaSmtp::Encerramento:
    case TEtapaSmtp::Login:
      break;
  }
  return "O servidor SMTP não confirmou o fim da sessão";
}

}  // namespace

// Wraps the value in quotes and writes CR, LF and NUL as \r, \n and \0 so they show on one line,
// e.g. a CR LF between "a" and "b" gives "a\r\nb" in quotes. Other characters, quotes included,
// pass unchanged.
std::string ValorVisivel(std::string_view valor) {
  std::string r = "\"";
  for (const char c : valor) {
    if (c == '\r') {
      r += "\\r";
    } else if (c == '\n') {
      r += "\\n";
    } else if (c == '\0') {
      r += "\\0";
    } else {
      r += c;
    }
  }
  return r + "\"";
}

std::string TSmtpSessao::Causa(TEtapaSmtp etapa, const std::string& endereco) const {
  // "host:port", or just the host when no port is set.
  const std::string servidor = config_.host + (config_.porta.empty() ? "" : ":" + config_.porta);
  // Rounds milliseconds up to whole seconds, e.g. 60000 gives 60 and 1500 gives 2.
  const long segundos = (config_.timeOutMs + 999) / 1000;
  // Login failures get their own texts; the other steps are told apart by the failure kind alone.
  if (etapa == TEtapaSmtp::Login) return CausaDoLogin(falha_, servidor, segundos);
  switch (falha_) {
    case TFalhaSmtp::Temporaria:
      return Recusa(etapa, endereco) + " por ora: tente mais tarde.";
    case TFalhaSmtp::Permanente:
      // 530: the server takes mail only after a login.
      if (ultimaResposta_.starts_with("530"))
        return Recusa(etapa, endereco) + ": o servidor exige login (informe o usuário do e-mail).";
      // Other permanent refusals name only the step and the address.
      return Recusa(etapa, endereco) + ".";
    case TFalhaSmtp::TempoEsgotado:
      return "O servidor SMTP " + servidor + " parou de responder (" + std::to_string(segundos) + " s).";
    case TFalhaSmtp::Injecao:
      return "O endereço de e-mail " + ValorVisivel(endereco) +
             " contém quebra de linha, '<' ou '>' e não pode ser usado; nada foi enviado para ele.";
    // Any other failure kind gives the generic interrupted-connection text.
    default:
      break;
  }
  return "A conexão com o servidor SMTP " + servidor + " foi interrompida.";
}
