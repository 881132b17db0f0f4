// A note stored in its authorised form, loaded again and sent or signed anew
// against the fake tax authority: the stored file keeps its protocol, and a
// protocol that no longer belongs to the note is dropped, never reported.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "ArquivosTeste.h"
#include "ComponenteSefazTeste.h"
#include "ExcecaoTeste.h"
#include "NotasReferenciaTeste.h"
#include "XmlTeste.h"
#include "ZetaDFeException.h"
#include "ZetaNFe.h"
#include "ZetaNFeException.h"
#include "ZetaNFeNotasFiscais.h"
#include "ZetaNFeWebServices.h"
#include "pcnNFe.h"
#include "pcnProcNFe.h"

namespace {

constexpr const char* kAutorizacao = "/ws/nfeautorizacao4.asmx";
const std::string kNProt = "//*[local-name()=\"protNFe\"]//*[local-name()=\"nProt\"]";

class NotaArmazenada : public TesteSefazFalsa {
 protected:
  NotaArmazenada() : TesteSefazFalsa("nota-armazenada") {}

  // A reference note authorised by a synchronous send; its nfeProc is stored
  // at the standard place, whose name is returned.
  std::string Autorizar() {
    NotaFiscal& nota = nfe_.ListaNotas().NovaNota();
    notas_referencia::NotaResponsavelTecnico(nota.NFe());
    nota.AssinarNota();
    sefaz_.Cenario(kAutorizacao, {"cStat=104,digVal=" + Digest(nota)});
    EXPECT_TRUE(nfe_.Servicos().ProcessarLote("1", true));
    const std::string arquivo = nota.MontarCaminhoArquivo("", "");
    EXPECT_EQ(TextoXPath(ReadFile(arquivo), kNProt), "135000000000001");
    nfe_.ListaNotas().Clear();
    return arquivo;
  }
  // The stored file loaded again, as the window does before a send.
  NotaFiscal& Carregar(const std::string& arquivo) {
    nfe_.ListaNotas().Clear();
    EXPECT_TRUE(nfe_.ListaNotas().CarregarArquivo(arquivo, false));
    NotaFiscal& nota = nfe_.ListaNotas().Nota(0);
    EXPECT_EQ(nota.CodigoStatus(), 100);
    return nota;
  }
};

}  // namespace

// Sent again and refused as a duplicate: the stored nfeProc is not touched,
// neither by the signing before the send nor after the refusal.
TEST_F(NotaArmazenada, ResendingAnAuthorisedNoteLeavesItsStoredFile) {
  const std::string arquivo = Autorizar();
  const std::string guardado = ReadFile(arquivo);
  NotaFiscal& nota = Carregar(arquivo);
  nfe_.ListaNotas().MontarXMLNotas();
  sefaz_.Cenario(kAutorizacao, {"cStat=204"});

  EXPECT_THROW(nfe_.TransmitirLoteNumero(1, false, false, false), EZetaDFeException);

  EXPECT_EQ(ReadFile(arquivo), guardado);
  // Unchanged, the note still carries its own protocol.
  EXPECT_EQ(nota.CodigoStatus(), 100);

  // Nor may an explicit save put the bare note in its place.
  NotaFiscal& outra = Carregar(arquivo);
  LimparProtocolo(outra.NFe().procNFe);
  outra.MontarXML();
  EXPECT_THROW(outra.SalvarXML("", ""), EZetaNFeException);
  EXPECT_EQ(ReadFile(arquivo), guardado);
}

// A loaded note changed before it goes out again is another document: the old
// protocol goes, whether the key changed (another number) or only the signed
// content (another text); a refusal then reports no authorisation.
TEST_F(NotaArmazenada, ChangedNoteLosesTheProtocolOfTheOldOne) {
  const std::string arquivo = Autorizar();
  struct Caso {
    const char* nome;
    void (*mudar)(TNFe&);
  };
  const Caso casos[] = {
      {"another number", [](TNFe& n) { n.Ide.nNF += 1; }},
      {"another text", [](TNFe& n) { n.InfAdic.infCpl = "OUTRO TEXTO"; }},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.nome);
    NotaFiscal& nota = Carregar(arquivo);
    c.mudar(nota.NFe());
    nfe_.ListaNotas().MontarXMLNotas();
    sefaz_.Cenario(kAutorizacao, {"cStat=104,cStatProt=539,digVal=" + std::string("AAAA")});

    EXPECT_THROW(nfe_.TransmitirLoteNumero(1, false, true, false), EZetaDFeException);

    EXPECT_EQ(nota.CodigoStatus(), 0);
    EXPECT_FALSE(nota.FoiAutorizada());
    EXPECT_EQ(nota.NFe().procNFe.nProt, "");
    EXPECT_EQ(TextoXPath(nota.XMLOriginal(), "local-name(/*)"), "NFe");
    // What went out was the bare note, and nothing stored holds another key's protocol.
    EXPECT_EQ(sefaz_.Requisicoes().back().corpo.find("protNFe"), std::string::npos);
    const std::string proprio = nota.MontarCaminhoArquivo("", "");
    if (proprio != arquivo) {
      EXPECT_EQ(ReadFile(proprio).find("protNFe"), std::string::npos);
    }
    EXPECT_EQ(TextoXPath(ReadFile(arquivo), kNProt), "135000000000001");
  }
}
