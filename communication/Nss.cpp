#include "Nss_p.h"

#include <ciferfam.h>
#include <p12plcy.h>
#include <prerror.h>
#include <ssl.h>

#include <filesystem>
#include <map>
#include <mutex>
#include <set>

#include "ZetaDFeException.h"

namespace nss {

namespace {

std::recursive_mutex& Trava() {
  static std::recursive_mutex trava;
  return trava;
}

// The databases open in this process, by path. They stay open to the end: a
// PKCS#11 module (softhsm2, card drivers) does not always survive NSS being
// shut down and started again in the same process.
std::map<std::string, std::shared_ptr<Banco>>& Abertos() {
  static std::map<std::string, std::shared_ptr<Banco>> abertos;
  return abertos;
}

char* ResponderPin(PK11SlotInfo*, PRBool repeticao, void* argumento) {
  // Asked again means the PIN given was refused: stop, the caller says so.
  if (repeticao || !argumento) return nullptr;
  const auto* pin = static_cast<const Pin*>(argumento);
  if (pin->valor.empty()) return nullptr;
  return PORT_Strdup(pin->valor.c_str());
}

// NSS asks the application to convert PKCS#12 passwords; without this, export fails silently.
PRBool ConverterUcs2(PRBool paraUnicode, unsigned char* entrada, unsigned int tamanho, unsigned char* saida,
                     unsigned int maximo, unsigned int* tamanhoSaida, PRBool inverter) {
  std::string copia(reinterpret_cast<const char*>(entrada), tamanho);
  if (!paraUnicode && inverter)
    for (std::size_t i = 0; i + 1 < copia.size(); i += 2) std::swap(copia[i], copia[i + 1]);
  return PORT_UCS2_UTF8Conversion(paraUnicode, reinterpret_cast<unsigned char*>(copia.data()), tamanho, saida, maximo,
                                  tamanhoSaida);
}

// What NSS leaves to the application for the whole process, set once, right
// after NSS first starts and before anything else of it is used.
void PrepararProcesso() {
  NSS_SetDomesticPolicy();
  PORT_SetUCS2_ASCIIConversionFunction(ConverterUcs2);
  for (const long cifra : {PKCS12_RC2_CBC_40, PKCS12_RC2_CBC_128, PKCS12_RC4_40, PKCS12_RC4_128, PKCS12_DES_56,
                           PKCS12_DES_EDE3_168, PKCS12_AES_CBC_128, PKCS12_AES_CBC_192, PKCS12_AES_CBC_256})
    SEC_PKCS12EnableCipher(cifra, PR_TRUE);
  SEC_PKCS12SetPreferredCipher(PKCS12_AES_CBC_256, PR_TRUE);
  PK11_SetPasswordFunc(ResponderPin);
}

// A fresh account has no ~/.pki/nssdb: NSS makes the database's files, but
// only in a folder that exists, and says SEC_ERROR_BAD_DATABASE otherwise.
void CriarPastaDoBanco(const std::string& caminho) {
  if (caminho.rfind("sql:", 0) != 0) return;
  const std::filesystem::path pasta = caminho.substr(4);
  std::error_code erro;
  if (pasta.empty() || std::filesystem::exists(pasta, erro)) return;
  if (std::filesystem::create_directories(pasta, erro))
    std::filesystem::permissions(pasta, std::filesystem::perms::owner_all, erro);
}

// The IDs of NSS's own slots now (none before NSS starts).
std::set<CK_SLOT_ID> Slots() {
  std::set<CK_SLOT_ID> ids;
  if (!NSS_IsInitialized()) return ids;
  const std::unique_ptr<PK11SlotList, decltype(&PK11_FreeSlotList)> lista(
      PK11_GetAllTokens(CKM_INVALID_MECHANISM, PR_FALSE, PR_FALSE, nullptr), PK11_FreeSlotList);
  if (!lista) return ids;
  for (const PK11SlotListElement* e = lista->head; e; e = e->next)
    if (PK11_IsInternal(e->slot)) ids.insert(PK11_GetSlotID(e->slot));
  return ids;
}

// The database just opened: NSS's own key slot when it was the first, else
// the one internal slot that was not there before (NSS opens each further
// database as an application slot of its own).
SlotPtr SlotNovo(const std::set<CK_SLOT_ID>& antes) {
  if (antes.empty()) return SlotPtr(PK11_GetInternalKeySlot());
  const std::unique_ptr<PK11SlotList, decltype(&PK11_FreeSlotList)> lista(
      PK11_GetAllTokens(CKM_INVALID_MECHANISM, PR_FALSE, PR_FALSE, nullptr), PK11_FreeSlotList);
  if (!lista) return nullptr;
  for (const PK11SlotListElement* e = lista->head; e; e = e->next)
    if (PK11_IsInternal(e->slot) && !antes.count(PK11_GetSlotID(e->slot))) return SlotPtr(PK11_ReferenceSlot(e->slot));
  return nullptr;
}

}  // namespace

std::unique_lock<std::recursive_mutex> Exclusivo() { return std::unique_lock<std::recursive_mutex>(Trava()); }

std::shared_ptr<Banco> Banco::Abrir(const std::string& caminho) {
  const auto trava = Exclusivo();
  if (auto aberto = Abertos()[caminho]) return aberto;
  // No path: NSS without a database, for what lives in memory only.
  CriarPastaDoBanco(caminho);
  const PRUint32 opcoes = caminho.empty()
                              ? NSS_INIT_NOCERTDB | NSS_INIT_NOMODDB | NSS_INIT_FORCEOPEN | NSS_INIT_NOROOTINIT
                              : NSS_INIT_NOROOTINIT;
  const std::set<CK_SLOT_ID> antes = Slots();
  NSSInitContext* contexto = NSS_InitContext(caminho.c_str(), "", "", "secmod.db", nullptr, opcoes);
  if (!contexto)
    throw EZetaDFeException("Falha ao abrir o repositório de certificados " + caminho + ": " + UltimoErro());
  static bool preparado = false;
  if (!preparado) PrepararProcesso();
  preparado = true;
  SlotPtr slot = caminho.empty() ? nullptr : SlotNovo(antes);
  std::shared_ptr<Banco> banco(new Banco(caminho, contexto, std::move(slot)));
  Abertos()[caminho] = banco;
  return banco;
}

// Not shut down: at process end a PKCS#11 module (softhsm2) may already have
// torn itself down, and NSS's shutdown would call into it.
Banco::~Banco() = default;

std::string UltimoErro() {
  const PRErrorCode codigo = PR_GetError();
  const char* nome = PR_ErrorToName(codigo);
  const char* texto = PR_ErrorToString(codigo, PR_LANGUAGE_I_DEFAULT);
  return std::string(nome ? nome : std::to_string(codigo)) + ": " + (texto ? texto : "");
}

}  // namespace nss
