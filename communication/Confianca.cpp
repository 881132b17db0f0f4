/*
 * Builds OpenSSL X509 stores for verifying certificates. Each store holds the bundled ICP-Brasil
 * roots, the system CA paths when used for TLS, and an optional extra CA file or directory. Loja
 * caches one shared store per path and use under a mutex, and rebuilds it when Marca's
 * modification-time and size fingerprint of the extra path changes.
 */
#include "Confianca_p.h"

#include <openssl/pem.h>

#include <filesystem>
#include <map>
#include <mutex>

std::string_view RecursoRaizesICPBrasil();

namespace confianca {

namespace {

struct Free {
  void operator()(BIO* p) const noexcept { BIO_free(p); }
  void operator()(STACK_OF(X509_INFO) * p) const noexcept { sk_X509_INFO_pop_free(p, X509_INFO_free); }
};

bool AcrescentarRaizes(X509_STORE* loja) {
  const std::string_view pem = RaizesICPBrasil();
  const std::unique_ptr<BIO, Free> bio(BIO_new_mem_buf(pem.data(), static_cast<int>(pem.size())));
  const std::unique_ptr<STACK_OF(X509_INFO), Free> lidos(
      bio ? PEM_X509_INFO_read_bio(bio.get(), nullptr, nullptr, nullptr) : nullptr);
  if (!lidos) return false;
  for (int i = 0; i < sk_X509_INFO_num(lidos.get()); ++i) {
    const X509_INFO* info = sk_X509_INFO_value(lidos.get(), i);
    // Entries without a certificate are skipped, but any certificate that fails to be added makes
    // the whole load fail.
    if (info->x509 && X509_STORE_add_cert(loja, info->x509) != 1) return false;
  }
  return true;
}

std::shared_ptr<X509_STORE> NovaLoja(const std::string& adicional, std::string& erro, Uso uso) {
  std::shared_ptr<X509_STORE> loja(X509_STORE_new(), X509_STORE_free);
  // Only TLS use loads the system defaults; other uses trust just the bundled roots and the extra
  // path.
  if (!loja || (uso == Uso::Tls && X509_STORE_set_default_paths(loja.get()) != 1)) {
    erro = "A lista de Autoridades Certificadoras do sistema não pôde ser lida";
    return nullptr;
  }
  if (!AcrescentarRaizes(loja.get())) {
    erro = "As raízes ICP-Brasil do programa não puderam ser lidas";
    return nullptr;
  }
  if (adicional.empty()) return loja;
  std::error_code ec;
  // If the check fails, `pasta` is false, so the path is loaded as a file, and a failed load
  // reports it as invalid.
  const bool pasta = std::filesystem::is_directory(adicional, ec);
  if ((pasta ? X509_STORE_load_path(loja.get(), adicional.c_str())
             : X509_STORE_load_file(loja.get(), adicional.c_str())) != 1) {
    erro = "Arquivo de Autoridades Certificadoras inválido: " + adicional;
    return nullptr;
  }
  return loja;
}

}  // namespace

std::string Marca(const std::string& caminho) {
  // An empty path gives an empty mark, so the store without an extra path is built once and then
  // reused.
  if (caminho.empty()) return {};
  std::error_code ec;
  const auto quando = std::filesystem::last_write_time(caminho, ec).time_since_epoch().count();
  const auto tamanho = std::filesystem::is_directory(caminho, ec) ? 0 : std::filesystem::file_size(caminho, ec);
  // For example, a modification count of 1234 and a size of 5678 give "1234/5678".
  return std::to_string(quando) + "/" + std::to_string(tamanho);
}

std::string_view RaizesICPBrasil() { return RecursoRaizesICPBrasil(); }

std::shared_ptr<X509_STORE> Loja(const std::string& adicional, std::string& erro, Uso uso) {
  static std::mutex trava;
  static std::map<std::pair<std::string, Uso>, std::pair<std::string, std::shared_ptr<X509_STORE>>> lidas;
  // The mark is computed before locking, so the filesystem calls do not hold the mutex.
  const std::string marca = Marca(adicional);
  const std::lock_guard<std::mutex> guarda(trava);
  const auto achada = lidas.find({adicional, uso});
  if (achada != lidas.end() && achada->second.first == marca) return achada->second.second;
  std::shared_ptr<X509_STORE> loja = NovaLoja(adicional, erro, uso);
  // Failures are not cached, so the next call tries again, and `erro` is written only on failure.
  if (loja) lidas[{adicional, uso}] = {marca, loja};
  return loja;
}

}  // namespace confianca
