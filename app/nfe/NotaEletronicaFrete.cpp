// The entry window's transport: the freight mode from its dialog and the
// carrier copied from the recipient.

#include "CausasBanco.h"
#include "DocumentoDigitado.h"
#include "Exception.h"
#include "InscricaoDigitada.h"
#include "Utf8.h"
#include "untFuncoes.h"
#include "untNotaEletronica.h"
#include "untTipoFrete.h"

void TfrmNotaEletronica::SpeedButton3Click() {
  if (frmTipoFrete->exec() != 1 || !Editando()) return;
  qrNota.FieldByName("FRETE").SetAsInteger(frmTipoFrete->Modalidade());
  MostrarFrete();
}

void TfrmNotaEletronica::SpeedButton2Click() {
  edNomeTransp->setFocus();
  const db::TField* frete = qrNota.Active() ? qrNota.FindField("FRETE") : nullptr;
  const int modo = frete == nullptr || frete->IsNull() ? -1 : frete->AsInteger();
  if (modo != 1 && modo != 4) {
    ExibirMensagem("ATENÇÃO: ", "Para usar os dados do destinatário, marque o tipo de frete como 1 ou 4", "", "!", "");
    return;
  }
  if (!Editando()) return;
  static constexpr std::pair<const char*, const char*> kCopias[] = {
      {"NOME_TRANSP", "NOME_CLIENTE"}, {"CNPJ_TRANSP", "CPFCNPJ"},       {"TRA_IE", "IERG"},
      {"TRA_ENDERECO", "ENDERECO"},    {"TRA_MUNICIPIO", "NOME_CIDADE"}, {"TRA_UF", "UF_SIGLA"},
  };
  for (const auto& [para, de] : kCopias) {
    try {
      db::TField& campo = qrNota.FieldByName(para);
      const db::TField& origem = qrNota.FieldByName(de);
      if (origem.IsNull()) {
        campo.Clear();
        continue;
      }
      // The carrier's columns are narrower than the recipient's: cut to fit.
      // An IE or a CNPJ stored with its punctuation is kept as its digits, as typed ones are.
      const std::string lido = origem.AsString();
      const std::string coluna(para);
      const std::string texto = coluna == "TRA_IE"        ? LerInscricaoDigitada(lido).value_or(lido)
                                : coluna == "CNPJ_TRANSP" ? LerDocumentoDigitado(lido).value_or(lido)
                                                          : lido;
      campo.SetAsString(campo.Size() > 0 ? std::string(utf8::Left(texto, static_cast<std::size_t>(campo.Size())))
                                         : texto);
    } catch (const Exception& e) {
      const TPartesFalha falha = PartesFalha(e);
      ExibirMensagem(std::string("Não foi possível copiar ") + para, falha.Causa, falha.Detalhe, "!", "");
    }
  }
}
