#pragma once
// Code tables of the fiscal layer shared by every kind of document: the state
// table, the per-kind readers of event codes, the schema names of distributed
// documents and the option enumerations declared beside the tables.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "pcnConversaoBase.h"
#include "pcnConversaoEventos.h"

// IBGE code of a state abbreviation (compared exactly); -1 when unknown.
std::int32_t StateCodeFromAbbrev(std::string_view abbreviation);
// Abbreviation of an IBGE state code; empty when unknown.
std::string StateAbbrevFromCode(std::int32_t code);

// Reads the event codes of one kind of document: ok true with the event type
// when the code is known, ok false with the table's default otherwise.
using TConversorTpEvento = TCodigoTpEvento (*)(bool& ok, std::string_view code);

struct TStrToTpEventoDFe {
  TConversorTpEvento Conversor;
  std::string TipoDFe;  // upper-cased
};

// The registry in order of registration. It already holds the NF-e converter
// (kind "NFE") on first use, whatever the order of static initialisation.
const std::vector<TStrToTpEventoDFe>& ConversoresTpEvento();
// Keeps the first converter registered for a kind (letter case ignored).
void RegistrarConversorTpEvento(TConversorTpEvento conversor, std::string_view tipoDFe);
// tpevNaoMapeado, with ok untouched, when the kind has no converter.
TCodigoTpEvento TextoParaTpEventoDFe(bool& ok, std::string_view code, std::string_view tipoDFe);

enum TSchemaDFe {
  schresNFe,
  schresEvento,
  schprocNFe,
  schprocEventoNFe,
  schresCTe,
  schprocCTe,
  schprocCTeOS,
  schprocEventoCTe,
  schresMDFe,
  schprocMDFe,
  schprocEventoMDFe,
  schresBPe,
  schprocBPe,
  schprocEventoBPe,
};

// The schema of a distributed document from its schema attribute ("resNFe_v1.01").
// Raises the general Exception (not EZetaDFeException) for a name that is not a TSchemaDFe value's.
TSchemaDFe TextoParaSchemaDFe(std::string_view text);

enum TDetFormato { tdetInteger, tdetMascara };

enum TpcnTagAssinatura { taSempre, taNunca, taSomenteSeAssinada, taSomenteParaNaoAssinada };

enum TpcnPercentualTributos { ptValorProdutos, ptValorNF, ptPersonalizado };

enum TPosRecibo { prCabecalho, prRodape, prEsquerda };

enum TPosReciboLayout { prlPadrao, prlBarra };

enum TpcnImprimeDescAcrescItem { idaiSempre, idaiNunca, idaiComValor };

enum TImprimirUnidQtdeValor { iuComercial, iuTributavel, iuComercialETributavel };

enum TForcarGeracaoTag { fgtNunca, fgtSomenteProducao, fgtSomenteHomologacao, fgtSempre };
