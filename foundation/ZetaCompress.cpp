#include "ZetaCompress.h"

#include <zlib.h>

#include <algorithm>
#include <array>
#include <climits>
#include <cstdint>
#include <iterator>
#include <sstream>

namespace {

constexpr std::size_t kBufferSize = 65535;
// zlib counts in uInt; longer input is handed over in pieces of this size.
constexpr std::size_t kMaxPiece = std::size_t{1} << 30;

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

std::string ReadWhole(std::istream& source) {
  source.clear();
  source.seekg(0);
  std::string data{std::istreambuf_iterator<char>(source), std::istreambuf_iterator<char>()};
  source.clear();
  return data;
}

void Write(std::ostream& target, const unsigned char* bytes, std::size_t n) {
  target.write(reinterpret_cast<const char*>(bytes), static_cast<std::streamsize>(n));
  if (!target) throw EStreamError("Stream write error");
}

[[noreturn]] void Corrupt(const char* what) { throw EZDecompressionError(what); }

std::uint32_t ReadLe32(const unsigned char* p) {
  return static_cast<std::uint32_t>(p[0]) | static_cast<std::uint32_t>(p[1]) << 8 |
         static_cast<std::uint32_t>(p[2]) << 16 | static_cast<std::uint32_t>(p[3]) << 24;
}

void PutLe32(std::string& out, std::uint32_t v) {
  for (int i = 0; i < 4; ++i) out += static_cast<char>((v >> (8 * i)) & 0xFF);
}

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

// Hands zlib the next piece of the data once it has used the last one, and an
// empty output buffer.
void Feed(z_stream* zs, std::string_view data, std::size_t& fed, std::array<unsigned char, kBufferSize>& out) {
  if (zs->avail_in == 0 && fed < data.size()) {
    const std::size_t piece = std::min(data.size() - fed, kMaxPiece);
    zs->next_in = const_cast<Bytef*>(Bytes(data) + fed);
    zs->avail_in = static_cast<uInt>(piece);
    fed += piece;
  }
  zs->next_out = out.data();
  zs->avail_out = static_cast<uInt>(out.size());
}

struct Inflated {
  std::size_t consumed = 0;  // input bytes the compressed data took
  std::size_t length = 0;
  std::uint32_t crc = 0;
};

// Inflates the data until its end marker; anything short of that raises.
Inflated InflateInto(std::string_view data, int windowBits, std::ostream& target) {
  InflateState state(windowBits);
  z_stream* zs = state.get();
  std::array<unsigned char, kBufferSize> out;
  Inflated result;
  result.crc = static_cast<std::uint32_t>(crc32(0, Z_NULL, 0));
  std::size_t fed = 0;
  for (;;) {
    Feed(zs, data, fed, out);
    const int rc = inflate(zs, Z_NO_FLUSH);
    if (rc == Z_NEED_DICT) Corrupt("zlib: preset dictionary required");
    if (rc == Z_DATA_ERROR || rc == Z_STREAM_ERROR || rc == Z_MEM_ERROR) Corrupt(zs->msg ? zs->msg : zError(rc));
    const std::size_t produced = out.size() - zs->avail_out;
    if (produced > kLimiteDescompactado - result.length) Corrupt("inflated data exceeds the size limit");
    result.length += produced;
    result.crc = static_cast<std::uint32_t>(crc32(result.crc, out.data(), static_cast<uInt>(produced)));
    Write(target, out.data(), produced);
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
    pos += 2 + (d[pos] | d[pos + 1] << 8);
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

void InflateGzip(std::string_view data, std::ostream& target) {
  const std::size_t header = GzipHeaderSize(data);
  const Inflated body = InflateInto(data.substr(header), -MAX_WBITS, target);
  const std::size_t trailer = header + body.consumed;
  if (data.size() < trailer + 8) Corrupt("truncated gzip trailer");
  const unsigned char* t = Bytes(data) + trailer;
  if (ReadLe32(t) != body.crc) Corrupt("gzip CRC-32 mismatch");
  if (ReadLe32(t + 4) != static_cast<std::uint32_t>(body.length)) Corrupt("gzip length mismatch");
}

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
  const std::string data = ReadWhole(source);
  if (KindOf(data) == tcGzip)
    InflateGzip(data, target);
  else
    InflateInto(data, MAX_WBITS, target);
  return true;
}

std::string InflateStreamToText(std::istream& stream) {
  std::ostringstream out(std::ios::binary);
  InflateStream(stream, out);
  return std::move(out).str();
}

std::string InflateText(std::string_view text) {
  std::istringstream in(std::string(text), std::ios::binary);
  return InflateStreamToText(in);
}

std::string DescompactarTexto(std::string_view text) { return InflateText(text); }

bool GzipStream(std::istream& source, std::ostream& target) {
  const std::string data = ReadWhole(source);
  std::string member("\x1F\x8B\x08\0\0\0\0\0\0\0", 10);
  DeflateState state;
  z_stream* zs = state.get();
  std::array<unsigned char, kBufferSize> out;
  std::size_t fed = 0;
  for (int rc = Z_OK; rc != Z_STREAM_END;) {
    Feed(zs, data, fed, out);
    rc = deflate(zs, fed == data.size() ? Z_FINISH : Z_NO_FLUSH);
    if (rc == Z_STREAM_ERROR) throw EZCompressionError(zs->msg ? zs->msg : zError(rc));
    member.append(reinterpret_cast<const char*>(out.data()), out.size() - zs->avail_out);
  }
  uLong crc = crc32(0, Z_NULL, 0);
  for (std::size_t at = 0; at < data.size(); at += kMaxPiece)
    crc = crc32(crc, Bytes(data) + at, static_cast<uInt>(std::min(data.size() - at, kMaxPiece)));
  PutLe32(member, static_cast<std::uint32_t>(crc));
  PutLe32(member, static_cast<std::uint32_t>(data.size()));
  Write(target, Bytes(member), member.size());
  return true;
}

std::string GzipStreamToText(std::istream& stream) {
  std::ostringstream out(std::ios::binary);
  GzipStream(stream, out);
  return std::move(out).str();
}

std::string GzipText(std::string_view text) {
  std::istringstream in(std::string(text), std::ios::binary);
  return GzipStreamToText(in);
}
