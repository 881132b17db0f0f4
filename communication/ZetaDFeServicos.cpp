// The web-service address table: where its text comes from, and the lookup of
// a service's address, namespace, SOAP action and version in it.
#include <filesystem>
#include <iostream>

#include "ArquivoAtomico.h"
#include "IniFile.h"
#include "StreamErrors.h"
#include "Utf8.h"
#include "ZetaDFeComponente.h"
#include "ZetaDFeException.h"
#include "ZetaDFeServicos_p.h"

// ---------------------------------------------------------------- the source

bool TWebServicesConf::CarregarServicosDeArquivo(const std::string& arquivo) {
  // The error_code overload reports filesystem failures as "not a file" instead of throwing.
  std::error_code erro;
  if (arquivo.empty() || !std::filesystem::is_regular_file(arquivo, erro)) return false;
  std::string texto;
  try {
    texto = LerArquivoInteiro(arquivo);
  } catch (const EFOpenError&) {
    return false;  // an unreadable file falls back to the built-in table, like an empty one
  }
  // An empty file counts as absent, so the built-in table is used.
  if (texto.empty()) return false;
  SetParamsTexto(texto);
  return true;
}

void TWebServicesConf::CarregarServicosDeRecurso() {
  // Only this one built-in table name is accepted; any other NomeRecurso raises.
  if (!utf8::SameText(NomeRecurso, "ZetaNFeServicos")) throw Exception("Resource " + NomeRecurso + " not found");
  SetParamsTexto(RecursoZetaNFeServicos());
}

void TWebServicesConf::CarregarServicos() {
  const std::string arquivo = config_.Arquivos().IniServicos();
  std::string origem;
  if (CarregarServicosDeArquivo(arquivo)) {
    origem = "Tabela de endereços dos serviços carregada do arquivo: " + arquivo;
  } else {
    CarregarServicosDeRecurso();
    origem = "Tabela de endereços dos serviços carregada da tabela embutida " + NomeRecurso;
  }
  // A file beside the program redirects every call: say always which table runs.
  std::clog << "fiscora: " << origem << '\n';
  // The source is also written to the owner's log when the configuration has an owner.
  if (TZetaDFe* dono = config_.Owner()) dono->RegistrarLog(origem);
}

// ---------------------------------------------------------------- the lookup

void TZetaDFe::CarregarTabelaServicos(bool apenasUmaVez) {
  // With apenasUmaVez false, the table text is reloaded. The source itself is read again only when
  // Params is empty.
  if (apenasUmaVez && tabelaCarregada_) return;
  TWebServicesConf& ws = configuracoes_->WebServices();
  if (ws.Params().empty()) ws.CarregarServicos();
  tabelaServicos_->SetText(ws.ParamsTexto());
  tabelaCarregada_ = true;
}

void TZetaDFe::LerChaveVersao(const std::string& secao, const std::string& servico, double& versao,
                              std::string& valor) {
  // Cleared first, so a missing section leaves the value empty and versao unchanged.
  valor.clear();
  CarregarTabelaServicos(true);
  const TMemIniFile& tabela = *tabelaServicos_;
  if (!tabela.SectionExists(secao)) return;
  const std::string nome = utf8::Upper(servico);
  const std::string exata = nome + "_" + FormatarVersao(versao);
  double achada = 0;
  std::string chaveAchada;
  // The exact key is used only for a positive version whose value is non-empty.
  if (versao > 0 && !tabela.ReadString(secao, exata, "").empty()) {
    achada = versao;
    chaveAchada = exata;
  } else {
    // Otherwise the highest version not above the request is taken. With X_3.10 and X_4.00 and a
    // request of 3.50, 3.10 wins. A request of 0 matches no key.
    for (const std::string& chave : tabela.ReadSection(secao)) {
      const std::string maiuscula = utf8::Upper(chave);
      // rfind at position 0 is a prefix test; both sides are upper case, so the match ignores
      // case.
      if (maiuscula.rfind(nome + "_", 0) != 0) continue;
      const double v = InterpretarVersao(maiuscula.substr(nome.size() + 1));
      if (v > achada && v <= versao) {
        achada = v;
        chaveAchada = chave;
      }
    }
  }
  versao = achada;
  // When no versioned key matched, the un-versioned key named as the service is read, and versao
  // becomes 0.
  valor = tabela.ReadString(secao, achada > 0 ? chaveAchada : servico, "");
}

void TZetaDFe::LerSecaoServico(const std::string& secao, const std::string& servico, double& versao, std::string& url,
                               std::string& espacoNomes, std::string& soapAction) {
  // versao is passed by reference. The URL lookup may lower it, and the WSDL and SoapAction
  // sections are then read at the lowered version.
  LerChaveVersao(secao, servico, versao, url);
  const std::string secaoWsdl = tabelaServicos_->ReadString(secao, "WSDL", "");
  if (!secaoWsdl.empty()) LerChaveVersao(secaoWsdl, servico, versao, espacoNomes);
  const std::string secaoSoap = tabelaServicos_->ReadString(secao, "SoapAction", "");
  if (!secaoSoap.empty()) LerChaveVersao(secaoSoap, servico, versao, soapAction);
}

void TZetaDFe::LocalizarServico(const std::string& modelo, const std::string& uf, TpcnTipoAmbiente ambiente,
                                const std::string& servico, double& versao, std::string& url, std::string& espacoNomes,
                                std::string& soapAction) {
  if (modelo.empty()) throw EZetaDFeException("ModeloDFe não pode ser vazio");
  if (uf.empty()) throw EZetaDFeException("UF não pode ser vazia");
  const std::string recurso = "\"" + configuracoes_->WebServices().NomeRecurso + "\"";
  // For example, modelo "55", uf "SP" and production give section "55_SP_P".
  std::string secao = modelo + "_" + uf + "_" + (ambiente == taProducao ? "P" : "H");
  const double pedida = versao;
  double w = pedida;
  url.clear();
  espacoNomes.clear();
  soapAction.clear();
  LerSecaoServico(secao, servico, w, url, espacoNomes, soapAction);
  std::string visitadas;
  // "Usar" redirects are followed until a URL is found. visitadas records each section: with A
  // Usar B and B Usar A, the second visit to A raises.
  while (url.empty()) {
    if (visitadas.find(";" + secao) != std::string::npos)
      throw EZetaDFeException("Redirecionamento circular detectado: Sessão \"" + secao + "\" no arquivo " + recurso);
    visitadas += ";" + secao;
    if (!tabelaServicos_->SectionExists(secao))
      throw EZetaDFeException("Sessão \"" + secao + "\", não encontrada no arquivo " + recurso);
    const std::string usar = tabelaServicos_->ReadString(secao, "Usar", "");
    if (usar.empty())
      throw EZetaDFeException("URL para o serviço \"" + servico + "\" não encontrada na sessão \"" + secao +
                              "\" no arquivo " + recurso);
    secao = usar;
    // Each redirected section starts again from the requested version.
    w = pedida;
    LerSecaoServico(secao, servico, w, url, espacoNomes, soapAction);
  }
  double final = w;
  const std::string schema = NomeSchemaDoServico(servico);
  if (!schema.empty()) {
    double versaoSchema = pedida;
    std::string arquivo;
    LocalizarSchema(schema, versaoSchema, arquivo);
    // A positive schema version takes precedence over the version found in the table.
    if (versaoSchema > 0) final = versaoSchema;
  }
  // When neither yields a version, the requested one is returned.
  versao = final > 0 ? final : pedida;
}

double TZetaDFe::LerVersaoServico(const std::string& modelo, const std::string& uf, double versao,
                                  const std::string& servico, TpcnTipoAmbiente ambiente) {
  std::string url, espacoNomes, soapAction;
  // Only the resolved version is kept; the URL, namespace and action are discarded.
  LocalizarServico(modelo, uf, ambiente, servico, versao, url, espacoNomes, soapAction);
  return versao;
}

std::string TZetaDFe::LerURLServico(const std::string& modelo, const std::string& uf, double versao,
                                    const std::string& servico, TpcnTipoAmbiente ambiente) {
  std::string url, espacoNomes, soapAction;
  LocalizarServico(modelo, uf, ambiente, servico, versao, url, espacoNomes, soapAction);
  return url;
}
