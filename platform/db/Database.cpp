/*
 * Implements the Firebird connection. Attach builds the connection parameter block from Params and
 * opens or creates the database through the provider, and the attachment handle in Impl is what
 * Connected reports. Statements register here so Close and Drop can unprepare them, and the
 * transactions in transactions_ are ended, abandoned or detached as the connection closes, drops
 * or is destroyed. CheckLink, Drop and ReadAgain turn a lost link into the disconnected state that
 * the next Open repairs.
 */
#include "Database.h"

#include <algorithm>
#include <exception>

#include "DbError.h"
#include "FbApi.h"
#include "Statement.h"
#include "Transaction.h"
#include "Utf8.h"

namespace db {

struct TDatabase::Impl {
  fb::AttachmentHandle att;
  // Not owned; filled by Register and emptied by Unregister.
  std::vector<TStatement*> statements;  // prepared on this connection, to free before it ends
};

TDatabase::TDatabase() : impl_(std::make_unique<Impl>()) {}

TDatabase::~TDatabase() {
  try {
    // A destructor must not throw, so a failed Close is dropped and the handle is reset below
    // whatever happened.
    Close();
  } catch (...) {}
  impl_->att.Reset();
  // Clears each transaction's pointer back to this object and tells each statement, so neither
  // keeps a pointer to a destroyed connection.
  for (TTransaction* t : transactions_) t->database_ = nullptr;
  for (TStatement* s : impl_->statements) s->DatabaseGone();
}

void TDatabase::SetDefaultTransaction(TTransaction* t) {
  defaultTransaction_ = t;
  // A transaction with no default database adopts this one; one that already has a default keeps
  // it.
  if (t && !t->DefaultDatabase()) t->SetDefaultDatabase(this);
}

// Network prefixes and names starting with two backslashes are remote; an empty name, or one
// starting with '/' or '.', is local; otherwise only a colon past the first character marks
// remote. "srv:/db.fdb" is remote (colon at 3), "base.fdb" local (no colon), ":x" local (colon at
// 0).
bool TDatabase::IsLocalPath(std::string_view name) {
  for (std::string_view prefix : {"inet://", "inet4://", "inet6://", "xnet://", "wnet://"}) {
    if (utf8::StartsWithText(name, prefix)) return false;
  }
  if (name.starts_with("\\\\")) return false;
  if (name.empty() || name.front() == '/' || name.front() == '.') return true;
  const std::size_t colon = name.find(':');
  return colon == std::string_view::npos || colon == 0;
}

void TDatabase::Attach(bool create, std::string_view characterSet, int pageSize) {
  fb::Xpb dpb(Firebird::IXpbBuilder::DPB);
  for (const std::string& line : Params) {
    const std::size_t eq = line.find('=');
    // Only the name is trimmed; the value keeps its spaces, so a password with spaces passes
    // unchanged. A line without '=' gives an empty value, and a blank name skips the line.
    const std::string_view name = utf8::Trim(std::string_view(line).substr(0, eq));
    const std::string_view value = eq == std::string::npos ? std::string_view() : std::string_view(line).substr(eq + 1);
    if (name.empty()) continue;
    if (utf8::SameText(name, "user_name")) {
      dpb.String(isc_dpb_user_name, value);
    } else if (utf8::SameText(name, "password")) {
      dpb.String(isc_dpb_password, value);
    } else if (utf8::SameText(name, "sql_role_name")) {
      dpb.String(isc_dpb_sql_role_name, value);
    } else if (utf8::SameText(name, "lc_ctype")) {
      // The connection always asks for UTF8 below, so any other lc_ctype is refused rather than
      // ignored.
      if (!utf8::SameText(utf8::Trim(value), "UTF8")) {
        throw EDatabaseError("Conjunto de caracteres da conexão não suportado: " + std::string(value));
      }
    } else {
      throw EDatabaseError("Parâmetro de conexão desconhecido: " + std::string(name));
    }
  }
  // Added after the loop, so UTF8 is in the block whatever Params held.
  dpb.String(isc_dpb_lc_ctype, "UTF8");
  // A plain path is opened by the embedded engine only, never by a server.
  dpb.String(isc_dpb_config, IsLocalPath(DatabaseName) ? "Providers=Engine12" : "Providers=Remote");

  fb::Status st;
  Firebird::IAttachment* att = nullptr;
  // Dialect, page size and default character set go into the block only for a new database.
  if (create) {
    dpb.Int(isc_dpb_sql_dialect, SQLDialect);
    dpb.Int(isc_dpb_page_size, pageSize);
    dpb.String(isc_dpb_set_db_charset, characterSet);
    att = fb::Provider()->createDatabase(&st, DatabaseName.c_str(), dpb.Length(), dpb.Buffer());
  } else {
    att = fb::Provider()->attachDatabase(&st, DatabaseName.c_str(), dpb.Length(), dpb.Buffer());
  }
  // The handle takes over the new attachment; Connected reads its answer from it.
  impl_->att = fb::AttachmentHandle(att);
}

void TDatabase::Open() {
  if (Connected()) return;
  Attach(false, {}, 0);
}

void TDatabase::CreateDatabase(std::string_view characterSet, int pageSize) {
  // Creating while connected is refused, unlike Open, which returns quietly.
  if (Connected()) throw EDatabaseError("O banco de dados já está conectado");
  Attach(true, characterSet, pageSize);
}

void TDatabase::Close() {
  if (!impl_->att) return;
  // Only the first failure is kept, while every later step is still tried, so one failing
  // transaction leaves neither the others nor the attachment open.
  std::exception_ptr first;
  // Copy: ending a transaction may not change the list, but stay safe.
  const std::vector<TTransaction*> transactions = transactions_;
  for (TTransaction* t : transactions) {
    try {
      t->EndForDisconnect();
    } catch (...) {
      if (!first) first = std::current_exception();
    }
  }
  // Statements are unprepared after the transactions end and before the attachment finishes.
  for (TStatement* s : impl_->statements) s->Unprepare();
  try {
    impl_->att.Finish();
  } catch (...) {
    // When Finish fails the handle is reset anyway, so the object reports itself disconnected.
    impl_->att.Reset();
    if (!first) first = std::current_exception();
  }
  if (first) std::rethrow_exception(first);
}

void TDatabase::RollbackAll() {
  std::exception_ptr first;
  // Copied as in Close, since a rollback runs the transactions' own code during the loop.
  const std::vector<TTransaction*> transactions = transactions_;
  for (TTransaction* t : transactions) {
    try {
      // Transactions not active are skipped.
      if (t->InTransaction()) t->Rollback();
    } catch (...) {
      if (!first) first = std::current_exception();
    }
  }
  if (first) std::rethrow_exception(first);
}

bool TDatabase::Connected() const { return static_cast<bool>(impl_->att); }

void TDatabase::SetConnected(bool value) {
  if (value) {
    Open();
  } else {
    Close();
  }
}

bool TDatabase::Ping() {
  if (!Connected()) return false;
  try {
    fb::Status st;
    // Any EDatabaseError from the ping drops the link, whatever it says; other exceptions pass to
    // the caller.
    impl_->att->ping(&st);
  } catch (const EDatabaseError&) {
    Drop();
  }
  // Read again after the try: true when the ping answered, false after Drop.
  return Connected();
}

Firebird::IAttachment* TDatabase::Attachment() const { return impl_->att.get(); }

void TDatabase::Register(TStatement* s) { impl_->statements.push_back(s); }

void TDatabase::Unregister(TStatement* s) {
  auto& list = impl_->statements;
  // Erase-remove takes out every entry equal to s, so a statement registered twice goes entirely.
  list.erase(std::remove(list.begin(), list.end(), s), list.end());
}

// ELinkGone reports a drop already done, so it drops nothing more; any other error saying the link
// is lost drops the connection.
void TDatabase::CheckLink(const EDatabaseError& e) noexcept {
  // The layer's own word that a link went is about one already dropped.
  if (e.LinkLost() && dynamic_cast<const ELinkGone*>(&e) == nullptr) Drop();
}

bool TDatabase::ReadAgain(const EDatabaseError& e, bool wasConnected, TTransaction& tr) const {
  // Retry only when this error dropped a link that was up before the read; not connected before,
  // still connected now, no link loss, or an ELinkGone each give false.
  if (!wasConnected || Connected() || !e.LinkLost() || dynamic_cast<const ELinkGone*>(&e) != nullptr) return false;
  // A transaction flagged writesLost_ gets EWritesLost in place of a retry, and the flag is
  // cleared so only this failure reports it.
  if (tr.writesLost_) {
    // Told now, so the next use starts anew.
    tr.writesLost_ = false;
    throw EWritesLost(e.what(), e.ErrorCodes());
  }
  return true;
}

void TDatabase::Drop() noexcept {
  // Unlike Close there is no Finish: statements are unprepared, transactions abandoned and the
  // handle reset, in that order, so it can run inside the noexcept error path.
  for (TStatement* s : impl_->statements) s->Unprepare();
  const std::vector<TTransaction*> transactions = transactions_;
  for (TTransaction* t : transactions) t->Abandon();
  impl_->att.Reset();
}

}  // namespace db
