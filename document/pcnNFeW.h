#pragma once
// The NF-e XML writer: turns one TNFe into the text of an NF-e of layout 4.00
// (2.00 and 3.10 where the note's version says so) through one TGerador. The
// build computes the access key, writes infNFe and its groups in schema order,
// the consumer-note supplement, the Signature skeleton and, when the note
// carries its protocol, the nfeProc wrapper. Rule breaches never raise: each
// becomes an alert line and the build answers false; the caller decides.
//
// One writer per note, used by one thread at a time; it may build any number
// of times. The note is not owned and must outlive the writer. A build changes
// the note only in infNFe.Id, Ide.cNF, Ide.cDV and, before layout 3.10,
// Dest.indIEDest. Every date-time follows the process-wide time-zone settings,
// so builds with different settings must not overlap.
//
// The group writers are spread over several sources by subject: this unit's
// .cpp holds the frame, pcnNFeWIde.cpp the identification and referenced
// documents, pcnNFeWPartes.cpp the parties and places, pcnNFeWItens.cpp the items, pcnNFeWImpostos.cpp the taxes and
// pcnNFeWTotais.cpp totals, transport, billing and the closing groups.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "DateTime.h"
#include "pcnConversao.h"
#include "pcnConversaoImpostos.h"
#include "pcnGerador.h"

class TNFe;

class TNFeW {
 public:
  // The writer's own options (not the generator's, which live in
  // Gerador().Opcoes()), with their defaults.
  class TGeradorOpcoes {
   public:
    // Fixed for the writer's life.
    bool GerarTagIPIparaNaoTributado() const { return true; }
    // Checks of the parties' registrations and of the service-list item; off
    // unless the caller turns them on.
    bool ValidarInscricoes() const { return validarInscricoes_; }
    void SetValidarInscricoes(bool value) { validarInscricoes_ = value; }
    bool ValidarListaServicos() const { return validarListaServicos_; }
    void SetValidarListaServicos(bool value) { validarListaServicos_ = value; }

    // Also fill Gerador().ArquivoFormatoTXT() with the TXT records of the
    // note's version.
    bool GerarTXTSimultaneamente = false;
    // Fill an address's municipality code or name from the municipality files.
    bool NormatizarMunicipios = false;
    TpcnTagAssinatura GerarTagAssinatura = taSomenteSeAssinada;
    std::string PathArquivoMunicipios;
    bool CamposFatObrigatorios = true;
    TForcarGeracaoTag ForcarGerarTagRejeicao938 = fgtNunca;

   private:
    bool validarInscricoes_ = false;
    bool validarListaServicos_ = false;
  };

  // Keeps the note (not owned); the generator and options start at their defaults.
  explicit TNFeW(TNFe& nfe);
  TNFeW(const TNFeW&) = delete;
  TNFeW& operator=(const TNFeW&) = delete;

  TGerador& Gerador() { return gerador_; }
  const TGerador& Gerador() const { return gerador_; }
  TNFe& NFe() { return nfe_; }
  const TNFe& NFe() const { return nfe_; }
  TGeradorOpcoes& Opcoes() { return opcoes_; }
  const TGeradorOpcoes& Opcoes() const { return opcoes_; }

  // Set by BuildXml: the note's version is 3.10 or later.
  bool UsaLayout310() const { return usaLayout310_; }
  // Set by BuildXml: the version as written in the version attribute ("4.00").
  const std::string& VersaoTexto() const { return versaoTexto_; }
  // The 44-digit key of the last build.
  const std::string& ChaveAcesso() const { return chaveAcesso_; }

  // The technical responsible's security-code id and code (infRespTec); a
  // note that already carries a hashCSRT keeps its own id and hash.
  std::int32_t IdCSRT = 0;
  std::string CSRT;

  // Builds the text into Gerador().ArquivoFormatoXML(); true when no alert was
  // raised. Raises only when a date or time value cannot be converted.
  bool BuildXml();

  // infNFe's children, in schema order.
  void WriteInfNFeGroups();

  // Identification, referenced documents, parties and places.
  void WriteIde();
  void WriteNFref();
  void WriteRefNFe(int i);
  void WriteRefNF(int i);
  void WriteRefNFP(int i);
  void WriteRefCTe(int i);
  void WriteRefECF(int i);
  void WriteEmit();
  void WriteEnderEmit();
  void WriteAvulsa();
  void WriteDest();
  // Returns the state abbreviation it wrote.
  std::string WriteEnderDest();
  void WriteRetirada();
  void WriteEntrega();
  void WriteAutXML();

  // Items and products; i is the item index, d the DI index.
  void WriteDet();
  void WriteProd(int i);
  void WriteNVE(int i);
  void WriteDI(int i);
  void WriteAdi(int i, int d);
  void WriteDetExport(int i);
  void WriteRastro(int i);
  void WriteVeicProd(int i);
  void WriteMed(int i);
  void WriteArma(int i);
  void WriteComb(int i);
  void WriteCIDE(int i);
  void WriteEncerrante(int i);
  void WriteICMSComb(int i);
  void WriteICMSInter(int i);
  void WriteICMSCons(int i);

  // Taxes of one item.
  void WriteImposto(int i);
  void WriteImpostoDevol(int i);
  void WriteIcms(int i);
  void WriteIPI(int i);
  void WriteII(int i);
  void WritePIS(int i);
  void WritePISST(int i);
  void WriteCOFINS(int i);
  void WriteCOFINSST(int i);
  void WriteISSQN(int i);
  void WriteICMSUFDest(int i);
  // 1 when the rejection-938 forcing rule holds for this note, else 0.
  int ForceRejection938Tags() const;

  // Totals, transport and billing.
  void WriteTotal();
  void WriteICMSTot();
  void WriteISSQNtot();
  void WriteRetTrib();
  void WriteTransp();
  void WriteTransporta();
  void WriteRetTransp();
  void WriteVeicTransp();
  void WriteReboque();
  void WriteVol();
  void WriteLacres(int volume);
  void WriteCobr();
  void WriteFat();
  void WriteDup();

  // Payment, additional information and closing groups.
  void WritePag();
  void WriteInfAdic();
  void WriteObsCont();
  void WriteObsFisco();
  void WriteProcRef();
  void WriteExporta();
  void WriteCompra();
  void WriteCana();
  void WriteForDia();
  void WriteDeduc();
  void WriteInfRespTec();

 private:
  void MontarChave();
  // The TXT record layout of the note's version, into the generator.
  void CarregarLayoutTXT();
  std::string DataHoraComFuso(TDateTime valor) const;
  void WriteIdeDatas();
  void WriteIdeEmissao();
  void WriteDestInscricoes(const std::string& ufEscrita);
  void WriteInfNFeSupl();
  void WriteSignature();
  void WriteProtNFe();

  TNFe& nfe_;
  TGerador gerador_;
  TGeradorOpcoes opcoes_;
  bool usaLayout310_ = false;
  std::string versaoTexto_;
  std::string chaveAcesso_;
};

// The address values to write (municipality code, name, state) after the
// foreign-address rule.
struct TEnderecoAjustado {
  std::int32_t cMun = 0;
  std::string xMun;
  std::string UF;
};
TEnderecoAjustado AdjustForeignAddress(const TNFeW::TGeradorOpcoes& opcoes, std::int32_t cMun, std::string xMun,
                                       std::string UF, std::int32_t cPais);

// The suffix of an ICMS CST group's name ("00" for ICMS00); empty when none.
std::string IcmsGroupSuffix(TCodigoCSTICMS cst);
// False only for a 6-character ANVISA code other than "ISENTO".
bool AnvisaCodeAcceptable(std::string_view codigo);

// The recipient's IE as a build writes it: "ISENTO" as it stands, any other
// text as its digits alone; none when the note carries no IE (an exempt
// recipient, an empty IE from layout 3.00 on, blanks in an NFC-e).
std::optional<std::string> IEDestinatarioEscrita(const TNFe& nfe);
// The issuer's and the carrier's IE as a build writes them: "ISENTO" as it
// stands, any other text as its digits alone.
std::string IEEmitenteEscrita(const TNFe& nfe);
std::string IETransportadorEscrita(const TNFe& nfe);
