#pragma once
// The NF-e XML reader: fills a TNFe back from the text of a note, bare (NFe)
// or processed (nfeProc, the note followed by its protNFe), of layout 2.00,
// 3.10 or 4.00. It reads by tag name through one TLeitor and never validates:
// a group absent from the text leaves its model object as it was, an absent
// field reads as empty or 0, and only the lists the reader reaches are
// cleared. Codes go through the code tables; an unknown code reads as the
// table's default.
//
// What the writer wrote comes back unchanged, so writing the model again gives
// the same text: the items keep the numbers written in nItem, the numeric code
// cNF is kept as written, and infRespTec keeps the idCSRT and hashCSRT read.
//
// The sources are split by subject: pcnNFeR.cpp holds the frame and the
// identification and parties, pcnNFeRItens.cpp the items and their products,
// pcnNFeRImpostos.cpp the items' taxes and pcnNFeRTotais.cpp the groups from
// total to protNFe.
//
// One reader per note, used by one thread at a time; the note is not owned and
// must outlive the reader. The reader may read any number of texts.

#include <cstdint>
#include <string>

#include "pcnLeitor.h"

class TNFe;
struct TComb;
struct TDICollectionItem;
class TDetCollection;
struct TDetCollectionItem;
struct TICMS;
struct TICMSUFDest;
struct TII;
struct TIPI;
struct TISSQN;
struct TImposto;
struct TLocalParte;
struct TNFrefCollectionItem;
struct TProd;

class TNFeR {
 public:
  // Keeps the note (not owned).
  explicit TNFeR(TNFe& nfe);
  TNFeR(const TNFeR&) = delete;
  TNFeR& operator=(const TNFeR&) = delete;

  // The caller puts the note's text into Leitor().SetArquivo before ReadXml.
  TLeitor& Leitor() { return leitor_; }
  const TLeitor& Leitor() const { return leitor_; }
  TNFe& NFe() { return nfe_; }

  // Reads Leitor().Arquivo() into the note; true once the whole text is read.
  // Every failure raises, and what was read before it stays in the note:
  // Exception "Não encontrei o atributo: Id" (or ": versao") for a missing or
  // empty infNFe Id or version, Exception "XML da NF-e incompleto: ..." for a
  // text whose NFe element, infNFe or an item is not closed, Exception "XML da
  // NF-e inválido: ..." for an item without nItem or items not followed by
  // the totals, EConvertError for
  // an nItem, a date, a time, retTransp's cMunFG or forDia's dia that cannot
  // be converted.
  bool ReadXml();
  // Only the signature values of Leitor().Arquivo(), for a note just signed.
  void LerSignature();

 private:
  // The Id and version of infNFe, and the checks of the text's frame.
  void LerInfNFe();
  void ConferirEstrutura() const;

  // Identification and parties.
  void LerIde();
  void LerIdeDatas();
  void LerNFref();
  void LerRefNF(TNFrefCollectionItem& ref);
  void LerRefNFP(TNFrefCollectionItem& ref);
  void LerEmit();
  void LerAvulsa();
  void LerDest();
  void LerLocal(TLocalParte& local, const char* tag);
  void LerAutXML();

  // Items and products.
  void LerItens();
  void LerBlocosDosItens();
  // The items of [primeiro, total) of a mapped text, in place.
  void LerItensMapeados(std::size_t primeiro, std::size_t total);
  // The same, a big stretch split at items and read side by side.
  void LerItensEmPartes(std::size_t primeiro, std::size_t total);
  // Hands each det element of the stretch to `ler`, in order.
  template <class Ler>
  static void PercorrerItens(std::string_view itens, const Ler& ler);
  void LerDet(std::int32_t numero);
  void LerProd(TDetCollectionItem& det);
  void LerNVE(TProd& prod);
  void LerDI(TProd& prod);
  void LerAdi(TDICollectionItem& di);
  void LerDetExport(TProd& prod);
  void LerRastro(TProd& prod);
  void LerVeicProd(TProd& prod);
  void LerMed(TProd& prod);
  void LerArma(TProd& prod);
  void LerComb(TProd& prod);
  void LerCombGrupos(TComb& comb);

  // Taxes of one item.
  void LerImposto(TDetCollectionItem& det);
  void LerICMS(TICMS& icms);
  void LerICMSUFDest(TICMSUFDest& u);
  void LerIPI(TIPI& ipi);
  void LerII(TII& ii);
  void LerPIS(TImposto& imposto);
  void LerCOFINS(TImposto& imposto);
  void LerISSQN(TISSQN& issqn);
  void LerImpostoDevol(TDetCollectionItem& det);

  // From total to protNFe.
  void LerTotal();
  void LerTransp();
  void LerVol();
  void LerCobr();
  void LerPag();
  void LerInfAdic();
  void LerExporta();
  void LerCompra();
  void LerCana();
  void LerInfRespTec();
  void LerInfNFeSupl();
  void LerProtNFe();

  // The note's version compared with a layout ("from 3.00" is Desde(3.0)).
  bool Desde(double versao) const;

  // A reader of some items of `nfe`'s text into `itens`; it reads nothing
  // else and writes nothing of `nfe`.
  TNFeR(TNFe& nfe, TDetCollection& itens);

  TNFe& nfe_;
  // Where the items read go: the note's list, or a part's.
  TDetCollection& itens_;
  TLeitor leitor_;
  char aspas_ = '"';  // the quote of the note's attributes
};
