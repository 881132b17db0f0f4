// Our gzip writing and inflating beside zlib called directly on the same 64 MiB:
// note-like XML with varying numbers and some incompressible blocks. zlib
// directly means one deflate/inflate call over the whole buffer into an output
// sized beforehand, with the same level and memory settings and zlib's own gzip
// wrapper. The stream forms read from a string stream and write to a stream
// that discards, so only our side of the streams is measured.

#include <benchmark/benchmark.h>
#include <zlib.h>

#include <cstdint>
#include <random>
#include <sstream>
#include <stdexcept>
#include <string>

#include "ZetaCompress.h"

namespace {

// 64 << 20 = 67,108,864 bytes.
constexpr std::size_t kSize = std::size_t{64} << 20;

// The fixed seed makes every run build the same bytes. The reserve leaves room for the last
// append, which carries the size past kSize.
std::string MakeData() {
  std::mt19937 random(2024);
  std::string data;
  data.reserve(kSize + 4096);
  for (unsigned item = 1; data.size() < kSize; ++item) {
    // Items 64, 128 and so on become 2048 random bytes, so those item numbers never appear in a
    // record.
    if (item % 64 == 0) {
      for (int k = 0; k < 2048; ++k) data += static_cast<char>(random() & 0xFF);
      continue;
    }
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
  // Trims the overshoot of the last append to exactly kSize.
  data.resize(kSize);
  return data;
}

// Built on the first call; each benchmark calls this for plainBytes before its timed loop, so
// building the data is never timed.
const std::string& Plain() {
  static const std::string data = MakeData();
  return data;
}

// windowBits of 16 + MAX_WBITS selects the gzip wrapper and memLevel is 9. The output is sized by
// deflateBound, so a single Z_FINISH call can finish the whole member.
std::string ZlibGzip(const std::string& data) {
  z_stream zs{};
  if (deflateInit2(&zs, Z_DEFAULT_COMPRESSION, Z_DEFLATED, 16 + MAX_WBITS, 9, Z_DEFAULT_STRATEGY) != Z_OK)
    throw std::runtime_error("deflateInit2");
  std::string out(deflateBound(&zs, data.size()), '\0');
  zs.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(data.data()));
  zs.avail_in = static_cast<uInt>(data.size());
  zs.next_out = reinterpret_cast<Bytef*>(out.data());
  zs.avail_out = static_cast<uInt>(out.size());
  const int rc = deflate(&zs, Z_FINISH);
  // total_out is read before deflateEnd, and the throw comes after it, so the stream is freed on
  // failure too.
  out.resize(zs.total_out);
  deflateEnd(&zs);
  if (rc != Z_STREAM_END) throw std::runtime_error("deflate");
  return out;
}

std::string ZlibGunzip(const std::string& member) {
  // The plain length from the member's trailer sizes the output.
  std::uint32_t length = 0;
  // i runs from 3 down to 0, so the last byte ends up most significant: trailer bytes 00 00 00 04
  // give 0x04000000, which is 64 MiB.
  for (std::size_t i = 4; i-- > 0;) length = length << 8 | static_cast<unsigned char>(member[member.size() - 4 + i]);
  z_stream zs{};
  if (inflateInit2(&zs, 16 + MAX_WBITS) != Z_OK) throw std::runtime_error("inflateInit2");
  std::string out(length, '\0');
  zs.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(member.data()));
  zs.avail_in = static_cast<uInt>(member.size());
  zs.next_out = reinterpret_cast<Bytef*>(out.data());
  zs.avail_out = static_cast<uInt>(out.size());
  // Z_STREAM_END is returned only when the whole member is decoded into `out` by this one call.
  const int rc = inflate(&zs, Z_FINISH);
  inflateEnd(&zs);
  if (rc != Z_STREAM_END) throw std::runtime_error("inflate");
  return out;
}

// Built once by zlib from Plain(); both inflate forms read it, and it gives the ratio counter.
const std::string& Gzipped() {
  static const std::string member = ZlibGzip(Plain());
  return member;
}

// Accepts every write and stores nothing. overflow returns not_eof(c), so even an EOF argument
// counts as success and the ostream does not fail.
class Discard : public std::streambuf {
 protected:
  std::streamsize xsputn(const char*, std::streamsize n) override { return n; }
  int_type overflow(int_type c) override { return traits_type::not_eof(c); }
};

// Bytes are counted in plain size for both directions, so gzip and inflate throughputs compare.
// The ratio counter is zlib's ratio on the same data for all six benchmarks.
template <class Run>
void Measure(benchmark::State& state, std::size_t plainBytes, Run run) {
  for (auto _ : state) {
    auto result = run();
    benchmark::DoNotOptimize(result);
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * static_cast<std::int64_t>(plainBytes));
  state.counters["ratio"] = static_cast<double>(Gzipped().size()) / static_cast<double>(Plain().size());
}

void GzipZlib(benchmark::State& state) {
  Measure(state, Plain().size(), [] { return ZlibGzip(Plain()); });
}
void GzipOurText(benchmark::State& state) {
  Measure(state, Plain().size(), [] { return GzipText(Plain()); });
}
void GzipOurStream(benchmark::State& state) {
  // The streams are built once, outside the timed loop, and every iteration reuses them.
  std::istringstream source(Plain(), std::ios::binary);
  Discard discard;
  std::ostream target(&discard);
  Measure(state, Plain().size(), [&] { return GzipStream(source, target); });
}

void InflateZlib(benchmark::State& state) {
  Measure(state, Plain().size(), [] { return ZlibGunzip(Gzipped()); });
}
void InflateOurText(benchmark::State& state) {
  Measure(state, Plain().size(), [] { return InflateText(Gzipped()); });
}
void InflateOurStream(benchmark::State& state) {
  std::istringstream source(Gzipped(), std::ios::binary);
  Discard discard;
  std::ostream target(&discard);
  Measure(state, Plain().size(), [&] { return InflateStream(source, target); });
}

}  // namespace

// Each benchmark runs for at least two seconds of iterations, and times are reported in
// milliseconds.
BENCHMARK(GzipZlib)->Name("Gzip/zlib_direct")->Unit(benchmark::kMillisecond)->MinTime(2);
BENCHMARK(GzipOurText)->Name("Gzip/GzipText")->Unit(benchmark::kMillisecond)->MinTime(2);
BENCHMARK(GzipOurStream)->Name("Gzip/GzipStream")->Unit(benchmark::kMillisecond)->MinTime(2);
BENCHMARK(InflateZlib)->Name("Inflate/zlib_direct")->Unit(benchmark::kMillisecond)->MinTime(2);
BENCHMARK(InflateOurText)->Name("Inflate/InflateText")->Unit(benchmark::kMillisecond)->MinTime(2);
BENCHMARK(InflateOurStream)->Name("Inflate/InflateStream")->Unit(benchmark::kMillisecond)->MinTime(2);
