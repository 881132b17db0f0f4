/*
 * Turns a component name, a method name and name=value parameter lines into an Integrador XML
 * envelope and hands it to its TComandoIntegrador, which does the file exchange and returns the
 * answer text. EnviarComando draws the session number and can prepend it as a parameter. It logs
 * only parameter names and sizes, then splits the answer at '|' into Respostas. Log lines from
 * both this class and the worker pass through GravarLog, where OnGravarLog can claim them before
 * they reach ArqLOG. Parameters stay between calls until Limpar.
 */
#include "ZetaIntegrador.h"

#include "Clock.h"
#include "DateTimeText.h"
#include "PastaDados.h"
#include "Random.h"
#include "Utf8.h"
#include "ZetaUtilArquivo.h"
#include "ZetaUtilTexto.h"
#include "ZetaUtilXml.h"

namespace {

// Empty text stays empty, so an unset folder does not turn into the root "/". For example "C:\in"
// becomes "C:\in/", while "out\" is kept as it is.
std::string ComBarra(const std::string& pasta) {
  if (pasta.empty() || pasta.back() == '/' || pasta.back() == '\\') return pasta;
  return pasta + "/";
}

// A value that already holds a CDATA section is passed through unescaped so its markup survives.
// Every other value has its XML special characters converted.
std::string Valor(const std::string& valor) {
  return valor.find("<![CDATA[") != std::string::npos ? valor : ConvertXmlEntities(valor, false);
}

}  // namespace

// The worker's log callback goes through GravarLog, so its lines reach OnGravarLog and ArqLOG like
// this class's own.
TZetaIntegrador::TZetaIntegrador() : comando_([this](const std::string& linha) { GravarLog(linha); }) {
  const std::string base = (PastaDados() / "Integrador").string();
  comando_.PastaInput = base + "/Input/";
  comando_.PastaOutput = base + "/Output/";
}

void TZetaIntegrador::SetPastaInput(const std::string& value) { comando_.PastaInput = ComBarra(value); }
void TZetaIntegrador::SetPastaOutput(const std::string& value) { comando_.PastaOutput = ComBarra(value); }
void TZetaIntegrador::SetPastaBackup(const std::string& value) { comando_.PastaBackup = ComBarra(value); }

void TZetaIntegrador::Limpar() {
  NumeroSessao = 0;
  NomeComponente.clear();
  NomeMetodo.clear();
  Parametros.clear();
}

// Compares only the part before '=' (the whole line when it has none), ignoring letter case. A
// replaced line takes the new spelling of nome.
void TZetaIntegrador::AtribuirParametro(const std::string& nome, const std::string& valor) {
  for (std::string& linha : Parametros)
    if (utf8::SameText(linha.substr(0, linha.find('=')), nome)) {
      linha = nome + "=" + valor;
      return;
    }
  Parametros.push_back(nome + "=" + valor);
}

void TZetaIntegrador::DefinirMetodo(const std::string& nome, bool ambienteTeste) {
  NomeMetodo = ambienteTeste ? "H" + nome : nome;
}

// tratado starts false, and only a handler that sets it keeps the line out of the file. With
// ArqLOG empty, nothing is written.
void TZetaIntegrador::GravarLog(const std::string& linha) {
  bool tratado = false;
  if (OnGravarLog) OnGravarLog(linha, tratado);
  if (!tratado && !ArqLOG.empty())
    AppendLogLine(ArqLOG, FormatarDataHora(Clock::Now(), "dd/mm/yy hh:nn:ss:zzz") + " - " + linha);
}

// Logs the failure before raising, so it shows in the log even when the caller catches the
// exception.
void TZetaIntegrador::Falhar(const std::string& mensagem) {
  GravarLog("EIntegradorException: " + mensagem);
  throw EIntegradorException(mensagem);
}

std::string TZetaIntegrador::GerarXml() const {
  std::string xml = "<Integrador><Identificador><Valor>" + std::to_string(NumeroSessao) +
                    "</Valor></Identificador><Componente Nome=\"" + ConvertXmlEntities(NomeComponente, false) +
                    "\"><Metodo Nome=\"" + ConvertXmlEntities(NomeMetodo, false) + "\"><Parametros>";
  for (const std::string& linha : Parametros) {
    const std::size_t igual = linha.find('=');
    const std::string nome = linha.substr(0, igual);
    // A line without '=' is sent with an empty value.
    const std::string valor = igual == std::string::npos ? "" : linha.substr(igual + 1);
    xml += "<Parametro><Nome>" + ConvertXmlEntities(nome, false) + "</Nome><Valor>" + Valor(valor) +
           "</Valor></Parametro>";
  }
  return xml + "</Parametros></Metodo></Componente></Integrador>";
}

std::string TZetaIntegrador::EnviarComando(bool comNumeroSessao) {
  // Clears the previous exchange's answers and the worker's last answer, error text and time-out
  // flag.
  Respostas.clear();
  comando_.Limpar();
  const int sorteado = Random::Next(999999);
  NumeroSessao = sorteado;
  // The handler may replace the drawn number. A result of zero or below falls back to the drawn
  // one.
  if (OnGetNumeroSessao) OnGetNumeroSessao(NumeroSessao);
  if (NumeroSessao <= 0) NumeroSessao = sorteado;
  // Goes to the front on every call, so calling again without Limpar adds a second numeroSessao
  // line.
  if (comNumeroSessao) Parametros.insert(Parametros.begin(), "numeroSessao=" + std::to_string(NumeroSessao));
  const std::string xml = GerarXml();
  if (NomeMetodo.empty()) Falhar("NomeMetodo não definido");
  // Names the exchange files: the method, "-" and a timestamp to the second.
  const std::string stem = NomeMetodo + "-" + FormatarDataHora(Clock::Now(), "yyyymmddhhnnss");
  std::string nomes;
  // Only parameter names are logged, never their values.
  for (const std::string& linha : Parametros) nomes += (nomes.empty() ? "" : ", ") + linha.substr(0, linha.find('='));
  const std::string sessao = "Sessão: " + std::to_string(NumeroSessao);
  GravarLog(sessao + ", Dados: " + NomeComponente + "." + NomeMetodo + " (" + nomes + "), " +
            std::to_string(xml.size()) + " bytes");
  std::string resposta = comando_.ExecutarComando(stem, NumeroSessao, xml);
  GravarLog(sessao + ", Resposta: " + std::to_string(resposta.size()) + " bytes");
  // An empty answer raises the worker's last error text when there is one.
  if (resposta.empty()) Falhar(comando_.UltimoErro().empty() ? "Sem resposta do Integrador" : comando_.UltimoErro());
  // Drops a leading backslash-quote pair (two characters) before splitting.
  if (resposta.starts_with("\\\"")) resposta.erase(0, 2);
  DividirTextoEmLista(resposta, U'|', Respostas);
  return resposta;
}
