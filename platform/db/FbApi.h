#pragma once
// Plumbing over Firebird's object-oriented API shared by the data layer's classes:
// the master interface, a status that turns every Firebird error into
// db::EDatabaseError with Firebird's own message, and owners for its handles.

#include <firebird/Interface.h>
#include <locale.h>

#include <string>
#include <string_view>
#include <utility>

#include "DbError.h"

namespace db::fb {

Firebird::IMaster* Master();
Firebird::IUtil* Util();
Firebird::IProvider* Provider();

// Status for one call: raises EDatabaseError as soon as Firebird reports an error.
// While it lives, the calling thread reads and writes numbers with the C locale's
// decimal point: the embedded engine runs on the caller's thread and turns numbers
// into text and back by the thread's numeric locale. The process's own locale is
// left alone, so what the program formats meanwhile still sees the user's.
class Status : public Firebird::BaseStatusWrapper<Status> {
 public:
  Status();
  ~Status();
  Status(const Status&) = delete;
  Status& operator=(const Status&) = delete;

  static void checkException(Status* status);

 private:
  locale_t previousLocale_;
};

// Owner of a Firebird handle. `End` is the call that ends the object normally
// (detach, free, close, rollback); Firebird releases the interface when that call
// succeeds. Reset() never throws: when the ending call fails the interface is
// just released, which makes the engine drop the object.
template <class T, void (T::*End)(Status*)>
class Handle {
 public:
  Handle() = default;
  explicit Handle(T* p) : p_(p) {}
  ~Handle() { Reset(); }
  Handle(const Handle&) = delete;
  Handle& operator=(const Handle&) = delete;
  Handle(Handle&& o) noexcept : p_(std::exchange(o.p_, nullptr)) {}
  Handle& operator=(Handle&& o) noexcept {
    if (this != &o) {
      Reset();
      p_ = std::exchange(o.p_, nullptr);
    }
    return *this;
  }

  T* get() const { return p_; }
  T* operator->() const { return p_; }
  explicit operator bool() const { return p_ != nullptr; }

  // Ends the object with `End`; raises on failure and then keeps ownership.
  void Finish() {
    if (!p_) return;
    Status st;
    (p_->*End)(&st);
    p_ = nullptr;
  }
  // Hands the pointer over after the caller ended it some other way.
  T* Release() { return std::exchange(p_, nullptr); }

  void Reset() noexcept {
    if (!p_) return;
    try {
      Finish();
    } catch (...) {}
    if (p_) std::exchange(p_, nullptr)->release();
  }

 private:
  T* p_ = nullptr;
};

// Owner of a reference-counted interface that has no ending call of its own.
template <class T>
class Ref {
 public:
  Ref() = default;
  explicit Ref(T* p) : p_(p) {}
  ~Ref() {
    if (p_) p_->release();
  }
  Ref(const Ref&) = delete;
  Ref& operator=(const Ref&) = delete;
  Ref(Ref&& o) noexcept : p_(std::exchange(o.p_, nullptr)) {}
  Ref& operator=(Ref&& o) noexcept {
    if (this != &o) {
      if (p_) p_->release();
      p_ = std::exchange(o.p_, nullptr);
    }
    return *this;
  }
  T* get() const { return p_; }
  T* operator->() const { return p_; }
  explicit operator bool() const { return p_ != nullptr; }

 private:
  T* p_ = nullptr;
};

using AttachmentHandle = Handle<Firebird::IAttachment, &Firebird::IAttachment::detach<Status>>;
using TransactionHandle = Handle<Firebird::ITransaction, &Firebird::ITransaction::rollback<Status>>;
using StatementHandle = Handle<Firebird::IStatement, &Firebird::IStatement::free<Status>>;
using ResultSetHandle = Handle<Firebird::IResultSet, &Firebird::IResultSet::close<Status>>;
using BlobHandle = Handle<Firebird::IBlob, &Firebird::IBlob::cancel<Status>>;
using MetadataRef = Ref<Firebird::IMessageMetadata>;

// Parameter-block builder (DPB, TPB) that disposes itself.
class Xpb {
 public:
  explicit Xpb(unsigned kind);
  ~Xpb();
  Xpb(const Xpb&) = delete;
  Xpb& operator=(const Xpb&) = delete;

  void Tag(unsigned char tag);
  void Int(unsigned char tag, int value);
  void String(unsigned char tag, std::string_view value);
  unsigned Length();
  const unsigned char* Buffer();

 private:
  Firebird::IXpbBuilder* b_;
};

}  // namespace db::fb
