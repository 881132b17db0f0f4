#include "GravacaoIncerta.h"

#include <algorithm>

#include "CausasBanco.h"
#include "Database.h"
#include "Exception.h"
#include "Query.h"
#include "SqlText.h"
#include "Transaction.h"
#include "untFuncoes.h"

namespace {

// The columns the save writes: the parameters of the statement it runs,
// without the values as read (OLD_).
std::vector<std::string> ColunasGravadas(const db::TQuery& dados, bool inserindo) {
  const db::TUpdateSQL* update = dados.UpdateObject();
  if (update == nullptr) return {};
  std::vector<std::string> colunas;
  for (std::string& nome : db::ParseNamedParams(inserindo ? update->InsertSQL : update->ModifySQL).Names) {
    if (nome.starts_with("OLD_") || std::find(colunas.begin(), colunas.end(), nome) != colunas.end()) continue;
    colunas.push_back(std::move(nome));
  }
  return colunas;
}

std::string SemBrancosFinais(std::string texto) {
  while (!texto.empty() && texto.back() == ' ') texto.pop_back();
  return texto;
}

// A column's type, as the database keeps its values.
struct TTipo {
  db::TValueKind Kind = db::TValueKind::Null;  // Null: not known
  int Scale = 0;
  int Size = 0;
};

TTipo Tipo(const db::TField* campo) {
  if (campo == nullptr) return {};
  return {campo->DataKind(), campo->Scale(), campo->Size()};
}

bool Numero(const db::TValue& v) { return v.Kind() == db::TValueKind::Integer || v.Kind() == db::TValueKind::Float; }

// The same value as the database keeps it: fixed-length text comes back
// padded, a fixed-point column holds its own decimals and a single-precision
// one rounds what it is given. Anything else that differs is a different
// value, however small the difference.
bool MesmoValor(const db::TValue& enviado, const db::TValue& lido, const TTipo& tipo) {
  if (enviado.IsNull() || lido.IsNull()) return enviado.IsNull() == lido.IsNull();
  if (Numero(enviado) && Numero(lido)) {
    if (tipo.Kind == db::TValueKind::Float && tipo.Size == 4)
      return static_cast<float>(enviado.ToFloat("")) == static_cast<float>(lido.ToFloat(""));
    if (tipo.Kind == db::TValueKind::Float ||
        (enviado.Kind() == db::TValueKind::Float && lido.Kind() == db::TValueKind::Float))
      return enviado.ToFloat("") == lido.ToFloat("");
    // Scales count down: -2 holds cents. With the column unknown, the finer of the two.
    const auto escalaDe = [](const db::TValue& v) { return v.Kind() == db::TValueKind::Integer ? v.Scale() : 0; };
    const int escala = tipo.Kind == db::TValueKind::Integer ? tipo.Scale : std::min(escalaDe(enviado), escalaDe(lido));
    return enviado.ConvertTo(db::TValueKind::Integer, escala, "").RawInteger() ==
           lido.ConvertTo(db::TValueKind::Integer, escala, "").RawInteger();
  }
  return SemBrancosFinais(enviado.DisplayText()) == SemBrancosFinais(lido.DisplayText());
}

int IndiceCampo(db::TQuery& dados, const db::TField* campo) {
  for (int i = 0; i < dados.FieldCount(); ++i)
    if (&dados.Fields(i) == campo) return i;
  return -1;
}

using TLinha = std::vector<db::TValue>;

// Every row `dados` holds, as read or as written, in the columns given.
std::vector<TLinha> Copiar(db::TQuery& dados, const std::vector<std::string>& colunas) {
  std::vector<TLinha> linhas;
  if (!dados.Active()) return linhas;
  std::vector<int> indices;
  for (const std::string& coluna : colunas) indices.push_back(IndiceCampo(dados, dados.FindField(coluna)));
  for (int r = 1; r <= dados.RecordCount(); ++r) {
    TLinha linha;
    for (const int i : indices) linha.push_back(i < 0 ? db::TValue() : dados.RowValue(r, i));
    linhas.push_back(std::move(linha));
  }
  return linhas;
}

// The types of `colunas` in `dados`, in order.
std::vector<TTipo> Tipos(const db::TQuery& dados, const std::vector<std::string>& colunas) {
  std::vector<TTipo> tipos;
  for (const std::string& coluna : colunas) tipos.push_back(Tipo(dados.FindField(coluna)));
  return tipos;
}

bool MesmaLinha(const TLinha& a, const TLinha& b, const std::vector<TTipo>& tipos) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i)
    if (!MesmoValor(a[i], b[i], i < tipos.size() ? tipos[i] : TTipo{})) return false;
  return true;
}

// The partner of `linha` among `outras` not yet taken: the row under the same
// key (column `chave`), or with no key one holding the same.
const TLinha* Par(const TLinha& linha, const std::vector<TLinha>& outras, int chave, const std::vector<TTipo>& tipos,
                  std::vector<bool>& tomadas) {
  const auto k = static_cast<std::size_t>(chave);
  for (std::size_t j = 0; j < outras.size(); ++j) {
    if (tomadas[j]) continue;
    if (chave < 0 ? MesmaLinha(linha, outras[j], tipos) : MesmoValor(linha[k], outras[j][k], tipos[k])) {
      tomadas[j] = true;
      return &outras[j];
    }
  }
  return nullptr;
}

const TLinha* Par(const TLinha& linha, const std::vector<TLinha>& outras, int chave, const std::vector<TTipo>& tipos) {
  std::vector<bool> tomadas(outras.size());
  return Par(linha, outras, chave, tipos, tomadas);
}

// The rows of `a` with no partner in `b`.
std::vector<const TLinha*> SemPar(const std::vector<TLinha>& a, const std::vector<TLinha>& b, int chave,
                                  const std::vector<TTipo>& tipos) {
  std::vector<bool> tomadas(b.size());
  std::vector<const TLinha*> sem;
  for (const TLinha& linha : a)
    if (Par(linha, b, chave, tipos, tomadas) == nullptr) sem.push_back(&linha);
  return sem;
}

bool MesmasLinhas(const std::vector<TLinha>& a, const std::vector<TLinha>& b, const std::vector<TTipo>& tipos) {
  return a.size() == b.size() && SemPar(a, b, -1, tipos).empty();
}

int IndiceChave(const std::vector<std::string>& colunas, const std::string& chave) {
  const auto i = std::find(colunas.begin(), colunas.end(), chave);
  return chave.empty() || i == colunas.end() ? -1 : static_cast<int>(i - colunas.begin());
}

// Asks whether to write again a record found missing (see below).
bool PerguntarGravarDeNovo(const std::string& registro, bool inserindo);

// `consulta` reads what the server holds, in a read-only transaction of its
// own, apart from the window's transactions.
void LerApartado(db::TTransaction& leitura, db::TQuery& consulta, db::TDatabase& banco, const std::string& sql) {
  leitura.SetDefaultDatabase(&banco);
  leitura.Params = {"read_committed", "rec_version", "nowait", "read"};
  consulta.SetDatabase(&banco);
  consulta.SetTransaction(&leitura);
  consulta.SetSQL(sql);
}

bool Entre(const std::vector<std::string>& nomes, const std::string& nome) {
  return std::find(nomes.begin(), nomes.end(), nome) != nomes.end();
}

// What the stored rows say of the changes an edit made. The commit wrote all
// of them or none; another workstation may have changed the same since.
struct TIndicios {
  bool Gravada = false;     // a row only this save could add is stored
  bool NaoGravada = false;  // a row only this save could remove is still stored
  int Mudancas = 0;
  int Ficaram = 0;   // changes found as sent
  int Voltaram = 0;  // changes found as they were before the save

  void Mudanca(bool ficou, bool voltou) {
    ++Mudancas;
    Ficaram += ficou ? 1 : 0;
    Voltaram += voltou ? 1 : 0;
  }
  // True: written; false: not; nothing: it cannot be told. An edit that
  // changed nothing a row shows is written again, as it changes nothing.
  std::optional<bool> Gravou() const {
    if (Gravada != NaoGravada) return Gravada;
    if (Gravada) return std::nullopt;
    if (Mudancas == 0) return false;
    if (Ficaram > 0 && Voltaram == 0) return true;
    if (Voltaram > 0 && Ficaram == 0) return false;
    return std::nullopt;
  }
};

}  // namespace

void TGravacaoIncerta::AcompanharLinhas(db::TQuery& linhas, std::string sql, std::string chave) {
  linhas_.push_back({&linhas, std::move(sql), std::move(chave), {}, {}});
}

void TGravacaoIncerta::LinhasLidas() {
  for (TLinhas& t : linhas_) t.Lidas = Copiar(*t.Dados, ColunasGravadas(*t.Dados, true));
}

void TGravacaoIncerta::Postado(const db::TQuery& dados) {
  postado_.clear();
  for (const std::string& coluna : ColunasGravadas(dados, true)) {
    if (const db::TField* campo = dados.FindField(coluna)) postado_.emplace_back(coluna, campo->Value());
  }
}

void TGravacaoIncerta::Lembrar(db::TQuery& dados, std::string sqlChave) {
  sqlChave_ = std::move(sqlChave);
  inserindo_ = dados.State() == db::TDataSetState::dsInsert;
  enviado_.clear();
  for (const std::string& coluna : ColunasGravadas(dados, inserindo_)) {
    const db::TField* campo = dados.FindField(coluna);
    if (campo == nullptr) continue;
    db::TValue lido;
    if (!inserindo_ && dados.RecNo() > 0) lido = dados.RowValue(dados.RecNo(), IndiceCampo(dados, campo));
    std::optional<db::TValue> armazenado;
    const auto p = std::find_if(postado_.begin(), postado_.end(), [&](const auto& par) { return par.first == coluna; });
    if (p != postado_.end()) armazenado = p->second;
    enviado_.push_back({coluna, campo->Value(), lido, armazenado});
  }
  postado_.clear();
  for (TLinhas& t : linhas_) t.Enviadas = Copiar(*t.Dados, ColunasGravadas(*t.Dados, true));
}

void TGravacaoIncerta::DarChaves(db::TQuery& consulta) const {
  for (int i = 0; i < consulta.Params().Count(); ++i) {
    db::TParam& chave = consulta.Params()[i];
    const auto valor =
        std::find_if(enviado_.begin(), enviado_.end(), [&](const TColuna& c) { return c.Nome == chave.Name(); });
    if (valor != enviado_.end()) chave.SetValue(valor->Enviado);
  }
}

std::vector<TLinha> TGravacaoIncerta::LinhasGuardadas(const TLinhas& t, db::TDatabase& banco,
                                                      db::TTransaction& leitura) const {
  db::TQuery guardadas;
  guardadas.SetDatabase(&banco);
  guardadas.SetTransaction(&leitura);
  guardadas.SetSQL(t.Sql);
  DarChaves(guardadas);
  guardadas.Open();
  return Copiar(guardadas, ColunasGravadas(*t.Dados, true));
}

TGravacaoIncerta::TAchado TGravacaoIncerta::Verificar(db::TDatabase& banco) const {
  // What the server holds, not what the window's transaction wrote again since.
  db::TTransaction leitura;
  db::TQuery gravado;
  LerApartado(leitura, gravado, banco, sqlChave_);
  DarChaves(gravado);
  // A dead link found here is attached again and read once more by the data layer.
  banco.Open();
  gravado.Close();
  gravado.Open();
  if (gravado.IsEmpty()) return TAchado::NaoGravado;
  bool comoEnviado = true;
  TIndicios indicios;
  for (const TColuna& c : enviado_) {
    const db::TField* lido = gravado.FindField(c.Nome);
    const TTipo tipo = Tipo(lido);
    const db::TValue guardado = lido != nullptr ? lido->Value() : db::TValue();
    // The database may have filled in or converted what was sent; a column a
    // new row was sent without may have taken the table's default.
    const bool ficou = lido != nullptr && (MesmoValor(c.Enviado, guardado, tipo) ||
                                           (c.Armazenado && MesmoValor(*c.Armazenado, guardado, tipo)) ||
                                           (inserindo_ && !c.Armazenado && c.Enviado.IsNull()));
    comoEnviado = comoEnviado && ficou;
    if (inserindo_ || Entre(deCada_, c.Nome) || Entre(somadas_, c.Nome) || MesmoValor(c.Enviado, c.Lido, tipo))
      continue;
    indicios.Mudanca(ficou, lido != nullptr && MesmoValor(c.Lido, guardado, tipo));
  }
  for (const TLinhas& t : linhas_) {
    const std::vector<std::string> colunas = ColunasGravadas(*t.Dados, true);
    const std::vector<TTipo> tipos = Tipos(*t.Dados, colunas);
    const std::vector<TLinha> guardadas = LinhasGuardadas(t, banco, leitura);
    comoEnviado = comoEnviado && MesmasLinhas(t.Enviadas, guardadas, tipos);
    if (inserindo_) continue;
    const int chave = IndiceChave(colunas, t.Chave);
    // A key from a counter is this program's alone: a row added under one is
    // stored only by this save, and a row removed is never stored again.
    for (const TLinha* nova : SemPar(t.Enviadas, t.Lidas, chave, tipos)) {
      const bool ficou = Par(*nova, guardadas, chave, tipos) != nullptr;
      if (ficou && chave >= 0)
        indicios.Gravada = true;
      else
        indicios.Mudanca(ficou, !ficou);
    }
    for (const TLinha* tirada : SemPar(t.Lidas, t.Enviadas, chave, tipos)) {
      const bool ficou = Par(*tirada, guardadas, chave, tipos) == nullptr;
      if (!ficou && chave >= 0)
        indicios.NaoGravada = true;
      else
        indicios.Mudanca(ficou, !ficou);
    }
    if (chave < 0) continue;
    for (const TLinha& enviada : t.Enviadas) {
      const TLinha* lida = Par(enviada, t.Lidas, chave, tipos);
      if (lida == nullptr) continue;
      const TLinha* guardada = Par(enviada, guardadas, chave, tipos);
      for (std::size_t i = 0; i < enviada.size(); ++i) {
        if (MesmoValor(enviada[i], (*lida)[i], tipos[i])) continue;
        indicios.Mudanca(guardada != nullptr && MesmoValor(enviada[i], (*guardada)[i], tipos[i]),
                         guardada != nullptr && MesmoValor((*lida)[i], (*guardada)[i], tipos[i]));
      }
    }
  }
  if (comoEnviado) return TAchado::ComoEnviado;
  // A new row's key came from a counter: a row under it is the one sent.
  if (inserindo_) return TAchado::AlteradoEmOutra;
  const std::optional<bool> gravou = indicios.Gravou();
  if (!gravou) return TAchado::Incerto;
  return *gravou ? TAchado::AlteradoEmOutra : TAchado::Outro;
}

bool TGravacaoIncerta::MudouDesdeOEnvio(const db::TQuery& dados) const {
  return std::any_of(enviado_.begin(), enviado_.end(),
                     [&](const TColuna& c) {
                       const db::TField* agora = dados.FindField(c.Nome);
                       return agora == nullptr || !MesmoValor(c.Enviado, agora->Value(), Tipo(agora));
                     }) ||
         std::any_of(linhas_.begin(), linhas_.end(), [](const TLinhas& t) {
           const std::vector<std::string> colunas = ColunasGravadas(*t.Dados, true);
           return !MesmasLinhas(Copiar(*t.Dados, colunas), t.Enviadas, Tipos(*t.Dados, colunas));
         });
}

void TGravacaoIncerta::PassarParaAlteracao(db::TQuery& dados, const std::function<void()>& reabrir) {
  std::vector<std::pair<const TColuna*, db::TValue>> mudados;
  for (const TColuna& c : enviado_) {
    const db::TField* agora = dados.FindField(c.Nome);
    if (agora != nullptr && !MesmoValor(c.Enviado, agora->Value(), Tipo(agora)))
      mudados.emplace_back(&c, agora->Value());
  }
  dados.Cancel();
  reabrir();
  dados.Edit();
  // The rows followed are stored as sent: the next save changes them from there.
  for (TLinhas& t : linhas_) t.Lidas = t.Enviadas;
  for (const auto& [coluna, valor] : mudados) {
    if (db::TField* campo = dados.FindField(coluna->Nome)) campo->SetValue(valor);
  }
}

void TGravacaoIncerta::PassarParaInclusao(db::TQuery& dados, bool inserindo) const {
  if (!inserindo) {
    std::vector<std::pair<std::string, db::TValue>> valores;
    for (int i = 0; i < dados.FieldCount(); ++i)
      valores.emplace_back(dados.Fields(i).FieldName(), dados.Fields(i).Value());
    dados.Cancel();
    dados.Append();
    for (const auto& [nome, valor] : valores) {
      if (db::TField* campo = dados.FindField(nome)) campo->SetValue(valor);
    }
  }
  // What the database counted for the row it lost went with it: the insert
  // counts again from what was typed (a product's stock from its initial stock).
  for (const auto& [nome, valor] : doBanco_) {
    if (db::TField* campo = dados.FindField(nome)) campo->SetValue(valor);
  }
}

bool TGravacaoIncerta::Resolver(db::TQuery& dados, db::TDatabase& banco, const std::string& jaGravado,
                                const std::function<void()>& mostrar, const std::function<void()>& reabrir,
                                bool& alteradoDepois) {
  alteradoDepois = false;
  if (!Pendente()) return false;
  const TAchado achado = Verificar(banco);
  const bool mudouAqui = MudouDesdeOEnvio(dados);
  if (achado == TAchado::NaoGravado && !registro_.empty()) {
    const bool inserindo = inserindo_;
    Esquecer();
    if (!PerguntarGravarDeNovo(registro_, inserindo)) {
      dados.Cancel();
      mostrar();
      return true;
    }
    PassarParaInclusao(dados, inserindo);
    return false;
  }
  if (achado == TAchado::NaoGravado || achado == TAchado::Outro) {
    Esquecer();
    return false;
  }
  if (achado == TAchado::Incerto) {
    Esquecer();
    dados.Cancel();
    mostrar();
    InformarGravacaoIncerta(botaoAlterar_);
    return true;
  }
  if (achado == TAchado::AlteradoEmOutra || !mudouAqui) {
    Esquecer();
    dados.Cancel();
    mostrar();
    if (achado == TAchado::AlteradoEmOutra)
      InformarAlteradoEmOutra(jaGravado, mudouAqui, botaoAlterar_);
    else
      InformarJaGravado(jaGravado, false);
    return true;
  }
  alteradoDepois = true;
  PassarParaAlteracao(dados, reabrir);
  Esquecer();
  return false;
}

namespace {

std::string Frase(std::string texto) {
  if (!texto.empty() && texto[0] >= 'a' && texto[0] <= 'z') texto[0] = static_cast<char>(texto[0] - 'a' + 'A');
  return texto + ".";
}

// A save found with no row under its key. A new row's absence does not say
// whether the save ever reached the server; an edited row was there before.
bool PerguntarGravarDeNovo(const std::string& registro, bool inserindo) {
  const std::string linha2 =
      inserindo
          ? "A comunicação com o servidor de dados caiu durante a gravação, e o servidor não tem " + registro +
                ": ou a gravação não chegou a ele, ou " + registro + " foi gravado e depois excluído em outra estação."
          : "A comunicação com o servidor de dados caiu durante a gravação, e depois outra estação excluiu " +
                registro + ": o servidor não o tem mais.";
  return ExibirMensagem(
             inserindo ? Frase(registro + " não está gravado") : Frase(registro + " foi excluído em outra estação"),
             linha2,
             "Gravar " + registro +
                 " de novo, como novo? Respondendo Não, o que foi digitado aqui é "
                 "abandonado.",
             "?", "1") == 6;
}

}  // namespace

void InformarGravacaoNaoConfirmada(const std::string& jaGravado, const std::exception& erro) {
  ExibirMensagem(
      "Não foi possível confirmar a gravação: a comunicação com o servidor de dados caiu durante a "
      "gravação.",
      "Quando o servidor voltar, pressione Gravar de novo: o programa verifica se " + jaGravado + ".",
      std::string("Detalhe: ") + erro.what(), "!", "1");
}

void InformarJaGravado(const std::string& jaGravado, bool alteradoDepois) {
  ExibirMensagem(Frase(jaGravado),
                 alteradoDepois ? "A comunicação caiu depois que o servidor gravou; as alterações feitas depois "
                                  "foram gravadas agora."
                                : "A comunicação caiu depois que o servidor gravou; nada foi gravado de novo.",
                 "", "!", "1");
}

void InformarAlteradoEmOutra(const std::string& jaGravado, bool mudouAqui, const std::string& botaoAlterar) {
  std::string linha2 =
      "A comunicação caiu depois que o servidor gravou, e outra estação alterou o registro depois disso. A janela "
      "mostra o registro como está gravado agora; nada foi gravado de novo.";
  if (mudouAqui)
    linha2 +=
        " O que foi alterado aqui depois da queda não foi gravado: confira o registro e, se ainda for preciso, "
        "use " +
        botaoAlterar + " e faça de novo só essa alteração.";
  ExibirMensagem(Frase(jaGravado), linha2, "", "!", "1");
}

// ---- a row looked up by its key

void TBuscaPorChave::Lembrar(std::string sqlChave, std::vector<std::pair<std::string, db::TValue>> chave) {
  sqlChave_ = std::move(sqlChave);
  chave_ = std::move(chave);
}

bool TBuscaPorChave::Guardado(db::TDatabase& banco) const {
  db::TTransaction leitura;
  db::TQuery gravado;
  LerApartado(leitura, gravado, banco, sqlChave_);
  for (const auto& [nome, valor] : chave_) gravado.ParamByName(nome).SetValue(valor);
  banco.Open();
  gravado.Open();
  return !gravado.IsEmpty();
}

bool TBuscaPorChave::Conferir(db::TDatabase& banco, const std::function<void()>& mostrar) {
  bool guardado = false;
  try {
    guardado = Guardado(banco);
  } catch (const Exception& e) {
    SemResposta(e);
    return false;
  }
  Esquecer();
  mostrar();
  Achado(guardado);
  return true;
}

// ---- a deletion whose answer was lost

void TExclusaoIncerta::SemResposta(const std::exception& erro) const {
  ExibirMensagem(
      "Não foi possível confirmar a exclusão: a comunicação com o servidor de dados caiu durante a "
      "exclusão.",
      "Quando o servidor voltar, pressione " + botao_ + " de novo: o programa verifica se " + registro_ +
          " foi excluído.",
      TextoFalha(erro), "!", "1");
}

void TExclusaoIncerta::Achado(bool guardado) const {
  if (guardado)
    ExibirMensagem(Frase(registro_ + " NÃO foi excluído"),
                   "A comunicação com o servidor de dados caiu durante a exclusão, e " + registro_ +
                       " continua gravado: a exclusão não foi feita.",
                   "Se ainda quiser excluí-lo, pressione " + botao_ + " de novo.", "!", "1");
  else
    ExibirMensagem(Frase(registro_ + " foi excluído"),
                   "A comunicação com o servidor de dados caiu durante a exclusão, e o servidor não tem mais " +
                       registro_ + ": a exclusão foi concluída.",
                   "", "!", "1");
}

void InformarGravacaoIncerta(const std::string& botaoAlterar) {
  ExibirMensagem("Não foi possível saber se a gravação interrompida foi concluída.",
                 "A comunicação caiu durante a gravação, e outra estação alterou o registro depois disso: o que está "
                 "gravado não mostra se a alteração feita aqui chegou ao servidor. A janela mostra o registro como "
                 "está gravado agora; nada foi gravado de novo.",
                 "Confira o registro e, se ainda for preciso, use " + botaoAlterar + " e faça de novo a alteração.",
                 "!", "1");
}

// ---- stock postings whose answer was lost

void TLancamentoIncerto::SemResposta(const std::exception& erro) const {
  ExibirMensagem(
      "Não foi possível confirmar os lançamentos: a comunicação com o servidor de dados caiu durante a "
      "gravação.",
      "Quando o servidor voltar, pressione " + botao_ +
          " de novo: o programa verifica primeiro se os lançamentos foram gravados, e nada é lançado duas vezes.",
      TextoFalha(erro), "!", "1");
}

void TLancamentoIncerto::Achado(bool guardado) const {
  if (guardado)
    ExibirMensagem("Lançamentos realizados.",
                   "A comunicação com o servidor de dados caiu durante a gravação, mas o servidor gravou os "
                   "lançamentos: o estoque foi ajustado e as quantidades da grade foram zeradas.",
                   "Nada foi lançado de novo.", "!", "1");
  else
    ExibirMensagem("Os lançamentos NÃO foram realizados.",
                   "A comunicação com o servidor de dados caiu durante a gravação, e o servidor não gravou os "
                   "lançamentos: o estoque não foi alterado e as quantidades da grade continuam como estavam.",
                   "Para lançá-las, pressione " + botao_ + " de novo.", "!", "1");
}
