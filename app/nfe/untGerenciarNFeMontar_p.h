#pragma once
// The builder's phases, shared by its three source files: the header groups
// (identification, environment, parties, payment and references), the items
// and the groups after them (totals, transport, volume, additional text).

#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>

#include "ComposicaoNota.h"
#include "ConferenciaNFe.h"
#include "Currency.h"
#include "DbError.h"
#include "Query.h"
#include "RtlErrors.h"
#include "untGerenciarNFeMontar.h"

class TNFe;
struct TDetCollectionItem;

namespace montagem {

// A row the note cannot be built from; its texts are the information box's lines.
class ERecusaMontagem : public std::runtime_error {
 public:
  explicit ERecusaMontagem(const std::string& linha1, std::string linha2 = {}, std::string linha3 = {})
      : std::runtime_error(linha1), linha2_(std::move(linha2)), linha3_(std::move(linha3)) {}
  const std::string& Linha2() const { return linha2_; }
  const std::string& Linha3() const { return linha3_; }

 private:
  std::string linha2_, linha3_;
};

// A guarded read: the conversion or data-access failure of one column is
// swallowed and the target keeps its value. False when the read failed.
template <class Leitura>
bool Guardado(Leitura&& ler) {
  try {
    ler();
    return true;
  } catch (const EConvertError&) {
    return false;
  } catch (const db::EDatabaseError&) {
    return false;
  }
}

// A column of the dataset's current row as the type asked; each raises the
// conversion's error for NULL (and EDatabaseError for an unknown column).
inline std::string Texto(const db::TQuery& q, std::string_view campo) { return q.FieldByName(campo).AsString(); }
inline int Inteiro(const db::TQuery& q, std::string_view campo) { return q.FieldByName(campo).AsInteger(); }
inline Currency Valor(const db::TQuery& q, std::string_view campo) { return q.FieldByName(campo).AsCurrency(); }
inline double Real(const db::TQuery& q, std::string_view campo) { return q.FieldByName(campo).AsFloat(); }

// The column's amount, or zero when it cannot be read.
Currency ValorOuZero(const db::TQuery& q, std::string_view campo);
// The column's amount, zero for NULL (a column the entry window leaves unset);
// any other failure raises.
Currency ValorOuZeroSeNulo(const db::TQuery& q, std::string_view campo);

class TMontadorNFe {
 public:
  TMontadorNFe(TNFe& nfe, db::TQuery& qrNFe, TOpcoesMontagemNFe& opcoes);

  // Every step in order; raises ERecusaMontagem for a refused row.
  void Montar();

 private:
  // Header groups (untGerenciarNFeMontar.cpp).
  void Natureza();
  void PagamentoEReferencias();
  void Referencias();
  void Identificacao();
  void CodigoNumerico();
  void Ambiente();
  void Emitente();
  // The notes the program cannot issue as the authority takes them.
  void Limites();
  void Destinatario();

  // Items (untGerenciarNFeMontarItens.cpp).
  void Itens();
  TRegraNota Regra() const;
  void Produto(TDetCollectionItem& det, int numero, const TFiscalItem& fiscal);
  void CodigoBarras(TDetCollectionItem& det);
  void Combustivel(TDetCollectionItem& det);
  // The item's ST as the code of the company's regime; refuses an empty or unknown one.
  TCodigoIcmsItem CodigoIcms(const TDetCollectionItem& det);
  void IcmsRegimeNormal(TDetCollectionItem& det, const TFiscalItem& fiscal);
  void IcmsSimples(TDetCollectionItem& det, const TFiscalItem& fiscal);
  void Ipi(TDetCollectionItem& det, const TFiscalItem& fiscal);
  void PisCofins(TDetCollectionItem& det);

  // What follows the items (untGerenciarNFeMontarTotais.cpp).
  void Totais();
  void Transporte();
  void Volume();
  void InformacoesAdicionais();

  bool Devolucao() const { return natureza_ == "DEVOLUCAO"; }
  // Reopens a dataset whose parameter ID is the note's.
  void AbrirSobNota(db::TQuery& q);

  TNFe& nfe_;
  db::TQuery& qrNFe_;
  TOpcoesMontagemNFe& opcoes_;
  db::TQuery qrEmpresa_;
  db::TQuery qrDetalhes_;
  db::TQuery qrProdutos_;
  db::TQuery qrRef_;
  std::string natureza_;
  TComposicao composicao_;  // the items' money as the note carries it
};

}  // namespace montagem
