#include "ZetaDFeWinCrypt.h"

#include <cstdlib>
#include <filesystem>
#include <map>

#include "Base64.h"
#include "Clock.h"
#include "CryptoError.h"
#include "DateTimeText.h"
#include "ZetaDFeException.h"
#include "ZetaDFeSSL.h"
#include "ZetaDFeWinCrypt_p.h"
#include "ZetaUtilTexto.h"

namespace {

// The token certificates whose PIN was given in this process, by serial
// number, with how many loaded components use that login: the first logs the
// token in, the last to let go logs it out, so one component's release never
// cuts another off its key. Read and changed under nss::Exclusivo.
std::map<std::string, int>& Logins() {
  static std::map<std::string, int> logins;
  return logins;
}

TSeletorCertificado& Seletor() {
  static TSeletorCertificado seletor;
  return seletor;
}

std::string ComoBancoSql(std::string caminho) {
  if (caminho.rfind("sql:", 0) == 0 || caminho.rfind("dbm:", 0) == 0) return caminho;
  return "sql:" + caminho;
}

// "My" holds the certificates with a private key: in NSS's own database those
// whose key is there; on a token, whose keys stay hidden until login, every
// certificate that is not an authority's. Any other name: every certificate.
bool NoRepositorio(CERTCertificate* certificado, const std::string& nome) {
  if (nome != "My") return true;
  if (certificado->slot && !PK11_IsInternal(certificado->slot)) return CERT_IsCACert(certificado, nullptr) == PR_FALSE;
  return PK11_KeyForCertExists(certificado, nullptr, nullptr) != nullptr;
}

}  // namespace

namespace winCrypt {

std::string NumeroSerie(const CERTCertificate& certificado) {
  std::string_view bytes(reinterpret_cast<const char*>(certificado.serialNumber.data), certificado.serialNumber.len);
  // The number, not its DER sign byte, as the OpenSSL strategy prints it too.
  while (bytes.size() > 1 && bytes.front() == '\0') bytes.remove_prefix(1);
  return BytesToHexText(bytes);
}

bool EmHardware(PK11SlotInfo* slot) { return slot && !PK11_IsInternal(slot); }

}  // namespace winCrypt

TDFeWinCrypt::TDFeWinCrypt(TDFeSSL& ssl) : TDFeSSLCryptClass(ssl), impl_(std::make_unique<Impl>()) { Limpar(); }

TDFeWinCrypt::~TDFeWinCrypt() {
  try {
    LiberarCertificado();
  } catch (...) {  // closing down: nothing left to tell
  }
}

void TDFeWinCrypt::DefinirSeletor(TSeletorCertificado seletor) { Seletor() = std::move(seletor); }

std::string TDFeWinCrypt::BancoCertificados() const {
  if (!banco_.empty()) return ComoBancoSql(banco_);
  if (const char* ambiente = std::getenv("FISCORA_NSSDB"); ambiente && *ambiente) return ComoBancoSql(ambiente);
  if (ssl_.StoreLocation() == slLocalMachine) return "sql:/etc/pki/nssdb";
  const char* home = std::getenv("HOME");
  return std::string("sql:") + (home ? home : "") + "/.pki/nssdb";
}

const crypto::Certificate* TDFeWinCrypt::ObterContextoCertificado() {
  CarregarSeNecessario();
  return publico_.Empty() ? nullptr : &publico_;
}

std::string TDFeWinCrypt::VersaoBiblioteca() { return std::string("NSS ") + NSS_GetVersion(); }

void TDFeWinCrypt::LerCertificado() {
  // Each window's worker reads its own certificate: one load at a time in the process.
  const auto exclusivo = nss::Exclusivo();
  LiberarCertificado();
  Limpar();
  if (!ssl_.DadosPFX().empty()) {
    LerDoPFX(ssl_.DadosPFX(), ssl_.Senha());
  } else if (ssl_.ArquivoPFX().empty()) {
    LerDoRepositorio();
  } else {
    const std::string arquivo = ssl_.ArquivoPFX();
    std::error_code erro;
    if (!std::filesystem::is_regular_file(arquivo, erro))
      throw EZetaDFeException("Arquivo: " + arquivo + " não encontrado");
    ssl_.SetDadosPFX(LerArquivoPFX(arquivo));
    LerDoPFX(ssl_.DadosPFX(), ssl_.Senha());
  }
  if (!impl_->certificado) throw EZetaDFeException("Certificado Digital não encontrado!");
  PreencherDados(true);
  certificadoLido_ = true;
  DefinirPinSePreciso();
  ConferirChaveEValidade();
}

void TDFeWinCrypt::LerDoRepositorio() {
  const std::string serie = ssl_.NumeroSerie();
  if (serie.empty()) throw EZetaDFeException("DadosPFX, ArquivoPFX ou NumeroSerie não especificados !");
  try {
    impl_->banco = nss::Banco::Abrir(BancoCertificados());
  } catch (const EZetaDFeException& e) {
    throw EZetaDFeException("TDFeWinCrypt. Erro ao abrir StoreName: " + ssl_.StoreName() +
                            " Location: " + std::to_string(static_cast<int>(ssl_.StoreLocation())) + "\r\n" + e.what());
  }
  const nss::CertListPtr lista(PK11_ListCerts(PK11CertListAll, nullptr));
  nss::ParaCada(lista.get(), [&](CERTCertificate* certificado) {
    if (winCrypt::NumeroSerie(*certificado) != serie || !NoRepositorio(certificado, ssl_.StoreName())) return false;
    impl_->certificado.reset(CERT_DupCertificate(certificado));
    return true;
  });
  if (!impl_->certificado) throw EZetaDFeException("Certificado \"" + serie + "\" não encontrado!");
}

void TDFeWinCrypt::PreencherDados(bool detectarChave) {
  const SECItem& der = impl_->certificado->derCert;
  publico_ = crypto::Certificate::FromDer(std::string_view(reinterpret_cast<const char*>(der.data), der.len));
  dados_.Limpar();
  if (detectarChave) dados_.SetTipoChave(ChaveEmHardware() ? tkcHardware : tkcSoftware);
  PreencherDadosCertificado(dados_, publico_);
  dados_.SetNumeroSerie(winCrypt::NumeroSerie(*impl_->certificado));
}

bool TDFeWinCrypt::ChaveEmHardware() const {
  return impl_->certificado && winCrypt::EmHardware(impl_->certificado->slot);
}

void TDFeWinCrypt::DefinirPinSePreciso() {
  impl_->pin.valor = ssl_.Senha();
  const std::string serie = dados_.NumeroSerie();
  if (dados_.TipoChave() != tkcHardware || impl_->pin.valor.empty()) return;
  if (const auto login = Logins().find(serie); login != Logins().end()) {
    ++login->second;
    impl_->usaLogin = true;
    return;
  }
  PK11SlotInfo* slot = impl_->certificado->slot;
  if (PK11_NeedLogin(slot) && !PK11_IsLoggedIn(slot, &impl_->pin) &&
      PK11_Authenticate(slot, PR_TRUE, &impl_->pin) != SECSuccess) {
    const PRErrorCode codigo = PORT_GetError();
    const std::string erroNss = nss::UltimoErro();
    CK_TOKEN_INFO info{};
    const bool bloqueado =
        PK11_GetTokenInfo(slot, &info) == SECSuccess && (info.flags & CKF_USER_PIN_LOCKED) == CKF_USER_PIN_LOCKED;
    // A wrong PIN is forgotten, so the next attempt does not repeat it.
    LiberarCertificado();
    ssl_.SetSenha("");
    if (bloqueado)
      throw EZetaDFeException(
          "O cartão não pode ser acessado porque o número máximo de tentativas de entrada de PIN foi atingido");
    if (codigo == SEC_ERROR_BAD_PASSWORD)
      throw EZetaDFeException("O cartão não pode ser acessado porque o PIN errado foi apresentado.");
    throw EZetaDFeException("Falha ao Definir PIN do Certificado. Erro: " + erroNss);
  }
  Logins()[serie] = 1;
  impl_->usaLogin = true;
}

void TDFeWinCrypt::ConferirChaveEValidade() {
  if (!impl_->chave) impl_->chave.reset(PK11_FindKeyByAnyCert(impl_->certificado.get(), &impl_->pin));
  if (!impl_->chave) {
    const std::string serie = dados_.NumeroSerie();
    const std::string titular = dados_.RazaoSocial();
    const bool semPin = dados_.TipoChave() == tkcHardware && impl_->pin.valor.empty();
    LiberarCertificado();
    throw EZetaDFeException("Certificado \"" + serie + "\" (" + titular + ") sem Chave Privada" +
                            (semPin ? ": informe o PIN do token ou cartão" : ""));
  }
  if (!ChaveEmHardware()) GuardarChaveSoftware();
  aviso_.clear();
  if (dados_.Validade() < Clock::Now())
    aviso_ =
        "Data de Validade do Certificado já expirou: " + FormatarDataHora(dados_.Validade(), "dd/mm/yyyy hh:nn:ss");
}

// A key kept in a database is read from it (sqlite, locks) at every NSS
// operation: NSS works with a copy among the slot's session objects. A key
// read from PKCS#12 bytes is read once more by OpenSSL, which signs with it:
// NSS's RSA takes several times as long for each signature. A key of the
// store is signed with by NSS.
void TDFeWinCrypt::GuardarChaveSoftware() {
  if (SECKEYPrivateKey* sessao = PK11_CopyTokenPrivKeyToSessionPrivKey(impl_->chave->pkcs11Slot, impl_->chave.get()))
    impl_->chave.reset(sessao);
  if (impl_->pastaPFX.empty()) return;
  try {
    crypto::Pkcs12Contents p12 = crypto::LoadPkcs12(ssl_.DadosPFX(), ssl_.Senha());
    // Only the key of the certificate NSS found.
    if (p12.certificate.Der() == publico_.Der()) impl_->chaveMemoria = std::move(p12.key);
  } catch (const crypto::ECryptoError&) {
    impl_->chaveMemoria = {};  // NSS signs
  }
}

void TDFeWinCrypt::LiberarCertificado() {
  const auto exclusivo = nss::Exclusivo();
  if (const auto login = Logins().find(dados_.NumeroSerie()); impl_->usaLogin && login != Logins().end()) {
    // Logging the token out is best effort: the key is let go in any case.
    if (--login->second == 0) {
      if (impl_->certificado && winCrypt::EmHardware(impl_->certificado->slot)) PK11_Logout(impl_->certificado->slot);
      Logins().erase(login);
    }
  }
  impl_->usaLogin = false;
  impl_->chave.reset();
  impl_->chaveMemoria = {};
  impl_->certificado.reset();
  impl_->pin.valor.clear();
  DescartarPFX();
  impl_->banco.reset();
  cachePFX_.clear();
  publico_ = {};
  aviso_.clear();
  TDFeSSLCryptClass::LiberarCertificado();
}

std::string TDFeWinCrypt::SelecionarCertificado() {
  LiberarCertificado();
  if (!Seletor()) return {};
  LerCertificadosStore();
  const std::string serie = Seletor()(lista_);
  if (serie.empty()) return {};
  ssl_.SetNumeroSerie(serie);
  LerCertificado();
  return serie;
}

void TDFeWinCrypt::LerCertificadosStore() {
  lista_.Clear();
  // Kept open while listing (the loaded certificate already holds it open).
  const std::shared_ptr<nss::Banco> aberto = impl_->banco ? impl_->banco : nss::Banco::Abrir(BancoCertificados());
  const nss::CertListPtr lista(PK11_ListCerts(PK11CertListAll, nullptr));
  nss::ParaCada(lista.get(), [&](CERTCertificate* certificado) {
    if (!NoRepositorio(certificado, ssl_.StoreName())) return false;
    const SECItem& der = certificado->derCert;
    TDadosCertificado& dados = lista_.NovoItem();
    PreencherDadosCertificado(
        dados, crypto::Certificate::FromDer(std::string_view(reinterpret_cast<const char*>(der.data), der.len)));
    dados.SetNumeroSerie(winCrypt::NumeroSerie(*certificado));
    return false;
  });
}

bool TDFeWinCrypt::CarregarCertificadoPublico(const std::string& base64) {
  LiberarCertificado();
  std::string der;
  try {
    der = crypto::DecodeBase64(base64);
  } catch (const crypto::ECryptoError&) {
    return false;
  }
  impl_->banco = nss::Banco::Abrir(BancoCertificados());
  SECItem item{siBuffer, reinterpret_cast<unsigned char*>(der.data()), static_cast<unsigned int>(der.size())};
  impl_->certificado.reset(CERT_NewTempCertificate(CERT_GetDefaultCertDB(), &item, nullptr, PR_FALSE, PR_TRUE));
  if (!impl_->certificado) return false;
  PreencherDados(false);
  return !dados_.NomeTitular().empty();
}
