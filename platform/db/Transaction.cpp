#include "Transaction.h"

#include <algorithm>
#include <charconv>
#include <string_view>

#include "Database.h"
#include "DbError.h"
#include "FbApi.h"
#include "Query.h"
#include "Utf8.h"

namespace db {

struct TTransaction::Impl {
  fb::TransactionHandle tra;
};

namespace {

unsigned char TpbTag(const std::string& word) {
  static const struct {
    const char* word;
    unsigned char tag;
  } kTags[] = {
      {"read_committed", isc_tpb_read_committed},
      {"rec_version", isc_tpb_rec_version},
      {"no_rec_version", isc_tpb_no_rec_version},
      {"concurrency", isc_tpb_concurrency},
      {"consistency", isc_tpb_consistency},
      {"wait", isc_tpb_wait},
      {"nowait", isc_tpb_nowait},
      {"read", isc_tpb_read},
      {"write", isc_tpb_write},
  };
  for (const auto& t : kTags) {
    if (utf8::SameText(utf8::Trim(word), t.word)) return t.tag;
  }
  throw EDatabaseError("Parâmetro de transação desconhecido: " + std::string(utf8::Trim(word)));
}

constexpr std::string_view kLockTimeout = "lock_timeout=";

int LockTimeout(std::string_view seconds) {
  int value = 0;
  const auto [end, error] = std::from_chars(seconds.data(), seconds.data() + seconds.size(), value);
  if (error != std::errc() || end != seconds.data() + seconds.size() || value < 1)
    throw EDatabaseError("Tempo de espera de transação inválido: " + std::string(seconds));
  return value;
}

}  // namespace

TTransaction::TTransaction() : impl_(std::make_unique<Impl>()) {}

TTransaction::~TTransaction() {
  try {
    EndForDisconnect();
  } catch (...) {}
  impl_->tra.Reset();
  CloseDataSets();
  SetDefaultDatabase(nullptr);
}

void TTransaction::SetDefaultDatabase(TDatabase* database) {
  if (database == database_) return;
  if (database_) {
    auto& list = database_->transactions_;
    list.erase(std::remove(list.begin(), list.end(), this), list.end());
    if (database_->defaultTransaction_ == this) database_->defaultTransaction_ = nullptr;
  }
  database_ = database;
  if (database_) database_->transactions_.push_back(this);
}

bool TTransaction::InTransaction() const { return static_cast<bool>(impl_->tra); }

Firebird::ITransaction* TTransaction::Handle() const { return impl_->tra.get(); }

void TTransaction::StartTransaction() {
  try {
    Start();
  } catch (const EDatabaseError& e) {
    if (database_) database_->CheckLink(e);
    throw;
  }
}

void TTransaction::Start() {
  if (InTransaction()) throw EDatabaseError("A transação já está ativa");
  if (!database_) throw EDatabaseError("A transação não tem banco de dados");
  if (!database_->Connected()) throw EDatabaseError("O banco de dados não está conectado");
  lostWithLink_ = writesLost_ = written_ = false;
  fb::Status st;
  if (Params.empty()) {
    impl_->tra = fb::TransactionHandle(database_->Attachment()->startTransaction(&st, 0, nullptr));
    return;
  }
  fb::Xpb tpb(Firebird::IXpbBuilder::TPB);
  for (const std::string& word : Params) {
    const std::string_view w = utf8::Trim(word);
    if (w.empty()) continue;
    if (utf8::StartsWithText(w, kLockTimeout)) {
      tpb.Int(isc_tpb_lock_timeout, LockTimeout(w.substr(kLockTimeout.size())));
    } else {
      tpb.Tag(TpbTag(word));
    }
  }
  impl_->tra = fb::TransactionHandle(database_->Attachment()->startTransaction(&st, tpb.Length(), tpb.Buffer()));
}

void TTransaction::EnsureActive() {
  if (InTransaction()) return;
  // Starting anew on the quiet would let the caller go on as if the writes
  // the link took were still there: it is told once, then goes on.
  if (writesLost_) {
    writesLost_ = false;
    throw EWritesLost(
        "A comunicação com o servidor de dados caiu antes da confirmação; o que foi gravado desde a última "
        "confirmação foi desfeito pelo servidor");
  }
  StartTransaction();
}

void TTransaction::CloseDataSets() {
  const std::vector<TQuery*> datasets = datasets_;
  for (TQuery* q : datasets) q->Close();
}

void TTransaction::EndTransaction(TTransactionAction action) {
  // Not the engine's failure: the connection may have been made anew since.
  if (!InTransaction() && lostWithLink_)
    throw ELinkGone("A transação foi desfeita pelo servidor de dados quando a comunicação caiu");
  try {
    End(action);
  } catch (const EDatabaseError& e) {
    if (database_) database_->CheckLink(e);
    // This failure tells the caller what became of the writes it was ending.
    writesLost_ = false;
    throw;
  }
}

namespace {

// A commit whose answer did not come: the link went after the request left,
// so whether the server committed is not known here.
template <class Commit>
void CommitOrUnconfirmed(Commit&& commit) {
  try {
    commit();
  } catch (const EDatabaseError& e) {
    if (e.LinkLost()) throw ECommitUnconfirmed(e.what(), e.ErrorCodes());
    throw;
  }
}

}  // namespace

void TTransaction::End(TTransactionAction action) {
  if (!InTransaction()) throw EDatabaseError("A transação não está ativa");
  fb::Status st;
  Firebird::ITransaction* t = impl_->tra.get();
  switch (action) {
    case TTransactionAction::taCommit:
      CommitOrUnconfirmed([&] { t->commit(&st); });
      impl_->tra.Release();
      CloseDataSets();
      break;
    case TTransactionAction::taCommitRetaining:
      CommitOrUnconfirmed([&] { t->commitRetaining(&st); });
      for (TQuery* q : datasets_) q->PostCommitted();
      break;
    case TTransactionAction::taRollbackRetaining:
      t->rollbackRetaining(&st);
      for (TQuery* q : datasets_) {
        q->UndoPost();
        if (q->KeepRowsThroughLinkLoss) q->rowsUndone_ = true;
      }
      break;
    case TTransactionAction::taRollback:
      try {
        t->rollback(&st);
        impl_->tra.Release();
      } catch (...) {
        // The engine drops what it could not roll back once the handle goes.
        impl_->tra.Reset();
        CloseDataSets();
        throw;
      }
      CloseDataSets();
      break;
  }
  written_ = false;
}

void TTransaction::Commit() { EndTransaction(TTransactionAction::taCommit); }
void TTransaction::CommitRetaining() { EndTransaction(TTransactionAction::taCommitRetaining); }
void TTransaction::Rollback() { EndTransaction(TTransactionAction::taRollback); }
void TTransaction::RollbackRetaining() { EndTransaction(TTransactionAction::taRollbackRetaining); }

void TTransaction::Abandon() noexcept {
  if (impl_->tra) {
    lostWithLink_ = true;
    // Datasets that keep what they wrote through a lost link write it again
    // themselves; other writes are gone for good.
    const bool kept = std::any_of(datasets_.begin(), datasets_.end(), [](const TQuery* q) {
      return q->KeepRowsThroughLinkLoss || q->KeepEditThroughLinkLoss;
    });
    writesLost_ = written_ && !kept;
  }
  written_ = false;
  impl_->tra.Reset();
  const std::vector<TQuery*> datasets = datasets_;
  for (TQuery* q : datasets) {
    try {
      // A row being typed is the user's work: it stays, to be posted once the
      // connection is back. So do the rows of a dataset that keeps them.
      if (q->KeepEditThroughLinkLoss) q->UndoPost();
      const bool editing = q->State() == TDataSetState::dsEdit || q->State() == TDataSetState::dsInsert;
      if (q->KeepRowsThroughLinkLoss) {
        q->CloseCursor();
        q->rowsUndone_ = true;
      } else if (q->KeepEditThroughLinkLoss && editing) {
        q->CloseCursor();
      } else {
        q->Close();
      }
    } catch (...) {}
  }
}

void TTransaction::EndForDisconnect() {
  if (!InTransaction()) return;
  const bool commit =
      DefaultAction == TTransactionAction::taCommit || DefaultAction == TTransactionAction::taCommitRetaining;
  if (!commit) {
    Rollback();
    return;
  }
  try {
    Commit();
  } catch (...) {
    try {
      Rollback();
    } catch (...) {}
    throw;
  }
}

}  // namespace db
