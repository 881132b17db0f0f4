#pragma once
// The messages a prepared statement exchanges with the engine: the input
// message, described in the values' own types so the engine converts them to the
// parameters' types, and the output message, read into TValues. Both keep their
// layout between executions; the input layout is described anew only when the
// types of the values given change.

#include <cstddef>
#include <vector>

#include "FbApi.h"
#include "Statement.h"
#include "Value.h"

namespace db::detail {

// Where blobs of one execution are read and written.
struct TBlobContext {
  Firebird::IAttachment* att = nullptr;
  Firebird::ITransaction* tra = nullptr;
};

// Message buffer with the alignment Firebird's offsets assume.
class TMessageBuffer {
 public:
  void Resize(unsigned size) { data_.assign(size / sizeof(std::max_align_t) + 1, std::max_align_t{}); }
  unsigned char* get() { return reinterpret_cast<unsigned char*>(data_.data()); }

 private:
  std::vector<std::max_align_t> data_;
};

class TInputMessage {
 public:
  // `meta` is the statement's own input metadata.
  explicit TInputMessage(fb::MetadataRef meta);

  unsigned Count() const { return static_cast<unsigned>(params_.size()); }
  // The kind and scale of parameter `i` as the statement declares it.
  TValueKind Kind(unsigned i) const { return params_[i].kind; }
  int Scale(unsigned i) const { return params_[i].scale; }

  // Writes one value per parameter (nullptr or NULL: NULL); blob values are
  // created in `blobs` on the way.
  void Fill(const std::vector<const TValue*>& values, const TBlobContext& blobs);
  // What to hand to execute/openCursor; nullptr without parameters.
  Firebird::IMessageMetadata* Metadata() const { return Count() > 0 ? described_.get() : nullptr; }
  void* Data() { return Count() > 0 ? buffer_.get() : nullptr; }

 private:
  // How one value is described to the engine. `own` keeps the parameter's
  // declared type (NULLs, blobs, untyped markers).
  struct Slot {
    bool own = true;
    unsigned type = 0;
    unsigned length = 0;
    unsigned charset = 0;
    int scale = 0;
    bool operator==(const Slot&) const = default;
  };
  struct Param {
    unsigned type = 0;  // declared type, without the nullable bit
    unsigned length = 0;
    int scale = 0;
    TValueKind kind = TValueKind::Null;
    unsigned offset = 0;  // in the described message
    unsigned nullOffset = 0;
  };

  fb::MetadataRef declared_;
  fb::MetadataRef described_;
  std::vector<Param> params_;
  std::vector<Slot> slots_;
  std::vector<Slot> wanted_;
  TMessageBuffer buffer_;

  Slot SlotFor(const TValue* v, unsigned i) const;
  void Describe();
  void Write(const TValue& v, unsigned i, const TBlobContext& blobs);
};

class TOutputMessage {
 public:
  explicit TOutputMessage(fb::MetadataRef meta);

  unsigned Count() const { return static_cast<unsigned>(cols_.size()); }
  const std::vector<TColumnInfo>& Columns() const { return columns_; }
  Firebird::IMessageMetadata* Metadata() const { return Count() > 0 ? meta_.get() : nullptr; }
  void* Data() { return Count() > 0 ? buffer_.get() : nullptr; }
  // The row the engine last wrote into the message.
  std::vector<TValue> Row(const TBlobContext& blobs);

 private:
  struct Col {
    unsigned type = 0;
    unsigned charset = 0;
    unsigned length = 0;
    int scale = 0;
    unsigned offset = 0;
    unsigned nullOffset = 0;
  };

  fb::MetadataRef meta_;
  std::vector<Col> cols_;
  std::vector<TColumnInfo> columns_;
  TMessageBuffer buffer_;

  TValue Decode(unsigned i, const TBlobContext& blobs);
};

// The layer's kind for a Firebird type.
TValueKind KindOf(unsigned sqlType);

}  // namespace db::detail
