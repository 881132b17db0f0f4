#pragma once
// Errors of the data layer. A failure reported by Firebird keeps Firebird's own
// message text and its error codes, so callers can show it and test for it.

#include <cstdint>
#include <string>
#include <vector>

#include "Exception.h"

namespace db {

class EDatabaseError : public Exception {
 public:
  explicit EDatabaseError(const std::string& message, std::vector<std::intptr_t> codes = {})
      : Exception(message), codes_(std::move(codes)) {}

  // Firebird's first error code (iberror.h); 0 for failures found by the layer itself.
  std::intptr_t ErrorCode() const { return codes_.empty() ? 0 : codes_.front(); }
  // Every code of Firebird's status, in its order (one failure may carry several).
  const std::vector<std::intptr_t>& ErrorCodes() const { return codes_; }
  // True when any code of Firebird's status is `code`.
  bool HasCode(std::intptr_t code) const;
  // True when the failure says the connection itself is gone (network failure,
  // server or database shut down): nothing more can be done on it.
  bool LinkLost() const;
  // True when the row is being changed by another connection's transaction
  // that has not ended yet (lock or update conflict).
  bool RowLocked() const;

 private:
  std::vector<std::intptr_t> codes_;
};

// A change or deletion that found its row no longer as it was read: another
// connection changed or removed it meanwhile. Nothing was written.
class ERowChanged : public EDatabaseError {
 public:
  using EDatabaseError::EDatabaseError;
};

// The link was lost while a commit was on its way: the server may have
// committed before the answer was lost, or not. Whoever saved must find out
// from the database itself before writing the same again.
class ECommitUnconfirmed : public EDatabaseError {
 public:
  using EDatabaseError::EDatabaseError;
};

// The layer found the connection gone before it could ask the engine: a
// transaction the lost link took, or a statement whose connection ended. It
// says the link is lost (LinkLost) but drops no connection made since.
class ELinkGone : public EDatabaseError {
 public:
  explicit ELinkGone(const std::string& message);
};

// A read found the link lost after its transaction had written and not yet
// committed: the engine undid those writes with the link, so the read is not
// made again on a new connection as if nothing had happened.
class EWritesLost : public EDatabaseError {
 public:
  using EDatabaseError::EDatabaseError;
};

// A post stopped by one of the dataset's checks (TQuery::AddPostCheck) after
// the user was told why: nothing was written and the row is still being
// edited. Its text says what was refused, for a caller that shows it.
class EPostRefused : public EDatabaseError {
 public:
  using EDatabaseError::EDatabaseError;
};

// Firebird error codes that callers test for (values of iberror.h).
namespace errcode {
inline constexpr std::intptr_t LockConflict = 335544345;
inline constexpr std::intptr_t UpdateConflict = 335544451;
inline constexpr std::intptr_t TableUnknown = 335544580;
inline constexpr std::intptr_t UniqueKeyViolation = 335544665;
inline constexpr std::intptr_t TransliterationFailed = 335544565;
inline constexpr std::intptr_t IoError = 335544344;
inline constexpr std::intptr_t Login = 335544472;
// The file is held by another engine instance (a server, or another program).
inline constexpr std::intptr_t AlreadyOpened = 335545107;

// The connection is gone.
inline constexpr std::intptr_t NetworkError = 335544721;
inline constexpr std::intptr_t NetReadError = 335544726;
inline constexpr std::intptr_t NetWriteError = 335544727;
inline constexpr std::intptr_t Shutdown = 335544528;
inline constexpr std::intptr_t AttachmentShutdown = 335544856;
inline constexpr std::intptr_t LostDbConnection = 335544741;
inline constexpr std::intptr_t ConnectionLost = 335544648;
// The server could not be reached, or hung up while the connection was made.
inline constexpr std::intptr_t ConnectRejected = 335544421;
inline constexpr std::intptr_t NetConnectError = 335544722;
inline constexpr std::intptr_t NetConnectListenError = 335544723;
inline constexpr std::intptr_t NetServerShutdown = 335544971;
}  // namespace errcode

}  // namespace db
