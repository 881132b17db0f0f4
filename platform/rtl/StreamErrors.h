#pragma once
// The run-time library's stream and file errors: a file that cannot be created
// or opened, a failed write, a stream too short for what is read from it, and
// an input/output error of the operating system.

#include <string>

#include "Exception.h"

class EStreamError : public Exception {
 public:
  using Exception::Exception;
};

class EFileStreamError : public EStreamError {
 public:
  using EStreamError::EStreamError;
};

// 'Cannot create file "name". reason'
class EFCreateError : public EFileStreamError {
 public:
  EFCreateError(const std::string& fileName, const std::string& reason)
      : EFileStreamError("Cannot create file \"" + fileName + "\". " + reason) {}
};

// 'Cannot open file "name". reason'
class EFOpenError : public EFileStreamError {
 public:
  EFOpenError(const std::string& fileName, const std::string& reason)
      : EFileStreamError("Cannot open file \"" + fileName + "\". " + reason) {}
};

class EReadError : public EStreamError {
 public:
  EReadError() : EStreamError("Stream read error") {}
};

// 'Stream write error: "name". reason'
class EWriteError : public EStreamError {
 public:
  EWriteError(const std::string& fileName, const std::string& reason)
      : EStreamError("Stream write error: \"" + fileName + "\". " + reason) {}
};

// An operating-system error while opening, creating or writing a file; the
// message is the classic one for the code ("File not found", "Disk full" ...).
class EInOutError : public Exception {
 public:
  explicit EInOutError(int codigo);
  int ErrorCode;
};
