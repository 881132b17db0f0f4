/*
 * Turns an errno code into the classic message that EInOutError carries, and keeps the code itself
 * in ErrorCode. Codes it does not know read "I/O error" followed by the number.
 */
#include "StreamErrors.h"

#include <cerrno>

namespace {

std::string TextoErroES(int codigo) {
  switch (codigo) {
    case ENOENT:
      return "File not found";
    case EACCES:
    case EPERM:
    case EROFS:
      return "File access denied";
    case ENOSPC:
      return "Disk full";
    default:
      return "I/O error " + std::to_string(codigo);
  }
}

}  // namespace

EInOutError::EInOutError(int codigo) : Exception(TextoErroES(codigo)), ErrorCode(codigo) {}
