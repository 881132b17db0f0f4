/*
 * Turns failures into a cause and an action in Portuguese. Known causes come from the run-time
 * library table, then the optional fiscal hook, then tests on the database error. PartesFalha and
 * TextoFalha build box text from those causes, with DetalheFalha translating the raw message.
 * InformarFalha falls back to a refusal text when no cause is known. Religar, ReligarInclusao and
 * AbrirDados reopen or open a window's data on the shared connection dmDados->BDValdrin, showing
 * the failure text when they cannot.
 */
#include "CausasBanco.h"

#include <regex>
#include <string>
#include <utility>
#include <vector>

#include "DbError.h"
#include "Exception.h"
#include "Query.h"
#include "RtlErrors.h"
#include "StreamErrors.h"
#include "untDados.h"
#include "untFuncoes.h"

namespace {

constexpr const char* kSeContinuar = "Tente de novo; se continuar, anote o detalhe abaixo e informe o suporte.";

constexpr const char* kArquivo = "Não foi possível ler ou gravar um arquivo.";
constexpr const char* kConferirArquivo =
    "Confira se o arquivo e a sua pasta existem, se podem ser gravados e se há espaço no disco; depois tente de novo.";

// dynamic_cast makes subclasses of E match too, so a derived error takes its base's entry.
template <class E>
bool Eh(const std::exception& erro) {
  return dynamic_cast<const E*>(&erro) != nullptr;
}

// The run-time library's failures: their texts (kept as platform texts that
// callers compare) say in English what failed, not why nor what to do.
struct TCausaGeral {
  bool (*Reconhece)(const std::exception&);
  const char* Causa;
  const char* OQueFazer;
};
// Scanned in order and the first match wins; file stream and I/O errors share one text.
constexpr TCausaGeral kCausasGerais[] = {
    {Eh<EConvertError>,
     "Um valor está em falta ou não é válido: não é um número, ou é uma data ou uma hora que não existe.",
     "Confira os números e as datas informados (o detalhe abaixo diz qual valor), corrija e tente de novo."},
    {Eh<EOverflow>, "Um valor passou do limite que o programa consegue calcular ou guardar.",
     "Confira as quantidades, os preços e os percentuais informados e corrija o que estiver grande demais."},
    {Eh<EStreamError>, kArquivo, kConferirArquivo},
    {Eh<EInOutError>, kArquivo, kConferirArquivo},
    {Eh<EListError>, "Ocorreu um erro inesperado.", kSeContinuar},
};

std::optional<TCausaFalha> CausaGeral(const std::exception& erro) {
  for (const TCausaGeral& c : kCausasGerais)
    if (c.Reconhece(erro)) return TCausaFalha{c.Causa, c.OQueFazer};
  return std::nullopt;
}

}  // namespace

std::string DetalheFalha(const std::exception& erro) {
  const std::string texto = erro.what();
  // Only conversion and overflow messages are translated; any other message is returned unchanged.
  if (!Eh<EConvertError>(erro) && !Eh<EOverflow>(erro)) return texto;
  // Built once on first call. regex_match must cover the whole text, and the first matching
  // pattern wins. Example: "'abc' is not a valid integer value" gives "\"abc\" não é um número
  // inteiro". The "is out of range" currency pattern has to stay before the bare "Currency
  // overflow: (.*)", which would also match it.
  static const std::pair<std::regex, const char*> kTextos[] = {
      {std::regex("'(.*)' is not a valid date and time"), "\"$1\" não é uma data ou hora válida"},
      {std::regex("'(.*)' is not a valid integer value"), "\"$1\" não é um número inteiro"},
      {std::regex("'(.*)' is not a valid floating point value"), "\"$1\" não é um número"},
      {std::regex("'(.*)' is not a valid boolean value"), "\"$1\" não é um valor lógico (verdadeiro ou falso)"},
      {std::regex("Invalid argument to date encode"), "a data não existe no calendário"},
      {std::regex("Invalid argument to time encode"), "a hora não existe"},
      {std::regex("Could not convert variant '(.*)' into type \\((.*)\\)"),
       "\"$1\" não pode ser convertido para o tipo $2"},
      {std::regex("Currency overflow: (.*) is out of range"), "$1 passa do limite de um valor em dinheiro"},
      {std::regex("Currency overflow: (.*)"), "a conta passa do limite de um valor em dinheiro: $1"},
  };
  for (const auto& [padrao, traducao] : kTextos) {
    std::smatch partes;
    if (std::regex_match(texto, partes, padrao)) return partes.format(traducao);
  }
  // A conversion or overflow text that matches no pattern stays in English.
  return texto;
}

namespace {
// Null until DefinirCausasFiscais sets it; setting null again switches the hook off.
TCausasFiscais causasFiscais = nullptr;
}  // namespace

void DefinirCausasFiscais(TCausasFiscais causas) { causasFiscais = causas; }

std::optional<TCausaFalha> CausaConhecida(const std::exception& erro) {
  // The order of these tests decides which text wins when an error would satisfy more than one of
  // them.
  if (std::optional<TCausaFalha> geral = CausaGeral(erro)) return geral;
  if (causasFiscais != nullptr)
    if (std::optional<TCausaFalha> fiscal = causasFiscais(erro)) return fiscal;
  if (dynamic_cast<const db::ERowChanged*>(&erro) != nullptr)
    return TCausaFalha{"Outra estação alterou ou excluiu este registro depois que ele foi aberto aqui.",
                       "Cancele, abra o registro de novo para ver como ficou e refaça a sua alteração (o que foi "
                       "digitado fica na tela até cancelar)."};
  // Every remaining test needs a database error; anything else has no known cause.
  const auto* banco = dynamic_cast<const db::EDatabaseError*>(&erro);
  if (banco == nullptr) return std::nullopt;
  // A row locked elsewhere is reported before any error code is looked at.
  if (banco->RowLocked())
    return TCausaFalha{"Este registro está sendo alterado em outra estação agora.",
                       "Tente de novo depois que ela gravar ou cancelar."};
  if (banco->HasCode(db::errcode::AlreadyOpened))
    return TCausaFalha{
        "O arquivo da base de dados está em uso por outro programa (um servidor Firebird ou outra "
        "cópia deste programa).",
        "Feche-o, ou use o servidor para abrir a base."};
  if (banco->HasCode(db::errcode::Login))
    return TCausaFalha{"O servidor de dados recusou o acesso: o usuário ou a senha do banco de dados não conferem.",
                       "Confira o usuário e a senha configurados para o banco de dados."};
  // The two lost-write cases are tested before the general LinkLost, so their more specific text
  // is shown.
  if (dynamic_cast<const db::ECommitUnconfirmed*>(banco) != nullptr)
    return TCausaFalha{"A comunicação com o servidor de dados caiu durante a gravação: não foi possível confirmar "
                       "se ela foi concluída.",
                       "Quando o servidor voltar, pressione Gravar de novo: o programa verifica se já estava "
                       "gravado."};
  if (dynamic_cast<const db::EWritesLost*>(banco) != nullptr)
    return TCausaFalha{"A comunicação com o servidor de dados caiu antes de confirmar o que esta janela tinha "
                       "gravado; o servidor desfez essa parte, e nada dela ficou na base de dados.",
                       "Quando o servidor responder, confira o que está na janela e faça de novo o que não ficou "
                       "gravado."};
  if (banco->LinkLost())
    return TCausaFalha{"Sem comunicação com o servidor de dados: ele está parado ou fora do alcance da rede.",
                       "Verifique o servidor e tente de novo."};
  if (banco->HasCode(db::errcode::IoError))
    return TCausaFalha{"O arquivo da base de dados não foi encontrado ou não pode ser aberto.",
                       "Confira o caminho da base de dados na configuração."};
  if (banco->HasCode(db::errcode::UniqueKeyViolation))
    return TCausaFalha{"Já existe outro registro com um valor que não pode se repetir.",
                       "Troque o valor repetido (o detalhe abaixo diz qual) e grave de novo, ou cancele."};
  return std::nullopt;
}

std::string CausaFalhaBanco(const std::exception& erro) {
  const std::optional<TCausaFalha> causa = CausaConhecida(erro);
  // Cause and action are joined by one space into a single line.
  return causa ? causa->Causa + " " + causa->OQueFazer : std::string();
}

TPartesFalha PartesFalha(const std::exception& erro) {
  std::string causa = CausaFalhaBanco(erro);
  if (causa.empty()) {
    // The program's own texts say it already; the engine's and the libraries'
    // (in English, and about what failed) go under a cause in Portuguese.
    const auto* banco = dynamic_cast<const db::EDatabaseError*>(&erro);
    // A database error with a nonzero engine code but no known cause gets the general database
    // cause. A non-Exception gets "unexpected". The program's own Exception passes its text as the
    // cause, with no detail.
    if (banco != nullptr && banco->ErrorCode() != 0)
      causa = "O banco de dados não conseguiu fazer a operação. " + std::string(kSeContinuar);
    else if (dynamic_cast<const Exception*>(&erro) == nullptr)
      causa = "Ocorreu um erro inesperado. " + std::string(kSeContinuar);
    else
      return {erro.what(), {}};
  }
  // Every result with a cause from this function also carries the detail line.
  return {causa, "Detalhe: " + DetalheFalha(erro)};
}

std::string TextoFalha(const std::exception& erro) {
  const TPartesFalha partes = PartesFalha(erro);
  return partes.Detalhe.empty() ? partes.Causa : partes.Causa + "\n" + partes.Detalhe;
}

namespace {

void InformarFalha(const std::string& titulo, const std::string& subtitulo, const std::exception& erro,
                   const TCausaFalha& recusa, const char* acrescimo) {
  // The caller's refusal text stands in when the failure has no known cause.
  const TCausaFalha causa = CausaConhecida(erro).value_or(recusa);
  // `acrescimo` is appended right after the action text, so a non-empty one must start with its
  // own space.
  std::string linha2 = causa.Causa + "\n" + causa.OQueFazer + acrescimo;
  if (!subtitulo.empty()) linha2 = subtitulo + "\n" + linha2;
  ExibirMensagem(titulo, linha2, "Detalhe: " + DetalheFalha(erro), "!", "1");
}

}  // namespace

void InformarFalhaGravacao(const std::string& titulo, const std::string& subtitulo, const std::exception& erro,
                           bool digitadoMantido) {
  InformarFalha(titulo, subtitulo, erro,
                {"O banco de dados recusou a gravação.",
                 "Confira o que foi digitado (o detalhe abaixo diz o que foi recusado), corrija e grave de novo, "
                 "ou cancele."},
                digitadoMantido ? " O que foi digitado continua aqui." : "");
}

void InformarFalhaExclusao(const std::string& titulo, const std::exception& erro) {
  InformarFalha(titulo, "", erro,
                {"O banco de dados recusou a exclusão; o registro continua gravado.",
                 "O detalhe abaixo diz o motivo; resolva-o e exclua de novo, ou mantenha o registro."},
                "");
}

// Ping runs even when the dataset is open, so a dead link is found at this point. Only Exception
// is caught; other exceptions leave the function.
bool Religar(db::TQuery& dados, const std::function<void()>& reabrir) {
  try {
    // A link that died since it was last used (the server restarted) closes
    // the window's data here, to be read again now, not halfway through.
    dmDados->BDValdrin.Ping();
    // Open and reachable: no reopening is needed.
    if (dados.Active()) return true;
    dmDados->BDValdrin.Open();
    reabrir();
  } catch (const Exception& e) {
    ExibirMensagem("Não foi possível reabrir os dados desta janela", TextoFalha(e),
                   "Quando o servidor de dados responder, tente de novo ou feche e abra a janela.", "!", "1");
    return false;
  }
  // If `reabrir` returns without throwing but leaves the dataset closed, the result is false and
  // no message is shown.
  return dados.Active();
}

bool ReligarInclusao(db::TQuery& dados, const std::function<void()>& reabrir) {
  // Values are copied by field name before Religar, because reopening closes the dataset and drops
  // the row being appended.
  std::vector<std::pair<std::string, db::TValue>> digitado;
  if (dados.State() == db::TDataSetState::dsInsert)
    for (int i = 0; i < dados.FieldCount(); ++i)
      digitado.emplace_back(dados.Fields(i).FieldName(), dados.Fields(i).Value());
  if (!Religar(dados, reabrir)) return false;
  // Still inserting means the link held and the row survived, so nothing is restored. An empty
  // capture means there was no insert to restore.
  if (dados.State() == db::TDataSetState::dsInsert || digitado.empty()) return true;
  dados.Append();
  for (const auto& [campo, valor] : digitado)
    if (db::TField* f = dados.FindField(campo); f != nullptr && !valor.IsNull()) f->SetValue(valor);
  return true;
}

bool AbrirDados(const std::string& titulo, const std::function<void()>& abrir) {
  // Only Exception is caught; on success the caller's `abrir` decides what is open.
  try {
    abrir();
    return true;
  } catch (const Exception& e) {
    ExibirMensagem(titulo, TextoFalha(e), "", "!", "1");
    return false;
  }
}
