#pragma once
// The configuration of a fiscal-document component: five sub-configurations
// (general, web services, certificates, files, technical responsible) with
// their defaults and value rules. Settings the certificate and signature facade
// needs are forwarded to the owner component's facade as they change; a
// configuration made without an owner forwards nothing. Folders of notes,
// events and downloads are built here (and created on disk). The whole can be
// saved to an INI file and read back from one.
//
// Secrets: the certificate is saved by its serial number or its file path only,
// never its bytes; passwords are left out of the file unless GravarSenhas is set,
// in which case the file says it holds them and is written owner-only (0600).

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "DateTime.h"
#include "ZetaDFeSSLClasses.h"
#include "pcnAuxiliarFusoHorario.h"
#include "pcnConversao.h"
#include "pcnConversaoEventos.h"
#include "pcnConversaoNFe.h"
#include "pcnConversaoNota.h"

class TMemIniFile;
class TZetaDFe;
class TDFeSSL;
class TConfiguracoes;

enum TSSLLib { libNone, libOpenSSL, libCapicom, libCapicomSoap, libWinCrypt, libCustom };
enum TTagOrdenacaoPath { opNenhum, opCNPJ, opModelo, opData, opLiteral, opIE };

// "(nenhum)", "CNPJ", "Modelo", "Data", "Literal"; empty for opIE.
std::string NomeTagOrdenacaoPath(TTagOrdenacaoPath value);

class TGeralConf {
 public:
  explicit TGeralConf(TConfiguracoes& config) : config_(config) {}
  virtual ~TGeralConf() = default;
  TGeralConf(const TGeralConf&) = delete;
  TGeralConf& operator=(const TGeralConf&) = delete;

  TSSLLib SSLLib() const { return sslLib_; }
  // Sets the three libraries by the table of SSLLib (libCustom leaves them).
  void SetSSLLib(TSSLLib value);
  TSSLCryptLib SSLCryptLib() const { return sslCryptLib_; }
  // Each of the three is forwarded to the facade, then SSLLib is recomputed.
  void SetSSLCryptLib(TSSLCryptLib value);
  TSSLHttpLib SSLHttpLib() const { return sslHttpLib_; }
  void SetSSLHttpLib(TSSLHttpLib value);
  TSSLXmlSignLib SSLXmlSignLib() const { return sslXmlSignLib_; }
  void SetSSLXmlSignLib(TSSLXmlSignLib value);

  TpcnTipoEmissao FormaEmissao() const { return formaEmissao_; }
  void SetFormaEmissao(TpcnTipoEmissao value) { formaEmissao_ = value; }
  int FormaEmissaoCodigo() const;
  bool Salvar = true;
  bool ExibirErroSchema = true;
  // The default whenever the stored text is empty or holds none of the placeholders.
  std::string FormatoAlerta() const;
  void SetFormatoAlerta(std::string value) { formatoAlerta_ = std::move(value); }
  bool RetirarAcentos = true;
  bool RetirarEspacos = true;
  bool IdentarXML = false;
  bool ValidarDigest = true;

  virtual void CopiarDe(const TGeralConf& source);
  virtual void SalvarEmIni(TMemIniFile& ini) const;
  virtual void CarregarDeIni(const TMemIniFile& ini);

 protected:
  TConfiguracoes& config_;

 private:
  void RecalcularSSLLib();

  TSSLLib sslLib_ = libNone;
  TSSLCryptLib sslCryptLib_ = cryNone;
  TSSLHttpLib sslHttpLib_ = httpNone;
  TSSLXmlSignLib sslXmlSignLib_ = xsNone;
  bool recalculoSuspenso_ = false;
  TpcnTipoEmissao formaEmissao_ = teNormal;
  std::string formatoAlerta_;
};

class TWebServicesConf {
 public:
  explicit TWebServicesConf(TConfiguracoes& config);
  TWebServicesConf(const TWebServicesConf&) = delete;
  TWebServicesConf& operator=(const TWebServicesConf&) = delete;

  const std::string& UF() const { return uf_; }
  // Only the 27 state abbreviations, exact; anything else is ignored.
  void SetUF(const std::string& value);
  int UFCodigo() const { return ufCodigo_; }
  TpcnTipoAmbiente Ambiente = taHomologacao;
  int AmbienteCodigo() const;
  bool Visualizar = false;
  const std::string& ProxyHost() const { return proxyHost_; }
  void SetProxyHost(const std::string& value);
  const std::string& ProxyPort() const { return proxyPort_; }
  void SetProxyPort(const std::string& value);
  const std::string& ProxyUser() const { return proxyUser_; }
  void SetProxyUser(const std::string& value);
  const std::string& ProxyPass() const { return proxyPass_; }
  void SetProxyPass(const std::string& value);
  std::uint32_t AguardarConsultaRet = 0;
  int Tentativas() const { return tentativas_; }
  // 0 or less stores 5.
  void SetTentativas(int value) { tentativas_ = value <= 0 ? 5 : value; }
  std::uint32_t IntervaloTentativas() const { return intervaloTentativas_; }
  // Never below 1000 ms.
  void SetIntervaloTentativas(std::uint32_t value) { intervaloTentativas_ = value < 1000 ? 1000 : value; }
  bool AjustaAguardaConsultaRet = false;
  bool Salvar = false;
  // The address table's lines.
  const std::vector<std::string>& Params() const { return params_; }
  void SetParams(std::vector<std::string> value) { params_ = std::move(value); }
  void SetParamsTexto(std::string_view texto);
  std::string ParamsTexto() const;
  int TimeOut() const { return timeOut_; }
  void SetTimeOut(int value);
  bool TimeOutPorThread() const { return timeOutPorThread_; }
  void SetTimeOutPorThread(bool value);
  std::string QuebradeLinha = "|";
  TTimeZoneConf& TimeZoneConf() { return timeZoneConf_; }
  const TTimeZoneConf& TimeZoneConf() const { return timeZoneConf_; }
  TSSLType SSLType() const { return sslType_; }
  void SetSSLType(TSSLType value);
  // PEM file of the authorities trusted for the servers besides the system's.
  const std::string& ArquivoCA() const { return arquivoCA_; }
  void SetArquivoCA(const std::string& value);
  // Name of the embedded address table (and of its replacement file).
  std::string NomeRecurso = "ZetaServicos";

  // Fills Params from the file of Arquivos.IniServicos when it exists and has
  // text, else from the embedded table, and logs which one it used.
  void CarregarServicos();
  // True when the file existed and gave text.
  bool CarregarServicosDeArquivo(const std::string& arquivo);
  void CarregarServicosDeRecurso();

  void CopiarDe(const TWebServicesConf& source);
  void SalvarEmIni(TMemIniFile& ini) const;
  void CarregarDeIni(const TMemIniFile& ini);

 private:
  TConfiguracoes& config_;
  std::string uf_ = "SP";
  int ufCodigo_ = 35;
  std::string proxyHost_, proxyPort_, proxyUser_, proxyPass_;
  int tentativas_ = 5;
  std::uint32_t intervaloTentativas_ = 1000;
  std::vector<std::string> params_;
  int timeOut_ = 5000;
  bool timeOutPorThread_ = false;
  TTimeZoneConf timeZoneConf_;
  TSSLType sslType_ = LT_all;
  std::string arquivoCA_;
};

class TCertificadosConf {
 public:
  explicit TCertificadosConf(TConfiguracoes& config) : config_(config) {}
  TCertificadosConf(const TCertificadosConf&) = delete;
  TCertificadosConf& operator=(const TCertificadosConf&) = delete;

  const std::string& NumeroSerie() const { return numeroSerie_; }
  // Stored without blanks, upper-cased.
  void SetNumeroSerie(const std::string& value);
  const std::string& ArquivoPFX() const { return arquivoPFX_; }
  void SetArquivoPFX(const std::string& value);
  // The PFX bytes; held in memory only, never saved.
  const std::string& DadosPFX() const { return dadosPFX_; }
  void SetDadosPFX(const std::string& value);
  // Held masked with a key from the time of the assignment.
  std::string Senha() const;
  void SetSenha(const std::string& value);
  bool VerificarValidade = true;
  // Roots a signature's certificate may chain to besides the system's bundle
  // and the ICP-Brasil roots the program carries: a PEM file or a folder of
  // PEM files. Empty means ICP-Brasil.pem in the data folder when there is one
  // (where earlier versions asked for the roots), else nothing more.
  std::string RaizesConfiaveis;
  std::string ArquivoRaizesConfiaveis() const;

  void CopiarDe(const TCertificadosConf& source);
  void SalvarEmIni(TMemIniFile& ini) const;
  void CarregarDeIni(const TMemIniFile& ini);

 private:
  TConfiguracoes& config_;
  std::string numeroSerie_, arquivoPFX_, dadosPFX_;
  std::string senhaMascarada_, chaveSenha_;
};

struct TDownloadConf {
  std::string PathDownload;
  bool SepararPorNome = false;
};

class TArquivosConf {
 public:
  explicit TArquivosConf(TConfiguracoes& config) : config_(config) {}
  virtual ~TArquivosConf() = default;
  TArquivosConf(const TArquivosConf&) = delete;
  TArquivosConf& operator=(const TArquivosConf&) = delete;

  // With an owner, an empty value becomes the data folder + "Docs"; always
  // trimmed and ending with "/". Paths read with "\" get "/".
  std::string PathSalvar() const;
  void SetPathSalvar(const std::string& value) { pathSalvar_ = value; }
  // With an owner, an empty value becomes the schemas installed with the program.
  std::string PathSchemas() const;
  void SetPathSchemas(const std::string& value) { pathSchemas_ = value; }
  // With an owner, an empty value becomes the data folder + NomeRecurso + ".ini".
  std::string IniServicos() const;
  void SetIniServicos(const std::string& value) { iniServicos_ = value; }
  bool Salvar = true;
  bool AdicionarLiteral = false;
  bool SepararPorCNPJ = false;
  bool SepararPorIE = false;
  bool SepararPorModelo = false;
  bool SepararPorAno = false;
  bool SepararPorMes() const { return separarPorMes_; }
  // false also clears SepararPorDia.
  void SetSepararPorMes(bool value);
  bool SepararPorDia() const { return separarPorDia_; }
  // true also sets SepararPorMes.
  void SetSepararPorDia(bool value);
  std::vector<TTagOrdenacaoPath> OrdenacaoPath;
  TDownloadConf DownloadDFe;

  // The folder rule; the folder is created when missing (raises
  // std::filesystem::filesystem_error when it cannot be).
  virtual std::string MontarPastaArquivos(std::string base, const std::string& literal, const std::string& cnpj,
                                          const std::string& ie, TDateTime data, const std::string& modelo);
  std::string PastaDownload(const std::string& nome, const std::string& cnpj, const std::string& ie, TDateTime data);
  std::string PastaEventoDownload(TCodigoTpEvento tipo, const std::string& nome, const std::string& cnpj,
                                  const std::string& ie, TDateTime data);

  virtual void CopiarDe(const TArquivosConf& source);
  virtual void SalvarEmIni(TMemIniFile& ini) const;
  virtual void CarregarDeIni(const TMemIniFile& ini);

 protected:
  TConfiguracoes& config_;
  // The path as stored (with "/" for "\"), trimmed, with "/" at the end.
  static std::string NormalizarPasta(const std::string& path);
  std::string PastaComTipoEvento(std::string pasta, TCodigoTpEvento tipo) const;
  std::string BaseDownload(const std::string& nome);

 private:
  void PreencherOrdenacao();
  // Reading an empty folder fixes its default, as the accessors say.
  mutable std::string pathSalvar_, pathSchemas_, iniServicos_;
  bool separarPorMes_ = false;
  bool separarPorDia_ = false;
};

class TRespTecConf {
 public:
  int IdCSRT = 0;
  std::string CSRT;

  void CopiarDe(const TRespTecConf& source);
  void SalvarEmIni(TMemIniFile& ini, const std::string& secao) const;
  void CarregarDeIni(const TMemIniFile& ini, const std::string& secao);
};

class TConfiguracoes {
 public:
  // owner may be null. The sub-configurations are made by the factories in
  // the order general, web services, certificates, files, technical responsible.
  explicit TConfiguracoes(TZetaDFe* owner = nullptr);
  virtual ~TConfiguracoes();
  TConfiguracoes(const TConfiguracoes&) = delete;
  TConfiguracoes& operator=(const TConfiguracoes&) = delete;

  TGeralConf& Geral() { return *geral_; }
  TWebServicesConf& WebServices() { return *webServices_; }
  TCertificadosConf& Certificados() { return *certificados_; }
  TArquivosConf& Arquivos() { return *arquivos_; }
  TRespTecConf& RespTec() { return *respTec_; }
  const TGeralConf& Geral() const { return *geral_; }
  const TWebServicesConf& WebServices() const { return *webServices_; }
  const TCertificadosConf& Certificados() const { return *certificados_; }
  const TArquivosConf& Arquivos() const { return *arquivos_; }
  const TRespTecConf& RespTec() const { return *respTec_; }

  TZetaDFe* Owner() const { return owner_; }
  // The owner's facade, or none without an owner (or before it has one).
  TDFeSSL* Facade() const;

  std::string SecaoIni;
  // Key that masks a stored proxy password; empty by default.
  std::string ChaveMascara;
  // Passwords (certificate, proxy) are saved only when this is set.
  bool GravarSenhas = false;

  virtual void CopiarDe(const TConfiguracoes& source);
  // Writes the file (owner-only when it holds passwords). Raises the INI
  // file's errors.
  virtual void SalvarEmIni(const std::string& arquivo) const;
  virtual void SalvarEmIni(TMemIniFile& ini) const;
  virtual void CarregarDeIni(const std::string& arquivo);
  virtual void CarregarDeIni(const TMemIniFile& ini);

 protected:
  // For a derived class, which runs Criar() at the end of its own constructor
  // so that its factories are the ones called.
  struct SemCriar {};
  TConfiguracoes(TZetaDFe* owner, SemCriar) : owner_(owner) {}
  void Criar();
  virtual std::unique_ptr<TGeralConf> CriarGeral();
  virtual std::unique_ptr<TWebServicesConf> CriarWebServices();
  virtual std::unique_ptr<TCertificadosConf> CriarCertificados();
  virtual std::unique_ptr<TArquivosConf> CriarArquivos();
  virtual std::unique_ptr<TRespTecConf> CriarRespTec();

 private:
  TZetaDFe* owner_;
  std::unique_ptr<TGeralConf> geral_;
  std::unique_ptr<TWebServicesConf> webServices_;
  std::unique_ptr<TCertificadosConf> certificados_;
  std::unique_ptr<TArquivosConf> arquivos_;
  std::unique_ptr<TRespTecConf> respTec_;
};
