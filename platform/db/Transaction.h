#pragma once
// A transaction on one database. Datasets opened in it are closed when it ends
// with a commit or a rollback; the retaining forms keep it, and them, open.

#include <memory>
#include <string>
#include <vector>

namespace Firebird {
class ITransaction;
}

namespace db {

class TDatabase;
class TQuery;

enum class TTransactionAction { taRollback, taCommit, taRollbackRetaining, taCommitRetaining };

class TTransaction {
 public:
  TTransaction();
  // An active transaction ends with its default action (failures ignored).
  ~TTransaction();
  TTransaction(const TTransaction&) = delete;
  TTransaction& operator=(const TTransaction&) = delete;

  TDatabase* DefaultDatabase() const { return database_; }
  void SetDefaultDatabase(TDatabase* database);

  // Words of the transaction's parameter block: read_committed, rec_version,
  // no_rec_version, concurrency, consistency, wait, nowait, read, write, and
  // lock_timeout=N (with wait: a lock still held after N seconds fails).
  // Empty: Firebird's default (concurrency, wait, write).
  std::vector<std::string> Params;
  // How the transaction ends when its connection closes or it is destroyed.
  TTransactionAction DefaultAction = TTransactionAction::taCommit;

  void StartTransaction();
  void Commit();
  void CommitRetaining();
  void Rollback();
  void RollbackRetaining();
  void EndTransaction(TTransactionAction action);
  bool InTransaction() const;
  bool Active() const { return InTransaction(); }
  // Starts the transaction when it is not active. When the link took it with
  // writes that none of its datasets keeps, raises EWritesLost instead, once:
  // the next call starts it.
  void EnsureActive();

  // The engine's transaction, for the layer's own classes; nullptr when inactive.
  Firebird::ITransaction* Handle() const;

 private:
  friend class TDatabase;
  friend class TQuery;
  friend class TStatement;
  struct Impl;
  std::unique_ptr<Impl> impl_;
  TDatabase* database_ = nullptr;
  std::vector<TQuery*> datasets_;
  // A statement that may have written ran since the transaction began or last
  // committed or rolled back.
  bool written_ = false;
  // The link took the transaction (lostWithLink_), and with it writes that
  // no dataset of it keeps to write again (writesLost_). Both hold until it
  // starts again; writesLost_ also ends once a failure told the caller.
  bool lostWithLink_ = false;
  bool writesLost_ = false;

  void CloseDataSets();
  // The connection is closing: end with the default action, no retaining.
  void EndForDisconnect();
  // The connection is gone, and the engine rolled the transaction back. Its
  // datasets close, but for those editing or inserting a row that were asked
  // to keep it (TQuery::KeepEditThroughLinkLoss).
  void Abandon() noexcept;
  void Start();
  void End(TTransactionAction action);
};

}  // namespace db
