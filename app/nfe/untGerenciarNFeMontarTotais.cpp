// What follows the items: the totals, the transport with its carrier and
// volume, and the additional information of the note.

#include "pcnNFe.h"
#include "untGerenciarNFeMontar_p.h"

namespace montagem {

void TMontadorNFe::Totais() {
  const db::TQuery& n = qrNFe_;
  TICMSTot& t = nfe_.Total.ICMSTot;
  // The ICMS totals are the sums of what the items carry, so they always agree
  // with the items; the row's own ICMS totals add up the entry window's base
  // percentages and would not.
  t = TICMSTot{};
  for (const TDetCollectionItem& det : nfe_.Det) {
    const TICMS& icms = det.Imposto.ICMS;
    t.vBC += icms.vBC;
    t.vICMS += icms.vICMS;
    t.vBCST += icms.vBCST;
    t.vST += icms.vICMSST;
  }
  (void)Guardado([&] { t.vProd = Valor(n, "VL_TOTAL_PRODUTOS"); });
  (void)Guardado([&] { t.vFrete = Valor(n, "VL_FRETE"); });
  (void)Guardado([&] { t.vSeg = Valor(n, "VL_SEGURO"); });
  (void)Guardado([&] { t.vDesc = Valor(n, "VL_DESCONTO"); });
  (void)Guardado([&] { t.vIPI = Valor(n, "VL_IPI"); });
  t.vOutro = ValorOuZero(n, "VL_DESPESAS");
  (void)Guardado([&] { t.vNF = Valor(n, "VL_TOTAL_NOTA"); });
  nfe_.Total.ISSQNtot = TISSQNtot{};
}

void TMontadorNFe::Transporte() {
  const db::TQuery& n = qrNFe_;
  TTransp& transp = nfe_.Transp;
  (void)Guardado([&] {
    const int frete = Inteiro(n, "FRETE");
    if (frete == 0) transp.modFrete = modfreteRemetente;
    if (frete == 1) transp.modFrete = modfreteDestinatario;
    if (frete == 9) transp.modFrete = modfreteSemFrete;
    if (frete != 9) {
      TTransporta& t = transp.Transporta;
      (void)Guardado([&] { t.CNPJCPF = Texto(n, "CNPJ_TRANSP"); });
      (void)Guardado([&] { t.xNome = Texto(n, "NOME_TRANSP"); });
      (void)Guardado([&] { t.IE = Texto(n, "TRA_IE"); });
      (void)Guardado([&] { t.xEnder = Texto(n, "TRA_ENDERECO"); });
      (void)Guardado([&] { t.xMun = Texto(n, "TRA_MUNICIPIO"); });
      (void)Guardado([&] { t.UF = Texto(n, "TRA_UF"); });
    }
    transp.veicTransp = TveicTransp{};
  });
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
