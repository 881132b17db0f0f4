// The files sub-configuration: default folders and the folder rule.
#include <filesystem>

#include "Clock.h"
#include "DateTime.h"
#include "PastaDados.h"
#include "Utf8.h"
#include "ZetaDFeComponente.h"
#include "ZetaDFeConfiguracoes.h"
#include "ZetaDFeSSL.h"
#include "ZetaDFeSchemas.h"
#include "ZetaUtilArquivo.h"
#include "ZetaUtilTexto.h"

namespace {

// Pads to two digits: 3 gives "03" and 12 stays "12".
std::string DoisDigitos(int n) { return (n < 10 ? "0" : "") + std::to_string(n); }

// The program's own folder on Linux is the data folder (what it writes beside itself lives there).
std::string PastaDoPrograma() { return WithTrailingBackslash(PastaDados().string()); }

}  // namespace

// Trims and turns every "\" into "/" first. An empty result is returned as it is, with no trailing
// separator. Any other path not starting with "/" is taken relative to the data folder after one
// leading "./" is dropped, so "./NFE/" becomes the data folder plus "NFE/".
std::string TArquivosConf::NormalizarPasta(const std::string& path) {
  std::string pasta(utf8::Trim(path));
  for (char& c : pasta)
    if (c == '\\') c = '/';
  if (pasta.empty()) return pasta;
  // ".\NFE\" as stored by the window: relative to the program's folder.
  if (pasta.front() != '/') {
    if (pasta.rfind("./", 0) == 0) pasta.erase(0, 2);
    pasta = PastaDoPrograma() + pasta;
  }
  return WithTrailingBackslash(pasta);
}

std::string TArquivosConf::PathSalvar() const {
  // The default and the normalized form are written back into the mutable field, so later reads
  // return the same text. Without an owner, an empty value stays empty.
  if (utf8::Trim(pathSalvar_).empty() && config_.Owner() != nullptr) pathSalvar_ = PastaDoPrograma() + "Docs";
  pathSalvar_ = NormalizarPasta(pathSalvar_);
  return pathSalvar_;
}

std::string TArquivosConf::PathSchemas() const {
  // Read-only resources come with the program, not from the data folder.
  if (utf8::Trim(pathSchemas_).empty() && config_.Owner() != nullptr) pathSchemas_ = PastaSchemasPadrao();
  pathSchemas_ = NormalizarPasta(pathSchemas_);
  return pathSchemas_;
}

std::string TArquivosConf::IniServicos() const {
  if (utf8::Trim(iniServicos_).empty() && config_.Owner() != nullptr)
    iniServicos_ = PastaDoPrograma() + config_.WebServices().NomeRecurso + ".ini";
  return iniServicos_;
}

void TArquivosConf::SetSepararPorMes(bool value) {
  separarPorMes_ = value;
  if (!value) separarPorDia_ = false;
}

void TArquivosConf::SetSepararPorDia(bool value) {
  separarPorDia_ = value;
  if (value) separarPorMes_ = true;
}

void TArquivosConf::PreencherOrdenacao() {
  // Built from the flags only while the list is empty, in the order CNPJ, IE, model, date,
  // literal. Once it is filled, later changes to those flags leave the order as it is.
  if (!OrdenacaoPath.empty()) return;
  if (SepararPorCNPJ) OrdenacaoPath.push_back(opCNPJ);
  if (SepararPorIE) OrdenacaoPath.push_back(opIE);
  if (SepararPorModelo) OrdenacaoPath.push_back(opModelo);
  if (SepararPorAno || separarPorMes_ || separarPorDia_) OrdenacaoPath.push_back(opData);
  if (AdicionarLiteral) OrdenacaoPath.push_back(opLiteral);
}

std::string TArquivosConf::MontarPastaArquivos(std::string base, const std::string& literal, const std::string& cnpj,
                                               const std::string& ie, TDateTime data, const std::string& modelo) {
  std::string pasta = base.empty() ? PathSalvar() : NormalizarPasta(base);
  PreencherOrdenacao();
  // "-" stands for "nothing appended", so the base's trailing separator is still removed at the
  // end. An appended empty part, such as a model level with no model and no owner, leaves "" here
  // and keeps the separator.
  std::string ultimaParte = "-";
  for (TTagOrdenacaoPath item : OrdenacaoPath) {
    std::string parte;
    bool acrescentar = true;
    switch (item) {
      case opCNPJ: {
        parte = KeepDigits(cnpj);
        // Digits only. When the argument has no digits, the certificate's CNPJ from the facade is
        // tried, and the level is skipped when both are empty.
        if (parte.empty() && config_.Facade() != nullptr) parte = KeepDigits(config_.Facade()->CNPJCertificado());
        acrescentar = !parte.empty();
        break;
      }
      case opModelo:
        parte = modelo.empty() && config_.Owner() != nullptr ? config_.Owner()->NomeModelo() : modelo;
        break;
      case opData: {
        int ano = 0, mes = 0, dia = 0;
        // A zero date means today. With month 3, day 5 and all three flags set, the part is the
        // year followed by "/03/05"; without SepararPorAno, the month joins the year, giving the
        // year followed by "03/05".
        DecodeDate(data == 0 ? Clock::Today() : data, ano, mes, dia);
        if (SepararPorAno) parte = std::to_string(ano);
        if (separarPorMes_) {
          if (SepararPorAno)
            parte += "/" + DoisDigitos(mes);
          else
            parte = std::to_string(ano) + DoisDigitos(mes);
          if (separarPorDia_) parte += "/" + DoisDigitos(dia);
        }
        break;
      }
      case opLiteral: {
        // The literal is skipped when the folder built so far, minus its last character, already
        // ends with it, so a base ending in "Down/" gets no second "Down".
        const std::string semBarra = pasta.substr(0, pasta.size() - 1);
        acrescentar =
            !literal.empty() && !(semBarra.size() >= literal.size() &&
                                  semBarra.compare(semBarra.size() - literal.size(), literal.size(), literal) == 0);
        parte = literal;
        break;
      }
      case opIE:
        parte = KeepDigits(ie);
        acrescentar = !parte.empty();
        break;
      case opNenhum:
        acrescentar = false;
        break;
    }
    if (!acrescentar) continue;
    pasta = WithTrailingBackslash(pasta) + parte;
    ultimaParte = parte;
  }
  std::filesystem::create_directories(pasta);
  // Folders are created with the separator still on. The final separator is then removed unless
  // the last appended part was empty.
  if (!ultimaParte.empty() && pasta.size() > 1 && pasta.back() == '/') pasta.pop_back();
  return pasta;
}

std::string TArquivosConf::PastaComTipoEvento(std::string pasta, TCodigoTpEvento tipo) const {
  // An event folder is added only when AdicionarLiteral is set; it is named after the event type
  // and created at once.
  if (!AdicionarLiteral) return pasta;
  pasta = WithTrailingBackslash(pasta) + TpEventoParaNome(tipo);
  std::filesystem::create_directories(pasta);
  return pasta;
}

std::string TArquivosConf::BaseDownload(const std::string& nome) {
  // An empty download path is filled from PathSalvar and kept in DownloadDFe, so it stays fixed
  // after the first call.
  if (DownloadDFe.PathDownload.empty()) DownloadDFe.PathDownload = PathSalvar();
  std::string base = DownloadDFe.PathDownload;
  // With SepararPorNome, only the letters and digits of the name form the extra level.
  if (DownloadDFe.SepararPorNome && !nome.empty()) base = WithTrailingBackslash(base) + KeepLettersAndDigits(nome);
  return base;
}

std::string TArquivosConf::PastaDownload(const std::string& nome, const std::string& cnpj, const std::string& ie,
                                         TDateTime data) {
  // The empty model lets MontarPastaArquivos fall back to the owner's model name when the order
  // has a model level.
  return MontarPastaArquivos(BaseDownload(nome), "Down", cnpj, ie, data, "");
}

std::string TArquivosConf::PastaEventoDownload(TCodigoTpEvento tipo, const std::string& nome, const std::string& cnpj,
                                               const std::string& ie, TDateTime data) {
  return PastaComTipoEvento(MontarPastaArquivos(BaseDownload(nome), "Evento", cnpj, ie, data, ""), tipo);
}

void TArquivosConf::CopiarDe(const TArquivosConf& source) {
  // Read through the accessors, so the source's defaults are resolved, and stored in the source
  // too, before the copy. The month and day flags are copied directly, bypassing the setters that
  // keep them consistent with each other.
  pathSalvar_ = source.PathSalvar();
  pathSchemas_ = source.PathSchemas();
  iniServicos_ = source.IniServicos();
  Salvar = source.Salvar;
  AdicionarLiteral = source.AdicionarLiteral;
  SepararPorCNPJ = source.SepararPorCNPJ;
  SepararPorIE = source.SepararPorIE;
  SepararPorModelo = source.SepararPorModelo;
  separarPorMes_ = source.separarPorMes_;
  separarPorDia_ = source.separarPorDia_;
  DownloadDFe = source.DownloadDFe;
  OrdenacaoPath = source.OrdenacaoPath;
}
