#pragma once
// The processed note (nfeProc): a signed NF-e followed by its authorisation
// protocol (protNFe), the form in which an authorised note is stored. The note
// and the protocol are either two texts the caller already holds, or gathered
// here: the note from its file, the protocol from a receipt-query reply file, a
// protocol-query reply file or the protocol fields of this object.
//
// The same class is the plain protocol record of a note and of a protocol-query
// reply; in those roles only the protocol fields are used.
//
// One object per document, used by one thread at a time: set the inputs, call
// BuildXml once, take Gerador().ArquivoFormatoXML().

#include <cstdint>
#include <string>
#include <string_view>

#include "DateTime.h"
#include "pcnConversaoNota.h"
#include "pcnGerador.h"

class TProcNFe {
 public:
  TProcNFe() = default;

  // Receives the document and the alerts; the caller may set its options first.
  TGerador& Gerador() { return gerador_; }
  const TGerador& Gerador() const { return gerador_; }

  // Files to gather from when neither text is given.
  std::string ArquivoNFe;
  std::string ArquivoRetConsReci;  // retConsReciNFe reply
  std::string ArquivoRetConsSit;   // retConsSitNFe reply

  // The protocol.
  TpcnTipoAmbiente tpAmb = taProducao;
  std::string verAplic;
  std::string chNFe;
  TDateTime dhRecbto = 0;
  std::string nProt;  // not empty once the note is authorised
  std::string digVal;
  std::int32_t cStat = 0;
  std::string xMotivo;
  std::string Versao;  // written in the versao attributes, e.g. "4.00"
  std::int32_t cMsg = 0;
  std::string xMsg;

  // Inputs when given, else what the gathering found.
  std::string TextoNFe;
  std::string TextoProtNFe;

  // Builds nfeProc into Gerador().ArquivoFormatoXML(). Missing files, key,
  // protocol number, note element or either text become alerts and the
  // result is false; the output is then left as it was. So does a situation
  // answer without an authorisation protocol of the note's key holding what
  // the schema requires. Raises EFOpenError for a file that exists but cannot
  // be read.
  [[nodiscard]] bool BuildXml();

 private:
  void ReunirNota();
  void ReunirProtocolo();
  void ProtocoloDoRecibo();
  void ProtocoloDaSituacao();
  void ProtocoloDosCampos();
  std::string OffsetDoRecebimento() const;
  bool EscreverDocumento();

  TGerador gerador_;
};

// Empties the protocol's fields (environment back to production): no protocol.
void LimparProtocolo(TProcNFe& p);

// "<tag>" + the text between the first "<tag>" and the next "</tag>" of the
// text (exact case; empty when either is missing) + "</tag>".
std::string WrapInTag(std::string_view tag, std::string_view text);
