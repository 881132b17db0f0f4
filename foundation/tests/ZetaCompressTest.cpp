/*
 * These tests cover the gzip and zlib helpers of ZetaUtil: DetectCompression, GzipText and
 * GzipStream, InflateText and InflateStream, and DescompactarTexto. Results are checked against
 * zlib itself and, when it is installed, the gzip command-line tool. The helpers in the anonymous
 * namespace build the inputs: inline byte strings, every byte value, seeded pseudo-random data
 * that compresses well, and zlib streams at a chosen level. CountingBuffer stands in for a sink
 * that only measures output size, and PipeBuffer for an input that cannot seek and arrives in
 * chunks. Inputs too short to detect raise EReadError; malformed, truncated or oversized data
 * raises EZDecompressionError.
 */
#include <gtest/gtest.h>
#include <unistd.h>
#include <zlib.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <random>
#include <sstream>

#include "ArquivosTeste.h"
#include "ZetaUtil.h"

namespace fs = std::filesystem;

namespace {

// FISCORA_TEST_DATA must be a string literal, because it is joined to the subfolder by literal
// concatenation.
const std::string kData = FISCORA_TEST_DATA "/compressao/";

// Lets bytes such as 0 or 0xFF be written inline as numbers.
std::string Bytes(std::initializer_list<int> bytes) {
  std::string s;
  for (const int b : bytes) s += static_cast<char>(b);
  return s;
}

// Four rounds of 0..255 give 1024 bytes, with every byte value present.
std::string AllBytes() {
  std::string s;
  for (int round = 0; round < 4; ++round)
    for (int b = 0; b < 256; ++b) s += static_cast<char>(b);
  return s;
}

// The same seed always gives the same bytes. About one position in seven gets a fully random byte
// and the rest get 'a' to 'd', so the data compresses well without being trivial.
std::string RandomBytes(std::size_t n, unsigned seed) {
  std::mt19937 gen(seed);
  std::string s(n, '\0');
  for (auto& c : s) c = static_cast<char>(gen() % 7 == 0 ? gen() : 'a' + gen() % 4);
  return s;
}

// compressBound gives the worst-case output size, and the buffer is then trimmed to the size
// compress2 reports. A failed compress2 is recorded by EXPECT_EQ, and the helper still returns.
std::string ZlibCompress(const std::string& data, int level) {
  uLongf size = compressBound(static_cast<uLong>(data.size()));
  std::string out(size, '\0');
  EXPECT_EQ(compress2(reinterpret_cast<Bytef*>(out.data()), &size, reinterpret_cast<const Bytef*>(data.data()),
                      static_cast<uLong>(data.size()), level),
            Z_OK);
  out.resize(size);
  return out;
}

// Runs a shell command and returns what it wrote, with its exit status.
std::pair<std::string, int> RunCommand(const std::string& command) {
  std::unique_ptr<FILE, int (*)(FILE*)> pipe(::popen(command.c_str(), "r"), ::pclose);
  std::string out;
  char buffer[65536];
  for (std::size_t n; (n = std::fread(buffer, 1, sizeof buffer, pipe.get())) > 0;) out.append(buffer, n);
  // The pointer is released before pclose so that the stream is closed only once and its wait
  // status can be returned. A status of 0 means the command exited with 0.
  const int status = ::pclose(pipe.release());
  return {out, status};
}

// An output stream that only counts what it is given.
class CountingBuffer : public std::streambuf {
 public:
  std::size_t count = 0;

 protected:
  // Bulk writes only add to the count and store nothing.
  std::streamsize xsputn(const char*, std::streamsize n) override {
    count += static_cast<std::size_t>(n);
    return n;
  }
  // No put area is ever set, so every single-character write lands here; eof adds nothing.
  int_type overflow(int_type c) override {
    if (c != traits_type::eof()) ++count;
    return c;
  }
};

// An input stream that cannot seek and hands out its bytes a few at a time, as
// a pipe does.
class PipeBuffer : public std::streambuf {
 public:
  explicit PipeBuffer(std::string data) : data_(std::move(data)) {}

 protected:
  // Each refill exposes at most 1000 bytes. There is no seekoff override, so seeking fails as it
  // would on a pipe.
  int_type underflow() override {
    if (at_ == data_.size()) return traits_type::eof();
    const std::size_t n = std::min<std::size_t>(1000, data_.size() - at_);
    setg(data_.data() + at_, data_.data() + at_, data_.data() + at_ + n);
    at_ += n;
    return traits_type::to_int_type(*gptr());
  }

 private:
  std::string data_;
  std::size_t at_ = 0;
};

}  // namespace

TEST(ZetaCompress, DetectCompressionByBitsOfTheFirstBytes) {
  // Detection looks at bits of the first bytes, which is why four 0xFF bytes count as gzip while
  // the 0x78 0xDA pair does not count as zlib.
  const std::vector<std::pair<std::string, int>> cases{
      {Bytes({0x78, 0x9C, 0, 0}), tcZlib},
      {Bytes({0x78, 0xDA, 0, 0}), tcDesconhecida},
      {Bytes({0x1F, 0x8B, 0x08, 0x00, 0xAA}), tcGzip},
      {Bytes({0xFF, 0xFF, 0xFF, 0xFF}), tcGzip},
      {Bytes({0x50, 0x4B, 0x03, 0x04}), tcZip},
      {"abcd", tcDesconhecida},
  };
  for (const auto& [data, kind] : cases) {
    std::istringstream in(data);
    EXPECT_EQ(DetectCompression(in), kind);
  }
  // An empty input and a three-byte input are both too short to detect, which raises EReadError
  // instead of returning a kind.
  for (const std::string& shortData : {std::string(), std::string("\x1F\x8B\x08", 3)}) {
    std::istringstream in(shortData);
    EXPECT_THROW(DetectCompression(in), EReadError);
  }
}

TEST(ZetaCompress, DetectCompressionLeavesThePositionAlone) {
  // Detection still reads the stream's first bytes, not the bytes from offset 5, and then restores
  // the offset.
  std::istringstream in(Bytes({0x1F, 0x8B, 0x08, 0x00, 1, 2, 3}));
  in.seekg(5);
  EXPECT_EQ(DetectCompression(in), tcGzip);
  EXPECT_EQ(in.tellg(), 5);
  std::string rest;
  in >> rest;
  // Reading resumes at offset 5, so only the last two bytes are left.
  EXPECT_EQ(rest, Bytes({2, 3}));
}

TEST(ZetaCompress, GzipOfAnEmptyText) {
  // This is twenty bytes: a 10-byte header with no optional fields, two bytes of deflate data, and
  // an 8-byte trailer. The trailer's CRC and length are both zero for empty input.
  EXPECT_EQ(GzipText(""), Bytes({0x1F, 0x8B, 8, 0, 0, 0, 0, 0, 0, 0, 0x03, 0x00, 0, 0, 0, 0, 0, 0, 0, 0}));
  EXPECT_EQ(InflateText(GzipText("")), "");
}

TEST(ZetaCompress, GzipMemberLayout) {
  const std::string data = AllBytes();
  const std::string member = GzipText(data);
  EXPECT_EQ(member.substr(0, 10), Bytes({0x1F, 0x8B, 8, 0, 0, 0, 0, 0, 0, 0}));
  // Reads four bytes little-endian: i counts down from 3, so the byte at at + 3 ends up most
  // significant.
  const auto le32 = [&](std::size_t at) {
    std::uint32_t v = 0;
    for (std::size_t i = 4; i-- > 0;) v = v << 8 | static_cast<unsigned char>(member[at + i]);
    return v;
  };
  // The trailer holds the CRC-32 of the input and then its length, 1024 here, both little-endian.
  EXPECT_EQ(le32(member.size() - 8),
            crc32(0, reinterpret_cast<const Bytef*>(data.data()), static_cast<uInt>(data.size())));
  EXPECT_EQ(le32(member.size() - 4), data.size());
}

TEST(ZetaCompress, RoundTripByteForByte) {
  // The inputs are every byte value, 300000 random bytes, and UTF-8 text. DescompactarTexto must
  // agree with InflateText on each.
  for (const std::string& data : {AllBytes(), RandomBytes(300000, 7), std::string("<a>Ação €</a>")}) {
    EXPECT_EQ(InflateText(GzipText(data)), data);
    EXPECT_EQ(DescompactarTexto(GzipText(data)), data);
  }
}

// The source is left at its end and the compressed stream at offset 7, yet both calls use the
// whole content. Seekable inputs are therefore read from their start.
TEST(ZetaCompress, StreamsAreRewound) {
  std::istringstream source("<nfe/>");
  source.seekg(0, std::ios::end);
  std::ostringstream gz;
  EXPECT_TRUE(GzipStream(source, gz));
  std::istringstream compressed(gz.str());
  compressed.seekg(7);
  std::ostringstream plain;
  EXPECT_TRUE(InflateStream(compressed, plain));
  EXPECT_EQ(plain.str(), "<nfe/>");
  std::istringstream again(gz.str());
  // source has already been read once by GzipStream, and the same bytes must come out again, so
  // the output does not vary between calls.
  EXPECT_EQ(GzipStreamToText(source), gz.str());
  EXPECT_EQ(InflateStreamToText(again), "<nfe/>");
}

TEST(ZetaCompress, StreamsThatCannotSeekAreReadToTheEnd) {
  // 700000 bytes arrive from PipeBuffer in 700 refills of 1000. The input cannot be rewound, so it
  // is read from where it stands to its end.
  const std::string data = RandomBytes(700000, 17);
  PipeBuffer plain(data);
  std::istream plainIn(&plain);
  const std::string gz = GzipStreamToText(plainIn);
  EXPECT_TRUE(InflateText(gz) == data);
  PipeBuffer compressed(gz);
  std::istream compressedIn(&compressed);
  EXPECT_TRUE(InflateStreamToText(compressedIn) == data);
}

TEST(ZetaCompress, GzipToolAcceptsOurOutput) {
  // The test is skipped when gzip is missing.
  if (RunCommand("command -v gzip").second != 0) GTEST_SKIP() << "gzip not installed";
  TempDir temp("fiscora-compress");
  const std::string data = AllBytes() + RandomBytes(200000, 3);
  std::ofstream(temp.File("nota.gz"), std::ios::binary) << GzipText(data);
  // 2>&1 sends any complaint into the captured text, which must be empty, and the exit status must
  // be 0.
  EXPECT_EQ(RunCommand("gzip -t '" + temp.File("nota.gz") + "' 2>&1"), std::make_pair(std::string(), 0));
  const auto [plain, status] = RunCommand("gunzip -c '" + temp.File("nota.gz") + "'");
  EXPECT_EQ(status, 0);
  EXPECT_TRUE(plain == data) << "gunzip gave " << plain.size() << " bytes";
}

TEST(ZetaCompress, InflatesWhatTheGzipToolWrites) {
  // A member with the file's name and time in its header.
  EXPECT_EQ(InflateText(ReadFile(kData + "nfe.xml.gz")), ReadFile(kData + "nfe.xml"));
  // After the fixture check, members that gzip writes at its fastest and best levels, and with -n
  // (no name or time stored), must all inflate.
  if (RunCommand("command -v gzip").second != 0) GTEST_SKIP() << "gzip not installed";
  TempDir temp("fiscora-compress");
  const std::string data = RandomBytes(100000, 11);
  std::ofstream(temp.File("dados"), std::ios::binary) << data;
  for (const char* options : {"-1", "-9", "-n"}) {
    const auto [gz, status] = RunCommand(std::string("gzip ") + options + " -c < '" + temp.File("dados") + "'");
    ASSERT_EQ(status, 0);
    EXPECT_TRUE(InflateText(gz) == data) << options;
  }
}

TEST(ZetaCompress, InflatesZlibStreamsAtEveryLevel) {
  const std::string data = RandomBytes(50000, 5) + AllBytes();
  // Only the level-6 stream is detected as tcZlib, yet InflateText inflates the stream at every
  // level.
  for (const int level : {0, 1, 6, 9}) {
    const std::string z = ZlibCompress(data, level);
    std::istringstream in(z);
    EXPECT_EQ(DetectCompression(in), level == 6 ? tcZlib : tcDesconhecida) << level;
    EXPECT_EQ(InflateText(z), data) << level;
  }
}

TEST(ZetaCompress, GzipHeaderFieldsAreSkippedAndChecked) {
  const std::string data = "<retDistDFeInt/>";
  const std::string ours = GzipText(data);
  const std::string body = ours.substr(10);  // deflate data and trailer
  // The flag byte sets the header-CRC, extra, name and comment bits, so all four optional fields
  // follow the fixed header.
  std::string header = Bytes({0x1F, 0x8B, 8, 4 | 8 | 16 | 2, 1, 2, 3, 4, 0, 3});
  // The extra field is a two-byte little-endian length (5) followed by that many bytes. The name
  // and comment each end with a zero byte.
  header += Bytes({5, 0}) + "extra" + std::string("nome.xml") + '\0' + std::string("comentário") + '\0';
  // The header CRC is the low 16 bits of the CRC-32 of everything before it, stored low byte
  // first.
  const auto crc = crc32(0, reinterpret_cast<const Bytef*>(header.data()), static_cast<uInt>(header.size())) & 0xFFFF;
  EXPECT_EQ(InflateText(header + Bytes({int(crc & 0xFF), int(crc >> 8)}) + body), data);
  // A single wrong bit in the header CRC must be rejected.
  EXPECT_THROW(InflateText(header + Bytes({int(crc & 0xFF) ^ 1, int(crc >> 8)}) + body), EZDecompressionError);
}

TEST(ZetaCompress, BadDataRaisesTheDecompressionError) {
  const std::string data = RandomBytes(20000, 9);
  const std::string member = GzipText(data);
  const std::string z = ZlibCompress(data, 6);
  // Returns a copy of s with bit 0x40 of one byte flipped.
  auto flipped = [](std::string s, std::size_t at) {
    s[at] = static_cast<char>(s[at] ^ 0x40);
    return s;
  };
  const std::vector<std::pair<std::string, std::string>> cases{
      {"zip archive", Bytes({0x50, 0x4B, 0x03, 0x04, 0x14, 0, 0, 0, 8, 0})},
      {"not compressed", "<nfe>texto qualquer</nfe>"},
      {"gzip signature bits only", Bytes({0xFF, 0xFF, 0xFF, 0xFF, 0, 0, 0, 0, 0, 0, 3, 0})},
      {"reserved header flags", flipped(member, 3)},
      {"trailer CRC", flipped(member, member.size() - 6)},
      {"trailer length", flipped(member, member.size() - 2)},
      {"deflate data", flipped(member, member.size() / 2)},
      {"zlib checksum", flipped(z, z.size() - 1)},
      {"zlib data", flipped(z, z.size() / 2)},
  };
  for (const auto& [what, bad] : cases) EXPECT_THROW(InflateText(bad), EZDecompressionError) << what;
  EXPECT_THROW(InflateText(""), EReadError);
}

TEST(ZetaCompress, TruncatedDataRaisesAtEveryLength) {
  const std::string data = RandomBytes(5000, 13);
  for (const std::string& whole : {GzipText(data), ZlibCompress(data, 6)}) {
    // Every prefix is tried, down to one missing only the final trailer byte. Prefixes under 4
    // bytes are too short to detect, and longer ones fail while inflating.
    for (std::size_t n = 0; n < whole.size(); ++n) {
      const std::string cut = whole.substr(0, n);
      if (n < 4)
        EXPECT_THROW(InflateText(cut), EReadError) << n;
      else
        EXPECT_THROW(InflateText(cut), EZDecompressionError) << n;
    }
  }
}

TEST(ZetaCompress, InflatingStopsAtTheSizeLimit) {
  // A small zlib stream that would inflate to just over the limit.
  z_stream zs{};
  ASSERT_EQ(deflateInit(&zs, 9), Z_OK);
  const std::string zeros(1 << 20, '\0');
  std::string bomb;
  std::string out(1 << 16, '\0');
  // One chunk past the whole number of 1 MiB chunks in the limit. A limit of exactly 3 MiB, for
  // example, gives 4 chunks, or 4 MiB of zeros.
  const std::size_t chunks = kLimiteDescompactado / zeros.size() + 1;
  for (std::size_t i = 0; i < chunks; ++i) {
    zs.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(zeros.data()));
    zs.avail_in = static_cast<uInt>(zeros.size());
    // Only the last chunk ends the stream; earlier ones leave deflate open.
    const int flush = i + 1 == chunks ? Z_FINISH : Z_NO_FLUSH;
    // Output is drained while the 64 KiB buffer fills completely, since a partly filled buffer
    // means deflate has nothing more to give for now.
    do {
      zs.next_out = reinterpret_cast<Bytef*>(out.data());
      zs.avail_out = static_cast<uInt>(out.size());
      deflate(&zs, flush);
      bomb.append(out.data(), out.size() - zs.avail_out);
    } while (zs.avail_out == 0);
  }
  deflateEnd(&zs);
  // The compressed input stays under 1 MiB, so the limit has to be tripped by the inflated size.
  ASSERT_LT(bomb.size(), std::size_t{1} << 20);

  std::istringstream in(bomb);
  CountingBuffer counter;
  std::ostream sink(&counter);
  EXPECT_THROW(InflateStream(in, sink), EZDecompressionError);
  // Nothing beyond the limit may reach the sink before the throw.
  EXPECT_LE(counter.count, kLimiteDescompactado);
}

TEST(ZetaCompress, AGivenLimitHoldsOnBothSidesOfIt) {
  // The limit is inclusive: 1000 bytes inflate with a limit of 1000 and fail with 999, in both
  // formats.
  const std::string texto(1000, 'x');
  const std::string gz = GzipText(texto);
  const std::string zlib = ZlibCompress(texto, 6);
  EXPECT_EQ(InflateText(gz, 1000), texto);
  EXPECT_EQ(InflateText(zlib, 1000), texto);
  EXPECT_THROW(InflateText(gz, 999), EZDecompressionError);
  EXPECT_THROW(InflateText(zlib, 999), EZDecompressionError);
}
