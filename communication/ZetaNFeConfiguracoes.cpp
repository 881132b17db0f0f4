/*
 * Supplies the NF-e parts of the configuration: the model code, the CSC id and CSC setters, and
 * the folders for notes, events and voidings. TConfiguracoesNFe builds its general and files
 * sub-configurations through the two factory overrides. This is why the typed Geral() and
 * Arquivos() accessors in the header can cast to the NF-e classes. The folder methods all pass
 * through MontarPastaArquivos with their own path setting and folder literal.
 */
#include "ZetaNFeConfiguracoes.h"

#include <charconv>

#include "IniFile.h"
#include "Utf8.h"
#include "ZetaDFeComponente.h"
#include "ZetaUtilArquivo.h"
#include "ZetaUtilTexto.h"

// ModeloDFParaTexto gives the model's code as text, which is parsed back to a number, so moNFe
// yields 55.
int TGeralConfNFe::ModeloDFCodigo() const { return std::stoi(ModeloDFParaTexto(modeloDF_)); }

void TGeralConfNFe::SetIdCSC(const std::string& value) {
  // An identical text returns early. Any other text is parsed again, so "12" and " 12 " both end
  // as "000012".
  if (value == idCSC_) return;
  const std::string_view texto = utf8::Trim(value);
  long long numero = 0;
  const auto [fim, erro] = std::from_chars(texto.data(), texto.data() + texto.size(), numero);
  // A parse error, trailing characters or an empty text all fall back to 0, so "12a" becomes
  // "000000".
  if (erro != std::errc() || fim != texto.data() + texto.size() || texto.empty()) numero = 0;
  idCSC_ = ZeroPaddedInt(numero, 6);
}

// The CSC is only trimmed; its content is not checked.
void TGeralConfNFe::SetCSC(const std::string& value) { csc_ = std::string(utf8::Trim(value)); }

// With model 0 the name follows the owner's NomeModelo, or "NFe" when there is no owner. An
// unknown code such as 57 leaves the folder literal empty.
std::string TArquivosConfNFe::PastaNFe(TDateTime data, const std::string& cnpj, const std::string& ie, int modelo) {
  std::string nome;
  if (modelo == 55)
    nome = "NFe";
  else if (modelo == 65)
    nome = "NFCe";
  else if (modelo == 0)
    nome = config_.Owner() != nullptr ? config_.Owner()->NomeModelo() : "NFe";
  return MontarPastaArquivos(PathNFe, nome, cnpj, ie, data, nome);
}

std::string TArquivosConfNFe::PastaEvento(TCodigoTpEvento tipo, const std::string& cnpj, const std::string& ie,
                                          TDateTime data) {
  // The event folder is built with an empty final literal, and the event type's own folder is then
  // added by PastaComTipoEvento.
  return PastaComTipoEvento(MontarPastaArquivos(PathEvento, "Evento", cnpj, ie, data, ""), tipo);
}

std::string TArquivosConfNFe::PastaInutilizacao(const std::string& cnpj, const std::string& ie) {
  // Voiding folders are built with a zero date.
  return MontarPastaArquivos(PathInu, "Inu", cnpj, ie, 0, "");
}

// SemCriar stops the base from creating its parts. Criar runs here instead, so the virtual
// CriarGeral and CriarArquivos calls reach the NF-e overrides rather than the base ones.
TConfiguracoesNFe::TConfiguracoesNFe(TZetaDFe* owner) : TConfiguracoes(owner, SemCriar{}) {
  Criar();
  SecaoIni = "NFe";
  WebServices().NomeRecurso = "ZetaNFeServicos";
}

std::unique_ptr<TGeralConf> TConfiguracoesNFe::CriarGeral() { return std::make_unique<TGeralConfNFe>(*this); }
std::unique_ptr<TArquivosConf> TConfiguracoesNFe::CriarArquivos() { return std::make_unique<TArquivosConfNFe>(*this); }
