#pragma once
// One event registered against an authorised note (correction letter,
// cancellation, recipient manifestation, EPEC, extension request, ...) as it
// is sent, TInfEvento with its TDetEvento, and one event's result as the
// authority returns it, TRetInfEvento. The event request builder writes the
// first and the event reply reader fills both; the application fills the
// request side and reads the result side.
//
// Plain objects named after the layout's tags, checking nothing; every field
// starts at zero, empty or the first enumerator. Each object owns what it holds.

#include <cstdint>
#include <string>
#include <string_view>

#include "Currency.h"
#include "DateTime.h"
#include "ZetaBase.h"
#include "pcnConversaoEventos.h"
#include "pcnConversaoNota.h"

// The fixed condition of use of a correction letter, plain ASCII, 525 characters.
inline constexpr std::string_view kCondicaoUsoCCe =
    "A Carta de Correcao e disciplinada pelo paragrafo 1o-A do art. 7o do Convenio S/N, de 15 de dezembro de "
    "1970 e pode ser utilizada para regularizacao de erro ocorrido na emissao de documento fiscal, desde que o "
    "erro nao esteja relacionado com: I - as variaveis que determinam o valor do imposto tais como: base de "
    "calculo, aliquota, diferenca de preco, quantidade, valor da operacao ou da prestacao; II - a correcao de "
    "dados cadastrais que implique mudanca do remetente ou do destinatario; III - a data de emissao ou de saida.";

// The recipient of an EPEC event.
struct TDestinatario {
  std::string UF;  // two letters, or "EX" abroad
  std::string CNPJCPF;
  std::string idEstrangeiro;
  std::string IE;
};

// One item of an extension request.
struct TitemPedidoCollectionItem {
  Currency qtdeItem;
  std::int32_t numItem = 0;  // the item's number in the note
};
class TitemPedidoCollection : public TZetaObjectList<TitemPedidoCollectionItem> {};

// detEvento: the fields each event type needs (see the builder for which).
class TDetEvento {
 public:
  std::string descEvento;  // filled by the reader; the builder writes the fixed description
  std::string xCorrecao;
  // The condition of use: kCondicaoUsoCCe until set, and when set to an empty text.
  const std::string& xCondUso() const { return xCondUso_; }
  void AtribuirCondUso(std::string_view value);
  std::string nProt;
  std::string xJust;
  std::int32_t cOrgaoAutor = 0;
  TCodigoTpAutor tpAutor = tpautorEmitente;
  std::string verAplic;
  TDateTime dhEmi = 0;
  TCodigoTpNF tpNF = tpnfEntrada;
  std::string IE;
  TDestinatario dest;
  Currency vNF;
  Currency vICMS;
  Currency vST;
  TitemPedidoCollection itemPedido;
  std::string idPedidoCancelado;  // the 54-character Id of the withdrawn request
  std::string chNFeRef;           // key of the substituting note

 private:
  std::string xCondUso_{kCondicaoUsoCCe};
};

// infEvento of a request.
struct TInfEvento {
  std::string Id;  // computed by the request builder, read back by the reply reader
  TpcnTipoAmbiente tpAmb = taProducao;
  std::string CNPJ;         // author's CNPJ or CPF; empty: the issuer's from the key
  std::int32_t cOrgao = 0;  // receiving authority; 0: the state in the key
  std::string chNFe;
  TDateTime dhEvento = 0;
  TCodigoTpEvento tpEvento = tpevNaoMapeado;
  std::int32_t nSeqEvento = 0;  // 1 for the first event of its type
  std::string verEvento;        // as read; the builder writes the message's version
  TDetEvento detEvento;

  // cOrgao when not 0, else the number in the key's first two characters (0
  // when they are not digits).
  std::int32_t OrgaoEfetivo() const;
  // The fixed description of tpEvento; empty for types without one.
  std::string DescricaoDoEvento() const;
  // The six-digit code of tpEvento; empty for a value outside the table.
  std::string CodigoDoEvento() const;
  // The name of tpEvento in the event-type table ("CCe", "Cancelamento"...);
  // empty for a type the table names not.
  std::string NomeDoTipoEvento() const;
};

// One pending key listed in a result.
struct TRetchNFePendCollectionItem {
  std::string chNFePend;
};
class TRetchNFePendCollection : public TZetaObjectList<TRetchNFePendCollectionItem> {};

// infEvento of a reply: one event's result.
struct TRetInfEvento {
  std::string Id;
  TpcnTipoAmbiente tpAmb = taProducao;
  std::string verAplic;
  std::int32_t cOrgao = 0;
  std::int32_t cStat = 0;
  std::string xMotivo;
  std::string chNFe;
  TCodigoTpEvento tpEvento = tpevNaoMapeado;
  std::string xEvento;  // the authority's description of the event
  std::int32_t nSeqEvento = 0;
  std::string CNPJDest;  // CNPJDest, or CPFDest when that is empty
  std::string emailDest;
  std::int32_t cOrgaoAutor = 0;
  TDateTime dhRegEvento = 0;
  std::string nProt;  // the event's protocol number
  TRetchNFePendCollection chNFePend;
  std::string TextoInfEvento;  // the whole infEvento element as it stands in the reply
  // Set by the event service for a registered event: the processed event
  // (procEventoNFe) and the file it was saved to (empty when not saved).
  std::string XML;
  std::string NomeArquivo;
};
