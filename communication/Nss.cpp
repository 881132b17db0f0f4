#include "Nss_p.h"

#include <prerror.h>
#include <ssl.h>

#include <filesystem>
#include <map>
#include <mutex>
#include <set>

#include "ZetaDFeException.h"

namespace nss {

namespace {

std::mutex& Trava() {
  static std::mutex trava;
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

std::shared_ptr<Banco> Banco::Abrir(const std::string& caminho) {
  const std::lock_guard<std::mutex> trava(Trava());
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
  // The PKCS#12 ciphers and the other algorithms NSS leaves to the application.
  NSS_SetDomesticPolicy();
  SlotPtr slot = caminho.empty() ? nullptr : SlotNovo(antes);
  std::shared_ptr<Banco> banco(new Banco(caminho, contexto, std::move(slot)));
  Abertos()[caminho] = banco;
  return banco;
}

// Not shut down: at process end a PKCS#11 module (softhsm2) may already have
// torn itself down, and NSS's shutdown would call into it.
Banco::~Banco() = default;

void InstalarCallbackPin() {
  static std::once_flag feito;
  std::call_once(feito, [] { PK11_SetPasswordFunc(ResponderPin); });
}

std::string UltimoErro() {
  const PRErrorCode codigo = PR_GetError();
  const char* nome = PR_ErrorToName(codigo);
  const char* texto = PR_ErrorToString(codigo, PR_LANGUAGE_I_DEFAULT);
  return std::string(nome ? nome : std::to_string(codigo)) + ": " + (texto ? texto : "");
}

}  // namespace nss
