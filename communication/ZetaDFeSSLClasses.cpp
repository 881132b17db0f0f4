/*
 * Base behaviour of the three strategy kinds. Most virtual operations refuse by raising
 * EZetaDFeException through Recusar, naming the operation and the virtual NomeClasse(), so a
 * derived class's name appears in the message. The crypto base tracks a read certificate with
 * certificadoLido_, and the two Carregar helpers call the virtual LerCertificado only when needed.
 * The XML base routes AssinarComArvore and ValidarArvore to Assinar and Validar, and ObterDigest
 * reads the algorithm from signature text.
 */
#include "ZetaDFeSSLClasses.h"

#include "Utf8.h"
#include "XmlDSig_p.h"
#include "ZetaDFeException.h"
#include "ZetaDFeSSL.h"

namespace {

[[noreturn]] void Recusar(const char* operacao, const char* meio, const char* classe) {
  // For example, ("Validar", " não suportado em: ", "TDFeSSLXmlSignClass") gives "\"Validar\" não
  // suportado em: TDFeSSLXmlSignClass".
  throw EZetaDFeException(std::string("\"") + operacao + "\"" + meio + classe);
}

}  // namespace

// --- crypto ---

void TDFeSSLCryptClass::NaoSuportado(const char* operacao) const {
  Recusar(operacao, " não suportado em: ", NomeClasse());
}

std::string TDFeSSLCryptClass::ObterDadosPFX() { return ssl_.DadosPFX(); }

void TDFeSSLCryptClass::Limpar() {
  dados_.Limpar();
  lista_.Clear();
}

// No return statement is needed, because NaoSuportado is [[noreturn]].
std::string TDFeSSLCryptClass::CalcHash(std::istream&, TSSLDgst, bool) { NaoSuportado("CalcHash"); }

bool TDFeSSLCryptClass::ValidarHash(std::istream&, TSSLDgst, const std::string&, bool) { NaoSuportado("ValidarHash"); }

void TDFeSSLCryptClass::LiberarCertificado() {
  Limpar();
  // Clearing the flag after Limpar makes the next CarregarSeNecessario read the certificate again.
  certificadoLido_ = false;
}

std::string TDFeSSLCryptClass::SelecionarCertificado() { NaoSuportado("SelecionarCertificado"); }
void TDFeSSLCryptClass::LerCertificadosStore() { NaoSuportado("LerCertificadosStore"); }
bool TDFeSSLCryptClass::CarregarCertificadoPublico(const std::string&) { NaoSuportado("CarregarCertificadoPublico"); }

void TDFeSSLCryptClass::CarregarSeNecessario() {
  // The base LerCertificado sets the flag, so a second call does nothing until the certificate is
  // released.
  if (!certificadoLido_) LerCertificado();
}

void TDFeSSLCryptClass::CarregarDadosSeNecessario() {
  // An empty serial number is taken to mean no data has been filled yet; LiberarCertificado
  // empties it along with the flag.
  if (dados_.NumeroSerie().empty()) CarregarSeNecessario();
}

// --- HTTP ---

void TDFeSSLHttpClass::NaoImplementado(const char* operacao) const {
  Recusar(operacao, " não implementado em: ", NomeClasse());
}

std::unique_ptr<TDFeSSLHttpClass> TDFeSSLHttpClass::NovaInstancia(TDFeSSL& ssl) const {
  return std::make_unique<TDFeSSLHttpClass>(ssl);
}

void TDFeSSLHttpClass::ConfigurarHTTP(const std::string&, const std::string&, const std::string&) {
  // This raises directly, with a "Método" message rather than NaoImplementado's format.
  throw EZetaDFeException(std::string("Método \"ConfigurarHTTP\" não implementado em: ") + NomeClasse());
}

std::string TDFeSSLHttpClass::Enviar(const std::string&, const std::string&, const std::string&, const std::string&) {
  throw EZetaDFeException(std::string("Método \"Enviar\" não implementado em: ") + NomeClasse());
}

// --- XML signature ---

void TDFeSSLXmlSignClass::NaoSuportado(const char* operacao) const {
  Recusar(operacao, " não suportado em: ", NomeClasse());
}

std::string TDFeSSLXmlSignClass::Assinar(const std::string&, const std::string&, const std::string&, const std::string&,
                                         const std::string&, const std::string&, const std::string&) {
  // This uses its own message form: class name, then ".Assinar, não implementado".
  throw EZetaDFeException(std::string(NomeClasse()) + ".Assinar, não implementado");
}

bool TDFeSSLXmlSignClass::Validar(const std::string&, const std::string&, std::string& msgErro) {
  // The message is cleared before refusing, so the caller never sees a stale text alongside the
  // exception.
  msgErro.clear();
  NaoSuportado("Validar");
}

std::string TDFeSSLXmlSignClass::AssinarComArvore(const std::string& conteudoXml, const std::string& docElement,
                                                  const std::string& infElement,
                                                  std::shared_ptr<const TArvoreXml>& arvore) {
  // The base has no tree, so the caller always gets null here.
  arvore.reset();
  return Assinar(conteudoXml, docElement, infElement, "", "", "", "");
}

bool TDFeSSLXmlSignClass::ValidarArvore(const TArvoreXml& arvore, const std::string& arqSchema, std::string& msgErro) {
  // By default a tree is validated as its canonical text.
  return Validar(arvore.Canonico(), arqSchema, msgErro);
}

bool TDFeSSLXmlSignClass::ValidarAssinatura(const std::string&, std::string&, const std::string&, const std::string&,
                                            const std::string&, const std::string&, const std::string&) {
  NaoSuportado("ValidarAssinatura");
}

TSSLDgst TDFeSSLXmlSignClass::ObterDigest(const std::string& signatureXml) {
  // The lambda finds the Algorithm attribute starting with the given namespace and returns the
  // rest of its value in lower case, or empty when absent.
  const auto algoritmo = [&](std::string_view espacoDeNomes) {
    const std::string prefixo = "SignatureMethod Algorithm=\"" + std::string(espacoDeNomes);
    const std::size_t inicio = signatureXml.find(prefixo);
    if (inicio == std::string::npos) return std::string();
    const std::size_t valor = inicio + prefixo.size();
    const std::size_t fim = signatureXml.find('"', valor);
    // If the closing quote is missing, fim is npos and the value runs to the end of the text.
    return utf8::AsciiLower(std::string_view(signatureXml).substr(valor, fim - valor));
  };
  std::string nome = algoritmo(std::string(xmldsig::kNamespace));
  if (nome.empty()) nome = algoritmo("http://www.w3.org/2001/04/xmldsig-more#");
  if (nome.empty()) throw EZetaDFeException("Não foi possivel recuperar o \"Digest Algorithm\" do XML");
  if (nome == "rsa-sha1") return dgstSHA1;
  if (nome == "rsa-sha256") return dgstSHA256;
  if (nome == "rsa-sha512") return dgstSHA512;
  throw EZetaDFeException("Digest Algorithm, \"" + nome + "\" não suportado");
}
