/*
 * Turns a TNFe and the component's options into the plain texts and flags that the DANFE bands
 * show: identification, status and protocol, parties and places, invoice, duplicates, payments,
 * taxes, transport, items and additional data. Situacao runs the status step, then the contingency
 * notice, then the emission-mode protocol step, in that order. Later steps can overwrite texts set
 * by earlier ones, but none of them makes a protocol hidden by the status step visible again. Most
 * values pass through Valor, which gives comma decimals with two places. The last helpers size
 * layout text: DividirDadosAdicionais splits text at a word or line break to fit a box, and
 * TamanhoQueCabe shrinks a font to fit a width.
 */
#include "ZetaNFeDANFeRLConteudo.h"

#include <algorithm>
#include <cstdint>

#include "Clock.h"
#include "DateTimeText.h"
#include "Utf8.h"
#include "ZetaDFeUtil.h"
#include "ZetaNFe.h"
#include "ZetaNFeDANFeRL.h"
#include "ZetaUtilData.h"
#include "ZetaUtilNumero.h"
#include "ZetaUtilTexto.h"
#include "ZetaValidador.h"
#include "pcnConversaoImpostos.h"
#include "pcnConversaoNFe.h"
#include "pcnConversaoPagamento.h"
#include "pcnNFe.h"

namespace danfe {

namespace {

constexpr const char* kCRLF = "\r\n";

std::string Valor(Currency v) { return FormatDecimalComma(v.ToDouble(), ",0.00"); }
std::string Valor(double v) { return FormatDecimalComma(v, ",0.00"); }
std::string Aparado(const std::string& s) { return std::string(utf8::Trim(s)); }

// A zero date means unset and yields an empty text instead of a formatted date.
std::string Data(TDateTime d) { return d == 0 ? std::string() : FormatDateSlashed(d); }
std::string DataHora(TDateTime d) { return d == 0 ? std::string() : FormatDateTimeSlashed(d); }

bool Cancelada(int cStat) { return cStat == 101 || cStat == 135 || cStat == 151 || cStat == 155; }
bool Denegada(int cStat) { return cStat == 110 || cStat == 205 || cStat == 301 || cStat == 302; }

// xLgr, ", nro" unless nro is "0", then the complement joined by `antesCpl`.
std::string Logradouro(const TEnderecoParte& e, const char* antesCpl) {
  std::string texto = e.xLgr;
  // A number of "0" is left out. An empty number is also skipped, because JuntarParte ignores
  // empty parts.
  if (e.nro != "0") texto = JuntarParte(texto, ", ", e.nro);
  return JuntarParte(texto, antesCpl, e.xCpl);
}

std::string HoraDaSaida(const TNFe& nfe) {
  // Notes below version 3.0 carry the exit time in hSaiEnt; later ones carry it inside dSaiEnt.
  // Only the fractional day counts, so a bare date such as 45000.0 gives an empty text, while
  // 45000.5 gives "12:00:00".
  const TDateTime hora = nfe.infNFe.VersaoOuPadrao() < 3.0 ? nfe.Ide.hSaiEnt : nfe.Ide.dSaiEnt;
  const double fracao = hora - static_cast<double>(static_cast<long long>(hora));
  if (fracao <= 0) return {};
  return FormatarDataHora(hora, "hh:nn:ss");
}

TLocal Local(const TLocalParte& l) {
  TLocal local;
  // The block shows only when a street is given; the other fields are filled either way.
  local.Visivel = !l.xLgr.empty();
  local.Nome = l.xNome;
  local.CNPJCPF = MascararCNPJouCPF(l.CNPJCPF);
  local.IE = l.IE;
  local.Endereco = Logradouro(l, " - ");
  local.Bairro = l.xBairro;
  local.CEP = TextoCEP(l.CEP);
  local.Municipio = l.xMun;
  local.UF = l.UF;
  local.Fone = MascararTelefone(l.fone);
  return local;
}

// The protocol field by emission mode; the status step may already have hidden it.
void ProtocoloPorEmissao(const TNFe& nfe, TSituacao& s) {
  const TProcNFe& prot = nfe.procNFe;
  const std::string valor = prot.nProt + " " + DataHora(prot.dhRecbto);
  switch (nfe.Ide.tpEmis) {
    // In these modes the protocol box shows the grouped contingency code instead of a protocol,
    // with three portal lines.
    case teContingencia:
    case teFSDA:
      s.TituloProtocolo = "DADOS DA NF-E";
      s.CodigoContingencia = MontarCodigoContingencia(nfe);
      s.ValorProtocolo = AgruparChaveAcesso(s.CodigoContingencia);
      s.LinhasPortal = 3;
      break;
    case teDPEC:
      s.LinhasPortal = 2;
      // An EPEC note still waiting for its protocol shows the EPEC notice and an empty value. Once
      // a protocol arrives, the notices are cleared and the normal authorization title and value
      // are used.
      if (prot.nProt.empty()) {
        s.AvisoContingencia =
            "DANFE impresso em contingência - DPEC regularmente recebida pela Receita Federal do Brasil";
        s.TituloProtocolo = "NÚMERO DE REGISTRO DO EPEC";
        s.ValorProtocolo.clear();
      } else {
        s.AvisoContingencia.clear();
        s.AvisoContingenciaDetalhe.clear();
        s.TituloProtocolo = "PROTOCOLO DE AUTORIZAÇÃO DE USO";
        s.ValorProtocolo = valor;
      }
      break;
    case teOffLine:
      s.TituloProtocolo = "PROTOCOLO DE AUTORIZAÇÃO DE USO";
      s.ValorProtocolo.clear();
      s.LinhasPortal = 0;
      break;
    default:
      s.TituloProtocolo = "PROTOCOLO DE AUTORIZAÇÃO DE USO";
      s.ValorProtocolo = valor;
      // In the default mode the portal lines appear only when the note has a status from the
      // authority.
      s.LinhasPortal = prot.cStat > 0 ? 3 : 0;
      break;
  }
}

void AvisoContingencia(const TNFe& nfe, TSituacao& s) {
  // Normal and DPEC emissions get no notice here; DPEC gets its notice in ProtocoloPorEmissao. The
  // detail line needs both the entry time and the reason.
  if (nfe.Ide.tpEmis == teNormal || nfe.Ide.tpEmis == teDPEC) return;
  s.AvisoContingencia = "DANFE em Contingência - Impresso em decorrência de problemas técnicos";
  if (nfe.Ide.dhCont != 0 && !nfe.Ide.xJust.empty())
    s.AvisoContingenciaDetalhe = "Data / Hora da entrada em contingência: " + DataHora(nfe.Ide.dhCont) +
                                 " Motivo contingência: " + nfe.Ide.xJust;
}

// Unit, quantity and unit value by ImprimeValor.
void Unidades(const TProd& p, const TZetaNFeDANFeRL& c, TLinhaItem& item) {
  const bool tributavel = c.ImprimeValor == iuTributavel;
  // Both units, quantities and unit values are shown only when the units differ. With equal units
  // the case falls through to the commercial values, because tributavel is false.
  if (c.ImprimeValor == iuComercialETributavel && p.uCom != p.uTrib) {
    item.Unidade = c.TextoUnidades(p.uCom, p.uTrib);
    item.Quantidade = c.TextoQuantidades(p.qCom.ToDouble(), p.qTrib.ToDouble());
    item.ValorUnitario = c.TextoValoresUnitarios(p.vUnCom, p.vUnTrib);
    return;
  }
  item.Unidade = tributavel ? p.uTrib : p.uCom;
  item.Quantidade = c.QuantidadeFormatada((tributavel ? p.qTrib : p.qCom).ToDouble(), true);
  item.ValorUnitario = c.ValorUnitarioFormatado(tributavel ? p.vUnTrib : p.vUnCom);
}

}  // namespace

TIdentificacao Identificacao(const TNFe& nfe) {
  TIdentificacao id;
  id.Numero = "Nº " + NumeroComZeros(nfe.Ide.nNF, 9);
  id.Serie = "SÉRIE " + NumeroComZeros(nfe.Ide.serie, 3);
  id.TipoNF = TpNFParaTexto(nfe.Ide.tpNF);
  id.NaturezaOperacao = nfe.Ide.natOp;
  id.DataEmissao = Data(nfe.Ide.dEmi);
  id.DataSaida = Data(nfe.Ide.dSaiEnt);
  id.HoraSaida = HoraDaSaida(nfe);
  id.ChaveDigitos = KeepDigits(nfe.infNFe.Id);
  id.Chave = AgruparChaveAcesso(id.ChaveDigitos);
  if (nfe.Ide.tpAmb == taHomologacao) id.Homologacao = kHomologacao;
  return id;
}

TSituacao Situacao(const TNFe& nfe, bool imprimindoCancelada) {
  TSituacao s;
  const int cStat = nfe.procNFe.cStat;
  if (imprimindoCancelada) {
    // A forced cancelled print sets both the text and the band, even for an authorized note. A
    // status-only cancellation sets the text alone.
    s.Texto = s.Faixa = "NF-e CANCELADA";
  } else if (cStat == 100) {
    // authorised: no status text
  } else if (Cancelada(cStat)) {
    s.Texto = "NF-e CANCELADA";
  } else if (Denegada(cStat)) {
    s.Texto = s.Faixa = "NF-e DENEGADA";
  } else if (cStat > 0) {
    // Any other status shows the authority's reason and hides the protocol. With no status yet,
    // only normal and SCAN emissions are flagged as not sent.
    s.Texto = nfe.procNFe.xMotivo;
    s.ProtocoloVisivel = false;
  } else if (nfe.Ide.tpEmis == teNormal || nfe.Ide.tpEmis == teSCAN) {
    s.Texto = "NF-E NÃO ENVIADA PARA SEFAZ";
    s.ProtocoloVisivel = false;
  }
  // The contingency notice runs before the protocol step so that the DPEC branch there can clear
  // it. Neither step touches ProtocoloVisivel.
  AvisoContingencia(nfe, s);
  ProtocoloPorEmissao(nfe, s);
  return s;
}

std::string JuntarParte(const std::string& texto, const std::string& separador, const std::string& parte) {
  // An empty part leaves the text unchanged, and an empty text takes the part without a separator.
  // For example, ("", ", ", "12") gives "12" and ("Rua A", ", ", "12") gives "Rua A, 12".
  if (parte.empty()) return texto;
  return texto.empty() ? parte : texto + separador + parte;
}

// Zero or negative CEP values give an empty text.
std::string TextoCEP(std::int32_t cep) { return cep > 0 ? MascararCEPNumero(cep) : std::string(); }

std::vector<std::string> EnderecoEmitente(const TNFe& nfe, const TZetaNFeDANFeRL& componente, const char* antesCEP) {
  const TenderEmit& e = nfe.Emit.EnderEmit;
  std::string linha = Aparado(e.xLgr);
  if (e.nro != "0") linha = JuntarParte(linha, ", ", e.nro);
  linha = JuntarParte(linha, " ", Aparado(e.xCpl));
  linha = JuntarParte(linha, " - ", Aparado(e.xBairro));
  const std::string antes = antesCEP;
  // antesCEP is split at its "CEP:" label. The text before the label is the separator, and the
  // label followed by the masked CEP is the part that is joined.
  const std::size_t rotulo = antes.find("CEP:");
  if (e.CEP > 0) linha = JuntarParte(linha, antes.substr(0, rotulo), antes.substr(rotulo) + TextoCEP(e.CEP));
  linha = JuntarParte(JuntarParte(linha, " - ", e.xMun), " - ", e.UF);
  std::vector<std::string> linhas;
  if (!linha.empty()) linhas.push_back(linha);
  std::string fone;
  // The fax is added even with no phone, and then it stands alone as "FAX: …". Empty phone, site
  // and email are left out as lines.
  if (!MascararTelefone(e.fone).empty()) fone = "TEL: " + MascararTelefone(e.fone);
  if (!componente.Fax.empty()) fone = JuntarParte(fone, " - ", "FAX: " + MascararTelefone(componente.Fax));
  if (!fone.empty()) linhas.push_back(fone);
  if (!componente.Site.empty()) linhas.push_back(componente.Site);
  if (!componente.Email.empty()) linhas.push_back(componente.Email);
  return linhas;
}

TEmitente Emitente(const TNFe& nfe, const TZetaNFeDANFeRL& componente, const char* antesCEP) {
  TEmitente e;
  e.Nome = componente.TextoNomeEmitente(nfe.Emit.xNome, nfe.Emit.xFant);
  e.Endereco = EnderecoEmitente(nfe, componente, antesCEP);
  e.IE = nfe.Emit.IE;
  e.IEST = nfe.Emit.IEST;
  e.CNPJ = MascararCNPJouCPF(nfe.Emit.CNPJCPF);
  std::string frase = kFraseRecibo;
  // The first "%s" of the receipt phrase becomes the emitter's legal name, not the name from
  // TextoNomeEmitente.
  frase.replace(frase.find("%s"), 2, nfe.Emit.xNome);
  e.FraseRecibo = frase;
  if (componente.ExibeResumoCanhoto) {
    // A custom stub summary replaces the built one entirely.
    e.ResumoCanhoto = !componente.TextoResumoCanhoto.empty()
                          ? componente.TextoResumoCanhoto
                          : "EMISSÃO: " + Data(nfe.Ide.dEmi) + "  -  " + "DEST. / REM.: " + nfe.Dest.xNome + "  -  " +
                                "VALOR TOTAL: R$ " + Valor(nfe.Total.ICMSTot.vNF);
  }
  return e;
}

TDestinatario Destinatario(const TNFe& nfe) {
  const TDest& d = nfe.Dest;
  TDestinatario r;
  r.Nome = d.xNome;
  // A foreign id is shown unmasked and takes precedence over CNPJ/CPF.
  r.CNPJCPF = !d.idEstrangeiro.empty() ? d.idEstrangeiro : MascararCNPJouCPF(d.CNPJCPF);
  r.DataEmissao = Data(nfe.Ide.dEmi);
  r.Endereco = Logradouro(d.EnderDest, " ");
  r.Bairro = d.EnderDest.xBairro;
  r.CEP = TextoCEP(d.EnderDest.CEP);
  r.DataSaida = Data(nfe.Ide.dSaiEnt);
  r.Municipio = d.EnderDest.xMun;
  r.Fone = MascararTelefone(d.EnderDest.fone);
  r.UF = d.EnderDest.UF;
  r.IE = d.IE;
  r.HoraSaida = HoraDaSaida(nfe);
  return r;
}

TLocal Retirada(const TNFe& nfe) { return Local(nfe.Retirada); }
TLocal Entrega(const TNFe& nfe) { return Local(nfe.Entrega); }

TFatura Fatura(const TNFe& nfe, const TZetaNFeDANFeRL& componente) {
  TFatura f;
  const TFat& fat = nfe.Cobr.Fat;
  f.ComNumero = !fat.nFat.empty();
  // From version 4.0 the block is titled as invoice data and shows only when an invoice number
  // exists. Before 4.0, cash and term payments show it even without a number, while "OUTROS" needs
  // a number.
  if (nfe.infNFe.VersaoOuPadrao() >= 4.0) {
    f.TituloPagamento.clear();
    f.Pagamento = "DADOS DA FATURA";
    f.Visivel = componente.ExibeCampoFatura && f.ComNumero;
  } else {
    switch (nfe.Ide.indPag) {
      case indpagAVista:
        f.Pagamento = "PAGAMENTO À VISTA";
        break;
      case indpagAPrazo:
        f.Pagamento = "PAGAMENTO A PRAZO";
        break;
      default:
        f.Pagamento = "OUTROS";
        break;
    }
    const bool outros = nfe.Ide.indPag != indpagAVista && nfe.Ide.indPag != indpagAPrazo;
    f.Visivel = componente.ExibeCampoFatura && (!outros || f.ComNumero);
  }
  // The amounts are filled only with a number, so a visible block without one shows only its
  // payment text.
  if (f.ComNumero) {
    f.Numero = fat.nFat;
    f.ValorOriginal = Valor(fat.vOrig);
    f.ValorDesconto = Valor(fat.vDesc);
    f.ValorLiquido = Valor(fat.vLiq);
  }
  return f;
}

std::vector<TDuplicata> Duplicatas(const TNFe& nfe, int vagas) {
  std::vector<TDuplicata> lista;
  for (const TDupCollectionItem& d : nfe.Cobr.dup) {
    // At most vagas duplicates are taken, in order; a vagas of zero or less gives an empty list.
    if (static_cast<int>(lista.size()) >= vagas) break;
    lista.push_back({d.nDup, Data(d.dVenc), Valor(d.vDup)});
  }
  return lista;
}

std::vector<TPagamento> Pagamentos(const TNFe& nfe, const TZetaNFeDANFeRL& componente, int vagas) {
  std::vector<TPagamento> lista;
  // Payments are listed only when the payment field is shown as a box.
  if (componente.ExibeCampoDePagamento != eipQuadro) return lista;
  for (const TpagCollectionItem& p : nfe.pag) {
    if (static_cast<int>(lista.size()) >= vagas) break;
    lista.push_back({DescricaoTPag(p.tPag), Valor(p.vPag)});
  }
  return lista;
}

// Rounds up the number of rows needed and never returns fewer than one. For example, 7 items at 3
// per row give (7+2)/3 = 3 rows, and 0 items give 1 row.
int LinhasOcupadas(int quantidade, int porLinha) { return std::max(1, (quantidade + porLinha - 1) / porLinha); }

TCalculoImposto CalculoImposto(const TNFe& nfe) {
  const TICMSTot& t = nfe.Total.ICMSTot;
  TCalculoImposto i;
  i.BaseICMS = Valor(t.vBC);
  i.ValorICMS = Valor(t.vICMS);
  i.BaseICMSST = Valor(t.vBCST);
  i.ValorICMSST = Valor(t.vST);
  i.TotalTributos = Valor(t.vTotTrib);
  // The tax-total field shows only for a positive amount.
  i.ExibeTributos = t.vTotTrib > Currency();
  i.TotalProdutos = Valor(t.vProd);
  i.Frete = Valor(t.vFrete);
  i.Seguro = Valor(t.vSeg);
  i.Desconto = Valor(t.vDesc);
  i.Outras = Valor(t.vOutro);
  i.ValorIPI = Valor(t.vIPI);
  i.TotalNota = Valor(t.vNF);
  return i;
}

TTransporte Transporte(const TNFe& nfe) {
  const TTransp& t = nfe.Transp;
  TTransporte r;
  r.RazaoSocial = t.Transporta.xNome;
  bool ok = false;
  TpcnVersaoDF versao = NumeroParaVersaoDF(ok, nfe.infNFe.VersaoOuPadrao());
  // A version that NumeroParaVersaoDF cannot map falls back to ve400 for the freight description.
  if (!ok) versao = ve400;
  r.FretePorConta = DescricaoModFrete(t.modFrete, versao);
  r.CodigoANTT = t.veicTransp.RNTC;
  r.Placa = t.veicTransp.placa;
  r.UFVeiculo = t.veicTransp.UF;
  r.CNPJCPF = MascararCNPJouCPF(Aparado(t.Transporta.CNPJCPF));
  r.Endereco = t.Transporta.xEnder;
  r.Municipio = t.Transporta.xMun;
  r.UF = t.Transporta.UF;
  r.IE = t.Transporta.IE;
  // Zero weights and zero volume counts print as empty; weights use three decimals.
  const auto peso = [](Currency v) { return v > Currency() ? FormatDecimalComma(v.ToDouble(), ",0.000") : ""; };
  for (const TVolCollectionItem& v : t.vol)
    r.Volumes.push_back(
        {v.qVol > 0 ? std::to_string(v.qVol) : "", v.esp, v.marca, v.nVol, peso(v.pesoB), peso(v.pesoL)});
  return r;
}

TBlocoISSQN BlocoISSQN(const TNFe& nfe, const TZetaNFeDANFeRL& componente) {
  const TISSQNtot& t = nfe.Total.ISSQNtot;
  TBlocoISSQN r;
  // The box is forced by ExibeDadosISSQN. Without it, the box needs a positive sum of service,
  // base and ISS and also a municipal registration.
  r.Visivel = componente.ExibeDadosISSQN || ((t.vServ + t.vBC + t.vISS) > Currency() && !nfe.Emit.IM.empty());
  r.InscricaoMunicipal = nfe.Emit.IM;
  r.ValorServicos = Valor(t.vServ);
  r.Base = Valor(t.vBC);
  r.Valor = Valor(t.vISS);
  return r;
}

TTitulosItens TitulosItens(const TNFe& nfe, const TZetaNFeDANFeRL& componente) {
  TTitulosItens t;
  t.ColunaDesconto = componente.ExibeColunaDesconto(nfe.Total.ICMSTot.vDesc.ToDouble());
  t.TituloCST = nfe.Emit.CRT == crtSimplesNacional ? "CSOSN" : "CST";
  // The percentage shows a share of the item, never a net total.
  t.TotalLiquido = componente.ImprimeTotalLiquido && !componente.ImprimeDescPorPercentual;
  t.TituloDesconto = componente.ImprimeDescPorPercentual ? "PERC.(%)" : "VALOR";
  t.TituloDescontoFinal = t.TotalLiquido ? "LÍQUIDO" : "DESCONTO";
  t.TituloTotalFinal = t.TotalLiquido ? "DESCONTO" : "TOTAL";
  return t;
}

std::string TituloCodigo(double largura) {
  // Narrower columns get abbreviated titles. The unit value and total titles break onto two lines
  // with CRLF instead.
  return largura < 114 ? "CÓDIGO DO PROD. / SERV." : "CÓDIGO DO PRODUTO / SERVIÇO";
}
std::string TituloDescricao(double largura) {
  return largura < 73 ? "DESCR. PROD. / SERV." : "DESCRIÇÃO DO PRODUTO / SERVIÇO";
}
std::string TituloQuantidade(double largura) { return largura < 48 ? "QUANT." : "QUANTIDADE"; }
std::string TituloValorUnitario(double largura) {
  return largura < 62 ? std::string("VALOR") + kCRLF + "UNITÁRIO" : "VALOR UNITÁRIO";
}
std::string TituloValorTotal(double largura, const std::string& final) {
  return largura < 53 ? std::string("VALOR") + kCRLF + final : "VALOR " + final;
}

TLinhaItem LinhaItem(const TNFe& nfe, int i, const TZetaNFeDANFeRL& componente) {
  const TDetCollectionItem& det = nfe.Det[i];
  const TProd& p = det.Prod;
  const TICMS& icms = det.Imposto.ICMS;
  TLinhaItem item;
  item.Codigo = componente.TextoCodigoProduto(p.cEAN, p.cProd);
  item.Descricao = componente.DescricaoItem(nfe, i);
  item.NCM = p.NCM;
  item.CFOP = p.CFOP;
  // The origin text comes first, followed by the CST or the CSOSN. The first argument is true for
  // regimes other than Simples Nacional.
  item.CST =
      OrigParaTexto(icms.orig) + componente.TextoCSTCSOSN(nfe.Emit.CRT != crtSimplesNacional, icms.CSOSN, icms.CST);
  Unidades(p, componente, item);
  const double desconto = componente.ValorDescontoItem(p.vDesc.ToDouble(), p.vUnCom, p.qCom.ToDouble());
  // Under TotalLiquido, Total holds the discount and Desconto holds vProd minus the discount,
  // matching the swapped titles. For example, vProd 100 with discount 10 gives Total "10,00" and
  // Desconto "90,00".
  if (TitulosItens(nfe, componente).TotalLiquido) {
    item.Total = Valor(desconto);
    item.Desconto = Valor(p.vProd.ToDouble() - desconto);
  } else {
    item.Total = Valor(p.vProd);
    item.Desconto = Valor(desconto);
  }
  item.BaseICMS = Valor(icms.vBC);
  item.ValorICMS = Valor(icms.vICMS);
  item.ValorIPI = Valor(det.Imposto.IPI.vIPI);
  item.AliquotaICMS = Valor(icms.pICMS);
  item.AliquotaIPI = Valor(det.Imposto.IPI.pIPI);
  if (componente.ExibeInforAdicProduto == infSeparadamente) {
    std::string texto = Aparado(det.infAdProd);
    // Each ';' becomes CRLF. The next search starts at p2 + 2, just past the two inserted
    // characters.
    for (std::size_t p2 = texto.find(';'); p2 != std::string::npos; p2 = texto.find(';', p2 + 2))
      texto.replace(p2, 1, kCRLF);
    item.InfAdicional = texto;
  }
  // Odd indexes, that is the second, fourth and so on, get the alternate colour.
  item.Alternado = componente.AlternaCoresProdutos && i % 2 == 1;
  return item;
}

TDadosAdicionais DadosAdicionais(const TNFe& nfe, const TZetaNFeDANFeRL& componente) {
  TDadosAdicionais d;
  d.Texto = componente.TextoDadosAdicionais(nfe);
  d.Fisco = nfe.procNFe.xMsg;
  // The print time is read from the clock at each call, and the user, when set, is added after " -
  // ".
  d.Impressao = "DATA / HORA DA IMPRESSÃO: " + FormatDateTimeSlashed(Clock::Now());
  if (!componente.Usuario.empty()) d.Impressao += " - " + componente.Usuario;
  d.Sistema = componente.Sistema;
  return d;
}

std::pair<std::string, std::string> DividirDadosAdicionais(const std::string& texto, const relatorio::TFonte& fonte,
                                                           double largura, double altura) {
  const auto cabe = [&](const std::string& parte) {
    return relatorio::AlturaTextoQuebrado(fonte, parte, largura) <= altura + 1e-6;
  };
  // The text comes back whole with no overflow when it already fits, within a 1e-6 tolerance.
  if (cabe(texto)) return {texto, {}};
  std::string mantido = texto;
  std::size_t corte = std::string::npos;
  do {
    // Cuts back one break at a time from the end until the kept prefix fits. When no space, CR or
    // LF remains, nothing is kept and the whole text overflows. For example, with "AAA BBB" too
    // tall but "AAA" fitting, the result is "AAA" and "BBB".
    corte = mantido.find_last_of(" \r\n");
    if (corte == std::string::npos) return {{}, texto};
    mantido.erase(corte);
  } while (!cabe(mantido));
  // A cut inside CR LF drops the whole break, on both sides.
  while (!mantido.empty() && mantido.back() == '\r') mantido.pop_back();
  std::size_t inicio = corte + 1;
  // corte is a position in texto because mantido is always a prefix of it. A cut at CR also skips
  // the following LF.
  if (texto[corte] == '\r' && inicio < texto.size() && texto[inicio] == '\n') ++inicio;
  return {mantido, texto.substr(inicio)};
}

double TamanhoQueCabe(const relatorio::TFonte& fonte, const std::string& texto, double largura) {
  relatorio::TFonte f = fonte;
  while (f.Tamanho > 1 && relatorio::LarguraTexto(f, texto) > largura) f.Tamanho -= 1;
  return f.Tamanho;
}

}  // namespace danfe
