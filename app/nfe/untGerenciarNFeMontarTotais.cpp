// What follows the items: the totals, the transport with its carrier and
// volume, and the additional information of the note.

#include <string>

#include "StrCon.h"
#include "pcnConversaoNFe.h"
#include "pcnNFe.h"
#include "untFuncoes.h"
#include "untGerenciarNFeMontar_p.h"

namespace montagem {

void TMontadorNFe::Totais() {
  // Every total is the sum of what the items carry and vNF is worked from
  // its parts, as the authority checks them; the row's totals are the entry
  // window's view of the same figures.
  TICMSTot& t = nfe_.Total.ICMSTot;
  PreencherTotais(t, composicao_);
  nfe_.Total.ISSQNtot = TISSQNtot{};
  for (TpagCollectionItem& pag : nfe_.pag)
    if (pag.tPag != tpagSemPagamento) pag.vPag = t.vNF;
}

void TMontadorNFe::Transporte() {
  const db::TQuery& n = qrNFe_;
  TTransp& transp = nfe_.Transp;
  (void)Guardado([&] {
    const int frete = Inteiro(n, "FRETE");
    bool ok = false;
    const TCodigoModFrete modo = TextoParaModFrete(ok, std::to_string(frete));
    if (ok) transp.modFrete = modo;
    // A carrier only when there is transport and the operator named one.
    if (!ok || modo == modfreteSemFrete) return;
    TTransporta& t = transp.Transporta;
    (void)Guardado(
        [&] { t.CNPJCPF = StringCollection.ManterCaracteres(Texto(n, "CNPJ_TRANSP"), ConjuntoDe("0123456789")); });
    (void)Guardado([&] { t.xNome = Texto(n, "NOME_TRANSP"); });
    if (t.CNPJCPF.empty() && t.xNome.empty()) {
      t = TTransporta{};
      return;
    }
    (void)Guardado([&] { t.IE = Texto(n, "TRA_IE"); });
    (void)Guardado([&] { t.xEnder = Texto(n, "TRA_ENDERECO"); });
    (void)Guardado([&] { t.xMun = Texto(n, "TRA_MUNICIPIO"); });
    (void)Guardado([&] { t.UF = Texto(n, "TRA_UF"); });
  });
  transp.veicTransp = TveicTransp{};
}

void TMontadorNFe::Volume() {
  if (opcoes_.VolumeIncluido) return;
  const db::TQuery& n = qrNFe_;
  TVolCollectionItem& vol = nfe_.Transp.vol.IncluirItem();
  (void)Guardado([&] { vol.qVol = Inteiro(n, "VOL_QNT"); });
  (void)Guardado([&] { vol.esp = Texto(n, "VOL_ESPECIE"); });
  (void)Guardado([&] { vol.marca = Texto(n, "VOL_MARCA"); });
  (void)Guardado([&] { vol.nVol = Texto(n, "VOL_NUMERACAO"); });
  (void)Guardado([&] { vol.pesoL = Valor(n, "VOL_PESO_LIQ"); });
  (void)Guardado([&] { vol.pesoB = Valor(n, "VOL_PESO_BRUTO"); });
  opcoes_.VolumeIncluido = true;
}

void TMontadorNFe::InformacoesAdicionais() {
  // A note without additional text (NULL) carries none, rather than failing
  // every note the operator left that tab empty on.
  const db::TField& informacoes = qrNFe_.FieldByName("INFORMACOES");
  nfe_.InfAdic.infCpl = informacoes.IsNull() ? std::string() : informacoes.AsString();
}

}  // namespace montagem
