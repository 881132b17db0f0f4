// Municipality names and codes from the one-file-per-state tables: the IBGE
// code in columns 1 to 7, a separator, the name from column 9 on.

#include <filesystem>
#include <fstream>

#include "RtlErrors.h"
#include "StreamErrors.h"
#include "Utf8.h"
#include "ZetaDFeUtil.h"
#include "ZetaUtilArquivo.h"
#include "ZetaUtilTexto.h"
#include "ZetaUtilXml.h"
#include "pcnAuxiliar.h"

namespace {

constexpr long long kColunaNome = 9;
constexpr std::size_t kLarguraCodigo = 7;

std::string ArquivoDaUF(std::string_view siglaUF, std::string_view pasta) {
  const std::string dir = utf8::Trim(pasta).empty() ? ExecutableFolder() + "MunIBGE" : std::string(pasta);
  return WithTrailingBackslash(dir) + "MunIBGE-UF" + std::to_string(CodigoDaSiglaUF(siglaUF)) + ".txt";
}

// Calls visitar(codigo, nome) for each line in file order until it answers
// true; nothing when the file is missing. Raises EFOpenError for a file that
// exists but cannot be read.
template <class F>
void PercorrerLinhas(const std::string& arquivo, F visitar) {
  std::error_code ec;
  if (!std::filesystem::is_regular_file(arquivo, ec)) return;
  std::ifstream in(arquivo, std::ios::binary);
  if (!in) throw EFOpenError(arquivo, "");
  std::string linha;
  while (std::getline(in, linha)) {
    const std::string texto = AnsiTextToUtf8(linha);
    const std::string_view codigo = utf8::Trim(utf8::Left(texto, kLarguraCodigo));
    const std::string_view nome = utf8::Trim(utf8::Copy(texto, kColunaNome, static_cast<long long>(texto.size())));
    if (visitar(codigo, nome)) return;
  }
}

// The code columns read as a number; -1 when they hold anything else.
std::int64_t CodigoDaLinha(std::string_view codigo) {
  if (codigo.empty() || codigo.size() > 9 || !IsAllDigits(codigo)) return -1;
  return std::stoll(std::string(codigo));
}

std::string ChaveDeNome(std::string_view nome) { return utf8::AsciiUpper(utf8::Trim(StripAccents(nome))); }

}  // namespace

std::string LocalizarNomeMunicipio(std::string_view siglaUF, std::int32_t codigo, std::string_view pasta) {
  std::string resultado;
  PercorrerLinhas(ArquivoDaUF(siglaUF, pasta), [&](std::string_view cod, std::string_view nome) {
    if (CodigoDaLinha(cod) != codigo || nome.empty()) return false;
    resultado = nome;
    return true;
  });
  return resultado;
}

std::int32_t LocalizarCodigoMunicipio(std::string_view nome, std::string_view siglaUF, std::string_view pasta) {
  const std::string chave = ChaveDeNome(nome);
  if (chave.empty()) return 0;
  std::string codigo;
  bool achou = false;
  PercorrerLinhas(ArquivoDaUF(siglaUF, pasta), [&](std::string_view cod, std::string_view nomeLinha) {
    // The whole name: a town whose name merely begins with the one asked for is another town.
    if (ChaveDeNome(nomeLinha) != chave) return false;
    codigo = cod;
    achou = true;
    return true;
  });
  if (!achou) return 0;
  const std::int64_t valor = CodigoDaLinha(codigo);
  if (valor < 0) RaiseInvalidInteger(codigo);
  return static_cast<std::int32_t>(valor);
}
