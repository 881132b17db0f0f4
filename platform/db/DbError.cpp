/*
 * Answers questions about the Firebird error codes an EDatabaseError carries: whether one given
 * code is among them, whether any marks a lost connection, and whether any marks a row conflict.
 * ELinkGone is built with the lost-connection code, so LinkLost() holds for it.
 */
#include "DbError.h"

#include <algorithm>

namespace db {

bool EDatabaseError::HasCode(std::intptr_t code) const {
  return std::find(codes_.begin(), codes_.end(), code) != codes_.end();
}

bool EDatabaseError::LinkLost() const {
  constexpr std::intptr_t kLost[] = {errcode::NetworkError,  errcode::NetReadError,       errcode::NetWriteError,
                                     errcode::Shutdown,      errcode::AttachmentShutdown, errcode::LostDbConnection,
                                     errcode::ConnectionLost, errcode::ConnectRejected,    errcode::NetConnectError,
                                     errcode::NetConnectListenError, errcode::NetServerShutdown};
  // True when any listed code appears anywhere in the status, not only in first place.
  return std::any_of(std::begin(kLost), std::end(kLost), [this](std::intptr_t c) { return HasCode(c); });
}

ELinkGone::ELinkGone(const std::string& message) : EDatabaseError(message, {errcode::LostDbConnection}) {}

bool EDatabaseError::RowLocked() const { return HasCode(errcode::LockConflict) || HasCode(errcode::UpdateConflict); }

}  // namespace db
