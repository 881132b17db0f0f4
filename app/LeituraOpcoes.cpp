/*
 * Reads single option values through the shared data module. A missing module or a read error
 * gives a default and raises nothing.
 */
#include "LeituraOpcoes.h"

#include "DbError.h"
#include "Exception.h"
#include "Query.h"
#include "RtlErrors.h"
#include "untDados.h"

TModoPesquisa LerPesquisaPadrao() {
  if (!dmDados) return TModoPesquisa::ComecaCom;
  db::TQuery q;
  q.SetDatabase(&dmDados->BDValdrin);
  q.SetTransaction(&dmDados->BDTrans);
  q.SetSQL("select PESQUISA_PADRAO from TBOPCOESGERAIS");
  try {
    q.Open();
    const db::TField& campo = q.FieldByName("PESQUISA_PADRAO");
    // An empty table or a null column gives "begins with". The EConvertError handler covers a
    // value that AsInt64 cannot convert.
    return q.IsEmpty() || campo.IsNull() ? TModoPesquisa::ComecaCom : ModoPorCodigo(campo.AsInt64());
  } catch (const db::EDatabaseError&) {
    return TModoPesquisa::ComecaCom;
  } catch (const EConvertError&) {
    return TModoPesquisa::ComecaCom;
  }
}

std::string LerOpcaoTerminal(std::string_view coluna) {
  if (!dmDados) return {};
  std::string caixa;
  try {
    // If the terminal's code cannot be read, caixa stays empty and the query below still runs,
    // looking for that empty code.
    dmDados->tbCaminho.Open();
    caixa = dmDados->tbCaminho.Campo("CAIXA");
  } catch (const Exception&) {
    // No terminal code reads as a terminal without options.
  }
  db::TQuery q;
  q.SetDatabase(&dmDados->BDValdrin);
  q.SetTransaction(&dmDados->BDTrans);
  q.SetSQL({"select * from TBOPCOES", "where caixa = :caixa"});
  try {
    q.ParamByName("caixa").SetAsString(caixa);
    q.Open();
    // Only the first row found is read.
    return q.IsEmpty() ? std::string() : q.FieldByName(coluna).DisplayText();
  } catch (const db::EDatabaseError&) {
    return {};
  }
}

std::string LerOpcaoAtacado() { return LerOpcaoTerminal("ATACADO"); }
