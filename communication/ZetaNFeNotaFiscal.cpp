// One note of the list: building, signing, validating and naming its file.

#include <filesystem>

#include "ArquivoAtomico.h"
#include "Clock.h"
#include "PrologoXml_p.h"
#include "Utf8.h"
#include "ZetaDFeArvoreXml.h"
#include "ZetaDFeAssinante.h"
#include "ZetaDFeSSL.h"
#include "ZetaDFeSSLClasses.h"
#include "ZetaDFeUtil.h"
#include "ZetaNFe.h"
#include "ZetaNFeDANFe.h"
#include "ZetaNFeException.h"
#include "ZetaNFeLeituraSegura.h"
#include "ZetaNFeNotasFiscais.h"
#include "ZetaNFeProtocoloConfianca.h"
#include "ZetaUtilArquivo.h"
#include "ZetaUtilTexto.h"
#include "ZetaUtilXml.h"
#include "pcnAuxiliarFusoHorario.h"
#include "pcnNFe.h"
#include "pcnNFeR.h"
#include "pcnNFeW.h"
#include "pcnProcNFe.h"

NotaFiscal::NotaFiscal(TZetaNFe& componente)
    : componente_(componente),
      nfe_(std::make_unique<TNFe>()),
      escritor_(std::make_unique<TNFeW>(*nfe_)),
      leitor_(std::make_unique<TNFeR>(*nfe_)) {
  const TConfiguracoesNFe& c = componente_.Configuracoes();
  TNFe& n = *nfe_;
  n.Ide.mod = c.Geral().ModeloDFCodigo();
  n.infNFe.Versao = VersaoDFParaNumero(c.Geral().VersaoDF);
  n.Ide.tpNF = tpnfSaida;
  n.Ide.indPag = indpagAVista;
  n.Ide.verProc = "ZetaNFe";
  n.Ide.tpAmb = c.WebServices().Ambiente;
  n.Ide.tpEmis = c.Geral().FormaEmissao();
  if (const IZetaNFeDANFe* danfe = componente_.DANFE()) n.Ide.tpImp = danfe->TipoDANFE();
  n.Emit.EnderEmit.xPais = "BRASIL";
  n.Emit.EnderEmit.cPais = 1058;
  n.Emit.EnderEmit.nro = "SEM NUMERO";
  n.Dest.EnderDest.xPais = "BRASIL";
  n.Dest.EnderDest.cPais = 1058;
}

NotaFiscal::~NotaFiscal() = default;

namespace {

// The key of the authorisation protocol a stored text carries; empty when it
// carries none.
std::string ChaveDoProtocolo(const std::string& texto) {
  const std::string protocolo = ExtractTagContent(texto, "protNFe", false, true);
  return protocolo.empty() ? std::string() : KeepDigits(ExtractTagContent(protocolo, "chNFe", false, true));
}

// The key of the protocol the stored file holds; empty without a file or a protocol.
std::string ChaveGuardada(const std::string& arquivo) {
  std::error_code ec;
  return std::filesystem::exists(arquivo, ec) ? ChaveDoProtocolo(LerArquivoInteiro(arquivo)) : std::string();
}

// A file that holds the note's authorised (or cancelled) form is replaced only
// by such a form of the same key: never by the bare or re-signed note.
bool SubstituiSemPerderProtocolo(const std::string& arquivo, const std::string& novo) {
  const std::string guardada = ChaveGuardada(arquivo);
  return guardada.empty() || ChaveDoProtocolo(novo) == guardada;
}

}  // namespace

// ------------------------------------------------------------------ building

void NotaFiscal::AjustarOpcoesEscritor() {
  const TConfiguracoesNFe& c = componente_.Configuracoes();
  TGeradorOpcoes& gerador = escritor_->Gerador().Opcoes();
  gerador.FormatoAlerta = c.Geral().FormatoAlerta();
  gerador.RetirarAcentos = c.Geral().RetirarAcentos;
  gerador.RetirarEspacos = c.Geral().RetirarEspacos;
  gerador.IdentarXML = c.Geral().IdentarXML;
  TNFeW::TGeradorOpcoes& opcoes = escritor_->Opcoes();
  opcoes.NormatizarMunicipios = c.Arquivos().NormatizarMunicipios;
  opcoes.PathArquivoMunicipios = c.Arquivos().PathArquivoMunicipios;
  opcoes.CamposFatObrigatorios = c.Geral().CamposFatObrigatorios;
  opcoes.ForcarGerarTagRejeicao938 = c.Geral().ForcarGerarTagRejeicao938;
  opcoes.GerarTXTSimultaneamente = false;
  TimeZoneConfGlobal().Assign(c.WebServices().TimeZoneConf());
  escritor_->IdCSRT = c.RespTec().IdCSRT;
  escritor_->CSRT = c.RespTec().CSRT;
}

std::string NotaFiscal::MontarXML() {
  const std::string idAnterior = nfe_->infNFe.Id;
  AjustarOpcoesEscritor();
  // A build with alerts still gives its text; the alerts are the caller's to judge.
  (void)escritor_->BuildXml();
  DefinirXMLOriginal(escritor_->Gerador().ArquivoFormatoXML());
  alertas_.clear();
  for (const std::string& alerta : escritor_->Gerador().ListaDeAlertas()) {
    if (!alertas_.empty()) alertas_ += "\r\n";
    alertas_ += alerta;
  }
  // A protocol names one key: a note re-keyed since is no longer the one it authorised.
  TProcNFe& prot = nfe_->procNFe;
  if (!prot.nProt.empty() && KeepDigits(prot.chNFe) != NumeroChave()) {
    LimparProtocolo(prot);
    return MontarXML();
  }
  // Without a key there is no name to follow; the alerts say why.
  if (!nomeArq_.empty() && nfe_->infNFe.Id != idAnterior && !NumeroChave().empty()) {
    const std::string pasta = std::filesystem::path(nomeArq_).parent_path().string();
    nomeArq_ = MontarCaminhoArquivo("", pasta);
  }
  return xmlOriginal_;
}

void NotaFiscal::DefinirXMLOriginal(std::string xml) {
  arvoreAssinada_.reset();
  // A text in an encoding the program does not read byte for byte is kept as
  // it came, to be refused: read as another, it would be judged by other
  // characters than its readers see.
  xmlOriginal_ = xs::LerPrologo(xml).legivel ? EnsureUtf8XmlMoved(std::move(xml)) : std::move(xml);
  assinado_ = ContemAssinatura(xmlOriginal_);
}

// ------------------------------------------------------------------ signing

void NotaFiscal::AssinarNota() {
  TDFeSSL& ssl = *componente_.SSL();
  // A handler may sign on its own, without the loaded certificate: then only
  // the signed result can tell who signed.
  const bool comManipulador = static_cast<bool>(ssl.AntesDeAssinar());
  if (!comManipulador) ssl.ConferirCNPJDocumento(nfe_->Emit.CNPJCPF);
  // The built text is already UTF-8 with its declaration (DefinirXMLOriginal).
  const std::string xml = MontarXML();
  std::shared_ptr<const TArvoreXml> arvore;
  std::string assinado = ssl.AssinarComArvore(xml, "NFe", "infNFe", arvore);
  if (comManipulador) ConferirTitularAssinado(assinado);
  xmlOriginal_ = std::move(assinado);
  assinado_ = true;
  arvoreAssinada_ = std::move(arvore);
  LerAssinatura();
  // Nor does a protocol outlive a change of the signed content.
  TProcNFe& prot = nfe_->procNFe;
  if (!prot.nProt.empty() && !(prot.digVal == nfe_->signature.DigestValue() && !prot.digVal.empty())) {
    LimparProtocolo(prot);
    AssinarNota();
    return;
  }
  if (nfe_->Ide.mod == 65) CompletarNFCe();

  const TArquivosConfNFe& arquivos = componente_.Configuracoes().Arquivos();
  if (arquivos.Salvar && !arquivos.SalvarApenasNFeProcessadas) {
    const std::string destino = nomeArq_.empty() ? MontarCaminhoArquivo("", "") : nomeArq_;
    // The signed note is a working copy: a stored processed form stays as the
    // authority's answer made it.
    if (ChaveGuardada(destino).empty()) componente_.SalvarArquivo(destino, xmlOriginal_, "", true);
  }
}

// A note must never go out signed by another company's certificate.
void NotaFiscal::ConferirTitularAssinado(const std::string& assinado) const {
  const std::string certificado(utf8::Trim(ExtractTagContent(assinado, "X509Certificate")));
  if (certificado.empty()) return;
  if (!ConferirTitular(certificado, nfe_->Emit.CNPJCPF).empty())
    throw EZetaDFeException("O CNPJ do Documento é diferente do CNPJ do Certificado Digital");
}

// The signature follows infNFe, and nothing inside infNFe is read as one of
// its tags, so the reader is handed the text from there on rather than the
// whole note.
void NotaFiscal::LerAssinatura() {
  const std::string& assinado = XMLAssinado();
  const std::size_t fimInfNFe = assinado.rfind("</infNFe>");
  leitor_->Leitor().SetCaixaExata(false);
  leitor_->Leitor().SetArquivo(fimInfNFe == std::string::npos ? assinado : assinado.substr(fimInfNFe));
  leitor_->LerSignature();
}

// The supplement lies outside the signed element, so rebuilding keeps the
// signature (the writer writes it back from the values just read).
void NotaFiscal::CompletarNFCe() {
  nfe_->infNFeSupl.qrCode = componente_.URLQRCodeNFCe(*nfe_);
  if (nfe_->infNFe.VersaoOuPadrao() >= 4.0)
    nfe_->infNFeSupl.urlChave =
        componente_.URLConsultaNFCe(nfe_->Ide.cUF, nfe_->Ide.tpAmb, nfe_->infNFe.VersaoOuPadrao());
  MontarXML();
}

std::string NotaFiscal::ObterXMLAssinado() {
  if (XMLAssinado().empty()) AssinarNota();
  return XMLAssinado();
}

const std::string& NotaFiscal::XMLAssinado() const {
  static const std::string kNenhum;
  return assinado_ ? xmlOriginal_ : kNenhum;
}

// ------------------------------------------------------------------ checks

const std::string& NotaFiscal::TextoParaValidar() const { return xmlOriginal_; }

std::string NotaFiscal::SchemaDaNota() const {
  const double versao = nfe_->infNFe.VersaoOuPadrao();
  bool ok = false;
  const TpcnVersaoDF versaoDF = NumeroParaVersaoDF(ok, versao);
  const TpcnModeloDF modelo = nfe_->Ide.mod == 65 ? moNFCe : moNFe;
  const TServicoNFe servico =
      TZetaNFe::UsaServicoAutorizacao(versaoDF, modelo, nfe_->Ide.cUF) ? svNfeAutorizacao : svNfeRecepcao;
  return componente_.SchemaDoLayout(servico, versao);
}

std::string NotaFiscal::SemSchemaDoLeiaute() const {
  return "O programa não traz o schema do leiaute " + componente_.FormatarVersao(nfe_->infNFe.VersaoOuPadrao()) +
         ": a nota não pode ser validada pelo schema";
}

std::string NotaFiscal::ErroSchemaAntesDeAssinar() {
  if (xmlOriginal_.empty()) MontarXML();
  const std::string schema = SchemaDaNota();
  if (schema.empty()) return SemSchemaDoLeiaute();
  std::string mensagem;
  try {
    TDFeSSL& ssl = *componente_.SSL();
    const std::string comModelo =
        ssl.SSLXmlSignClass().IncluirModeloAssinatura(IsolarElementoNFe(xmlOriginal_), true, "NFe", "", "");
    if (ssl.Validar(comModelo, schema, mensagem)) return {};
  } catch (const EZetaDFeException& e) {
    mensagem = e.what();
  }
  return mensagem.empty() ? "Erro indefinido, ao validar o Documento com o Schema" : mensagem;
}

void NotaFiscal::ValidarNota() {
  const std::string schema = SchemaDaNota();

  // The texts tell the last check's failure, not an earlier one since fixed.
  erroValidacao_.clear();
  erroValidacaoCompleto_.clear();
  const std::string falha = "Falha na validação dos dados da nota: " + std::to_string(nfe_->Ide.nNF) + "\r\n";
  // No schema to judge by is no pass; said whatever ExibirErroSchema says.
  if (schema.empty()) {
    erroValidacao_ = falha + SemSchemaDoLeiaute() + (alertas_.empty() ? "" : "\r\n" + alertas_);
    erroValidacaoCompleto_ = erroValidacao_;
    throw EZetaNFeException(erroValidacao_);
  }
  std::string mensagem;
  try {
    // The note signed here is checked on the tree it was written from.
    TDFeSSL& ssl = *componente_.SSL();
    if (arvoreAssinada_ ? ssl.ValidarArvore(*arvoreAssinada_, schema, mensagem)
                        : ssl.Validar(IsolarElementoNFe(TextoParaValidar()),
                                      schema, mensagem))
      return;
  } catch (const EZetaNFeException& e) {
    mensagem = e.what();
  }
  erroValidacao_ = falha + alertas_;
  erroValidacaoCompleto_ = erroValidacao_ + "\r\n" + mensagem;
  throw EZetaNFeException(componente_.Configuracoes().Geral().ExibirErroSchema ? erroValidacaoCompleto_
                                                                               : erroValidacao_);
}

// A signature that matches the note is told apart from one that does not:
// what is left to judge is who made it.
void NotaFiscal::JulgarAssinante(const TNFeLida& lida, const std::string& raizes) {
  assinanteNota_ = DescreverAssinante(lida.Certificado);
  veredictoAssinatura_ =
      !ConferirTitular(lida.Certificado, lida.Emitente).empty()    ? TVeredictoAssinatura::AssinanteNaoEmitente
      : ConferirCadeiaAssinatura(lida.Certificado, raizes).empty() ? TVeredictoAssinatura::Confere
                                                                   : TVeredictoAssinatura::CadeiaNaoConfiavel;
}

// A file proves no authorisation by itself: a protocol counts only as far as
// it matches the note, and says so in the same words after either reading.
void NotaFiscal::JulgarProtocolo(const TNFeLida& lida) {
  protocoloVale_ = lida.ComProtocolo && lida.FalhaProtocolo.empty();
  if (!lida.ComProtocolo)
    julgamentoProtocolo_.clear();
  else if (protocoloVale_)
    julgamentoProtocolo_ = AvisoProtocolo(lida.CertificadoProtocolo);
  else
    julgamentoProtocolo_ = "Protocolo de autorização não confere: " + lida.FalhaProtocolo;
}

// A text refused for how it is written: its signature judged as a verifier
// reads the text. `mensagem` (the refusal) gets why it does not match.
void NotaFiscal::JulgarComoEscrita(std::string& mensagem, const std::string& raizes) {
  TNFeLida lida;
  try {
    lida = LerAssinaturaComoEscrita(TextoParaValidar(), raizes);
  } catch (const EZetaNFeException& e) {
    veredictoAssinatura_ = TVeredictoAssinatura::NaoConferida;
    avisoAssinatura_ = e.what();
    mensagem = "a assinatura não pôde ser conferida: " + avisoAssinatura_ + "\r\n" + mensagem;
    return;
  }
  if (!lida.ForaDaAssinatura.empty()) {
    veredictoAssinatura_ = TVeredictoAssinatura::ForaDaAssinatura;
    avisoAssinatura_ = lida.ForaDaAssinatura;
    mensagem = "fora do que a assinatura cobre: " + avisoAssinatura_ + "\r\n" + mensagem;
    return;
  }
  if (!lida.AssinaturaConfere) {
    mensagem = (lida.Assinada ? lida.FalhaAssinatura : "a NF-e não está assinada") + "\r\n" + mensagem;
    return;
  }
  veredictoAssinatura_ = TVeredictoAssinatura::EstruturaRecusada;
  assinanteNota_ = DescreverAssinante(lida.Certificado);
  avisoAssinatura_ = ConferirAssinante(lida.Certificado, lida.Emitente, raizes);
  JulgarProtocolo(lida);
  if (lida.ComProtocolo && !protocoloVale_) mensagem = julgamentoProtocolo_ + "\r\n" + mensagem;
}

bool NotaFiscal::ConferirAssinatura(bool conteudo) {
  erroValidacao_.clear();
  erroValidacaoCompleto_.clear();
  avisoAssinatura_.clear();
  veredictoAssinatura_ = TVeredictoAssinatura::NaoConfere;
  assinanteNota_.clear();
  julgamentoProtocolo_.clear();
  protocoloVale_ = false;
  std::string mensagem;
  bool valida = false;
  try {
    // The emitter, the key and the digests compared come from the parsed tree.
    const std::string& raizes = componente_.Configuracoes().Certificados().ArquivoRaizesConfiaveis();
    const TNFeLida lida = conteudo ? LerNFeSegura(TextoParaValidar(), true, raizes)
                                   : LerAssinaturaNFe(TextoParaValidar(), raizes);
    if (lida.AssinaturaConfere) JulgarAssinante(lida, raizes);
    JulgarProtocolo(lida);
    // The read verified the signature (reference, digest, SignatureValue) more
    // strictly than the signing library would; only a failure is asked again,
    // for the library's own words (which would judge the content again).
    valida = lida.Assinada && lida.FalhaAssinatura.empty();
    if (!valida && !conteudo)
      mensagem = lida.Assinada ? lida.FalhaAssinatura : "a NF-e não está assinada";
    else if (!valida)
      valida = componente_.SSL()->ValidarAssinatura(ElementoNFeCanonico(TextoParaValidar()), mensagem, "infNFe");
    if (valida) {
      mensagem = ConferirAssinante(lida.Certificado, lida.Emitente, raizes);
      if (mensagem.empty()) mensagem = lida.FalhaAssinatura;
      if (mensagem.empty() && lida.ComProtocolo && !protocoloVale_) mensagem = julgamentoProtocolo_;
      valida = mensagem.empty();
      // A file can prove no authorisation, signed protocol or not.
      if (valida && lida.ComProtocolo) avisoAssinatura_ = julgamentoProtocolo_;
    }
  } catch (const EZetaNFeException& e) {
    mensagem = e.what();
    if (!conteudo) JulgarComoEscrita(mensagem, componente_.Configuracoes().Certificados().ArquivoRaizesConfiaveis());
  }
  if (!valida)
    erroValidacao_ = "Falha na validação da assinatura da nota: " + std::to_string(nfe_->Ide.nNF) + "\r\n" + mensagem;
  return valida;
}

// ------------------------------------------------------------------ files and printing

bool NotaFiscal::SalvarXML(const std::string& nome, const std::string& pasta) {
  if (xmlOriginal_.empty()) MontarXML();
  const std::string destino = MontarCaminhoArquivo(nome, pasta);
  if (!SubstituiSemPerderProtocolo(destino, xmlOriginal_))
    throw EZetaNFeException("O arquivo " + destino + " guarda a NF-e autorizada e não será substituído.");
  nomeArq_ = destino;
  return componente_.SalvarArquivo(nomeArq_, xmlOriginal_, "", true);
}

std::string NotaFiscal::NumeroChave() const { return KeepDigits(nfe_->infNFe.Id); }

std::string NotaFiscal::NomeArquivoPadrao() const {
  const std::string chave = NumeroChave();
  if (chave.empty()) throw EZetaNFeException("ID Inválido. Impossível Salvar XML");
  return chave + "-nfe.xml";
}

std::string NotaFiscal::PastaArquivoPadrao() {
  TArquivosConfNFe& arquivos = componente_.Configuracoes().Arquivos();
  const TDateTime data = arquivos.EmissaoPathNFe ? nfe_->Ide.dEmi : Clock::Now();
  return WithTrailingBackslash(arquivos.PastaNFe(data, nfe_->Emit.CNPJCPF, nfe_->Emit.IE, nfe_->Ide.mod));
}

std::string NotaFiscal::MontarCaminhoArquivo(const std::string& nome, const std::string& pasta) {
  const std::string arquivo = nome.empty() ? NomeArquivoPadrao() : nome;
  if (arquivo.find_first_of("/\\") != std::string::npos) return arquivo;
  return (pasta.empty() ? PastaArquivoPadrao() : WithTrailingBackslash(pasta)) + arquivo;
}

void NotaFiscal::ImprimirNota() {
  IZetaNFeDANFe* danfe = componente_.DANFE();
  if (danfe == nullptr)
    throw EZetaNFeException("Componente DA" + ModeloDFParaSigla(componente_.Configuracoes().Geral().ModeloDF()) +
                            " não associado.");
  danfe->ImprimirDANFE(nfe_.get());
}

int NotaFiscal::CodigoStatus() const { return nfe_->procNFe.cStat; }
std::string NotaFiscal::MotivoStatus() const { return nfe_->procNFe.xMotivo; }
bool NotaFiscal::FoiProcessada() const { return TZetaNFe::StatusProcessado(CodigoStatus()); }
bool NotaFiscal::FoiAutorizada() const { return TZetaNFe::StatusAutorizado(CodigoStatus()); }
