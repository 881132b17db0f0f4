#pragma once
// The NF-e component's list of notes. A note (NotaFiscal) couples the NF-e
// object model with its XML: built by the writer, signed through the facade,
// validated against the layout's schema, saved under a name made from its
// access key, read back from a text or file, and printed through the DANFE
// printer linked to the component.
//
// Notes belong to the list, the list to its component; a note keeps a reference
// to the component (configuration, facade, printer), which outlives it. All on
// the caller's thread. Note-level failures raise EZetaNFeException; the facade
// and the writer raise their own; saving reports through the component's
// LancarErro ("Erro ao salvar.").

#include <memory>
#include <string>

#include "ZetaBase.h"

class TArvoreXml;
class TNFe;
class TNFeR;
class TNFeW;
class TZetaNFe;
struct TNFeLida;

// What ConferirAssinatura found of the note's own signature.
enum class TVeredictoAssinatura {
  Confere,               // it matches the note, made by the emitter under a trusted chain
  CadeiaNaoConfiavel,    // it matches the note, made by the emitter, but under a chain not trusted
  AssinanteNaoEmitente,  // it matches the note, but its certificate is not the emitter's
  EstruturaRecusada,     // it matches what it signs, but the text is written as no reader takes a note
  ForaDaAssinatura,      // the text holds, outside what the signature covers, something a reader may show
  NaoConferida,          // the text is not read as it stands (not well-formed, or only with its DTD)
  NaoConfere,            // none, or one that does not match the note
};

class NotaFiscal {
 public:
  // A new note with the defaults of the component's configuration: model,
  // layout version, environment and emission mode; an outgoing note, payment
  // in cash, verProc "ZetaNFe", both addresses in Brazil, the issuer's
  // number "SEM NUMERO".
  explicit NotaFiscal(TZetaNFe& componente);
  ~NotaFiscal();
  NotaFiscal(const NotaFiscal&) = delete;
  NotaFiscal& operator=(const NotaFiscal&) = delete;

  TNFe& NFe() { return *nfe_; }
  const TNFe& NFe() const { return *nfe_; }

  // The signed XML; empty while the note is not signed.
  const std::string& XMLAssinado() const;
  // The note's current XML, UTF-8 with its declaration.
  const std::string& XMLOriginal() const { return xmlOriginal_; }
  // The writer's alerts of the last build, one per line (CR LF between).
  const std::string& Alertas() const { return alertas_; }
  const std::string& ErroValidacao() const { return erroValidacao_; }
  // ErroValidacao, CR LF and the validator's own message.
  const std::string& ErroValidacaoCompleto() const { return erroValidacaoCompleto_; }
  // Full file name of the note, when known.
  const std::string& NomeArq() const { return nomeArq_; }
  void SetNomeArq(std::string value) { nomeArq_ = std::move(value); }

  // Builds the XML from the model with the configuration's writer options and
  // returns XMLOriginal. When the key changes, a known NomeArq follows it in
  // the same folder. The writer's rule breaches are left in Alertas.
  std::string MontarXML();
  // Checks the issuer's CNPJ against the loaded certificate (with an
  // OnAntesDeAssinar handler: against the certificate the signed text
  // carries, after signing), builds, signs, reads the signature values back into the model,
  // completes an NFC-e's QR code and consultation address, and saves the
  // signed note when the configuration asks for it.
  void AssinarNota();
  // XMLAssinado, signing first when empty.
  std::string ObterXMLAssinado();
  // Validates the note's NFe element against the layout's schema; on failure
  // fills ErroValidacao/ErroValidacaoCompleto and raises EZetaNFeException
  // (with the schema's message only when Geral.ExibirErroSchema is on). A
  // layout whose schema is not shipped (2.00) fails the same way, saying so:
  // such a note cannot be validated before it is sent.
  void ValidarNota();
  // The schema file of the note's layout and service; empty when the program
  // ships none for it.
  std::string SchemaDaNota() const;
  // The built, unsigned note against the same schema, as it will stand once
  // signed: the signature's template (empty values) stands in for the
  // signature it has not got yet. Empty when it passes, else the validator's
  // own message. Builds the XML first when it was not built.
  std::string ErroSchemaAntesDeAssinar();
  // False (with ErroValidacao filled) when the text holds more than the note
  // or an element where the layout has none, the signature does not verify,
  // its certificate is not the emitter's (CNPJ root) or does not chain to the
  // trusted roots (the shipped ICP-Brasil roots and
  // Certificados.RaizesConfiaveis), or a protocol in it does not belong to the
  // note or carries a signature that does not verify, does not chain there or
  // is the emitter's. True with AvisoAssinatura filled whenever a protocol
  // counts: who signed it, or that nobody did, and that only a query to the
  // authority confirms it. Without `conteudo` what the note says is left
  // unjudged (see LerAssinaturaNFe): for a note loading refuses, whether its
  // signature is right all the same; a text refused for how it is written is
  // then judged as a signature verifier reads it (see
  // LerAssinaturaComoEscrita): false, with the verdict EstruturaRecusada when
  // the signature matches all the same (its protocol judged as any note's,
  // see JulgamentoProtocolo), ForaDaAssinatura when the text holds
  // something outside what it covers, NaoConferida when the text cannot be
  // read without what its DTD declares (or at all) or its signature holds
  // more than the one Reference the layout allows.
  bool ConferirAssinatura(bool conteudo = true);
  // What a true ConferirAssinatura could not vouch for, or why the signer of a
  // text refused for its structure is not accepted; with the verdict
  // ForaDaAssinatura what lies outside the signature, with NaoConferida why
  // it was not checked; empty when nothing.
  const std::string& AvisoAssinatura() const { return avisoAssinatura_; }
  // The last ConferirAssinatura's verdict on the note's own signature, apart
  // from its protocol; and, for a signature that matches, its signer: "NAME"
  // (CNPJ n) from the certificate (see DescreverAssinante), else empty.
  TVeredictoAssinatura VeredictoAssinatura() const { return veredictoAssinatura_; }
  const std::string& AssinanteNota() const { return assinanteNota_; }
  // What the last ConferirAssinatura found of the file's authorisation
  // protocol, judged alike whichever reading read the note: empty without one
  // (or when the text could not be read); when it counts for the note
  // (ProtocoloVale), who signed it and that only a query confirms it (see
  // AvisoProtocolo); else "Protocolo de autorização não confere: " and why.
  const std::string& JulgamentoProtocolo() const { return julgamentoProtocolo_; }
  bool ProtocoloVale() const { return protocoloVale_; }
  // Takes the text as the note's XML and reads the model from its canonical
  // form; true. Raises EZetaNFeException for a text that is not well-formed,
  // carries a DTD or holds anything beyond the note (see LerNFeSegura), whose
  // access key names another note (naming the field that differs), and,
  // unless `exigirResumo` is false (reading a note only to check it), for a
  // signed note whose signature does not vouch for it: digest, SignatureValue,
  // or a signer whose CNPJ root is not the emitter's. A protocol that is not
  // this note's (key, digest, its own signature) is dropped from the model and
  // (unless only checking) from the text kept, and said in ErroValidacao, the
  // log and ExibirMensagem.
  bool CarregarXML(std::string xml, bool exigirResumo = true);
  // XMLOriginal = the text as UTF-8 with its declaration (kept as it came in an encoding
  // not read byte for byte); XMLAssinado the same when it holds a signature, else empty.
  void DefinirXMLOriginal(std::string xml);
  // Writes XMLOriginal (built first when empty) to MontarCaminhoArquivo(nome,
  // pasta), which becomes NomeArq.
  bool SalvarXML(const std::string& nome = "", const std::string& pasta = "");
  // Prints this note through the linked DANFE printer; raises
  // "Componente DANFe não associado." (DANFCe for NFC-e) without one.
  void ImprimirNota();

  // The authorisation protocol held in the model.
  int CodigoStatus() const;
  std::string MotivoStatus() const;
  bool FoiProcessada() const;
  bool FoiAutorizada() const;

  // The 44 digits of infNFe.Id.
  std::string NumeroChave() const;
  // key + "-nfe.xml"; raises "ID Inválido. Impossível Salvar XML" without a key.
  std::string NomeArquivoPadrao() const;
  // The configuration's folder of notes for this note's issuer, model and
  // date (emission date with EmissaoPathNFe, else today), ending with "/";
  // created when missing.
  std::string PastaArquivoPadrao();
  // A name holding a folder is used as it is; otherwise folder (the default
  // one when empty) + name (the default one when empty).
  std::string MontarCaminhoArquivo(const std::string& nome, const std::string& pasta);

  // The canonical NFe element of a note's text (bare or processed), its
  // namespace declared on it. Raises EZetaNFeException for a text that is not
  // a note or holds anything beyond it.
  static std::string IsolarElementoNFe(const std::string& xml);

 private:
  void AjustarOpcoesEscritor();
  void LerAssinatura();
  // Raises the facade's CNPJ refusal when the signed text carries a
  // certificate of someone other than the emitter.
  void ConferirTitularAssinado(const std::string& assinado) const;
  // Why a note of a layout whose schema is not shipped cannot be validated.
  std::string SemSchemaDoLeiaute() const;
  void CompletarNFCe();
  const std::string& TextoParaValidar() const;
  void LerModelo(std::string xml);
  // Fills the verdict and signer of a signature that matches the note.
  void JulgarAssinante(const TNFeLida& lida, const std::string& raizes);
  void JulgarComoEscrita(std::string& mensagem, const std::string& raizes);
  void JulgarProtocolo(const TNFeLida& lida);

  TZetaNFe& componente_;
  std::unique_ptr<TNFe> nfe_;
  std::unique_ptr<TNFeW> escritor_;
  std::unique_ptr<TNFeR> leitor_;
  std::string xmlOriginal_;
  // xmlOriginal_ is the signed XML (a big note's text is not held twice).
  bool assinado_ = false;
  // The tree the signed XML was written from, while it is the note's text.
  std::shared_ptr<const TArvoreXml> arvoreAssinada_;
  std::string alertas_;
  std::string erroValidacao_;
  std::string erroValidacaoCompleto_;
  std::string avisoAssinatura_;
  TVeredictoAssinatura veredictoAssinatura_ = TVeredictoAssinatura::NaoConfere;
  std::string assinanteNota_;
  std::string julgamentoProtocolo_;
  bool protocoloVale_ = false;
  std::string nomeArq_;
};

class TNotasFiscais : public TZetaObjectList<NotaFiscal> {
 public:
  explicit TNotasFiscais(TZetaNFe& componente) : componente_(componente) {}

  // Appends a new note with its defaults and returns it.
  NotaFiscal& NovaNota();
  NotaFiscal& Nota(int index) { return ObterItem(index); }

  // Each note in list order; the first exception stops the loop.
  void MontarXMLNotas();
  void AssinarNotas();
  void ValidarNotas();
  // False when there is no note or a signature fails; erros collects each
  // failed note's ErroValidacao followed by CR LF.
  bool ConferirAssinaturas(std::string& erros);

  // Raises "Componente DANFE não associado." without a linked printer.
  void ExigirDANFE() const;
  // Every note of the list through the linked printer.
  void ImprimirNotas();
  void ImprimirNotasPDF();

  // Adds every NFe, nfeProc or procNFe document of the text, in order, each
  // read into a new note (and rebuilt with regerar). True when the list holds
  // a note afterwards.
  bool CarregarTexto(std::string xml, bool regerar = false);
  // CarregarTexto of the file's bytes; the notes it added get the file as
  // NomeArq. Raises EFOpenError when the file cannot be read.
  bool CarregarArquivo(const std::string& arquivo, bool regerar = false);

 private:
  TZetaNFe& componente_;
};

