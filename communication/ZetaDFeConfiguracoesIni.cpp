// Saving the configuration to an INI file and reading it back. Keys are
// written in a fixed order per section. Secrets: the certificate goes by its
// serial number or file path only; the two passwords only when GravarSenhas is
// set, and then the file says so and is owner-only.
#include "IniFile.h"
#include "ZetaDFeConfiguracoes.h"
#include "ZetaNFeConfiguracoes.h"

namespace {

// Section for the keys kept apart from SecaoIni: the SSL libraries, UF, time zone, certificate
// keys and the password comment.
constexpr const char* kDFe = "DFe";
constexpr const char* kProxy = "Proxy";
// The same text goes to WriteComment and DeleteComment, so saving and removing refer to one
// comment.
constexpr const char* kAvisoSenhas = " Contém senhas: arquivo legível só pelo dono";

template <typename E>
E LerEnum(const TMemIniFile& ini, const std::string& secao, const char* chave, E atual) {
  // The current value is the default, so a missing key leaves it unchanged. With the current value
  // 1 and no key, ReadInteger returns 1 and E(1) comes back; any integer found is cast straight to
  // E.
  return static_cast<E>(ini.ReadInteger(secao, chave, static_cast<int>(atual)));
}

}  // namespace

// The three library choices always go to the DFe section. The document keys go only to SecaoIni.
void TGeralConf::SalvarEmIni(TMemIniFile& ini) const {
  ini.WriteInteger(kDFe, "SSLCryptLib", sslCryptLib_);
  ini.WriteInteger(kDFe, "SSLHttpLib", sslHttpLib_);
  ini.WriteInteger(kDFe, "SSLXmlSignLib", sslXmlSignLib_);
  const std::string& s = config_.SecaoIni;
  // With no section name, only the DFe keys are saved.
  if (s.empty()) return;
  ini.WriteInteger(s, "FormaEmissao", formaEmissao_);
  ini.WriteBool(s, "SalvarGer", Salvar);
  ini.WriteBool(s, "ExibirErroSchema", ExibirErroSchema);
  // Saves what the accessor returns, while loading sets formatoAlerta_ directly.
  ini.WriteString(s, "FormatoAlerta", FormatoAlerta());
  ini.WriteBool(s, "RetirarAcentos", RetirarAcentos);
  ini.WriteBool(s, "RetirarEspacos", RetirarEspacos);
  ini.WriteBool(s, "IdentarXML", IdentarXML);
  ini.WriteBool(s, "ValidarDigest", ValidarDigest);
}

// Every read passes the current value as default, so keys absent from the file keep what the
// object holds.
void TGeralConf::CarregarDeIni(const TMemIniFile& ini) {
  // The library choices go through their setters, unlike the plain fields read below.
  SetSSLCryptLib(LerEnum(ini, kDFe, "SSLCryptLib", sslCryptLib_));
  SetSSLHttpLib(LerEnum(ini, kDFe, "SSLHttpLib", sslHttpLib_));
  SetSSLXmlSignLib(LerEnum(ini, kDFe, "SSLXmlSignLib", sslXmlSignLib_));
  const std::string& s = config_.SecaoIni;
  if (s.empty()) return;
  formaEmissao_ = LerEnum(ini, s, "FormaEmissao", formaEmissao_);
  Salvar = ini.ReadBool(s, "SalvarGer", Salvar);
  ExibirErroSchema = ini.ReadBool(s, "ExibirErroSchema", ExibirErroSchema);
  formatoAlerta_ = ini.ReadString(s, "FormatoAlerta", formatoAlerta_);
  RetirarAcentos = ini.ReadBool(s, "RetirarAcentos", RetirarAcentos);
  RetirarEspacos = ini.ReadBool(s, "RetirarEspacos", RetirarEspacos);
  IdentarXML = ini.ReadBool(s, "IdentarXML", IdentarXML);
  ValidarDigest = ini.ReadBool(s, "ValidarDigest", ValidarDigest);
}

void TGeralConfNFe::SalvarEmIni(TMemIniFile& ini) const {
  // The base keys come first, then the NFe keys in the same section.
  TGeralConf::SalvarEmIni(ini);
  const std::string& s = config_.SecaoIni;
  if (s.empty()) return;
  ini.WriteString(s, "IdCSC", IdCSC());
  // IdCSC and CSC are written whether or not GravarSenhas is set.
  ini.WriteString(s, "CSC", CSC());
  ini.WriteInteger(s, "ModeloDF", ModeloDF());
  ini.WriteInteger(s, "VersaoDF", VersaoDF);
  ini.WriteBool(s, "AtualizarXMLCancelado", AtualizarXMLCancelado);
  ini.WriteInteger(s, "VersaoQRCode", VersaoQRCode);
  ini.WriteBool(s, "CamposFatObrigatorios", CamposFatObrigatorios);
  // The key name differs from the field name; CarregarDeIni reads the same key, and both must
  // change together.
  ini.WriteInteger(s, "TagNT2018005", ForcarGerarTagRejeicao938);
}

void TGeralConfNFe::CarregarDeIni(const TMemIniFile& ini) {
  TGeralConf::CarregarDeIni(ini);
  const std::string& s = config_.SecaoIni;
  if (s.empty()) return;
  SetIdCSC(ini.ReadString(s, "IdCSC", IdCSC()));
  SetCSC(ini.ReadString(s, "CSC", CSC()));
  SetModeloDF(LerEnum(ini, s, "ModeloDF", ModeloDF()));
  VersaoDF = LerEnum(ini, s, "VersaoDF", VersaoDF);
  AtualizarXMLCancelado = ini.ReadBool(s, "AtualizarXMLCancelado", AtualizarXMLCancelado);
  VersaoQRCode = LerEnum(ini, s, "VersaoQRCode", VersaoQRCode);
  CamposFatObrigatorios = ini.ReadBool(s, "CamposFatObrigatorios", CamposFatObrigatorios);
  ForcarGerarTagRejeicao938 = LerEnum(ini, s, "TagNT2018005", ForcarGerarTagRejeicao938);
}

void TWebServicesConf::SalvarEmIni(TMemIniFile& ini) const {
  // UF, time zone and proxy go to the DFe and Proxy sections, whatever SecaoIni is.
  ini.WriteString(kDFe, "UF", uf_);
  ini.WriteInteger(kDFe, "TimeZone.Modo", timeZoneConf_.ModoDeteccao());
  ini.WriteString(kDFe, "TimeZone.Str", timeZoneConf_.TimeZoneStr());
  ini.WriteString(kProxy, "Servidor", proxyHost_);
  ini.WriteString(kProxy, "Porta", proxyPort_);
  ini.WriteString(kProxy, "Usuario", proxyUser_);
  // Without GravarSenhas the key is deleted, removing a password an earlier save left in the file.
  if (config_.GravarSenhas)
    ini.WriteString(kProxy, "Senha", proxyPass_);
  else
    ini.DeleteKey(kProxy, "Senha");
  // The timeouts, retries, SSL type and the keys after them need a section name.
  const std::string& s = config_.SecaoIni;
  if (s.empty()) return;
  ini.WriteInteger(s, "Ambiente", Ambiente);
  ini.WriteBool(s, "SalvarWS", Salvar);
  ini.WriteInteger(s, "Timeout", timeOut_);
  ini.WriteBool(s, "TimeoutPorThread", timeOutPorThread_);
  ini.WriteBool(s, "Visualizar", Visualizar);
  ini.WriteBool(s, "AjustaAguardaConsultaRet", AjustaAguardaConsultaRet);
  ini.WriteInteger(s, "AguardarConsultaRet", AguardarConsultaRet);
  ini.WriteInteger(s, "IntervaloTentativas", intervaloTentativas_);
  ini.WriteInteger(s, "Tentativas", tentativas_);
  ini.WriteInteger(s, "SSLType", sslType_);
  ini.WriteString(s, "ArquivoCA", arquivoCA_);
  ini.WriteString(s, "QuebradeLinha", QuebradeLinha);
}

void TWebServicesConf::CarregarDeIni(const TMemIniFile& ini) {
  SetUF(ini.ReadString(kDFe, "UF", uf_));
  timeZoneConf_.SetModoDeteccao(LerEnum(ini, kDFe, "TimeZone.Modo", timeZoneConf_.ModoDeteccao()));
  timeZoneConf_.SetTimeZoneStr(ini.ReadString(kDFe, "TimeZone.Str", timeZoneConf_.TimeZoneStr()));
  SetProxyHost(ini.ReadString(kProxy, "Servidor", proxyHost_));
  SetProxyPort(ini.ReadString(kProxy, "Porta", proxyPort_));
  SetProxyUser(ini.ReadString(kProxy, "Usuario", proxyUser_));
  // The proxy password is read whenever the key is present, regardless of GravarSenhas.
  SetProxyPass(ini.ReadString(kProxy, "Senha", proxyPass_));
  const std::string& s = config_.SecaoIni;
  if (s.empty()) return;
  Ambiente = LerEnum(ini, s, "Ambiente", Ambiente);
  Salvar = ini.ReadBool(s, "SalvarWS", Salvar);
  // ReadInteger's result is narrowed to the setter's type, int here and std::uint32_t for the next
  // three.
  SetTimeOut(static_cast<int>(ini.ReadInteger(s, "Timeout", timeOut_)));
  SetTimeOutPorThread(ini.ReadBool(s, "TimeoutPorThread", timeOutPorThread_));
  Visualizar = ini.ReadBool(s, "Visualizar", Visualizar);
  AjustaAguardaConsultaRet = ini.ReadBool(s, "AjustaAguardaConsultaRet", AjustaAguardaConsultaRet);
  AguardarConsultaRet = static_cast<std::uint32_t>(ini.ReadInteger(s, "AguardarConsultaRet", AguardarConsultaRet));
  SetIntervaloTentativas(static_cast<std::uint32_t>(ini.ReadInteger(s, "IntervaloTentativas", intervaloTentativas_)));
  SetTentativas(static_cast<int>(ini.ReadInteger(s, "Tentativas", tentativas_)));
  SetSSLType(LerEnum(ini, s, "SSLType", sslType_));
  SetArquivoCA(ini.ReadString(s, "ArquivoCA", arquivoCA_));
  QuebradeLinha = ini.ReadString(s, "QuebradeLinha", QuebradeLinha);
}

void TCertificadosConf::SalvarEmIni(TMemIniFile& ini) const {
  // All certificate keys live in the DFe section, not in SecaoIni.
  ini.WriteString(kDFe, "ArquivoPFX", arquivoPFX_);
  // The certificate's bytes are never written: it is found again by its path or serial number.
  ini.DeleteKey(kDFe, "DadosPFX");
  // The certificate password follows the same rule as the proxy password.
  if (config_.GravarSenhas)
    ini.WriteString(kDFe, "Senha", Senha());
  else
    ini.DeleteKey(kDFe, "Senha");
  ini.WriteString(kDFe, "NumeroSerie", numeroSerie_);
  ini.WriteBool(kDFe, "VerificarValidade", VerificarValidade);
  ini.WriteString(kDFe, "RaizesConfiaveis", RaizesConfiaveis);
}

void TCertificadosConf::CarregarDeIni(const TMemIniFile& ini) {
  // No DadosPFX is read; the certificate comes back only through ArquivoPFX or NumeroSerie.
  SetArquivoPFX(ini.ReadString(kDFe, "ArquivoPFX", arquivoPFX_));
  SetSenha(ini.ReadString(kDFe, "Senha", Senha()));
  SetNumeroSerie(ini.ReadString(kDFe, "NumeroSerie", numeroSerie_));
  VerificarValidade = ini.ReadBool(kDFe, "VerificarValidade", VerificarValidade);
  RaizesConfiaveis = ini.ReadString(kDFe, "RaizesConfiaveis", RaizesConfiaveis);
}

void TArquivosConf::SalvarEmIni(TMemIniFile& ini) const {
  // Everything this part saves goes to SecaoIni, so nothing at all is written without it.
  const std::string& s = config_.SecaoIni;
  if (s.empty()) return;
  // The read accessors fix the default folders, which are written as such.
  ini.WriteString(s, "PathSalvar", PathSalvar());
  ini.WriteString(s, "PathSchemas", PathSchemas());
  ini.WriteString(s, "IniServicos", IniServicos());
  ini.WriteBool(s, "SalvarArq", Salvar);
  ini.WriteBool(s, "AdicionarLiteral", AdicionarLiteral);
  ini.WriteBool(s, "SepararPorCNPJ", SepararPorCNPJ);
  ini.WriteBool(s, "SepararPorIE", SepararPorIE);
  ini.WriteBool(s, "SepararPorModelo", SepararPorModelo);
  ini.WriteBool(s, "SepararPorAno", SepararPorAno);
  // Month and day go through private fields here and through setters on load.
  ini.WriteBool(s, "SepararPorMes", separarPorMes_);
  ini.WriteBool(s, "SepararPorDia", separarPorDia_);
  // The download keys carry a "Download." prefix inside the same section rather than a section of
  // their own.
  ini.WriteString(s, "Download.PathDownload", DownloadDFe.PathDownload);
  ini.WriteBool(s, "Download.SepararPorNome", DownloadDFe.SepararPorNome);
}

void TArquivosConf::CarregarDeIni(const TMemIniFile& ini) {
  const std::string& s = config_.SecaoIni;
  if (s.empty()) return;
  // The stored paths go straight into the fields; the defaults the read accessors give are applied
  // only when read.
  pathSalvar_ = ini.ReadString(s, "PathSalvar", pathSalvar_);
  pathSchemas_ = ini.ReadString(s, "PathSchemas", pathSchemas_);
  iniServicos_ = ini.ReadString(s, "IniServicos", iniServicos_);
  Salvar = ini.ReadBool(s, "SalvarArq", Salvar);
  AdicionarLiteral = ini.ReadBool(s, "AdicionarLiteral", AdicionarLiteral);
  SepararPorCNPJ = ini.ReadBool(s, "SepararPorCNPJ", SepararPorCNPJ);
  SepararPorIE = ini.ReadBool(s, "SepararPorIE", SepararPorIE);
  SepararPorModelo = ini.ReadBool(s, "SepararPorModelo", SepararPorModelo);
  SepararPorAno = ini.ReadBool(s, "SepararPorAno", SepararPorAno);
  SetSepararPorMes(ini.ReadBool(s, "SepararPorMes", separarPorMes_));
  SetSepararPorDia(ini.ReadBool(s, "SepararPorDia", separarPorDia_));
  DownloadDFe.PathDownload = ini.ReadString(s, "Download.PathDownload", DownloadDFe.PathDownload);
  DownloadDFe.SepararPorNome = ini.ReadBool(s, "Download.SepararPorNome", DownloadDFe.SepararPorNome);
}

void TArquivosConfNFe::SalvarEmIni(TMemIniFile& ini) const {
  // Base keys first, then the NFe keys in the same section.
  TArquivosConf::SalvarEmIni(ini);
  const std::string& s = config_.SecaoIni;
  if (s.empty()) return;
  ini.WriteBool(s, "SalvarEvento", SalvarEvento);
  ini.WriteBool(s, "SalvarApenasNFeProcessadas", SalvarApenasNFeProcessadas);
  ini.WriteBool(s, "EmissaoPathNFe", EmissaoPathNFe);
  ini.WriteBool(s, "NormatizarMunicipios", NormatizarMunicipios);
  ini.WriteString(s, "PathNFe", PathNFe);
  ini.WriteString(s, "PathInu", PathInu);
  ini.WriteString(s, "PathEvento", PathEvento);
  ini.WriteString(s, "PathArquivoMunicipios", PathArquivoMunicipios);
}

void TArquivosConfNFe::CarregarDeIni(const TMemIniFile& ini) {
  // The base part must load first, mirroring the save.
  TArquivosConf::CarregarDeIni(ini);
  const std::string& s = config_.SecaoIni;
  if (s.empty()) return;
  SalvarEvento = ini.ReadBool(s, "SalvarEvento", SalvarEvento);
  SalvarApenasNFeProcessadas = ini.ReadBool(s, "SalvarApenasNFeProcessadas", SalvarApenasNFeProcessadas);
  EmissaoPathNFe = ini.ReadBool(s, "EmissaoPathNFe", EmissaoPathNFe);
  NormatizarMunicipios = ini.ReadBool(s, "NormatizarMunicipios", NormatizarMunicipios);
  PathNFe = ini.ReadString(s, "PathNFe", PathNFe);
  PathInu = ini.ReadString(s, "PathInu", PathInu);
  PathEvento = ini.ReadString(s, "PathEvento", PathEvento);
  PathArquivoMunicipios = ini.ReadString(s, "PathArquivoMunicipios", PathArquivoMunicipios);
}

// The section comes from the caller; TConfiguracoes passes its SecaoIni.
void TRespTecConf::SalvarEmIni(TMemIniFile& ini, const std::string& secao) const {
  if (secao.empty()) return;
  ini.WriteInteger(secao, "IdCSRT", IdCSRT);
  // CSRT is written whether or not GravarSenhas is set.
  ini.WriteString(secao, "CSRT", CSRT);
}

void TRespTecConf::CarregarDeIni(const TMemIniFile& ini, const std::string& secao) {
  if (secao.empty()) return;
  IdCSRT = static_cast<int>(ini.ReadInteger(secao, "IdCSRT", IdCSRT));
  CSRT = ini.ReadString(secao, "CSRT", CSRT);
}

void TConfiguracoes::SalvarEmIni(TMemIniFile& ini) const {
  // The comment goes first, then each part. Within a shared section, the key order follows the
  // order of these calls.
  if (GravarSenhas)
    ini.WriteComment(kDFe, kAvisoSenhas);
  else
    ini.DeleteComment(kDFe, kAvisoSenhas);
  geral_->SalvarEmIni(ini);
  webServices_->SalvarEmIni(ini);
  certificados_->SalvarEmIni(ini);
  arquivos_->SalvarEmIni(ini);
  respTec_->SalvarEmIni(ini, SecaoIni);
}

void TConfiguracoes::SalvarEmIni(const std::string& arquivo) const {
  // Starts from the file's current contents, so keys no part writes or deletes stay as they were.
  TMemIniFile ini(arquivo);
  SalvarEmIni(ini);
  // GravarSenhas goes to UpdateFile: the case in which passwords were written.
  ini.UpdateFile(GravarSenhas);
}

void TConfiguracoes::CarregarDeIni(const TMemIniFile& ini) {
  // Same order as the save; each part keeps its values for keys the file lacks.
  geral_->CarregarDeIni(ini);
  webServices_->CarregarDeIni(ini);
  certificados_->CarregarDeIni(ini);
  arquivos_->CarregarDeIni(ini);
  respTec_->CarregarDeIni(ini, SecaoIni);
}

// The temporary TMemIniFile lives until the call returns.
void TConfiguracoes::CarregarDeIni(const std::string& arquivo) { CarregarDeIni(TMemIniFile(arquivo)); }
