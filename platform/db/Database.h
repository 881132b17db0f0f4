#pragma once
// A connection to one Firebird database. A plain path ("/dados/base.fdb",
// "base.fdb") opens the file with the embedded engine, no server involved;
// "host:path" (or "host/port:path", "inet://...") goes to a Firebird server.
// Every connection talks UTF-8 with the engine, which converts to and from the
// columns' own character set (WIN1252 in our databases). A failure that says
// the link itself is gone (network, server or database shut down) ends the
// connection on the spot: it then reports itself disconnected, and Open
// attaches anew.

#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace Firebird {
class IAttachment;
}

namespace db {

class EDatabaseError;
class TStatement;
class TTransaction;

class TDatabase {
 public:
  TDatabase();
  // Closes as Close() does, ignoring failures.
  ~TDatabase();
  TDatabase(const TDatabase&) = delete;
  TDatabase& operator=(const TDatabase&) = delete;

  std::string DatabaseName;
  // "name=value" lines: user_name, password, sql_role_name; lc_ctype may only
  // name UTF8. The password is only handed to Firebird, never put in a message.
  std::vector<std::string> Params;
  int SQLDialect = 3;

  // The transaction that datasets of this database use when they name none.
  TTransaction* DefaultTransaction() const { return defaultTransaction_; }
  void SetDefaultTransaction(TTransaction* t);

  // Connects; nothing happens when connected already.
  void Open();
  // Ends every active transaction of this database with its default action
  // (a retaining action ends it for good: commit-retaining commits, rollback-
  // retaining rolls back), closing their datasets, frees the prepared
  // statements, then disconnects. A commit that fails is rolled back; the first
  // failure is raised once all is closed.
  void Close();
  // Rolls back every active transaction of this database (closing their
  // datasets); the connection stays. The first failure is raised once all
  // were tried.
  void RollbackAll();
  // False also once the link was found lost: its transactions were then rolled
  // back by the engine, and their datasets are closed.
  bool Connected() const;
  void SetConnected(bool value);

  // Creates the file named by DatabaseName (dialect 3, with the given default
  // character set) and stays connected to it. An existing file is refused.
  void CreateDatabase(std::string_view characterSet = "WIN1252", int pageSize = 8192);

  static bool IsLocalPath(std::string_view name);

  // The engine's connection, for the layer's own classes; nullptr when closed.
  Firebird::IAttachment* Attachment() const;

 private:
  friend class TTransaction;
  friend class TStatement;
  struct Impl;
  std::unique_ptr<Impl> impl_;
  TTransaction* defaultTransaction_ = nullptr;
  std::vector<TTransaction*> transactions_;

  void Attach(bool create, std::string_view characterSet, int pageSize);
  void Register(TStatement* s);
  void Unregister(TStatement* s);
  // Every failure of the engine on this connection passes here: one that says
  // the link is gone drops the connection, without asking the engine for more.
  void CheckLink(const EDatabaseError& e) noexcept;
  void Drop() noexcept;
};

}  // namespace db
