#pragma once
// What the store strategy needs of NSS: an owner for each of its objects, the
// opening of a certificate database (kept open while anything of it is held),
// the lock its set-up needs, the PIN handed to NSS's password callback, and
// NSS's error texts.

#include <cert.h>
#include <keyhi.h>
#include <nss.h>
#include <pk11pub.h>
#include <prerror.h>
#include <secerr.h>

#include <memory>
#include <mutex>
#include <string>

namespace nss {

struct Free {
  void operator()(CERTCertificate* p) const noexcept { CERT_DestroyCertificate(p); }
  void operator()(CERTCertList* p) const noexcept { CERT_DestroyCertList(p); }
  void operator()(SECKEYPrivateKey* p) const noexcept { SECKEY_DestroyPrivateKey(p); }
  void operator()(SECKEYPublicKey* p) const noexcept { SECKEY_DestroyPublicKey(p); }
  void operator()(PK11SlotInfo* p) const noexcept { PK11_FreeSlot(p); }
  void operator()(PK11Context* p) const noexcept { PK11_DestroyContext(p, PR_TRUE); }
  void operator()(PLArenaPool* p) const noexcept { PORT_FreeArena(p, PR_FALSE); }
  void operator()(SECItem* p) const noexcept { SECITEM_ZfreeItem(p, PR_TRUE); }
};

using CertPtr = std::unique_ptr<CERTCertificate, Free>;
using CertListPtr = std::unique_ptr<CERTCertList, Free>;
using PrivateKeyPtr = std::unique_ptr<SECKEYPrivateKey, Free>;
using PublicKeyPtr = std::unique_ptr<SECKEYPublicKey, Free>;
using SlotPtr = std::unique_ptr<PK11SlotInfo, Free>;
using ContextPtr = std::unique_ptr<PK11Context, Free>;
using ArenaPtr = std::unique_ptr<PLArenaPool, Free>;
using ItemPtr = std::unique_ptr<SECItem, Free>;

// NSS is not safe from several threads at once while it starts, opens or
// closes a database, imports PKCS#12 into a slot, gives a slot its first PIN,
// or logs a token in or out: whoever does any of these holds this lock for the
// whole of it. One lock for the process; the thread holding it may take it
// again (opening a database takes it too).
[[nodiscard]] std::unique_lock<std::recursive_mutex> Exclusivo();

// One opened certificate database ("sql:/path"), open until the process ends.
class Banco {
 public:
  // Opens the database read-write (a token login needs it), or shares the one
  // already open at that path; an empty path opens NSS without a database.
  // The first opening also makes the process-wide settings NSS leaves to the
  // application: the algorithms' policy, PKCS#12's ciphers and password
  // conversion, and the PIN callback (see Pin). Raises EZetaDFeException with NSS's text.
  static std::shared_ptr<Banco> Abrir(const std::string& caminho);
  ~Banco();
  Banco(const Banco&) = delete;
  Banco& operator=(const Banco&) = delete;
  const std::string& Caminho() const { return caminho_; }
  // The slot of this database's keys and certificates (where an import goes);
  // null for NSS without a database.
  PK11SlotInfo* Slot() const { return slot_.get(); }

 private:
  Banco(std::string caminho, NSSInitContext* contexto, SlotPtr slot)
      : caminho_(std::move(caminho)), contexto_(contexto), slot_(std::move(slot)) {}
  std::string caminho_;
  NSSInitContext* contexto_;  // lives to the process end (see the destructor)
  SlotPtr slot_;
};

// What NSS's password callback gets as its argument ("wincx"): the PIN to
// offer once. A retry is never answered, so a wrong PIN is not repeated until
// the token locks.
struct Pin {
  std::string valor;
};

// Calls f with each certificate of the list (NSS's list macros cast in the old style).
template <class F>
void ParaCada(CERTCertList* lista, F&& f) {
  if (!lista) return;
  const void* fim = &lista->list;
  for (PRCList* no = PR_LIST_HEAD(&lista->list); static_cast<const void*>(no) != fim; no = PR_NEXT_LINK(no))
    if (f(reinterpret_cast<CERTCertListNode*>(no)->cert)) return;
}

// "NAME: text" of NSS's last error on this thread.
std::string UltimoErro();

}  // namespace nss
