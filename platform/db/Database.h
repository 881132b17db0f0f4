#pragma once
// A connection to one Firebird database. A plain path ("/dados/base.fdb",
// "base.fdb") opens the file with the embedded engine, no server involved;
// "host:path" (or "host/port:path", "inet://...") goes to a Firebird server.
// Every connection talks UTF-8 with the engine, which converts to and from the
// columns' own character set (WIN1252 in our databases). A failure that says
// the link itself is gone (network, server or database shut down) ends the
// connection on the spot: it then reports itself disconnected, and Open
// attaches anew. A dataset's Open that finds the link lost that way (the server
// restarted, or the network dropped, since the connection was last used) reads
// once more on a new attachment, unless its transaction had written something
// that none of its datasets keeps to write again.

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
  // Asks the engine whether the link still answers; one found lost is dropped
  // at once (its datasets close, as after any failure of the link), so an
  // action can read its data again before it starts rather than fail halfway.
  // A ping fails only when the link did not answer it: whatever the failure
  // says (the engine's client repeats the last failure of a connection it has
  // lost, a lock refused long ago), the connection is dropped. False when not
  // connected or dropped.
  bool Ping();

  // Creates the file named by DatabaseName (dialect 3, with the given default
  // character set) and stays connected to it. An existing file is refused.
  void CreateDatabase(std::string_view characterSet = "WIN1252", int pageSize = 8192);

  static bool IsLocalPath(std::string_view name);

  // The engine's connection, for the layer's own classes; nullptr when closed.
  Firebird::IAttachment* Attachment() const;

 private:
  friend class TTransaction;
  friend class TStatement;
  friend class TQuery;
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
  // After `e` failed a read in `tr`: true when the read may run once more on a
  // new attachment, that is when `e` dropped a link that was there before the
  // read (`wasConnected`), as a server restarted since the link was last used
  // does. When `tr` had written, not committed, what none of its datasets
  // keeps, the engine undid that with the link, and EWritesLost is raised
  // instead, so the caller never goes on as if it were still there.
  bool ReadAgain(const EDatabaseError& e, bool wasConnected, TTransaction& tr) const;
};

}  // namespace db
