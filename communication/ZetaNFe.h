#pragma once
// TZetaNFe: the one object through which the application reaches everything
// fiscal about the NF-e. On top of the fiscal-document base (configuration,
// certificate and signature facade, address table, schema list) it owns the NF-e
// configuration, the list of notes, the event request, the voiding request and
// its current activity (Status), and knows the NF-e's own rules: the status
// code sets, which schema and address each service uses, the NFC-e QR code and
// consultation addresses, and the contingency data printed on a DANFE.
//
// The DANFE printer is linked both ways and is a reference only: when either
// side is destroyed the other forgets it. Everything runs on the caller's thread.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "ZetaDFeComponente.h"
#include "ZetaDFeSSL.h"
#include "ZetaNFeConfiguracoes.h"
#include "pcnConversaoNFe.h"
#include "pcnEnvEventoNFe.h"
#include "pcnInutNFe.h"

class IZetaNFeDANFe;
class TNFe;
class TNotasFiscais;
class TWebServices;

// The component's activity; each service sets its value while it runs and
// returns to stIdle when it ends.
enum TStatusNFe : std::uint8_t {
  stIdle = 0,
  stNFeStatusServico = 1,
  stNFeRecepcao = 2,
  stNFeRetRecepcao = 3,
  stNFeConsulta = 4,
  stNFeInutilizacao = 6,
  stNFeRecibo = 7,
  stNFeCadastro = 8,
  stNFeEmail = 9,
  stNFeEvento = 11,
  stAdmCSCNFCe = 14,
  stDistDFeInt = 15,
  stEnvioWebService = 16,
};

// A correction-letter holder with an event request of its own.
struct TCartaCorrecao {
  TEventoNFe CCe;
};

class TZetaNFe : public TZetaDFe {
 public:
  // The base part first (its configuration is a TConfiguracoesNFe), then the
  // list of notes, the correction letter, the event and voiding requests.
  TZetaNFe();
  // Tells a linked DANFE printer to drop its back link (through the base).
  ~TZetaNFe() override;

  TConfiguracoesNFe& Configuracoes();
  const TConfiguracoesNFe& Configuracoes() const;

  TNotasFiscais& ListaNotas() { return *listaNotas_; }
  const TNotasFiscais& ListaNotas() const { return *listaNotas_; }
  TCartaCorrecao& CartaCorrecao() { return *cartaCorrecao_; }
  // The events TransmitirEventos sends and the DANFE printer prints.
  TEventoNFe& ListaEventos() { return *listaEventos_; }
  // Read by the DANFE printer's voiding printout.
  TinutNFe& PedidoInutilizacao() { return *pedidoInutilizacao_; }
  // The web services, made with the component; the status, receipt and
  // batch services are reached here.
  TWebServices& Servicos() { return *servicos_; }

  // --- operations the application drives ---
  // Signs, validates and sends the list's notes (1 to 50) as one batch and,
  // with print set and a DANFE printer linked, prints the authorised ones.
  bool TransmitirLote(const std::string& numeroLote, bool imprimir, bool sincrono, bool zipado);
  bool TransmitirLoteNumero(int numeroLote, bool imprimir, bool sincrono, bool zipado);
  // Queries the key's situation, or with an empty key each loaded note's.
  bool ConsultarSituacao(const std::string& chave, bool extrairEventos);
  // Sends the event list (1 to 20 events) as one batch.
  bool TransmitirEventos(std::int64_t numeroLote);

  // --- signing ---
  // Kept in the facade, which runs it before every signature. With one set, a
  // note is signed without first checking the loaded certificate against the
  // emitter (the handler may sign on its own); the certificate the signed
  // note carries must still be the emitter's.
  const TDFeSSLAntesDeAssinar& OnAntesDeAssinar() const;
  void SetOnAntesDeAssinar(TDFeSSLAntesDeAssinar value);

  // --- DANFE link ---
  IZetaNFeDANFe* DANFE() const { return danfe_; }
  // Unlinks the old printer (and its back link when it still points here),
  // links the new one both ways; nullptr only unlinks. The printer is not owned.
  void SetDANFE(IZetaNFeDANFe* value);

  // --- status ---
  TStatusNFe Status() const { return status_; }
  // Calls OnStatusChange only when the value differs from the stored one.
  void AlterarStatus(TStatusNFe value);
  std::function<void(TZetaNFe& sender)> OnStatusChange;

  // --- the base's hooks ---
  // "NFe" or "NFCe" by Geral.ModeloDF.
  std::string NomeModelo() const override;
  std::string EspacoDeNomes() const override;
  // The schema of the service's message ("consStatServ"); empty for an unknown name.
  std::string NomeSchemaDoServico(const std::string& servico) const override;
  // Status stNFeEmail while the base sends, back to stIdle however it ends.
  void EnviarPorEmail(const std::string& para, const std::string& assunto, const std::vector<std::string>& mensagem,
                      const std::vector<std::string>& cc = {}, const std::vector<std::string>& anexos = {},
                      const std::string* stream = nullptr, const std::string& nomeStream = "",
                      const std::vector<std::string>& responderPara = {}) override;

  // --- status code sets ---
  // 100, 110, 150, 301, 302, 303.
  static bool StatusProcessado(int cStat);
  static bool StatusAutorizado(int cStat);
  // 101, 135, 151, 155.
  static bool StatusCancelado(int cStat);

  // --- schemas, versions and addresses ---
  // The authorisation services (and their schema) from layout 3.10 on, except
  // for an NFC-e of layout 3.10 in state 13.
  static bool UsaServicoAutorizacao(TpcnVersaoDF versao, TpcnModeloDF modelo, int cUF);
  // The schema file of the service's message at the newest version not above
  // versao; empty when the service has none. Raises when the schema folder is empty.
  std::string SchemaDoLayout(TServicoNFe servico, double versao);
  // The detail schema of an event: folder + event code (+ the model for EPEC) +
  // "_v" + version + ".xsd"; empty for version 0.
  std::string NomeArquivoSchema(TSchemaNFe schema, double versao) const;
  // Address, namespace (the WSDL part) and SOAP action of the service for the
  // configured model, authoriser (SVC-AN / SVC-RS in those contingencies) and
  // environment; versao becomes the version settled. Raises as LocalizarServico.
  void SecaoEVersaoServico(TServicoNFe servico, double& versao, std::string& url, std::string& wsdl,
                           std::string& soapAction);
  // The service's version for the configured model, state and layout, "0.00".
  std::string VersaoServicoTexto(TServicoNFe servico);
  // veqr000 below layout 4.00; from 4.00 the configured one, at least veqr100.
  static TpcnVersaoQrCode VersaoQRCodeEfetiva(TpcnVersaoQrCode configurada, TpcnVersaoDF versaoLayout);

  // --- NFC-e ---
  // The consultation address of the state's NFC-e for the layout version.
  // Raises EZetaNFeException naming the state and environment when the
  // address table has none.
  std::string URLConsultaNFCe(int cUF, TpcnTipoAmbiente ambiente, double versaoNota);
  // The QR-code text of the signed note (its DigestValue read back); without a
  // CSC configured its hash takes CSCSubstituto (and the log says so). Raises
  // EZetaNFeException when no CSC id is configured, EZetaDFeException when the
  // address table has no QR-code address.
  std::string URLQRCodeNFCe(const TNFe& nfe);

  // --- DANFE contingency data ---
  // The check digit of 35 digits (weights 4329876543... from the left, modulo
  // 11); false and 0 for a text that is not exactly 35 digits.
  static bool DigitoContingencia(int& digito, const std::string& texto);

 protected:
  void Notification(TZetaComponent* componente, TOperation operacao) override;

 private:
  std::unique_ptr<TNotasFiscais> listaNotas_;
  std::unique_ptr<TCartaCorrecao> cartaCorrecao_;
  std::unique_ptr<TEventoNFe> listaEventos_;
  std::unique_ptr<TinutNFe> pedidoInutilizacao_;
  std::unique_ptr<TWebServices> servicos_;
  IZetaNFeDANFe* danfe_ = nullptr;
  // The printer's component, kept at linking: it cannot be asked while it goes.
  TZetaComponent* danfeComponente_ = nullptr;
  TStatusNFe status_ = stIdle;
};

// The DANFE printer's side of the two-way link: `ligado` (the printer's
// field) becomes `nfe`, which must be an NF-e component or nullptr; the old
// component is unlinked and the new one linked back to the printer.
void TrocarNFeDoDANFe(IZetaNFeDANFe& danfe, TZetaComponent*& ligado, TZetaComponent* nfe);

// The 16-character security code a QR code is hashed with while no CSC is
// configured: upper-case hexadecimal from the setting's secret, the access
// key's emitter CNPJ, series and number, and the six-digit CSC id.
std::string CSCSubstituto(const std::string& chave, const std::string& idCSC, const std::string& segredo);

// The 36 digits of the contingency data printed on a DANFE: state, emission
// mode, recipient document, total in cents, ICMS and ICMS-ST flags, day of
// emission and check digit.
std::string MontarCodigoContingencia(const TNFe& nfe);
