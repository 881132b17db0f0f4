// Distribution of the documents addressed to a taxpayer: the query to the
// national environment and the files made from the documents of the reply.

#include <cstdio>

#include "Clock.h"
#include "ZetaNFeWebServices.h"
#include "ZetaNFeWebServices_p.h"
#include "ZetaUtilArquivo.h"
#include "ZetaUtilNumero.h"
#include "ZetaUtilTexto.h"
#include "ZetaUtilXml.h"
#include "pcnAuxiliar.h"
#include "pcnDistDFeInt.h"
#include "pcnRetDistDFeInt.h"

namespace {

// The national environment's section; DefinirURL always uses it, whatever UF is configured.
constexpr const char* kSecaoNacional = "AN";

// Both event kinds, the summary and the processed event, are filtered by SalvarEvento when saved.
bool EhEvento(TSchemaDFe schema) { return schema == schresEvento || schema == schprocEventoNFe; }

// A note's name from the server's key: its digits only, so no text of the
// reply can lead the file out of its folder; empty when it has none.
std::string NomeDaNota(const std::string& chave, const char* sufixo) {
  const std::string digitos = KeepDigits(chave);
  return digitos.empty() ? "" : digitos + sufixo;
}

// The file name of a document by its kind; empty for a kind that gets none.
std::string NomeDoDocumento(const TdocZipCollectionItem& item) {
  switch (item.schema) {
    case schresNFe:
      return NomeDaNota(item.resDFe.chNFe, "-resNFe.xml");
    case schresEvento: {
      char sequencia[8];
      // The sequence is padded to at least two digits, so 3 becomes "03".
      std::snprintf(sequencia, sizeof sequencia, "%.2d", static_cast<int>(item.resEvento.nSeqEvento));
      // KeepDigits runs over the type text, the key and the sequence together, so any non-digit in
      // any of them is dropped from the name.
      return KeepDigits(TpEventoParaTexto(item.resEvento.tpEvento) + item.resEvento.chNFe + sequencia) +
             "-resEventoNFe.xml";
    }
    case schprocNFe:
      return NomeDaNota(item.resDFe.chNFe, "-nfe.xml");
    case schprocEventoNFe:
      return KeepDigits(item.procEvento.Id) + "-procEventoNFe.xml";
    default:
      // An empty name makes LerDocumentos skip the document, so it is neither listed nor saved.
      return "";
  }
}

}  // namespace

TDistribuicaoDFe::TDistribuicaoDFe(TZetaNFe& componente) : TNFeWebService(componente) { Limpar(); }

TDistribuicaoDFe::~TDistribuicaoDFe() = default;

void TDistribuicaoDFe::Limpar() {
  TNFeWebService::Limpar();
  IniciarServico(stDistDFeInt, svNFeDistribuicaoDFe, "con-dist-dfe", "dist-dfe");
  // No SOAP header in any layout.
  ElementoCorpo = "nfeDistDFeInteresse";
  // With the header element cleared, no SOAP header is sent.
  ElementoCabecalho.clear();
  retorno_ = std::make_unique<TRetDistDFeInt>("NFe");
  // The file list is cleared only here; each TratarResposta adds to it, so it builds up over
  // repeated queries until Limpar runs again.
  listaArquivos_.clear();
}

void TDistribuicaoDFe::DefinirURL() {
  VersaoServico.clear();
  const TConfiguracoesNFe& c = ConfiguracoesNFe();
  LocalizarNaSecao(ComponenteNFe().NomeModelo(), kSecaoNacional, VersaoDFParaNumero(c.Geral().VersaoDF),
                   c.WebServices().Ambiente);
}

void TDistribuicaoDFe::DefinirServicoEAction() {
  NamespaceServico = PrefixoWSDL() + "NFeDistribuicaoDFe";
  SoapAction = NamespaceServico + "/nfeDistDFeInteresse";
}

void TDistribuicaoDFe::DefinirDadosMsg() {
  TDistDFeInt dist(VersaoServico, AtributoNamespaceNFe(), "nfeDadosMsg", "consChNFe", "chNFe", true);
  AplicarOpcoesGerador(dist.Gerador().Opcoes());
  dist.tpAmb = ConfiguracoesNFe().WebServices().Ambiente;
  dist.cUFAutor = cUFAutor;
  dist.CNPJCPF = CNPJCPF;
  // Each NSU and the key are trimmed of surrounding spaces before they go into the request.
  dist.ultNSU = std::string(utf8::Trim(ultNSU));
  dist.NSU = std::string(utf8::Trim(NSU));
  dist.chNFe = std::string(utf8::Trim(chNFe));
  (void)dist.BuildXml();
  MensagemDados = dist.Gerador().ArquivoFormatoXML();
}

bool TDistribuicaoDFe::TratarResposta() {
  // The first of these tags found in the raw reply gives the extracted text.
  RespostaExtraida = FirstTagContent({"nfeDistDFeInteresseResult", "nfeResultMsg"}, RespostaBruta);
  ConferirRespostaVazia();
  const bool escapada = DecodificarRespostaEscapada();
  // The documents are taken from the reply's markup; the text fields from a
  // second reading with the entities decoded.
  retorno_->Leitor().SetArquivo(RespostaExtraida);
  (void)retorno_->ReadXml();
  LerDocumentos();
  retorno_ = std::make_unique<TRetDistDFeInt>("NFe");
  // When the reply was escaped, the decoded text is used as it is; otherwise its entities are
  // converted before the second reading.
  LerResultados(*retorno_, escapada ? RespostaExtraida : ConvertXmlEntities(RespostaExtraida, true, true));
  // Only status 137 or 138 counts as success.
  return cStat == 137 || cStat == 138;
}

void TDistribuicaoDFe::LerDocumentos() {
  const TdocZipCollection& documentos = retorno_->docZip;
  for (int i = 0; i < documentos.Count(); ++i) {
    const TdocZipCollectionItem& item = documentos[i];
    if (item.TextoDocumento.empty()) continue;
    const std::string nome = NomeDoDocumento(item);
    if (nome.empty()) continue;
    // The name is listed even when SalvarDocumento saves nothing because saving is turned off.
    listaArquivos_.push_back(nome);
    SalvarDocumento(item, nome);
  }
}

void TDistribuicaoDFe::SalvarDocumento(const TdocZipCollectionItem& item, const std::string& nome) {
  const TArquivosConfNFe& arquivos = ConfiguracoesNFe().Arquivos();
  // Nothing is saved while Salvar is off; events also need SalvarEvento.
  if (!arquivos.Salvar || (EhEvento(item.schema) && !arquivos.SalvarEvento)) return;
  ComponenteNFe().SalvarArquivo(nome, item.TextoDocumento, PastaArquivoDocumento(item));
}

std::string TDistribuicaoDFe::PastaArquivoDocumento(const TdocZipCollectionItem& item) {
  TArquivosConfNFe& arquivos = ConfiguracoesNFe().Arquivos();
  TDateTime data = Clock::Now();
  // With EmissaoPathNFe set, the folder date is the first non-zero one of the issue date, the
  // summary event's date and the processed event's date; it stays 0 when all are zero, and
  // otherwise the current time is used.
  if (arquivos.EmissaoPathNFe) {
    data = 0;
    for (const TDateTime d : {item.resDFe.dhEmi, item.resEvento.dhEvento, item.procEvento.dhEvento})
      if (data == 0) data = d;
  }
  const TresDFe& resumo = item.resDFe;
  if (!EhEvento(item.schema)) return arquivos.PastaDownload(resumo.xNome, resumo.CNPJCPF, resumo.IE, data);
  // The event type comes from the summary for resEvento and from the processed event for
  // procEventoNFe.
  const TCodigoTpEvento tipo = item.schema == schresEvento ? item.resEvento.tpEvento : item.procEvento.tpEvento;
  return arquivos.PastaEventoDownload(tipo, resumo.xNome, resumo.CNPJCPF, resumo.IE, data);
}

std::string TDistribuicaoDFe::ResumoResposta() {
  const TRetDistDFeInt& r = *retorno_;
  return "Versão Layout: " + r.versao + " \r\nAmbiente: " + TpAmbParaTexto(r.tpAmb) +
         " \r\nVersão Aplicativo: " + r.verAplic + " \r\nStatus Código: " + std::to_string(r.cStat) +
         " \r\nStatus Descrição: " + r.xMotivo + " \r\nResposta: " + DataDoResumo(r.dhResp, true) +
         " \r\nÚltimo NSU: " + r.ultNSU + " \r\nMáximo NSU: " + r.maxNSU + " \r\n";
}

// Any exception gets the same fixed message, and the exception's own text is ignored.
std::string TDistribuicaoDFe::TextoFalha(const std::exception&) {
  return "WebService Distribuição de DFe:\r\n- Inativo ou Inoperante tente novamente.";
}
