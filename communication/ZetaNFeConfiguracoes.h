#pragma once
// The NF-e configuration: the base configuration with the NF-e options of the
// general and files sub-configurations, and the folders of notes, events and
// voidings. Its INI section is "NFe" and its address table "ZetaNFeServicos".

#include "ZetaDFeConfiguracoes.h"

class TGeralConfNFe : public TGeralConf {
 public:
  using TGeralConf::TGeralConf;

  TpcnModeloDF ModeloDF() const { return modeloDF_; }
  void SetModeloDF(TpcnModeloDF value) { modeloDF_ = value; }
  // 55 or 65.
  int ModeloDFCodigo() const;
  TpcnVersaoDF VersaoDF = ve400;
  bool AtualizarXMLCancelado = false;
  const std::string& IdCSC() const { return idCSC_; }
  // Six digits, left-filled with '0'; "000000" for a text that is no number.
  void SetIdCSC(const std::string& value);
  const std::string& CSC() const { return csc_; }
  void SetCSC(const std::string& value);
  // Mixed into the substitute security code an NFC-e's QR code takes while no
  // CSC is configured.
  std::string ChaveCSCSubstituto;
  TpcnVersaoQrCode VersaoQRCode = veqr000;
  bool CamposFatObrigatorios = true;
  TForcarGeracaoTag ForcarGerarTagRejeicao938 = fgtNunca;

  void SalvarEmIni(TMemIniFile& ini) const override;
  void CarregarDeIni(const TMemIniFile& ini) override;

 private:
  TpcnModeloDF modeloDF_ = moNFe;
  std::string idCSC_, csc_;
};

class TArquivosConfNFe : public TArquivosConf {
 public:
  using TArquivosConf::TArquivosConf;

  bool EmissaoPathNFe = false;
  bool SalvarEvento = false;
  bool SalvarApenasNFeProcessadas = false;
  bool NormatizarMunicipios = false;
  std::string PathNFe;
  std::string PathInu;
  std::string PathEvento;
  std::string PathArquivoMunicipios;

  // Folder of notes; "NFe" for model 55, "NFCe" for 65, the owner's model (or
  // "NFe") for 0, no literal for any other code.
  std::string PastaNFe(TDateTime data, const std::string& cnpj, const std::string& ie, int modelo = 0);
  std::string PastaEvento(TCodigoTpEvento tipo, const std::string& cnpj, const std::string& ie, TDateTime data = 0);
  std::string PastaInutilizacao(const std::string& cnpj, const std::string& ie);

  void SalvarEmIni(TMemIniFile& ini) const override;
  void CarregarDeIni(const TMemIniFile& ini) override;
};

class TConfiguracoesNFe : public TConfiguracoes {
 public:
  explicit TConfiguracoesNFe(TZetaDFe* owner = nullptr);

  TGeralConfNFe& Geral() { return static_cast<TGeralConfNFe&>(TConfiguracoes::Geral()); }
  TArquivosConfNFe& Arquivos() { return static_cast<TArquivosConfNFe&>(TConfiguracoes::Arquivos()); }
  const TGeralConfNFe& Geral() const { return static_cast<const TGeralConfNFe&>(TConfiguracoes::Geral()); }
  const TArquivosConfNFe& Arquivos() const { return static_cast<const TArquivosConfNFe&>(TConfiguracoes::Arquivos()); }

 protected:
  std::unique_ptr<TGeralConf> CriarGeral() override;
  std::unique_ptr<TArquivosConf> CriarArquivos() override;
};
