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

// The recipient's text without the blanks that pad fixed-width columns; NULL stays NULL.
void Copiar(db::TField& campo, const db::TField& origem) {
  if (origem.IsNull())
    campo.Clear();
  else
    Texto(campo, std::string(utf8::TrimRight(origem.AsString())));
}

std::string Lido(const db::TField& campo) {
  return campo.IsNull() ? std::string() : std::string(utf8::TrimRight(campo.AsString()));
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
  auto de = [&d](const char* nome) -> const db::TField& { return d.FieldByName(nome); };
  auto copiar = [&](const char* para, const char* origem) { Passo(para, [&] { Copiar(nota(para), de(origem)); }); };
  copiar("CLIENTE", "cod");
  copiar("NOME_CLIENTE", "NOME");
  copiar("ENDERECO", "ENDERECO");
  copiar("NOME_CIDADE", "CIDADE");
  const std::string sigla = Lido(de("UF"));
  const int uf = StateCodeFromAbbrev(sigla);
  Passo("CIDADE_IBGE", [&] {
    if (const std::optional<int> codigo = BuscarCidade(Lido(de("CIDADE")), uf))
      nota("CIDADE_IBGE").SetAsInteger(*codigo);
  });
  Passo("DES_FONE", [&] {
    const std::string fone = Lido(de("DES_FONE"));
    Texto(nota("DES_FONE"), utf8::Trim(fone).empty() ? fone : FormatarTelefone(fone));
  });
  if (uf < 0) ExibirMensagem("UF do destinatário inválida", kCorrigir, "", "!", "");
  Passo("UF", [&] { nota("UF").SetAsInteger(uf); });
  copiar("UF_SIGLA", "UF");
  // Without a postal code or district the copy stops: the note cannot be saved.
  try {
    nota("CEP").SetAsString(Lido(de("CEP")));
    if (nota("CEP").IsNull()) throw db::EDatabaseError("CEP vazio");
  } catch (const Exception&) {
    ExibirMensagem("CEP do destinatário inválido", kCorrigir, "", "!", "");
    return;
  }
  try {
    Copiar(nota("BAIRRO"), de("BAIRRO"));
    if (Lido(nota("BAIRRO")).empty()) throw db::EDatabaseError("BAIRRO vazio");
  } catch (const Exception&) {
    ExibirMensagem("BAIRRO do destinatário inválido", kCorrigir, "", "!", "");
    return;
  }
  copiar("EMAIL_CLIENTE", "EMAIL");
  copiar("DESTINATARIO", "CLIFORN");
  const std::string pessoa = Lido(de("PESSOA"));
  if (pessoa == "FISICA" || pessoa == "FÍSICA") {
    copiar("CPFCNPJ", "CPF");
  } else {
    copiar("CPFCNPJ", "CNPJ");
    copiar("IERG", "IE");
  }
}
