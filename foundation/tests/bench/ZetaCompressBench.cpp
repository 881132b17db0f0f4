// Our gzip writing and inflating beside zlib called directly on the same 64 MiB:
// note-like XML with varying numbers and some incompressible blocks. zlib
// directly means one deflate/inflate call over the whole buffer into an output
// sized beforehand, with the same level and memory settings and zlib's own gzip
// wrapper. The stream forms read from a string stream and write to a stream
// that discards, so only our side of the streams is measured. A second 64 MiB of
// random bytes, which deflate stores as they are, shows inflating at the speed
// of copying.

#include <benchmark/benchmark.h>
#include <zlib.h>

#include <cstdint>
#include <random>
#include <sstream>
#include <stdexcept>
#include <string>

#include "ZetaCompress.h"

namespace {

// 64 << 20 = 67 108 864 bytes, a multiple of 8, which the random filler below relies on.
constexpr std::size_t kSize = std::size_t{64} << 20;

// The fixed seed makes the data the same on every run. Items are appended until the size is
// reached, so the last one may run past kSize; the resize at the end cuts it.
std::string MakeData() {
  std::mt19937 random(2024);
  std::string data;
  data.reserve(kSize + 4096);
  for (unsigned item = 1; data.size() < kSize; ++item) {
    // Every 64th item is 2048 random bytes in place of an XML item, so about one item in 64 cannot
    // be compressed. The XML items' numbers skip those values.
    if (item % 64 == 0) {
      for (int k = 0; k < 2048; ++k) data += static_cast<char>(random() & 0xFF);
      continue;
    }
    // Random numbers vary the field digits and lengths, so the repetition deflate can find is
    // mostly that of the tags.
    data += "<det nItem=\"" + std::to_string(item) + "\"><prod><cProd>" + std::to_string(random() % 100000) +
            "</cProd><cEAN>789" + std::to_string(1000000000 + random() % 900000000) + "</cEAN><xProd>PRODUTO " +
            std::to_string(random() % 5000) + " CAIXA C/ " + std::to_string(random() % 48) + " UN</xProd><NCM>2202" +
            std::to_string(1000 + random() % 9000) + "</NCM><CFOP>5102</CFOP><uCom>UN</uCom><qCom>" +
            std::to_string(random() % 1000) + ".0000</qCom><vUnCom>" + std::to_string(random() % 10000) +
            ".5500000000</vUnCom><vProd>" + std::to_string(random() % 100000) +
            ".50</vProd><indTot>1</indTot></prod><imposto><ICMS><ICMS00>"
            "<orig>0</orig><CST>00</CST><modBC>3</modBC><vBC>" +
            std::to_string(random() % 100000) + ".50</vBC><pICMS>18.0000</pICMS><vICMS>" +
            std::to_string(random() % 10000) + ".29</vICMS></ICMS00></ICMS></imposto></det>\n";
  }
  data.resize(kSize);
  return data;
}

// Built on first use and kept. The benchmarks call this before Measure's loop starts, so
// generating the data is never timed.
const std::string& Plain() {
  static const std::string data = MakeData();
  return data;
}

std::string ZlibGzip(const std::string& data) {
  z_stream zs{};
  // Window bits 16 + MAX_WBITS select zlib's gzip wrapper; memory level 9 is the largest zlib
  // accepts.
  if (deflateInit2(&zs, Z_DEFAULT_COMPRESSION, Z_DEFLATED, 16 + MAX_WBITS, 9, Z_DEFAULT_STRATEGY) != Z_OK)
    throw std::runtime_error("deflateInit2");
  // deflateBound gives the worst-case size, so a single Z_FINISH call can write the whole member.
  std::string out(deflateBound(&zs, data.size()), '\0');
  zs.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(data.data()));
  zs.avail_in = static_cast<uInt>(data.size());
  zs.next_out = reinterpret_cast<Bytef*>(out.data());
  zs.avail_out = static_cast<uInt>(out.size());
  const int rc = deflate(&zs, Z_FINISH);
  out.resize(zs.total_out);
  // deflateEnd runs before the check, so the stream's state is freed on failure too.
  deflateEnd(&zs);
  if (rc != Z_STREAM_END) throw std::runtime_error("deflate");
  return out;
}

std::string ZlibGunzip(const std::string& member) {
  // The plain length from the member's trailer sizes the output.
  std::uint32_t length = 0;
  // The trailer's last four bytes hold the length, least significant first. Walking from the last
  // byte down builds it, so bytes 00 00 00 04 give 0x04000000, the 64 MiB of kSize.
  for (std::size_t i = 4; i-- > 0;) length = length << 8 | static_cast<unsigned char>(member[member.size() - 4 + i]);
  z_stream zs{};
  if (inflateInit2(&zs, 16 + MAX_WBITS) != Z_OK) throw std::runtime_error("inflateInit2");
  std::string out(length, '\0');
  zs.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(member.data()));
  zs.avail_in = static_cast<uInt>(member.size());
  zs.next_out = reinterpret_cast<Bytef*>(out.data());
  zs.avail_out = static_cast<uInt>(out.size());
  const int rc = inflate(&zs, Z_FINISH);
  inflateEnd(&zs);
  if (rc != Z_STREAM_END) throw std::runtime_error("inflate");
  return out;
}

const std::string& Gzipped() {
  // Compressed by zlib once; every inflate benchmark on the note data reads this member, and its
  // size is the numerator of their ratio.
  static const std::string member = ZlibGzip(Plain());
  return member;
}

const std::string& Random() {
  static const std::string data = [] {
    std::mt19937_64 random(2025);
    std::string bytes(kSize, '\0');
    // Each 64-bit word fills eight bytes, lowest byte first.
    for (std::size_t i = 0; i < kSize; i += 8) {
      const std::uint64_t word = random();
      for (std::size_t k = 0; k < 8; ++k) bytes[i + k] = static_cast<char>(word >> (8 * k));
    }
    return bytes;
  }();
  return data;
}

const std::string& RandomGzipped() {
  static const std::string member = ZlibGzip(Random());
  return member;
}

// A stream buffer that accepts every write and reports all of it written, so the target stream
// never fails.
class Discard : public std::streambuf {
 protected:
  std::streamsize xsputn(const char*, std::streamsize n) override { return n; }
  // not_eof turns even an end-of-file argument into success.
  int_type overflow(int_type c) override { return traits_type::not_eof(c); }
};

template <class Run>
void Measure(benchmark::State& state, const std::string& plain, const std::string& member, Run run) {
  for (auto _ : state) {
    auto result = run();
    benchmark::DoNotOptimize(result);
  }
  // Bytes processed always counts the plain size, for compression and inflation alike, so both
  // report throughput in uncompressed bytes.
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * static_cast<std::int64_t>(plain.size()));
  // ratio is compressed size over plain size, for example 0.1 for a member a tenth the size of the
  // data.
  state.counters["ratio"] = static_cast<double>(member.size()) / static_cast<double>(plain.size());
}

void GzipZlib(benchmark::State& state) {
  Measure(state, Plain(), Gzipped(), [] { return ZlibGzip(Plain()); });
}
void GzipOurText(benchmark::State& state) {
  Measure(state, Plain(), Gzipped(), [] { return GzipText(Plain()); });
}
void GzipOurStream(benchmark::State& state) {
  std::istringstream source(Plain(), std::ios::binary);
  Discard discard;
  std::ostream target(&discard);
  Measure(state, Plain(), Gzipped(), [&] { return GzipStream(source, target); });
}

void InflateZlib(benchmark::State& state) {
  Measure(state, Plain(), Gzipped(), [] { return ZlibGunzip(Gzipped()); });
}
void InflateOurText(benchmark::State& state) {
  Measure(state, Plain(), Gzipped(), [] { return InflateText(Gzipped()); });
}
void InflateOurStream(benchmark::State& state) {
  std::istringstream source(Gzipped(), std::ios::binary);
  Discard discard;
  std::ostream target(&discard);
  Measure(state, Plain(), Gzipped(), [&] { return InflateStream(source, target); });
}

void InflateRandomZlib(benchmark::State& state) {
  Measure(state, Random(), RandomGzipped(), [] { return ZlibGunzip(RandomGzipped()); });
}
void InflateRandomOurText(benchmark::State& state) {
  Measure(state, Random(), RandomGzipped(), [] { return InflateText(RandomGzipped()); });
}

}  // namespace

// Each case runs for at least two seconds and reports milliseconds. The names group the cases as
// Gzip, Inflate and InflateRandom.
BENCHMARK(GzipZlib)->Name("Gzip/zlib_direct")->Unit(benchmark::kMillisecond)->MinTime(2);
BENCHMARK(GzipOurText)->Name("Gzip/GzipText")->Unit(benchmark::kMillisecond)->MinTime(2);
BENCHMARK(GzipOurStream)->Name("Gzip/GzipStream")->Unit(benchmark::kMillisecond)->MinTime(2);
BENCHMARK(InflateZlib)->Name("Inflate/zlib_direct")->Unit(benchmark::kMillisecond)->MinTime(2);
BENCHMARK(InflateOurText)->Name("Inflate/InflateText")->Unit(benchmark::kMillisecond)->MinTime(2);
BENCHMARK(InflateOurStream)->Name("Inflate/InflateStream")->Unit(benchmark::kMillisecond)->MinTime(2);
BENCHMARK(InflateRandomZlib)->Name("InflateRandom/zlib_direct")->Unit(benchmark::kMillisecond)->MinTime(2);
BENCHMARK(InflateRandomOurText)->Name("InflateRandom/InflateText")->Unit(benchmark::kMillisecond)->MinTime(2);
