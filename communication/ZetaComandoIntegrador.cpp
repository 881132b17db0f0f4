// The file exchange with the Integrador: command file in, answer file out.

#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>

#include "Clock.h"
#include "DateTimeText.h"
#include "Utf8.h"
#include "ZetaIntegrador.h"
#include "ZetaUtilArquivo.h"
#include "ZetaUtilXml.h"

namespace fs = std::filesystem;

namespace {

// Swallows filesystem errors: a path that cannot be checked counts as missing.
bool Existe(const std::string& nome) {
  std::error_code ec;
  return fs::exists(nome, ec);
}

// Reads the whole file as raw bytes. It returns false when the file cannot be opened or the stream
// went bad, so the caller can retry a file still being written.
bool LerArquivo(const std::string& nome, std::string& texto) {
  std::ifstream in(nome, std::ios::binary);
  if (!in) return false;
  std::ostringstream bytes;
  bytes << in.rdbuf();
  texto = bytes.str();
  return !in.bad();
}

std::string SemExtensao(const std::string& nome) { return fs::path(nome).replace_extension().string(); }

}  // namespace

// Clears the error, the timeout flag, the last answer and the parsed answer before a new command.
void TComandoIntegrador::Limpar() {
  ultimoErro_.clear();
  erroTimeout_ = false;
  ultimaResposta_.clear();
  resposta_ = {};
}

void TComandoIntegrador::Falhar(const std::string& mensagem) {
  log_("EComandoIntegradorException: " + mensagem);
  throw EComandoIntegradorException(mensagem);
}

void TComandoIntegrador::Backup(const std::string& nome, const std::string& texto) const {
  if (PastaBackup.empty()) return;
  // Copies go to a folder named for today under PastaBackup, always with ".xml". Example:
  // "cmd-7.tmp" is saved as "cmd-7.xml".
  const fs::path arquivo = fs::path(PastaBackup) / FormatarDataHora(Clock::Now(), "yyyymmdd") /
                           fs::path(SemExtensao(nome) + ".xml").filename();
  GravarTextoArquivo(arquivo.string(), texto, false, false, true);
}

// Writes nome.tmp and then renames it to nome.xml, so a reader watching for ".xml" never sees a
// half-written command. Returns the final name.
std::string TComandoIntegrador::CriarArquivo(const std::string& nome, const std::string& xml) {
  const std::string temporario = nome + ".tmp";
  const std::string final = nome + ".xml";
  log_("Criando arquivo: " + temporario);
  GravarTextoArquivo(temporario, xml, false, false, true);
  std::this_thread::sleep_for(Tempos.AntesDeConferir);
  if (!Existe(temporario)) Falhar("Erro ao criar o arquivo: " + temporario);
  // The backup is taken before the rename, while the command is known to exist.
  Backup(final, xml);
  std::this_thread::sleep_for(Tempos.AntesDeRenomear);
  log_("Renomeando arquivo: " + temporario + " para: " + final);
  std::error_code ec;
  fs::rename(temporario, final, ec);
  if (ec) Falhar("Erro ao renomear o arquivo: " + temporario + " para: " + final);
  return final;
}

// Returns the trimmed text of the first ".xml" in PastaOutput whose Identificador/valor equals the
// session, deleting that file. Other sessions' answers stay in place; with no match it returns
// empty.
std::string TComandoIntegrador::AguardarResposta(int numeroSessao) {
  log_(FormatarDataHora(Clock::Now(), "dd/mm/yyyy hh:nn:ss") +
       " - AguardaArqResposta, sessao: " + std::to_string(numeroSessao));
  std::vector<std::string> arquivos;
  ListarArquivosPorMascara(PastaOutput + "*.xml", arquivos, true, 0, 1);
  std::this_thread::sleep_for(Tempos.AntesDeLer);
  for (const std::string& arquivo : arquivos) {
    std::string texto;
    // Six reads with five pauses between them. If all fail, the empty text has no valor and the
    // file is skipped.
    for (int tentativa = 0; tentativa <= 5; ++tentativa) {
      if (LerArquivo(arquivo, texto)) break;
      texto.clear();
      if (tentativa < 5) std::this_thread::sleep_for(Tempos.EntreLeituras);
    }
    const std::string valor(utf8::Trim(ExtractTagContent(ExtractTagContent(texto, "Identificador"), "valor")));
    if (valor == std::to_string(numeroSessao)) {
      std::error_code ec;
      // Deleted so that a later command of the same session cannot pick up this answer; a failed
      // delete is ignored.
      fs::remove(arquivo, ec);
      return std::string(utf8::Trim(texto));
    }
  }
  return "";
}

void TComandoIntegrador::Ler(const std::string& resposta) {
  const std::string valor(utf8::Trim(ExtractTagContent(ExtractTagContent(resposta, "Identificador"), "valor")));
  // atoi yields 0 when valor is not a number.
  resposta_.Identificador = std::atoi(valor.c_str());
  const std::string grupo = ExtractTagContent(resposta, "IntegradorResposta");
  resposta_.Codigo = utf8::Trim(ExtractTagContent(grupo, "Codigo"));
  resposta_.Valor = utf8::Trim(ExtractTagContent(grupo, "Valor"));
}

std::string TComandoIntegrador::ExecutarComando(const std::string& stem, int numeroSessao, const std::string& xml,
                                                int timeout) {
  const std::string numero = std::to_string(numeroSessao);
  // Example: stem "Consultar", session 7 gives PastaInput + "consultar-7", written as
  // "consultar-7.xml".
  const std::string base = PastaInput + utf8::AsciiLower(stem) + "-" + numero;
  std::string comando = CriarArquivo(base, xml);
  const auto agora = std::chrono::steady_clock::now;
  // Uses the call's timeout when positive, else Timeout, never below TimeoutMinimo. Example:
  // timeout 0, Timeout 30, minimum 5 gives 30; timeout 2 gives 5.
  const int segundos = std::max(timeout > 0 ? timeout : Timeout, Tempos.TimeoutMinimo);
  const auto prazo = agora() + std::chrono::seconds(segundos);
  auto recriar = agora() + Tempos.Recriar;
  std::string resposta = AguardarResposta(numeroSessao);
  while (resposta.empty() && agora() < prazo) {
    std::this_thread::sleep_for(Tempos.EntreBuscas);
    resposta = AguardarResposta(numeroSessao);
    if (resposta.empty() && agora() > recriar) {
      // Advancing from the last mark keeps the checks on a fixed schedule.
      recriar += Tempos.Recriar;
      if (Existe(comando)) {
        // Not taken by the Integrador: written again under a new name.
        log_("Apagando arquivo não processado: " + comando);
        std::error_code ec;
        fs::remove(comando, ec);
        // The new name adds the time of day, so it differs from the untaken one.
        comando = CriarArquivo(base + "-" + FormatarDataHora(Clock::Now(), "hhnnss"), xml);
      }
    }
  }
  // A command still present is deleted whether or not an answer came.
  if (Existe(comando)) {
    log_("Apagando arquivo: " + comando);
    std::error_code ec;
    fs::remove(comando, ec);
  }
  if (resposta.empty()) {
    erroTimeout_ = true;
    // Falhar throws, so everything below runs only with an answer.
    Falhar("Sem Resposta do Integrador");
  }
  Backup(utf8::AsciiLower(stem) + "-resposta-" + numero + ".xml", resposta);
  Ler(resposta);
  log_("RespostaIntegrador: código " + resposta_.Codigo + ", " + std::to_string(resposta.size()) + " bytes");
  ultimaResposta_ = resposta;
  // An "EE" answer is returned whole; retorno and Erro are not looked at and ultimoErro_ keeps its
  // value.
  if (resposta_.Codigo == "EE") return resposta;
  std::string conteudo = ExtractTagContent(resposta, "retorno");
  if (conteudo.empty()) conteudo = ExtractTagContent(resposta, "Resposta");
  const std::string erro = ExtractTagContent(resposta, "Erro");
  if (!erro.empty()) ultimoErro_ = erro;
  // With only Erro present the result is empty and the error sits in ultimoErro_. With neither tag
  // present, the whole answer is returned.
  return conteudo.empty() && erro.empty() ? resposta : conteudo;
}
