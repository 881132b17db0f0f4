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
std::vector<std::string> ColunasGravadas(const db::TQuery& dados) {
  const db::TUpdateSQL* update = dados.UpdateObject();
  if (update == nullptr) return {};
  const bool inserindo = dados.State() == db::TDataSetState::dsInsert;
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

}  // namespace

void TGravacaoIncerta::Lembrar(const db::TQuery& dados, std::string sqlChave) {
  sqlChave_ = std::move(sqlChave);
  enviado_.clear();
  for (const std::string& coluna : ColunasGravadas(dados)) {
    if (const db::TField* campo = dados.FindField(coluna)) enviado_.emplace_back(coluna, campo->Value());
  }
}

TGravacaoIncerta::TAchado TGravacaoIncerta::Verificar(const db::TQuery& dados, db::TDatabase& banco,
                                                      db::TTransaction& transacao) const {
  db::TQuery gravado;
  gravado.SetDatabase(&banco);
  gravado.SetTransaction(&transacao);
  gravado.SetSQL(sqlChave_);
  for (int i = 0; i < gravado.Params().Count(); ++i) {
    db::TParam& chave = gravado.Params()[i];
    const auto valor = std::find_if(enviado_.begin(), enviado_.end(),
                                    [&](const auto& par) { return par.first == chave.Name(); });
    if (valor != enviado_.end()) chave.SetValue(valor->second);
  }
  // A dead link found here is attached again and read once more by the data layer.
  banco.Open();
  gravado.Close();
  gravado.Open();
  if (gravado.IsEmpty()) return TAchado::NaoGravado;
  bool mudou = false;
  for (const auto& [coluna, valor] : enviado_) {
    const db::TField* lido = gravado.FindField(coluna);
    // A column sent empty may have taken the table's default.
    if (!valor.IsNull() && (lido == nullptr || !MesmoValor(valor, lido->Value()))) return TAchado::Outro;
    const db::TField* agora = dados.FindField(coluna);
    if (agora == nullptr || !MesmoValor(valor, agora->Value())) mudou = true;
  }
  return mudou ? TAchado::Alterado : TAchado::Gravado;
}

void TGravacaoIncerta::PassarParaAlteracao(db::TQuery& dados, const std::function<void()>& reabrir) {
  std::vector<std::pair<std::string, db::TValue>> valores;
  for (int i = 0; i < dados.FieldCount(); ++i) valores.emplace_back(dados.Fields(i).FieldName(), dados.Fields(i).Value());
  dados.Cancel();
  reabrir();
  dados.Edit();
  for (const auto& [nome, valor] : valores) {
    if (db::TField* campo = dados.FindField(nome)) campo->SetValue(valor);
  }
}

bool TGravacaoIncerta::Resolver(db::TQuery& dados, db::TDatabase& banco, db::TTransaction& transacao,
                                const std::string& jaGravado, bool outrasMudaram, const std::function<void()>& mostrar,
                                const std::function<void()>& reabrir, bool& alteradoDepois) {
  alteradoDepois = false;
  if (!Pendente()) return false;
  const TAchado achado = Verificar(dados, banco, transacao);
  Esquecer();
  if (achado == TAchado::NaoGravado || achado == TAchado::Outro) return false;
  if (achado == TAchado::Gravado && !outrasMudaram) {
    dados.Cancel();
    mostrar();
    InformarJaGravado(jaGravado, false);
    return true;
  }
  alteradoDepois = true;
  PassarParaAlteracao(dados, reabrir);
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
