/*
 * Implements the setters and copy rules of the component configuration. Values the certificate and
 * signature facade needs are stored and then forwarded to the owner's facade. That facade is
 * looked up again on each call through TConfiguracoes::Facade, so a configuration without an owner
 * only stores values. The SSL choice is held as three separate libraries plus a summary value. The
 * summary is derived from the three through a fixed table, and SetSSLLib holds that derivation off
 * while it assigns all three. The copy methods pass facade-related values through their setters,
 * so the target's rules and forwarding run as they would for values assigned by hand.
 */
#include "ZetaDFeConfiguracoes.h"

#include <array>
#include <filesystem>

#include "Clock.h"
#include "DateTimeText.h"
#include "IniFile.h"
#include "PastaDados.h"
#include "Utf8.h"
#include "ZetaDFeComponente.h"
#include "ZetaDFeSSL.h"
#include "ZetaUtilArquivo.h"
#include "ZetaUtilTexto.h"
#include "pcnConversao.h"

namespace {

// One row of the library table: a summary SSLLib value and the crypto, HTTP and XML-signing
// libraries it stands for.
struct TriploSSL {
  TSSLLib lib;
  TSSLCryptLib crypt;
  TSSLHttpLib http;
  TSSLXmlSignLib xmlSign;
};

// There is a row for every SSLLib value except libCustom. SetSSLLib reads a row to set the three
// libraries, and RecalcularSSLLib searches for the row matching the current three, falling back to
// libCustom when none matches.
constexpr std::array<TriploSSL, 5> kTriplos{{
    {libNone, cryNone, httpNone, xsNone},
    {libOpenSSL, cryOpenSSL, httpOpenSSL, xsLibXml2},
    {libCapicom, cryCapicom, httpWinINet, xsMsXmlCapicom},
    {libCapicomSoap, cryCapicom, httpIndy, xsMsXmlCapicom},
    {libWinCrypt, cryWinCrypt, httpWinHttp, xsLibXml2},
}};

// Stores a changed value and hands it to the facade, when there is one.
template <class T, class Envio>
void Alterar(const TConfiguracoes& config, T& campo, const T& valor, Envio envio) {
  // Equal values return before anything is forwarded, so assigning the same proxy host, timeout or
  // PFX path again never reaches the facade.
  if (valor == campo) return;
  campo = valor;
  if (TDFeSSL* ssl = config.Facade()) envio(*ssl, campo);
}

constexpr const char* kFormatoAlertaPadrao = "TAG:%TAGNIVEL% ID:%ID%/%TAG%(%DESCRICAO%) - %MSG%.";

}  // namespace

std::string NomeTagOrdenacaoPath(TTagOrdenacaoPath value) {
  switch (value) {
    case opNenhum:
      return "(nenhum)";
    case opCNPJ:
      return "CNPJ";
    case opModelo:
      return "Modelo";
    case opData:
      return "Data";
    case opLiteral:
      return "Literal";
    case opIE:
      break;
  }
  // opIE, and any value outside the enum, ends here with the empty string.
  return "";
}

// ---------------------------------------------------------------- TGeralConf

void TGeralConf::SetSSLLib(TSSLLib value) {
  // For libCustom no row matches, so the three libraries keep their values and only sslLib_
  // changes below.
  for (const TriploSSL& t : kTriplos) {
    if (t.lib != value) continue;
    // While the flag is set, each of the three setters skips naming the summary from a
    // half-changed trio, such as the new crypto library with the old HTTP one. The catch clears
    // the flag so that an exception does not stop later setters from recalculating.
    recalculoSuspenso_ = true;
    try {
      SetSSLCryptLib(t.crypt);
      SetSSLHttpLib(t.http);
      SetSSLXmlSignLib(t.xmlSign);
    } catch (...) {
      recalculoSuspenso_ = false;
      throw;
    }
    recalculoSuspenso_ = false;
  }
  // Assigned after the flag is cleared, so the stored summary is exactly the value asked for.
  sslLib_ = value;
}

void TGeralConf::SetSSLCryptLib(TSSLCryptLib value) {
  // The facade gets the library before the field is stored and the summary recomputed, so an
  // exception from the facade leaves the field unchanged.
  if (TDFeSSL* ssl = config_.Facade()) ssl->SetSSLCryptLib(value);
  sslCryptLib_ = value;
  RecalcularSSLLib();
}

void TGeralConf::SetSSLHttpLib(TSSLHttpLib value) {
  if (TDFeSSL* ssl = config_.Facade()) ssl->SetSSLHttpLib(value);
  sslHttpLib_ = value;
  RecalcularSSLLib();
}

void TGeralConf::SetSSLXmlSignLib(TSSLXmlSignLib value) {
  if (TDFeSSL* ssl = config_.Facade()) ssl->SetSSLXmlSignLib(value);
  sslXmlSignLib_ = value;
  RecalcularSSLLib();
}

// For example, cryCapicom, httpIndy and xsMsXmlCapicom give libCapicomSoap, while cryOpenSSL with
// httpWinHttp matches no row and gives libCustom.
void TGeralConf::RecalcularSSLLib() {
  if (recalculoSuspenso_) return;
  sslLib_ = libCustom;
  for (const TriploSSL& t : kTriplos)
    if (t.crypt == sslCryptLib_ && t.http == sslHttpLib_ && t.xmlSign == sslXmlSignLib_) sslLib_ = t.lib;
}

// Parses the text form of the emission type as an integer; std::stoi throws when that text is not
// numeric.
int TGeralConf::FormaEmissaoCodigo() const { return std::stoi(TpEmisParaTexto(formaEmissao_)); }

std::string TGeralConf::FormatoAlerta() const {
  // Any one placeholder keeps the stored text, so "%MSG%" alone is used as it is while "Erro"
  // gives the default format.
  for (const char* marca : {"%TAGNIVEL%", "%TAG%", "%ID%", "%MSG%", "%DESCRICAO%"})
    if (formatoAlerta_.find(marca) != std::string::npos) return formatoAlerta_;
  return kFormatoAlertaPadrao;
}

void TGeralConf::CopiarDe(const TGeralConf& source) {
  // SetSSLLib runs first, then the three libraries. When the source is libCustom, the first call
  // changes no library, and the next three copy the libraries and recompute the summary back to
  // libCustom.
  SetSSLLib(source.SSLLib());
  SetSSLCryptLib(source.SSLCryptLib());
  SetSSLHttpLib(source.SSLHttpLib());
  SetSSLXmlSignLib(source.SSLXmlSignLib());
  formaEmissao_ = source.formaEmissao_;
  Salvar = source.Salvar;
  ExibirErroSchema = source.ExibirErroSchema;
  formatoAlerta_ = source.formatoAlerta_;
  RetirarAcentos = source.RetirarAcentos;
  RetirarEspacos = source.RetirarEspacos;
  ValidarDigest = source.ValidarDigest;
}

// ---------------------------------------------------------- TWebServicesConf

TWebServicesConf::TWebServicesConf(TConfiguracoes& config) : config_(config) {}

void TWebServicesConf::SetUF(const std::string& value) {
  // A negative code marks an unknown abbreviation; returning before either field changes keeps UF
  // and its numeric code paired.
  const std::int32_t codigo = StateCodeFromAbbrev(value);
  if (codigo < 0) return;
  uf_ = value;
  ufCodigo_ = codigo;
}

int TWebServicesConf::AmbienteCodigo() const { return std::stoi(TpAmbParaTexto(Ambiente)); }

void TWebServicesConf::SetProxyHost(const std::string& value) {
  Alterar(config_, proxyHost_, value, [](TDFeSSL& ssl, const auto& v) { ssl.SetProxyHost(v); });
}

void TWebServicesConf::SetProxyPort(const std::string& value) {
  Alterar(config_, proxyPort_, value, [](TDFeSSL& ssl, const auto& v) { ssl.SetProxyPort(v); });
}

void TWebServicesConf::SetProxyUser(const std::string& value) {
  Alterar(config_, proxyUser_, value, [](TDFeSSL& ssl, const auto& v) { ssl.SetProxyUser(v); });
}

void TWebServicesConf::SetProxyPass(const std::string& value) {
  Alterar(config_, proxyPass_, value, [](TDFeSSL& ssl, const auto& v) { ssl.SetProxyPass(v); });
}

void TWebServicesConf::SetTimeOut(int value) {
  Alterar(config_, timeOut_, value, [](TDFeSSL& ssl, const auto& v) { ssl.SetTimeOut(v); });
}

void TWebServicesConf::SetTimeOutPorThread(bool value) {
  Alterar(config_, timeOutPorThread_, value, [](TDFeSSL& ssl, const auto& v) { ssl.SetTimeOutPorThread(v); });
}

void TWebServicesConf::SetSSLType(TSSLType value) {
  Alterar(config_, sslType_, value, [](TDFeSSL& ssl, const auto& v) { ssl.SetSSLType(v); });
}

void TWebServicesConf::SetArquivoCA(const std::string& value) {
  Alterar(config_, arquivoCA_, value, [](TDFeSSL& ssl, const auto& v) { ssl.SetArquivoCA(v); });
}

// Splits on "\n" and drops one "\r" before it, so "a\r\nb\n" gives {"a","b"}. A final line break
// adds no empty line, while "a\n\nb" keeps the blank middle line.
void TWebServicesConf::SetParamsTexto(std::string_view texto) {
  params_.clear();
  std::size_t inicio = 0;
  while (inicio < texto.size()) {
    std::size_t fim = texto.find('\n', inicio);
    if (fim == std::string_view::npos) fim = texto.size();
    std::string_view linha = texto.substr(inicio, fim - inicio);
    if (!linha.empty() && linha.back() == '\r') linha.remove_suffix(1);
    params_.emplace_back(linha);
    inicio = fim + 1;
  }
}

std::string TWebServicesConf::ParamsTexto() const {
  std::string texto;
  // Every line, the last included, ends with "\r\n", so {"a","b"} becomes "a\r\nb\r\n", and
  // SetParamsTexto reads that back as the same two lines.
  for (const std::string& linha : params_) texto += linha + "\r\n";
  return texto;
}

void TWebServicesConf::CopiarDe(const TWebServicesConf& source) {
  NomeRecurso = source.NomeRecurso;
  Visualizar = source.Visualizar;
  // Values with rules or forwarding go through their setters. An unknown UF is ignored, Tentativas
  // of 0 becomes 5, an interval under 1000 becomes 1000, and each changed proxy, SSL and timeout
  // value reaches the facade.
  SetUF(source.uf_);
  Ambiente = source.Ambiente;
  SetProxyHost(source.proxyHost_);
  SetProxyPort(source.proxyPort_);
  SetProxyUser(source.proxyUser_);
  SetProxyPass(source.proxyPass_);
  AguardarConsultaRet = source.AguardarConsultaRet;
  SetTentativas(source.tentativas_);
  SetIntervaloTentativas(source.intervaloTentativas_);
  AjustaAguardaConsultaRet = source.AjustaAguardaConsultaRet;
  Salvar = source.Salvar;
  QuebradeLinha = source.QuebradeLinha;
  SetSSLType(source.sslType_);
  SetArquivoCA(source.arquivoCA_);
  SetTimeOut(source.timeOut_);
  SetTimeOutPorThread(source.timeOutPorThread_);
  params_ = source.params_;
  timeZoneConf_.Assign(source.timeZoneConf_);
}

// --------------------------------------------------------- TCertificadosConf

void TCertificadosConf::SetNumeroSerie(const std::string& value) {
  // Only the space character is dropped before upper-casing and trimming, so " ab 12 " becomes
  // "AB12". The facade is told only when the cleaned value differs from the stored one.
  std::string limpo;
  for (char c : value)
    if (c != ' ') limpo += c;
  limpo = std::string(utf8::Trim(utf8::Upper(limpo)));
  if (limpo == numeroSerie_) return;
  numeroSerie_ = limpo;
  if (TDFeSSL* ssl = config_.Facade()) ssl->SetNumeroSerie(numeroSerie_);
}

void TCertificadosConf::SetArquivoPFX(const std::string& value) {
  Alterar(config_, arquivoPFX_, value, [](TDFeSSL& ssl, const auto& v) { ssl.SetArquivoPFX(v); });
}

void TCertificadosConf::SetDadosPFX(const std::string& value) {
  Alterar(config_, dadosPFX_, value, [](TDFeSSL& ssl, const auto& v) { ssl.SetDadosPFX(v); });
}

// Applies the same masking to the stored text with the key saved at assignment.
std::string TCertificadosConf::Senha() const { return MascararTexto(senhaMascarada_, chaveSenha_); }

void TCertificadosConf::SetSenha(const std::string& value) {
  // The new value is masked with the current key to compare it with what is stored, so assigning
  // the same password keeps the key and skips the facade.
  if (MascararTexto(value, chaveSenha_) == senhaMascarada_) return;
  // A fresh key is taken from the clock, hours down to milliseconds. The facade receives the plain
  // text, while the field keeps only the masked form.
  chaveSenha_ = FormatarDataHora(Clock::Now(), "hhnnsszzz");
  senhaMascarada_ = MascararTexto(value, chaveSenha_);
  if (TDFeSSL* ssl = config_.Facade()) ssl->SetSenha(value);
}

void TCertificadosConf::CopiarDe(const TCertificadosConf& source) {
  SetDadosPFX(source.dadosPFX_);
  // The password is read back through Senha() and masked again under a new key of this object,
  // rather than copied with the source's key.
  SetSenha(source.Senha());
  SetNumeroSerie(source.numeroSerie_);
  SetArquivoPFX(source.arquivoPFX_);
  RaizesConfiaveis = source.RaizesConfiaveis;
}

std::string TCertificadosConf::ArquivoRaizesConfiaveis() const {
  if (!RaizesConfiaveis.empty()) return RaizesConfiaveis;
  const std::filesystem::path anterior = PastaDados() / "ICP-Brasil.pem";
  std::error_code ec;
  // The error_code overload keeps a missing or unreadable data folder from throwing, and anything
  // other than a regular file gives an empty string.
  return std::filesystem::is_regular_file(anterior, ec) ? anterior.string() : std::string();
}

// -------------------------------------------------------------- TRespTecConf

void TRespTecConf::CopiarDe(const TRespTecConf& source) {
  IdCSRT = source.IdCSRT;
  CSRT = source.CSRT;
}

// ------------------------------------------------------------ TConfiguracoes

TConfiguracoes::TConfiguracoes(TZetaDFe* owner) : owner_(owner) { Criar(); }

TConfiguracoes::~TConfiguracoes() = default;

void TConfiguracoes::Criar() {
  // Each sub-configuration except RespTec gets a reference to this object, which is how
  // TArquivosConf reaches WebServices and the owner later.
  geral_ = CriarGeral();
  webServices_ = CriarWebServices();
  certificados_ = CriarCertificados();
  arquivos_ = CriarArquivos();
  respTec_ = CriarRespTec();
}

std::unique_ptr<TGeralConf> TConfiguracoes::CriarGeral() { return std::make_unique<TGeralConf>(*this); }
std::unique_ptr<TWebServicesConf> TConfiguracoes::CriarWebServices() {
  return std::make_unique<TWebServicesConf>(*this);
}
std::unique_ptr<TCertificadosConf> TConfiguracoes::CriarCertificados() {
  return std::make_unique<TCertificadosConf>(*this);
}
std::unique_ptr<TArquivosConf> TConfiguracoes::CriarArquivos() { return std::make_unique<TArquivosConf>(*this); }
// The only sub-configuration made without a reference back to this object.
std::unique_ptr<TRespTecConf> TConfiguracoes::CriarRespTec() { return std::make_unique<TRespTecConf>(); }

// Looked up on every call, so a facade the owner gains later is used from then on.
TDFeSSL* TConfiguracoes::Facade() const { return owner_ != nullptr ? owner_->SSL() : nullptr; }

void TConfiguracoes::CopiarDe(const TConfiguracoes& source) {
  // Copied in the order of creation. Both objects' pointers are dereferenced, so both must have
  // all five sub-configurations made.
  geral_->CopiarDe(*source.geral_);
  webServices_->CopiarDe(*source.webServices_);
  certificados_->CopiarDe(*source.certificados_);
  arquivos_->CopiarDe(*source.arquivos_);
  respTec_->CopiarDe(*source.respTec_);
}
