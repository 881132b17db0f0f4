#include "ZetaCompress.h"

#include <zlib.h>

#include <algorithm>
#include <cstdint>
#include <span>
#include <vector>

namespace {

// Reads, output pieces and zlib calls go by blocks this big: large enough to
// cost few calls, small enough that the CRC-32 reads what zlib just wrote from
// the cache.
constexpr std::size_t kBlock = std::size_t{256} << 10;
// zlib counts input in uInt; longer input is handed over in pieces of this size.
constexpr std::size_t kMaxPiece = std::size_t{1} << 30;
// Deflate data never inflates to more than this many times its size.
constexpr std::size_t kMaxRatio = 1032;

const unsigned char* Bytes(std::string_view data) { return reinterpret_cast<const unsigned char*>(data.data()); }

// Each byte has at least the bits of its signature byte.
bool HasSignature(std::string_view head, std::initializer_list<unsigned char> signature) {
  std::size_t i = 0;
  for (const unsigned char s : signature)
    if ((static_cast<unsigned char>(head[i++]) & s) != s) return false;
  return true;
}

int KindOf(std::string_view head) {
  if (head.size() < 4) throw EReadError();
  if (HasSignature(head, {0x1F, 0x8B, 0x08})) return tcGzip;
  if (HasSignature(head, {0x78, 0x9C})) return tcZlib;
  if (HasSignature(head, {0x50, 0x4B, 0x03, 0x04})) return tcZip;
  return tcDesconhecida;
}

std::size_t ReadBlock(std::istream& source, char* into, std::size_t n) {
  source.read(into, static_cast<std::streamsize>(n));
  return static_cast<std::size_t>(source.gcount());
}

// The whole stream from its start, read in blocks into text sized from the
// stream's length when it tells one.
std::string ReadWhole(std::istream& source) {
  source.clear();
  source.seekg(0, std::ios::end);
  const std::streamoff length = source.tellg();
  source.clear();
  source.seekg(0);
  source.clear();
  std::string data(length > 0 ? static_cast<std::size_t>(length) : 0, '\0');
  std::size_t got = ReadBlock(source, data.data(), data.size());
  while (got == data.size() && source.peek() != std::istream::traits_type::eof()) {
    data.resize(data.size() + std::max(data.size(), kBlock));
    got += ReadBlock(source, data.data() + got, data.size() - got);
  }
  data.resize(got);
  source.clear();
  return data;
}

[[noreturn]] void Corrupt(const char* what) { throw EZDecompressionError(what); }

std::uint32_t ReadLe32(const unsigned char* p) {
  return static_cast<std::uint32_t>(p[0]) | static_cast<std::uint32_t>(p[1]) << 8 |
         static_cast<std::uint32_t>(p[2]) << 16 | static_cast<std::uint32_t>(p[3]) << 24;
}

// Where zlib writes its output: straight into the end of a text, or a block at a
// time into a stream.
class Sink {
 public:
  virtual ~Sink() = default;
  // Room for the next output, at most kBlock and never empty.
  virtual std::span<unsigned char> Room() = 0;
  // The first n bytes of the last room hold output.
  virtual void Commit(std::size_t n) = 0;

  void Put(const unsigned char* bytes, std::size_t n) {
    while (n > 0) {
      const std::span<unsigned char> room = Room();
      const std::size_t piece = std::min(n, room.size());
      std::copy_n(bytes, piece, room.data());
      Commit(piece);
      bytes += piece;
      n -= piece;
    }
  }
  void PutLe32(std::uint32_t v) {
    const unsigned char bytes[4] = {static_cast<unsigned char>(v), static_cast<unsigned char>(v >> 8),
                                    static_cast<unsigned char>(v >> 16), static_cast<unsigned char>(v >> 24)};
    Put(bytes, sizeof bytes);
  }
};

// Output written in place at the end of a text. Memory for the expected length
// is reserved at once but only touched a block at a time, so a wrong guess costs
// nothing; past it the text grows as strings do, never beyond `most` bytes.
class TextSink : public Sink {
 public:
  TextSink(std::size_t expected, std::size_t most) : most_(most) { text_.reserve(std::min(expected, most)); }
  std::span<unsigned char> Room() override {
    if (used_ == text_.size()) text_.resize(std::max(std::min(used_ + kBlock, most_), used_ + 1));
    return {reinterpret_cast<unsigned char*>(text_.data()) + used_, text_.size() - used_};
  }
  void Commit(std::size_t n) override { used_ += n; }
  std::string Take() && {
    text_.resize(used_);
    // Do not keep a sizing guess far above what was written.
    if (text_.capacity() / 2 > used_) text_.shrink_to_fit();
    return std::move(text_);
  }

 private:
  std::string text_;
  std::size_t most_;
  std::size_t used_ = 0;
};

// Output written to a stream one block at a time.
class StreamSink : public Sink {
 public:
  explicit StreamSink(std::ostream& target) : target_(target), block_(kBlock) {}
  std::span<unsigned char> Room() override { return block_; }
  void Commit(std::size_t n) override {
    target_.write(reinterpret_cast<const char*>(block_.data()), static_cast<std::streamsize>(n));
    if (!target_) throw EStreamError("Stream write error");
  }

 private:
  std::ostream& target_;
  std::vector<unsigned char> block_;
};

class InflateState {
 public:
  explicit InflateState(int windowBits) {
    if (inflateInit2(&zs_, windowBits) != Z_OK) throw EZDecompressionError("zlib: cannot start inflating");
  }
  InflateState(const InflateState&) = delete;
  InflateState& operator=(const InflateState&) = delete;
  ~InflateState() { inflateEnd(&zs_); }
  z_stream* get() { return &zs_; }

 private:
  z_stream zs_{};
};

class DeflateState {
 public:
  DeflateState() {
    if (deflateInit2(&zs_, Z_DEFAULT_COMPRESSION, Z_DEFLATED, -MAX_WBITS, 9, Z_DEFAULT_STRATEGY) != Z_OK)
      throw EZCompressionError("zlib: cannot start deflating");
  }
  DeflateState(const DeflateState&) = delete;
  DeflateState& operator=(const DeflateState&) = delete;
  ~DeflateState() { deflateEnd(&zs_); }
  z_stream* get() { return &zs_; }

 private:
  z_stream zs_{};
};

// Hands zlib the next piece of the data once it has used the last one, and the
// sink's room for output.
void Feed(z_stream* zs, std::string_view data, std::size_t& fed, std::span<unsigned char> room) {
  if (zs->avail_in == 0 && fed < data.size()) {
    const std::size_t piece = std::min(data.size() - fed, kMaxPiece);
    zs->next_in = const_cast<Bytef*>(Bytes(data) + fed);
    zs->avail_in = static_cast<uInt>(piece);
    fed += piece;
  }
  zs->next_out = room.data();
  zs->avail_out = static_cast<uInt>(room.size());
}

struct Inflated {
  std::size_t consumed = 0;  // input bytes the compressed data took
  std::size_t length = 0;
  std::uint32_t crc = 0;
};

// Inflates the data until its end marker; anything short of that raises.
Inflated InflateInto(std::string_view data, int windowBits, Sink& sink, std::size_t limit) {
  InflateState state(windowBits);
  z_stream* zs = state.get();
  Inflated result;
  result.crc = static_cast<std::uint32_t>(crc32(0, Z_NULL, 0));
  std::size_t fed = 0;
  for (;;) {
    const std::span<unsigned char> room = sink.Room();
    Feed(zs, data, fed, room);
    const int rc = inflate(zs, Z_NO_FLUSH);
    if (rc == Z_NEED_DICT) Corrupt("zlib: preset dictionary required");
    if (rc == Z_DATA_ERROR || rc == Z_STREAM_ERROR || rc == Z_MEM_ERROR) Corrupt(zs->msg ? zs->msg : zError(rc));
    const std::size_t produced = room.size() - zs->avail_out;
    if (produced > limit - result.length) throw EZLimiteExcedido("inflated data exceeds the size limit");
    result.length += produced;
    result.crc = static_cast<std::uint32_t>(crc32(result.crc, room.data(), static_cast<uInt>(produced)));
    sink.Commit(produced);
    if (rc == Z_STREAM_END) break;
    if (produced == 0 && zs->avail_in == 0 && fed == data.size()) Corrupt("unexpected end of compressed data");
  }
  result.consumed = fed - zs->avail_in;
  return result;
}

// Length of a gzip member's header; raises for anything not a valid one.
std::size_t GzipHeaderSize(std::string_view data) {
  const unsigned char* d = Bytes(data);
  if (data.size() < 10 || d[0] != 0x1F || d[1] != 0x8B || d[2] != 8) Corrupt("invalid gzip header");
  const unsigned flags = d[3];
  if (flags >= 32) Corrupt("invalid gzip header flags");
  std::size_t pos = 10;
  if (flags & 4) {  // extra field
    if (data.size() < pos + 2) Corrupt("truncated gzip header");
    pos += 2 + static_cast<std::size_t>(d[pos] | d[pos + 1] << 8);
  }
  for (const unsigned zeroTerminated : {8u, 16u}) {  // name, comment
    if (!(flags & zeroTerminated)) continue;
    const std::size_t zero = pos < data.size() ? data.find('\0', pos) : std::string_view::npos;
    if (zero == std::string_view::npos) Corrupt("truncated gzip header");
    pos = zero + 1;
  }
  if (flags & 2) {  // header check: low half of the CRC-32 of the header
    if (data.size() < pos + 2) Corrupt("truncated gzip header");
    const auto crc = crc32(0, d, static_cast<uInt>(pos)) & 0xFFFF;
    if (crc != static_cast<unsigned>(d[pos] | d[pos + 1] << 8)) Corrupt("gzip header check mismatch");
    pos += 2;
  }
  if (pos > data.size()) Corrupt("truncated gzip header");
  return pos;
}

void InflateGzip(std::string_view data, Sink& sink, std::size_t limit) {
  const std::size_t header = GzipHeaderSize(data);
  const Inflated body = InflateInto(data.substr(header), -MAX_WBITS, sink, limit);
  const std::size_t trailer = header + body.consumed;
  if (data.size() < trailer + 8) Corrupt("truncated gzip trailer");
  const unsigned char* t = Bytes(data) + trailer;
  if (ReadLe32(t) != body.crc) Corrupt("gzip CRC-32 mismatch");
  if (ReadLe32(t + 4) != static_cast<std::uint32_t>(body.length)) Corrupt("gzip length mismatch");
}

void Inflate(std::string_view data, Sink& sink, std::size_t limit = kLimiteDescompactado) {
  if (KindOf(data) == tcGzip)
    InflateGzip(data, sink, limit);
  else
    InflateInto(data, MAX_WBITS, sink, limit);
}

// A guess at the inflated length: a gzip member ending the data tells it (modulo
// 4 GiB) in its trailer; otherwise a few times the input. Never past what the
// input could give or the limit.
std::size_t ExpectedInflatedLength(std::string_view data, std::size_t limit) {
  const std::size_t most = std::min(limit, data.size() * kMaxRatio);
  if (data.size() >= 18 && KindOf(data) == tcGzip)
    return std::min<std::size_t>(ReadLe32(Bytes(data.substr(data.size() - 4))), most);
  return std::min(data.size() * 4, most);
}

// One gzip member: a ten-byte header without name or time, raw deflate data,
// CRC-32 and length of the input.
void Gzip(std::string_view data, Sink& sink) {
  static constexpr unsigned char kHeader[10] = {0x1F, 0x8B, 0x08, 0, 0, 0, 0, 0, 0, 0};
  sink.Put(kHeader, sizeof kHeader);
  DeflateState state;
  z_stream* zs = state.get();
  std::size_t fed = 0;
  for (int rc = Z_OK; rc != Z_STREAM_END;) {
    const std::span<unsigned char> room = sink.Room();
    Feed(zs, data, fed, room);
    rc = deflate(zs, fed == data.size() ? Z_FINISH : Z_NO_FLUSH);
    if (rc == Z_STREAM_ERROR) throw EZCompressionError(zs->msg ? zs->msg : zError(rc));
    sink.Commit(room.size() - zs->avail_out);
  }
  uLong crc = crc32(0, Z_NULL, 0);
  for (std::size_t at = 0; at < data.size(); at += kMaxPiece)
    crc = crc32(crc, Bytes(data) + at, static_cast<uInt>(std::min(data.size() - at, kMaxPiece)));
  sink.PutLe32(static_cast<std::uint32_t>(crc));
  sink.PutLe32(static_cast<std::uint32_t>(data.size()));
}

std::size_t GzipBound(std::string_view data) { return 18 + deflateBound(nullptr, static_cast<uLong>(data.size())); }

}  // namespace

int DetectCompression(std::istream& stream) {
  stream.clear();
  const std::streampos where = stream.tellg();
  stream.seekg(0);
  char head[4] = {};
  stream.read(head, sizeof head);
  const std::streamsize got = stream.gcount();
  stream.clear();
  stream.seekg(where);
  return KindOf(std::string_view(head, static_cast<std::size_t>(got)));
}

bool InflateStream(std::istream& source, std::ostream& target) {
  StreamSink sink(target);
  Inflate(ReadWhole(source), sink);
  return true;
}

std::string InflateStreamToText(std::istream& stream) { return InflateText(ReadWhole(stream)); }

std::string InflateText(std::string_view text) { return InflateText(text, kLimiteDescompactado); }

std::string InflateText(std::string_view text, std::size_t limite) {
  limite = std::min(limite, kLimiteDescompactado);
  // One byte past the limit is room enough to notice a stream that exceeds it.
  TextSink sink(ExpectedInflatedLength(text, limite), limite + 1);
  Inflate(text, sink, limite);
  return std::move(sink).Take();
}

std::string DescompactarTexto(std::string_view text) { return InflateText(text); }

bool GzipStream(std::istream& source, std::ostream& target) {
  StreamSink sink(target);
  Gzip(ReadWhole(source), sink);
  return true;
}

std::string GzipStreamToText(std::istream& stream) { return GzipText(ReadWhole(stream)); }

std::string GzipText(std::string_view text) {
  TextSink sink(GzipBound(text), SIZE_MAX);
  Gzip(text, sink);
  return std::move(sink).Take();
}
