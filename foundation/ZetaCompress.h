#pragma once
// gzip and zlib data over zlib: recognising the kind of a compressed buffer,
// inflating gzip members and zlib streams, writing gzip members. Everything
// works on whole buffers; texts are byte strings.

#include <cstddef>
#include <istream>
#include <ostream>
#include <string>
#include <string_view>

#include "Exception.h"
#include "StreamErrors.h"

// Kinds answered by DetectCompression.
enum TTipoCompressao : int {
  tcDesconhecida = 0,
  tcZlib = 1,  // 78 9C
  tcGzip = 2,  // 1F 8B 08
  tcZip = 3,   // 50 4B 03 04 (recognised, never unpacked)
};

class EZlibError : public Exception {
 public:
  using Exception::Exception;
};
class EZCompressionError : public EZlibError {
 public:
  using EZlibError::EZlibError;
};
class EZDecompressionError : public EZlibError {
 public:
  using EZlibError::EZlibError;
};
// Valid data that would inflate past the limit asked.
class EZLimiteExcedido : public EZDecompressionError {
 public:
  using EZDecompressionError::EZDecompressionError;
};

// No inflate produces more than this (256 MiB, far above any fiscal document):
// a corrupt or hostile buffer raises EZDecompressionError instead of taking
// the machine's memory.
inline constexpr std::size_t kLimiteDescompactado = std::size_t{256} << 20;

// The kind of the data at the start of the stream (bit tests on its first four
// bytes); the position is left where it was. EReadError below four bytes.
int DetectCompression(std::istream& stream);
// Inflates the whole stream, rewound first, into the target: a gzip member
// (header checked, CRC-32 and length of the trailer checked), otherwise a zlib
// stream; bytes after the end of the compressed data are ignored. Raises
// EReadError for fewer than four bytes and EZDecompressionError for anything
// that is not complete, valid data.
bool InflateStream(std::istream& source, std::ostream& target);
std::string InflateStreamToText(std::istream& stream);
std::string InflateText(std::string_view text);
// As InflateText, but data that inflates to more than the limit (capped at
// kLimiteDescompactado) raises EZLimiteExcedido.
std::string InflateText(std::string_view text, std::size_t limite);
std::string DescompactarTexto(std::string_view text);

// Writes one gzip member of the whole source (rewound first): a ten-byte header
// without name or time, raw deflate data at the default level, CRC-32 and length.
bool GzipStream(std::istream& source, std::ostream& target);
std::string GzipStreamToText(std::istream& stream);
std::string GzipText(std::string_view text);
