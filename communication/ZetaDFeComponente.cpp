/*
 * Base of a fiscal-document component. The constructor builds the configuration and the SSL facade
 * and copies the certificate, proxy, time-out and library settings into the facade. Logging and
 * errors funnel through RegistrarLog and LancarErro. Every save goes through ArquivoParaSalvar,
 * which settles the folder and the text before writing alone or through a SubstituicaoUmAUm group.
 * Schema lookup caches the ".xsd" listing per schema folder, and the mail and Integrador links are
 * kept valid by free notifications.
 */
#include "ZetaDFeComponente.h"

#include <algorithm>
#include <filesystem>

#include "ArquivoAtomico.h"
#include "IniFile.h"
#include "StreamErrors.h"
#include "Utf8.h"
#include "ZetaDFeException.h"
#include "ZetaDFeSSL.h"
#include "ZetaIntegrador.h"
#include "ZetaMail.h"
#include "ZetaUtilArquivo.h"
#include "ZetaUtilNumero.h"
#include "ZetaUtilTexto.h"
#include "ZetaUtilXml.h"

TZetaDFe::TZetaDFe(const FabricaConfiguracoes& fabrica) {
  // The factory gets *this; ssl_ is still null while it runs.
  configuracoes_ = fabrica ? fabrica(*this) : std::make_unique<TConfiguracoes>(this);
  ssl_ = std::make_unique<TDFeSSL>();
  TCertificadosConf& certificados = configuracoes_->Certificados();
  TWebServicesConf& ws = configuracoes_->WebServices();
  TGeralConf& geral = configuracoes_->Geral();
  ssl_->SetArquivoPFX(certificados.ArquivoPFX());
  ssl_->SetDadosPFX(certificados.DadosPFX());
  ssl_->SetNameSpaceURI(EspacoDeNomes());
  ssl_->SetNumeroSerie(certificados.NumeroSerie());
  ssl_->SetSenha(certificados.Senha());
  ssl_->SetProxyHost(ws.ProxyHost());
  ssl_->SetProxyPass(ws.ProxyPass());
  ssl_->SetProxyPort(ws.ProxyPort());
  ssl_->SetProxyUser(ws.ProxyUser());
  ssl_->SetTimeOut(ws.TimeOut());
  ssl_->SetTimeOutPorThread(ws.TimeOutPorThread());
  ssl_->SetSSLType(ws.SSLType());
  ssl_->SetArquivoCA(ws.ArquivoCA());
  ssl_->SetSSLCryptLib(geral.SSLCryptLib());
  ssl_->SetSSLHttpLib(geral.SSLHttpLib());
  ssl_->SetSSLXmlSignLib(geral.SSLXmlSignLib());
  // Its content is replaced when the table is first needed.
  tabelaServicos_ = std::make_unique<TMemIniFile>();
}

TZetaDFe::~TZetaDFe() = default;

void TZetaDFe::RegistrarLog(const std::string& mensagem, bool& tratado) {
  // Starts false, so an empty message or an unbound handler leaves it unhandled.
  tratado = false;
  if (!mensagem.empty() && OnGerarLog) OnGerarLog(mensagem, tratado);
}

void TZetaDFe::RegistrarLog(const std::string& mensagem) {
  bool tratado = false;
  RegistrarLog(mensagem, tratado);
}

void TZetaDFe::LancarErro(const std::string& mensagem, const std::exception* causa) {
  std::string texto = mensagem;
  if (causa != nullptr) texto += std::string("\r\n") + causa->what();
  bool tratado = false;
  RegistrarLog("ERRO: " + texto, tratado);
  // When the handler marks it handled this returns normally, and the callers then return false or
  // empty.
  if (!tratado) throw EZetaDFeException::CreateTexto(texto);
}

// The file's path (its folder made when missing) and its text as saved.
std::pair<std::string, std::string> TZetaDFe::ArquivoParaSalvar(const std::string& nomeArquivo,
                                                                const std::string& conteudo,
                                                                const std::string& pasta) const {
  std::string nome = nomeArquivo;
  // Backslashes become slashes so that std::filesystem splits Windows-style names on any platform.
  std::replace(nome.begin(), nome.end(), '\\', '/');
  const std::filesystem::path caminho(nome);
  const std::string arquivo = caminho.filename().string();
  // A name ending in a separator has no file name and is refused.
  if (arquivo.empty()) throw EZetaDFeException("Nome de arquivo não informado");
  std::string folder = caminho.parent_path().string();
  // The folder is the name's own, else pasta, else PathSalvar. Example: "notas\x.xml" goes to
  // "notas/"; "x.xml" with no pasta goes to PathSalvar.
  if (folder.empty()) folder = pasta;
  if (folder.empty()) folder = configuracoes_->Arquivos().PathSalvar();
  folder = WithTrailingBackslash(folder);
  std::string texto = conteudo;
  // Each search restarts at the beginning, so a marker formed by joining the text around a removed
  // one is removed too.
  for (std::size_t p; (p = texto.find("<-><->")) != std::string::npos;) texto.erase(p, 6);
  // Our texts are UTF-8 already: both roads end in a declared UTF-8 document.
  return {folder + arquivo, EnsureUtf8Xml(texto)};
}

bool TZetaDFe::SalvarArquivo(const std::string& nomeArquivo, const std::string& conteudo, const std::string& pasta,
                             bool conteudoEhUTF8) {
  (void)conteudoEhUTF8;
  try {
    const auto [arquivo, texto] = ArquivoParaSalvar(nomeArquivo, conteudo, pasta);
    GravarTextoArquivo(arquivo, texto, false, false, true);
    return true;
  } catch (const std::exception& e) {
    // Reaches return false only when the log handler marked the error handled.
    LancarErro("Erro ao salvar.", &e);
    return false;
  }
}

void TZetaDFe::CriarPastaDe(const std::string& arquivo) {
  std::error_code ec;
  const std::filesystem::path pasta = std::filesystem::path(arquivo).parent_path();
  // create_directories also returns false when the folder already exists, so only ec tells a
  // failure apart.
  if (!pasta.empty() && !std::filesystem::create_directories(pasta, ec) && ec)
    throw EFCreateError(arquivo, ec.message());
}

bool TZetaDFe::SalvarArquivos(const std::vector<TArquivoSalvar>& arquivos, SubstituicaoUmAUm* grupo) {
  try {
    SubstituicaoUmAUm proprio;
    // With a caller's group the files join it; otherwise a local group is used and concluded here.
    SubstituicaoUmAUm& substituicao = grupo ? *grupo : proprio;
    for (const TArquivoSalvar& a : arquivos) {
      // Never empty: the text carries at least its declaration.
      const auto [arquivo, texto] = ArquivoParaSalvar(a.Nome, a.Conteudo, "");
      CriarPastaDe(arquivo);
      substituicao.Adicionar(arquivo, texto);
    }
    // Renomear puts the group's files in place; with no group, Concluir finishes the local one.
    if (grupo)
      grupo->Renomear();
    else
      proprio.Concluir();
    return true;
  } catch (const std::exception& e) {
    LancarErro("Erro ao salvar.", &e);
    return false;
  }
}

std::string TZetaDFe::SalvarArquivosNovos(const std::function<std::string(int)>& nome,
                                          const std::vector<TArquivoSalvar>& arquivos, SubstituicaoUmAUm* grupo,
                                          const std::vector<std::string>& livres) {
  try {
    std::string pasta;
    std::vector<std::string> textos;
    std::vector<SubstituicaoUmAUm::ArquivoNovo> novos;
    for (const TArquivoSalvar& a : arquivos) {
      // nome(1) serves only to settle the folder and text. pasta ends as the last file's folder,
      // where every candidate name is built.
      auto [arquivo, texto] = ArquivoParaSalvar(nome(1) + a.Nome, a.Conteudo, "");
      pasta = WithTrailingBackslash(std::filesystem::path(arquivo).parent_path().string());
      CriarPastaDe(arquivo);
      textos.push_back(std::move(texto));
    }
    for (std::size_t i = 0; i < arquivos.size(); ++i) novos.push_back({arquivos[i].Nome, textos[i]});
    SubstituicaoUmAUm proprio;
    SubstituicaoUmAUm& substituicao = grupo ? *grupo : proprio;
    // CriarNovos tries pasta + nome(n) and returns the full name it settled on.
    const std::string usado = substituicao.CriarNovos([&](int n) { return pasta + nome(n); }, novos, livres);
    if (!grupo) proprio.Concluir();
    // Strips the folder so the caller gets the bare nome(n).
    return usado.substr(pasta.size());
  } catch (const std::exception& e) {
    LancarErro("Erro ao salvar.", &e);
    return {};
  }
}

// ------------------------------------------------------------------ schemas

std::string TZetaDFe::NomeSchemaDoServico(const std::string&) const { return ""; }

std::string TZetaDFe::VersaoDoNomeSchema(const std::string& nomeArquivo) const {
  // Example: "nfe_v4.00.xsd" gives "4.00"; a name without "_v" gives "".
  const std::size_t inicio = nomeArquivo.find(SeparadorVersaoSchema);
  if (inicio == std::string::npos) return "";
  const std::size_t de = inicio + SeparadorVersaoSchema.size();
  // The listing matched ".xsd" in any case, so the end is found the same way.
  const std::size_t fim = utf8::AsciiLower(nomeArquivo).find(".xsd", de);
  // Without ".xsd" after the separator, the rest of the name is the version.
  return nomeArquivo.substr(de, fim == std::string::npos ? std::string::npos : fim - de);
}

std::string TZetaDFe::FormatarVersao(double versao) const {
  // Example: 4 becomes "4.00"; zero or a negative version becomes "".
  return versao > 0 ? FloatToTextWithSeparator(versao, '.', "0.00") : "";
}

// Text that is not a number reads as 0, which the callers treat as no version.
double TZetaDFe::InterpretarVersao(const std::string& texto) const { return TextToFloatOr(texto, 0); }

void TZetaDFe::CarregarListaSchemas() {
  const std::string pasta = configuracoes_->Arquivos().PathSchemas();
  // The listing is cached per folder; a changed PathSchemas discards it.
  if (pasta != pastaSchemasLida_) {
    listaSchemas_.clear();
    pastaSchemasLida_ = pasta;
  }
  if (!listaSchemas_.empty()) return;
  // An empty listing raises and is not kept, so the next call lists the folder again.
  ListarArquivosPorMascara(pasta + "*.xsd", listaSchemas_, false, 2, 1);
  if (listaSchemas_.empty()) throw EZetaDFeException("Nenhum arquivo de Schema encontrado na pasta: \r\n" + pasta);
}

void TZetaDFe::LocalizarSchema(const std::string& nome, double& versao, std::string& arquivo) {
  // An empty name returns with versao and arquivo untouched.
  if (nome.empty()) return;
  arquivo.clear();
  double melhor = 0;
  CarregarListaSchemas();
  const std::string exato =
      versao != 0 ? nome + SeparadorVersaoSchema + FormatarVersao(versao) + ".xsd" : nome + ".xsd";
  const auto achado = std::find_if(listaSchemas_.begin(), listaSchemas_.end(),
                                   [&](const std::string& n) { return utf8::SameText(n, exato); });
  if (achado != listaSchemas_.end()) {
    arquivo = *achado;  // as spelled on disk
    melhor = versao;
  } else if (versao > 0) {
    const std::string prefixo = nome + SeparadorVersaoSchema;
    for (const std::string& n : listaSchemas_) {
      if (n.rfind(prefixo, 0) != 0) continue;
      const double v = InterpretarVersao(VersaoDoNomeSchema(n));
      if (v > 0 && v > melhor && v <= versao) {
        melhor = v;
        arquivo = n;
      }
    }
  }
  // Becomes 0 when nothing was found, including a negative versao, which skips the fallback.
  versao = melhor;
  if (!arquivo.empty()) arquivo = configuracoes_->Arquivos().PathSchemas() + arquivo;
}

// ------------------------------------------------------------------ links

namespace {

// Keeps the link and the free notifications of both sides in step.
template <class T>
void Religar(TZetaComponent& dono, T*& link, TZetaComponent*& base, T* novo) {
  // Relinking the same component does nothing. Otherwise the old link's notification is dropped
  // before the new one is registered.
  if (novo == link) return;
  if (base != nullptr) dono.RemoveFreeNotification(base);
  link = novo;
  base = novo;
  if (base != nullptr) dono.FreeNotification(base);
}

}  // namespace

void TZetaDFe::SetMAIL(TZetaMail* value) { Religar(*this, mail_, mailComponente_, value); }

void TZetaDFe::SetIntegrador(TZetaIntegrador* value) { Religar(*this, integrador_, integradorComponente_, value); }

void TZetaDFe::Notification(TZetaComponent* componente, TOperation operacao) {
  TZetaComponent::Notification(componente, operacao);
  // Only a removal clears a link, so a destroyed component never stays linked.
  if (operacao != opRemove) return;
  if (mailComponente_ != nullptr && componente == mailComponente_) {
    mail_ = nullptr;
    mailComponente_ = nullptr;
  } else if (integradorComponente_ != nullptr && componente == integradorComponente_) {
    integrador_ = nullptr;
    integradorComponente_ = nullptr;
  }
}

void TZetaDFe::EnviarPorEmail(const std::string& para, const std::string& assunto,
                              const std::vector<std::string>& mensagem, const std::vector<std::string>& cc,
                              const std::vector<std::string>& anexos, const std::string* stream,
                              const std::string& nomeStream, const std::vector<std::string>& responderPara) {
  if (mail_ == nullptr) throw EZetaDFeException("Componente ZetaMail não associado");
  TZetaMail& mail = *mail_;
  // The mail server's certificate is checked against the configured CA file too.
  if (mail.ArquivoCA.empty()) mail.ArquivoCA = configuracoes_->WebServices().ArquivoCA();
  mail.LimparMensagem();
  mail.IncluirDestinatario(para);
  mail.Subject = assunto;
  if (!mensagem.empty()) {
    std::string texto;
    // The plain body joins the lines with CR LF; the HTML body keeps them as given.
    for (const std::string& linha : mensagem) texto += (texto.empty() ? "" : "\r\n") + linha;
    mail.CorpoHTML = mensagem;
    mail.CorpoTexto = {TextoSemMarcacao(texto)};
  }
  mail.LimparAnexos();
  // The stream is attached before the files.
  if (stream != nullptr) mail.AnexarStream(stream, nomeStream);
  for (const std::string& arquivo : anexos) mail.AnexarArquivo(arquivo);
  for (const std::string& endereco : cc) mail.IncluirCopia(endereco);
  for (const std::string& endereco : responderPara) mail.IncluirResponderPara(endereco);
  mail.EnviarMensagem();
}
