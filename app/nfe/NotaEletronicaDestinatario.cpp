// The entry window's recipient: copied from the recipient list with its
// municipality code and a formatted telephone.

#include <functional>

#include "DbError.h"
#include "Exception.h"
#include "FormatosNotaEletronica.h"
#include "PesquisaBase.h"
#include "Utf8.h"
#include "pcnConversao.h"
#include "untFuncoes.h"
#include "untNotaEletronica.h"
#include "untPesDestinatario.h"

namespace {

constexpr const char* kCorrigir = "Cancele essa nota e corrija no cadastro antes de continuar";

// Runs one step of the copy; a failure is shown and leaves its column as it was.
bool Passo(const char* coluna, const std::function<void()>& passo) {
  try {
    passo();
    return true;
  } catch (const Exception& e) {
    ExibirMensagem(std::string("Não foi possível copiar ") + coluna + " do destinatário", "", e.what(), "!", "");
    return false;
  }
}

// A text the column cannot hold is refused here rather than at the save.
void Texto(db::TField& campo, const std::string& valor) {
  if (campo.Size() > 0 && utf8::Length(valor) > static_cast<std::size_t>(campo.Size()))
    throw db::EDatabaseError("Texto maior que a coluna " + campo.FieldName() + " (" + std::to_string(campo.Size()) +
                             " caracteres)");
  campo.SetAsString(valor);
}

}  // namespace

void TfrmNotaEletronica::btPesquisarClick() {
  // Without a note being composed there is nothing to copy into.
  if (!Editando()) return;
  ExibirPesquisa(frmPesDestinatarios, this, [this](db::TQuery& q) { CopiarDestinatario(q); });
}

std::optional<int> TfrmNotaEletronica::BuscarCidade(const std::string& cidade, int uf) {
  qrCidades.Close();
  qrCidades.ParamByName("CD").SetAsString(cidade);
  qrCidades.ParamByName("UF").SetAsInteger(uf);
  qrCidades.Open();
  qrCidades.Last();
  std::optional<int> codigo;
  if (qrCidades.IsEmpty())
    ExibirMensagem("Verifique o nome da cidade do destinatário", kCorrigir, "", "!", "");
  else
    codigo = qrCidades.FieldByName("cod_mun_ibge").AsInteger();
  qrCidades.Close();
  return codigo;
}

void TfrmNotaEletronica::CopiarDestinatario(db::TQuery& d) {
  auto nota = [this](const char* nome) -> db::TField& { return qrNota.FieldByName(nome); };
  auto de = [&d](const char* nome) { return d.FieldByName(nome).AsString(); };
  Passo("CLIENTE", [&] { Texto(nota("CLIENTE"), de("cod")); });
  Passo("NOME_CLIENTE", [&] { Texto(nota("NOME_CLIENTE"), de("NOME")); });
  Passo("ENDERECO", [&] { Texto(nota("ENDERECO"), de("ENDERECO")); });
  Passo("NOME_CIDADE", [&] { Texto(nota("NOME_CIDADE"), de("CIDADE")); });
  const std::string sigla = de("UF");
  const int uf = StateCodeFromAbbrev(sigla);
  Passo("CIDADE_IBGE", [&] {
    if (const std::optional<int> codigo = BuscarCidade(de("CIDADE"), uf)) nota("CIDADE_IBGE").SetAsInteger(*codigo);
  });
  Passo("DES_FONE", [&] {
    const std::string fone = de("DES_FONE");
    Texto(nota("DES_FONE"), utf8::Trim(fone).empty() ? fone : FormatarTelefone(fone));
  });
  if (uf < 0) ExibirMensagem("UF do destinatário inválida", kCorrigir, "", "!", "");
  Passo("UF", [&] { nota("UF").SetAsInteger(uf); });
  Passo("UF_SIGLA", [&] { Texto(nota("UF_SIGLA"), sigla); });
  // Without a postal code or district the copy stops: the note cannot be saved.
  try {
    nota("CEP").SetAsString(de("CEP"));
    if (nota("CEP").AsString().empty()) throw db::EDatabaseError("CEP vazio");
  } catch (const Exception&) {
    ExibirMensagem("CEP do destinatário inválido", kCorrigir, "", "!", "");
    return;
  }
  try {
    Texto(nota("BAIRRO"), de("BAIRRO"));
    if (nota("BAIRRO").AsString().empty()) throw db::EDatabaseError("BAIRRO vazio");
  } catch (const Exception&) {
    ExibirMensagem("BAIRRO do destinatário inválido", kCorrigir, "", "!", "");
    return;
  }
  Passo("EMAIL_CLIENTE", [&] { Texto(nota("EMAIL_CLIENTE"), de("EMAIL")); });
  Passo("DESTINATARIO", [&] { Texto(nota("DESTINATARIO"), de("CLIFORN")); });
  const std::string pessoa = de("PESSOA");
  if (pessoa == "FISICA" || pessoa == "FÍSICA") {
    Passo("CPFCNPJ", [&] { Texto(nota("CPFCNPJ"), de("CPF")); });
  } else {
    Passo("CPFCNPJ", [&] { Texto(nota("CPFCNPJ"), de("CNPJ")); });
    Passo("IERG", [&] { Texto(nota("IERG"), de("IE")); });
  }
}
