// The entry window's recipient: copied from the recipient list with its
// municipality code and a formatted telephone, whole or not at all.

#include <optional>
#include <utility>
#include <vector>

#include "CausasBanco.h"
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

// The recipient's text without the blanks that pad fixed-width columns; NULL stays NULL.
db::TValue Aparado(const db::TField& origem) {
  return origem.IsNull() ? db::TValue() : db::TValue::Text(std::string(utf8::TrimRight(origem.AsString())));
}

std::string Lido(const db::TField& campo) {
  return campo.IsNull() ? std::string() : std::string(utf8::TrimRight(campo.AsString()));
}

// A text the column cannot hold is refused before anything is copied.
void ConferirTamanho(const db::TField& campo, const db::TValue& valor) {
  if (valor.Kind() != db::TValueKind::Text || campo.DataKind() != db::TValueKind::Text || campo.Size() <= 0) return;
  if (utf8::Length(valor.RawText()) > static_cast<std::size_t>(campo.Size()))
    throw db::EDatabaseError("Texto maior que a coluna " + campo.FieldName() + " (" + std::to_string(campo.Size()) +
                             " caracteres)");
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

// Everything is read and checked before the note changes: the recipient is
// taken whole or not at all, so no column keeps the previous recipient's value
// beside the new one's.
void TfrmNotaEletronica::CopiarDestinatario(db::TQuery& d) {
  std::vector<std::pair<const char*, db::TValue>> copia;
  const char* passo = "CLIENTE";
  try {
    auto de = [&d](const char* nome) -> const db::TField& { return d.FieldByName(nome); };
    auto copiar = [&](const char* para, const char* origem) {
      passo = para;
      copia.emplace_back(para, Aparado(de(origem)));
    };
    copiar("CLIENTE", "cod");
    copiar("NOME_CLIENTE", "NOME");
    copiar("ENDERECO", "ENDERECO");
    copiar("NOME_CIDADE", "CIDADE");
    const std::string sigla = Lido(de("UF"));
    const int uf = StateCodeFromAbbrev(sigla);
    passo = "CIDADE_IBGE";
    // Not found: the warning is shown and the note goes without the code, which its save refuses.
    const std::optional<int> cidade = BuscarCidade(Lido(de("CIDADE")), uf);
    copia.emplace_back("CIDADE_IBGE", cidade ? db::TValue::Integer(*cidade) : db::TValue());
    passo = "DES_FONE";
    const std::string fone = Lido(de("DES_FONE"));
    copia.emplace_back("DES_FONE", db::TValue::Text(utf8::Trim(fone).empty() ? fone : FormatarTelefone(fone)));
    if (uf < 0) ExibirMensagem("UF do destinatário inválida", kCorrigir, "", "!", "");
    copia.emplace_back("UF", db::TValue::Integer(uf));
    copiar("UF_SIGLA", "UF");
    // Without a postal code or district the recipient is not taken: the note cannot be saved without them.
    if (Lido(de("CEP")).empty()) {
      ExibirMensagem("CEP do destinatário inválido", kCorrigir, "", "!", "");
      return;
    }
    copiar("CEP", "CEP");
    if (Lido(de("BAIRRO")).empty()) {
      ExibirMensagem("BAIRRO do destinatário inválido", kCorrigir, "", "!", "");
      return;
    }
    copiar("BAIRRO", "BAIRRO");
    copiar("EMAIL_CLIENTE", "EMAIL");
    copiar("DESTINATARIO", "CLIFORN");
    const std::string pessoa = Lido(de("PESSOA"));
    if (pessoa == "FISICA" || pessoa == "FÍSICA") {
      copiar("CPFCNPJ", "CPF");
      // A person has no state registration: an earlier company's stays out.
      copia.emplace_back("IERG", db::TValue());
    } else {
      copiar("CPFCNPJ", "CNPJ");
      copiar("IERG", "IE");
    }
    for (const auto& [coluna, valor] : copia) {
      passo = coluna;
      ConferirTamanho(qrNota.FieldByName(coluna), valor);
    }
    std::vector<db::TValue> antes;
    for (const auto& [coluna, valor] : copia) antes.push_back(qrNota.FieldByName(coluna).Value());
    try {
      for (const auto& [coluna, valor] : copia) {
        passo = coluna;
        qrNota.FieldByName(coluna).SetValue(valor);
      }
    } catch (const Exception&) {
      for (std::size_t i = 0; i < antes.size(); ++i) qrNota.FieldByName(copia[i].first).SetValue(antes[i]);
      throw;
    }
    // The complement typed for the earlier recipient's address is not this one's.
    edComplemento->clear();
  } catch (const Exception& e) {
    ExibirMensagem(std::string("Não foi possível copiar ") + passo + " do destinatário", TextoFalha(e),
                   "Nada do destinatário foi copiado para a nota.", "!", "");
  }
}
