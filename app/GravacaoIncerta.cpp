#include "GravacaoIncerta.h"

#include <algorithm>
#include <cmath>

#include "Database.h"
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

// The same value as the database keeps it: fixed-length text comes back
// padded, and single-precision columns round what they are given.
bool MesmoValor(const db::TValue& enviado, const db::TValue& lido) {
  if (enviado.IsNull() || lido.IsNull()) return enviado.IsNull() == lido.IsNull();
  if (enviado.Kind() == db::TValueKind::Float || lido.Kind() == db::TValueKind::Float) {
    const double a = enviado.ToFloat(""), b = lido.ToFloat("");
    return std::fabs(a - b) <= 1e-6 * std::max(1.0, std::fabs(a));
  }
  return SemBrancosFinais(enviado.DisplayText()) == SemBrancosFinais(lido.DisplayText());
}

int IndiceCampo(db::TQuery& dados, const db::TField* campo) {
  for (int i = 0; i < dados.FieldCount(); ++i)
    if (&dados.Fields(i) == campo) return i;
  return -1;
}

}  // namespace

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
    const auto p =
        std::find_if(postado_.begin(), postado_.end(), [&](const auto& par) { return par.first == coluna; });
    if (p != postado_.end()) armazenado = p->second;
    enviado_.push_back({coluna, campo->Value(), lido, armazenado});
  }
  postado_.clear();
}

TGravacaoIncerta::TAchado TGravacaoIncerta::Verificar(db::TDatabase& banco, db::TTransaction& transacao) const {
  db::TQuery gravado;
  gravado.SetDatabase(&banco);
  gravado.SetTransaction(&transacao);
  gravado.SetSQL(sqlChave_);
  for (int i = 0; i < gravado.Params().Count(); ++i) {
    db::TParam& chave = gravado.Params()[i];
    const auto valor =
        std::find_if(enviado_.begin(), enviado_.end(), [&](const TColuna& c) { return c.Nome == chave.Name(); });
    if (valor != enviado_.end()) chave.SetValue(valor->Enviado);
  }
  // A dead link found here is attached again and read once more by the data layer.
  banco.Open();
  gravado.Close();
  gravado.Open();
  if (gravado.IsEmpty()) return TAchado::NaoGravado;
  bool comoEnviado = true, mudouAlgo = false, mudancasFicaram = true;
  for (const TColuna& c : enviado_) {
    const db::TField* lido = gravado.FindField(c.Nome);
    // The database may have filled in or converted what was sent; a column a
    // new row was sent without may have taken the table's default.
    const bool ficou = lido != nullptr && (MesmoValor(c.Enviado, lido->Value()) ||
                                           (c.Armazenado && MesmoValor(*c.Armazenado, lido->Value())) ||
                                           (inserindo_ && !c.Armazenado && c.Enviado.IsNull()));
    comoEnviado = comoEnviado && ficou;
    if (!inserindo_ && !MesmoValor(c.Enviado, c.Lido)) {
      mudouAlgo = true;
      mudancasFicaram = mudancasFicaram && ficou;
    }
  }
  if (comoEnviado) return TAchado::ComoEnviado;
  // A new row's key came from a counter: a row under it is the one sent.
  if (inserindo_ || (mudouAlgo && mudancasFicaram)) return TAchado::AlteradoEmOutra;
  return TAchado::Outro;
}

bool TGravacaoIncerta::MudouDesdeOEnvio(const db::TQuery& dados) const {
  return std::any_of(enviado_.begin(), enviado_.end(), [&](const TColuna& c) {
    const db::TField* agora = dados.FindField(c.Nome);
    return agora == nullptr || !MesmoValor(c.Enviado, agora->Value());
  });
}

void TGravacaoIncerta::PassarParaAlteracao(db::TQuery& dados, const std::function<void()>& reabrir) const {
  std::vector<std::pair<const TColuna*, db::TValue>> mudados;
  for (const TColuna& c : enviado_) {
    const db::TField* agora = dados.FindField(c.Nome);
    if (agora != nullptr && !MesmoValor(c.Enviado, agora->Value())) mudados.emplace_back(&c, agora->Value());
  }
  dados.Cancel();
  reabrir();
  dados.Edit();
  for (const auto& [coluna, valor] : mudados) {
    if (db::TField* campo = dados.FindField(coluna->Nome)) campo->SetValue(valor);
  }
}

bool TGravacaoIncerta::Resolver(db::TQuery& dados, db::TDatabase& banco, db::TTransaction& transacao,
                                const std::string& jaGravado, bool outrasMudaram, const std::function<void()>& mostrar,
                                const std::function<void()>& reabrir, bool& alteradoDepois) {
  alteradoDepois = false;
  if (!Pendente()) return false;
  const TAchado achado = Verificar(banco, transacao);
  const bool mudouAqui = MudouDesdeOEnvio(dados);
  if (achado == TAchado::NaoGravado || achado == TAchado::Outro) {
    Esquecer();
    return false;
  }
  if (achado == TAchado::AlteradoEmOutra || (!mudouAqui && !outrasMudaram)) {
    Esquecer();
    dados.Cancel();
    mostrar();
    if (achado == TAchado::AlteradoEmOutra)
      InformarAlteradoEmOutra(jaGravado, mudouAqui || outrasMudaram);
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

}  // namespace

void InformarGravacaoNaoConfirmada(const std::string& jaGravado, const std::exception& erro) {
  ExibirMensagem("Não foi possível confirmar a gravação: a comunicação com o servidor de dados caiu durante a "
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

void InformarAlteradoEmOutra(const std::string& jaGravado, bool mudouAqui) {
  std::string linha2 =
      "A comunicação caiu depois que o servidor gravou, e outra estação alterou o registro depois disso. A janela "
      "mostra o registro como está gravado agora; nada foi gravado de novo.";
  if (mudouAqui)
    linha2 +=
        " O que foi alterado aqui depois da queda não foi gravado: confira o registro e, se ainda for preciso, "
        "use Alterar e faça de novo só essa alteração.";
  ExibirMensagem(Frase(jaGravado), linha2, "", "!", "1");
}
