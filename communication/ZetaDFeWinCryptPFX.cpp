// PKCS#12 for the store strategy: loading into a private database that lives
// in memory for as long as the certificate is loaded, and export.

#include <p12.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "ZetaDFeException.h"
#include "ZetaDFeSSL.h"
#include "ZetaDFeWinCrypt_p.h"

namespace {

namespace fs = std::filesystem;

struct FimDecodificador {
  void operator()(SEC_PKCS12DecoderContext* p) const noexcept { SEC_PKCS12DecoderFinish(p); }
  void operator()(SEC_PKCS12ExportContext* p) const noexcept { SEC_PKCS12DestroyExportContext(p); }
};
using DecodificadorPtr = std::unique_ptr<SEC_PKCS12DecoderContext, FimDecodificador>;
using ExportacaoPtr = std::unique_ptr<SEC_PKCS12ExportContext, FimDecodificador>;

// The password as PKCS#12 wants it: UCS-2 big-endian ending in a zero character.
std::string SenhaUcs2(const std::string& senha) {
  std::string ucs2(senha.size() * 2 + 2, '\0');
  unsigned int tamanho = 0;
  if (!PORT_UCS2_UTF8Conversion(PR_TRUE, reinterpret_cast<unsigned char*>(const_cast<char*>(senha.data())),
                                static_cast<unsigned int>(senha.size()), reinterpret_cast<unsigned char*>(ucs2.data()),
                                static_cast<unsigned int>(ucs2.size()), &tamanho))
    throw EZetaDFeException("Senha do certificado com caracteres inválidos");
  ucs2.resize(tamanho);
  ucs2.append(2, '\0');
  return ucs2;
}

SECItem Item(std::string& bytes) {
  return SECItem{siBuffer, reinterpret_cast<unsigned char*>(bytes.data()), static_cast<unsigned int>(bytes.size())};
}

SECItem* Apelido(SECItem* antigo, PRBool* cancelar, void*) {
  *cancelar = PR_FALSE;
  if (antigo && antigo->data) return nullptr;
  static const char kApelido[] = "fiscora-pfx";
  SECItem* novo = SECITEM_AllocItem(nullptr, nullptr, sizeof kApelido);
  if (novo) {
    std::copy(std::begin(kApelido), std::end(kApelido), novo->data);
    novo->len = sizeof kApelido - 1;
  }
  return novo;
}

// A folder in memory (tmpfs) only this user can read, for the private database.
fs::path PastaPrivada() {
  const char* runtime = std::getenv("XDG_RUNTIME_DIR");
  fs::path base = runtime && *runtime ? fs::path(runtime) : fs::path("/dev/shm");
  std::error_code erro;
  if (!fs::is_directory(base, erro)) base = fs::temp_directory_path();
  std::string modelo = (base / "fiscora-pfx-XXXXXX").string();
  if (!::mkdtemp(modelo.data())) throw EZetaDFeException("Falha ao preparar a leitura do certificado PKCS#12");
  return modelo;
}

// NSS's decoder over PKCS#12 bytes into a slot, the password and the MAC
// checked. The decoder keeps pointers to the password and the bytes, so they
// live here with it.
class TDecodificacaoPFX {
 public:
  TDecodificacaoPFX(PK11SlotInfo* slot, const std::string& dados, const std::string& senha)
      : slot_(slot), senha_(SenhaUcs2(senha)), bytes_(dados) {
    senhaItem_ = Item(senha_);
    contexto_.reset(SEC_PKCS12DecoderStart(&senhaItem_, slot, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr));
    if (!contexto_ || SEC_PKCS12DecoderUpdate(contexto_.get(), reinterpret_cast<unsigned char*>(bytes_.data()),
                                              bytes_.size()) != SECSuccess)
      throw EZetaDFeException("PFXDataToCertContextWinApi: DadosPFX informado não são válidos");
    if (SEC_PKCS12DecoderVerify(contexto_.get()) != SECSuccess) {
      if (PORT_GetError() == SEC_ERROR_BAD_PASSWORD)
        throw EZetaDFeException("PFXDataToCertContextWinApi: Senha informada está errada");
      throw EZetaDFeException("PFXDataToCertContextWinApi: DadosPFX informado não são válidos");
    }
  }
  TDecodificacaoPFX(const TDecodificacaoPFX&) = delete;
  TDecodificacaoPFX& operator=(const TDecodificacaoPFX&) = delete;

  SEC_PKCS12DecoderContext* Contexto() { return contexto_.get(); }

  // Writes the key and the certificates into the slot, naming each with `apelido`.
  void Importar(SEC_PKCS12NicknameCollisionCallback apelido) {
    if (SEC_PKCS12DecoderValidateBags(contexto_.get(), apelido) != SECSuccess ||
        SEC_PKCS12DecoderImportBags(contexto_.get()) != SECSuccess)
      throw EZetaDFeException("PFXDataToCertContextWinApi: Falha em \"SEC_PKCS12DecoderImportBags\" Erro: " +
                              nss::UltimoErro());
  }

  // The first certificate whose private key is in the slot now, with that key; none: both null.
  // Only this slot: the same certificate loaded by another component has its
  // key in that one's slot, which goes when that one lets it go.
  std::pair<nss::CertPtr, nss::PrivateKeyPtr> ComChave() {
    std::pair<nss::CertPtr, nss::PrivateKeyPtr> achado;
    const nss::CertListPtr certificados(SEC_PKCS12DecoderGetCerts(contexto_.get()));
    nss::ParaCada(certificados.get(), [&](CERTCertificate* certificado) {
      nss::PrivateKeyPtr chave(PK11_FindPrivateKeyFromCert(slot_, certificado, nullptr));
      if (!chave) return false;
      achado = {nss::CertPtr(CERT_DupCertificate(certificado)), std::move(chave)};
      return true;
    });
    return achado;
  }

 private:
  PK11SlotInfo* slot_;
  std::string senha_;
  SECItem senhaItem_{};
  std::string bytes_;
  DecodificadorPtr contexto_;
};

// A certificate put into the store is named by its holder, so the list of the
// store (and certutil -L) shows whose it is.
SECStatus ApelidoDoTitular(const CERTCertificate* certificado, const SECItem* apelidoOriginal, SECItem** apelidoNovo,
                           void*) {
  *apelidoNovo = nullptr;
  if (apelidoOriginal && apelidoOriginal->data && apelidoOriginal->len) return SECSuccess;
  char* nome = CERT_GetCommonName(&certificado->subject);
  const std::string apelido = nome ? nome : "Certificado " + winCrypt::NumeroSerie(*certificado);
  PORT_Free(nome);
  *apelidoNovo = SECITEM_AllocItem(nullptr, nullptr, static_cast<unsigned int>(apelido.size() + 1));
  if (!*apelidoNovo) return SECFailure;
  std::copy(apelido.begin(), apelido.end(), (*apelidoNovo)->data);
  (*apelidoNovo)->data[apelido.size()] = 0;
  (*apelidoNovo)->len = static_cast<unsigned int>(apelido.size());
  (*apelidoNovo)->type = siAsciiString;
  return SECSuccess;
}

}  // namespace

void TDFeWinCrypt::LerDoPFX(const std::string& dados, const std::string& senha) {
  if (!impl_->banco) impl_->banco = nss::Banco::Abrir("");
  impl_->pastaPFX = PastaPrivada().string();
  const std::string parametrosBanco =
      "configdir='sql:" + impl_->pastaPFX + "' tokenDescription='Fiscora PKCS12' flags=optimizeSpace";
  impl_->slotPFX.reset(SECMOD_OpenUserDB(parametrosBanco.c_str()));
  if (!impl_->slotPFX)
    throw EZetaDFeException("PFXDataToCertContextWinApi: Falha em \"SECMOD_OpenUserDB\" Erro: " + nss::UltimoErro());
  if (PK11_NeedUserInit(impl_->slotPFX.get())) PK11_InitPin(impl_->slotPFX.get(), nullptr, "");

  TDecodificacaoPFX decodificacao(impl_->slotPFX.get(), dados, senha);
  decodificacao.Importar(Apelido);
  auto [certificado, chave] = decodificacao.ComChave();
  if (!certificado)
    throw EZetaDFeException("PFXDataToCertContextWinApi: Falha ao localizar o Certificado com a Chave Privada.");
  impl_->certificado = std::move(certificado);
  impl_->chave = std::move(chave);
}

std::string TDFeWinCrypt::ImportarPFX(const std::string& dados, const std::string& senha) {
  const auto exclusivo = nss::Exclusivo();
  const std::shared_ptr<nss::Banco> banco = nss::Banco::Abrir(BancoCertificados());
  PK11SlotInfo* slot = banco->Slot();
  if (!slot) throw EZetaDFeException("Repositório de certificados " + banco->Caminho() + " sem espaço para chaves");
  // A database just made has no password yet: it gets an empty one, as
  // certutil -N --empty-password would; one with a password is asked for it.
  if (PK11_NeedUserInit(slot) && PK11_InitPin(slot, nullptr, "") != SECSuccess)
    throw EZetaDFeException("Falha ao preparar o repositório " + banco->Caminho() + ": " + nss::UltimoErro());
  if (PK11_NeedLogin(slot) && PK11_Authenticate(slot, PR_TRUE, nullptr) != SECSuccess)
    throw EZetaDFeException("O repositório " + banco->Caminho() + " tem senha própria: importe com pk12util (" +
                            nss::UltimoErro() + ")");
  TDecodificacaoPFX decodificacao(slot, dados, senha);
  if (SEC_PKCS12DecoderRenameCertNicknames(decodificacao.Contexto(), ApelidoDoTitular, nullptr) != SECSuccess)
    throw EZetaDFeException("Falha ao nomear o certificado: " + nss::UltimoErro());
  decodificacao.Importar(Apelido);
  const auto [certificado, chave] = decodificacao.ComChave();
  if (!certificado)
    throw EZetaDFeException("PFXDataToCertContextWinApi: Falha ao localizar o Certificado com a Chave Privada.");
  return winCrypt::NumeroSerie(*certificado);
}

void TDFeWinCrypt::DescartarPFX() {
  if (impl_->slotPFX) SECMOD_CloseUserDB(impl_->slotPFX.get());
  impl_->slotPFX.reset();
  if (impl_->pastaPFX.empty()) return;
  std::error_code erro;
  fs::remove_all(impl_->pastaPFX, erro);
  impl_->pastaPFX.clear();
}

std::string TDFeWinCrypt::ObterDadosPFX() {
  if (!cachePFX_.empty()) return cachePFX_;
  CarregarSeNecessario();
  if (!ssl_.DadosPFX().empty()) return cachePFX_ = ssl_.DadosPFX();
  // The file would carry the private key under whatever password it has.
  const std::string senha = ssl_.Senha();
  if (senha.empty())
    throw EZetaDFeException("Exportação do Certificado recusada: informe uma Senha para o arquivo PFX");
  return cachePFX_ = ExportarPFX(senha);
}

std::string TDFeWinCrypt::PFXEmMemoria(const std::string& senha) {
  CarregarSeNecessario();
  if (!impl_->chave) throw EZetaDFeException("Certificado sem Chave Privada");
  if (ChaveEmHardware()) throw EZetaDFeException("A chave privada do token não sai dele: assine pelo NSS");
  if (senha.empty())
    throw EZetaDFeException("Exportação do Certificado recusada: informe uma Senha para o arquivo PFX");
  return ExportarPFX(senha);
}

std::string TDFeWinCrypt::ExportarPFX(const std::string& senha) {
  if (ChaveEmHardware()) throw EZetaDFeExceptionNoPrivateKey("Certificado não permite Exportar Chave Privada.");
  // The encoder converts the password to UCS-2 itself (the decoder does not).
  std::string senhaUtf8 = senha;
  SECItem senhaItem = Item(senhaUtf8);
  ExportacaoPtr exportacao(SEC_PKCS12CreateExportContext(nullptr, nullptr, impl_->certificado->slot, nullptr));
  SEC_PKCS12SafeInfo* chaves = exportacao ? SEC_PKCS12CreateUnencryptedSafe(exportacao.get()) : nullptr;
  SEC_PKCS12SafeInfo* certificados =
      exportacao ? SEC_PKCS12CreatePasswordPrivSafe(exportacao.get(), &senhaItem,
                                                    SEC_OID_PKCS12_V2_PBE_WITH_SHA1_AND_3KEY_TRIPLE_DES_CBC)
                 : nullptr;
  std::string saida;
  const auto escrever = [](void* destino, const char* dadosNss, unsigned long tamanho) {
    static_cast<std::string*>(destino)->append(dadosNss, tamanho);
  };
  if (!chaves || !certificados ||
      SEC_PKCS12AddPasswordIntegrity(exportacao.get(), &senhaItem, SEC_OID_SHA1) != SECSuccess ||
      SEC_PKCS12AddCertAndKey(exportacao.get(), certificados, nullptr, impl_->certificado.get(),
                              CERT_GetDefaultCertDB(), chaves, nullptr, PR_TRUE, &senhaItem,
                              SEC_OID_PKCS12_V2_PBE_WITH_SHA1_AND_3KEY_TRIPLE_DES_CBC) != SECSuccess)
    throw EZetaDFeExceptionNoPrivateKey("Certificado não permite Exportar Chave Privada.");
  if (SEC_PKCS12Encode(exportacao.get(), escrever, &saida) != SECSuccess || saida.empty())
    throw EZetaDFeException("ExportCertStoreToPFXData: Falha em \"SEC_PKCS12Encode\" Erro: " + nss::UltimoErro());
  return saida;
}

std::string TDFeWinCrypt::LerArquivoPFX(const std::string& caminho) {
  std::ifstream entrada(caminho, std::ios::binary);
  std::ostringstream bytes;
  bytes << entrada.rdbuf();
  if (!entrada) throw EZetaDFeException("Erro ao ler o arquivo: " + caminho);
  return bytes.str();
}
