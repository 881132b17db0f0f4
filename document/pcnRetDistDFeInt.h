#pragma once
// The reader of the distribution service's answer, retDistDFeInt: a header and
// a list of docZip elements, each one document gzip-compressed and Base64
// encoded. Each document is unpacked and read as a note summary (resNFe), an
// event summary (resEvento), a whole processed note (nfeProc) or a processed
// event (procEventoNFe).
//
// One object per service, used by one thread at a time: put the reply into
// Leitor().SetArquivo and call ReadXml. The document list keeps growing when
// the object reads several replies. Unlike the other reply readers this one
// does not swallow failures: see ReadXml.

#include <cstddef>
#include <cstdint>
#include <string>

#include "Currency.h"
#include "DateTime.h"
#include "ZetaBase.h"
#include "pcnConversao.h"
#include "pcnConversaoNota.h"
#include "pcnLeitor.h"

// No document of a reply inflates to more than this (16 MiB, far above the
// largest note the authorities accept); a larger one is refused as corrupt.
inline constexpr std::size_t kLimiteDocZip = std::size_t{16} << 20;
// Nor do all the documents of one reply together (64 MiB, above the 50
// largest documents a reply may carry): a server cannot make one reply take
// gigabytes with many documents each just under the bound above.
inline constexpr std::size_t kLimiteRespostaDocZip = std::size_t{64} << 20;

// A note, from its summary or from the whole processed note.
struct TresDFe {
  std::string chNFe;
  std::string CNPJCPF;
  std::string xNome;
  std::string IE;
  TDateTime dhEmi = 0;
  TCodigoTpNF tpNF = tpnfEntrada;
  Currency vNF;
  std::string digVal;
  TDateTime dhRecbto = 0;
  std::string nProt;
  TCodigoCSitNFe cSitNFe = csitnfe1;
};

// An event summary.
struct TresEvento {
  std::int32_t cOrgao = 0;
  std::string CNPJCPF;
  std::string chNFe;
  TDateTime dhEvento = 0;
  TCodigoTpEvento tpEvento = tpevNaoMapeado;
  std::uint8_t nSeqEvento = 0;  // the number read, kept in one byte
  std::string xEvento;
  TDateTime dhRecbto = 0;
  std::string nProt;
};

struct TDetEventoCTe {
  std::string chCTe;
  TCodigoModal modal = modalRodoviario;
  TDateTime dhEmi = 0;
  std::string nProt;
  TDateTime dhRecbto = 0;
};

struct TDetEventoEmit {
  std::string CNPJ;
  std::string IE;
  std::string xNome;
};

struct TitensAverbadosCollectionItem {
  TDateTime dhEmbarque = 0;
  TDateTime dhAverbacao = 0;
  std::string nDue;
  std::int32_t nItem = 0;
  std::int32_t nItemDue = 0;
  std::int32_t qItem = 0;
  std::int32_t motAlteracao = 0;
};
class TitensAverbadosCollection : public TZetaObjectList<TitensAverbadosCollectionItem> {};

struct TprocEvento_DetEvento {
  std::string versao;
  std::string descEvento;
  std::string nProt;
  std::string xJust;
  std::string xCorrecao;
  std::int32_t tpAutor = 0;  // the code as a number
  std::string verAplic;
  TDetEventoCTe CTe;
  TDetEventoEmit emit;
  TitensAverbadosCollection itensAverbados;
};

struct TprocEvento_RetInfEvento {
  std::string Id;
  TpcnTipoAmbiente tpAmb = taProducao;
  std::string verAplic;
  std::int32_t cOrgao = 0;
  std::int32_t cStat = 0;
  std::string xMotivo;
  std::string chNFe;
  TCodigoTpEvento tpEvento = tpevNaoMapeado;
  std::string xEvento;
  std::int32_t nSeqEvento = 0;
  std::string CNPJDest;
  TDateTime dhRegEvento = 0;
  std::string nProt;
};

// A processed event.
struct TprocEvento {
  std::string Id;
  std::int32_t cOrgao = 0;
  TpcnTipoAmbiente tpAmb = taProducao;
  std::string CNPJ;
  std::string chNFe;
  TDateTime dhEvento = 0;
  TCodigoTpEvento tpEvento = tpevNaoMapeado;
  std::int32_t nSeqEvento = 0;
  std::string verEvento;
  TprocEvento_DetEvento detEvento;
  TprocEvento_RetInfEvento RetInfEvento;
};

// One distributed document.
struct TdocZipCollectionItem {
  std::string NSU;
  TSchemaDFe schema = schresNFe;
  std::string TextoZip;  // the element's Base64 content as received
  TresDFe resDFe;
  TresEvento resEvento;
  TprocEvento procEvento;
  // The document recognised last, after the UTF-8 XML declaration; empty when
  // none was recognised.
  std::string TextoDocumento;
};
class TdocZipCollection : public TZetaObjectList<TdocZipCollectionItem> {};

class TRetDistDFeInt {
 public:
  // The document kind ("NFe") names the groups read: "res" + kind, "ch" + kind ...
  explicit TRetDistDFeInt(std::string sufixoDocumento = "NFe") : SufixoDocumento(std::move(sufixoDocumento)) {}
  TRetDistDFeInt(const TRetDistDFeInt&) = delete;
  TRetDistDFeInt& operator=(const TRetDistDFeInt&) = delete;

  TLeitor& Leitor() { return leitor_; }
  const TLeitor& Leitor() const { return leitor_; }
  std::string versao;
  TpcnTipoAmbiente tpAmb = taProducao;
  std::string verAplic;
  std::int32_t cStat = 0;
  std::string xMotivo;
  TDateTime dhResp = 0;
  std::string ultNSU;  // as given
  std::string maxNSU;  // as given
  std::string TextoRetorno;
  TdocZipCollection docZip;
  std::string SufixoDocumento;

  // True when retDistDFeInt was found and read, false when it is absent.
  // Raises Exception, with the message of the failure, for an unknown schema,
  // Base64 or compressed data that cannot be unpacked, a document past
  // kLimiteDocZip or a reply past kLimiteRespostaDocZip (the message names
  // the NSU and both limits) and a malformed date or number; the documents
  // appended before the failure stay in docZip.
  [[nodiscard]] bool ReadXml();

 private:
  // Unpacks the item within the limit; returns the size unpacked.
  std::size_t LerDocumento(TdocZipCollectionItem& item, std::size_t limite);

  TLeitor leitor_;
};
