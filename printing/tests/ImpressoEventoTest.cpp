/*
 * Checks the printout of registered events. Evento fills a homologation event for kChave with
 * fixed times, status 135 and a protocol. EventoImpresso exports that event to PDF through the
 * component's FabricaEvento via ExportarPDF and extracts its text. The tests vary the event type,
 * correction text, justification, EPEC data and substitution key. They check titles, which blocks
 * appear, line breaks, key-derived fields and the barcode, and, when a note is passed, the
 * emitter, recipient and footer.
 */
#include <gtest/gtest.h>

#include <regex>

#include "Clock.h"
#include "NotasReferenciaTeste.h"
#include "PastaDadosTeste.h"
#include "PdfTeste.h"
#include "ZetaNFeDANFeRL.h"
#include "pcnEnvEventoNFe.h"
#include "pcnNFe.h"

namespace {

constexpr const char* kChave = "35261211222333000181550010000001231000000017";

// A registered event of the note kChave, in homologation.
void Evento(TInfEventoCollectionItem& e, TCodigoTpEvento tipo) {
  e.InfEvento.chNFe = kChave;
  e.InfEvento.tpEvento = tipo;
  e.InfEvento.tpAmb = taHomologacao;
  e.InfEvento.nSeqEvento = 1;
  e.InfEvento.verEvento = "1.00";
  e.InfEvento.dhEvento = EncodeDateTime(2026, 12, 12, 11, 0, 0, 0);
  // Status and reason print together as "135 - Evento registrado e vinculado a NF-e".
  e.RetInfEvento.cStat = 135;
  e.RetInfEvento.xMotivo = "Evento registrado e vinculado a NF-e";
  e.RetInfEvento.nProt = "135260000012345";
  e.RetInfEvento.dhRegEvento = EncodeDateTime(2026, 12, 12, 11, 0, 5, 0);
}

// The event's printout as PDF through the component's event driver, and its text.
struct EventoImpresso {
  // By default no note is passed, so the printout has only the event and its key; the file gets a
  // fixed name in the test folder.
  explicit EventoImpresso(const TInfEventoCollectionItem& evento, const TNFe* nfe = nullptr) {
    pdf = (dados.Path() / "evento.pdf").string();
    ExportarPDF(danfe.FabricaEvento, danfe, evento, nfe, pdf);
    texto = TextoPdf(pdf);
  }
  bool Tem(const std::string& trecho) const { return texto.find(trecho) != std::string::npos; }

  PastaDadosTeste dados;
  TZetaNFeDANFeRL danfe;
  std::string pdf, texto;
};

}  // namespace

TEST(ImpressoEvento, BlocosETitulosPorTipo) {
  struct Caso {
    TCodigoTpEvento tipo;
    const char* titulo;
    bool justificativa, condicoes, correcao;
  };
  // Each row gives the title and whether the justification, conditions-of-use and correction
  // blocks appear. tpevPedProrrog1 is expected with a generic title and all three blocks.
  const Caso casos[] = {
      {tpevCCe, "CARTA DE CORREÇÃO ELETRÔNICA", false, true, true},
      {tpevCancelamento, "CANCELAMENTO DE NF-E", true, false, false},
      {tpevManifDestCiencia, "CIÊNCIA DA EMISSÃO/OPERAÇÃO", true, false, false},
      {tpevEPECNFe, "EVENTO PRÉVIO DE EMISSÃO EM CONTINGÊNCIA - EPEC", false, false, false},
      {tpevPedProrrog1, "NOME DO EVENTO", true, true, true},
  };
  for (const Caso& c : casos) {
    TInfEventoCollectionItem evento;
    Evento(evento, c.tipo);
    const EventoImpresso e(evento);
    EXPECT_EQ(PaginasPdf(e.pdf), 1) << c.titulo;
    EXPECT_TRUE(e.Tem(c.titulo)) << e.texto;
    EXPECT_EQ(e.Tem("JUSTIFICATIVA"), c.justificativa) << c.titulo;
    EXPECT_EQ(e.Tem("CONDIÇÕES DE USO"), c.condicoes) << c.titulo;
    EXPECT_EQ(e.Tem("CORREÇÃO\n") || e.Tem("CORREÇÃO "), c.correcao) << c.titulo;
    // No note is passed, so no type may print an emitter block.
    EXPECT_FALSE(e.Tem("EMITENTE")) << c.titulo;
  }
}

TEST(ImpressoEvento, CartaDeCorrecaoQuebraNasCondicoesENoPontoEVirgula) {
  TInfEventoCollectionItem cce;
  Evento(cce, tpevCCe);
  // Both ";" must turn into line breaks; the regex below leaves no room for the semicolons, so
  // they are not printed.
  cce.InfEvento.detEvento.xCorrecao = "Onde se le peso 10;leia-se peso 12;demais dados mantidos";
  const EventoImpresso e(cce);
  // The fixed conditions break after "com:" before the roman numeral and at each ";".
  EXPECT_TRUE(std::regex_search(e.texto, std::regex("relacionado com:\\s*\n\\s*I - as variaveis"))) << e.texto;
  // The second condition, numbered II, also starts a new line.
  EXPECT_TRUE(std::regex_search(e.texto, std::regex("prestacao\\s*\n\\s*II - a correcao"))) << e.texto;
  EXPECT_TRUE(std::regex_search(e.texto, std::regex("peso 10\\s*\n\\s*leia-se peso 12\\s*\n\\s*demais dados")))
      << e.texto;
}

TEST(ImpressoEvento, CamposDoEventoEDaChave) {
  TInfEventoCollectionItem canc;
  Evento(canc, tpevCancelamento);
  canc.InfEvento.detEvento.xJust = "Pedido desfeito pelo cliente antes da entrega";
  const EventoImpresso e(canc);
  // No note is passed, so the number 000.000.123, the grouped key and the other note data can only
  // come from chNFe.
  for (const char* trecho :
       {"Pedido desfeito pelo cliente antes da entrega", "HOMOLOGAÇÃO - SEM VALOR FISCAL", "12/12/2026 11:00:00",
        "12/12/2026 11:00:05", "135 - Evento registrado e vinculado a NF-e", "135260000012345", "Cancelamento",
        "000.000.123", "12/26", "3526 1211 2223 3300 0181 5500 1000 0001 2310 0000 0017"})
    EXPECT_TRUE(e.Tem(trecho)) << trecho << "\n" << e.texto;
  // cOrgao 0: the state in the key; then the model and series from the key.
  EXPECT_TRUE(std::regex_search(e.texto, std::regex("\\b35\\b"))) << e.texto;
  EXPECT_TRUE(std::regex_search(e.texto, std::regex("\\b55\\s+001\\b"))) << e.texto;

  // The key is drawn as a barcode and must read back as exactly one Code 128 code.
  const std::string png = PaginaPng(e.pdf, 1, 300, (e.dados.Path() / "evento").string());
  EXPECT_EQ(CodigosNaImagem(png), std::string("CODE-128:") + kChave + "\n");
}

TEST(ImpressoEvento, EPECSubstituicaoEOrgaoInformado) {
  TInfEventoCollectionItem epec;
  Evento(epec, tpevEPECNFe);
  // With cOrgao 91 informed, 91 must appear, whereas an unset cOrgao prints the state taken from
  // the key.
  epec.InfEvento.cOrgao = 91;
  epec.InfEvento.tpAmb = taProducao;
  epec.InfEvento.detEvento.dest.CNPJCPF = "11444777000161";
  epec.InfEvento.detEvento.vNF = notas_referencia::Valor("1234567.89");
  epec.InfEvento.detEvento.vICMS = notas_referencia::Valor("222.22");
  const EventoImpresso e(epec);
  EXPECT_TRUE(e.Tem("DESCRIÇÃO\n") || e.Tem("DESCRIÇÃO ")) << e.texto;
  // The recipient document prints unmasked. Values use dot thousands and comma decimals, so
  // 1234567.89 prints as 1.234.567,89. The unset ICMS ST value prints 0,00.
  for (const char* linha : {"Destinatário\\s*: 11444777000161", "Valor da Nota\\s*: 1\\.234\\.567,89",
                            "Valor do ICMS\\s*: 222,22", "Valor do ICMS ST: 0,00", "\\b91\\b", "PRODUÇÃO"})
    EXPECT_TRUE(std::regex_search(e.texto, std::regex(linha))) << linha << "\n" << e.texto;

  TInfEventoCollectionItem subst;
  Evento(subst, tpevCancelamentoPorSubstituicao);
  subst.InfEvento.detEvento.xJust = "Nota emitida com valor errado";
  // The substituting note's key prints raw, on the line after the justification.
  subst.InfEvento.detEvento.chNFeRef = "35261211222333000181550010000001241000000022";
  const EventoImpresso s(subst);
  EXPECT_TRUE(s.Tem("CANCELAMENTO DE NF-E POR SUBSTITUIÇÃO"));
  EXPECT_TRUE(std::regex_search(
      s.texto, std::regex("Nota emitida com valor errado\\s*\n\\s*35261211222333000181550010000001241000000022")))
      << s.texto;
}

TEST(ImpressoEvento, ComANotaEmitenteEDestinatarioEORodape) {
  TNFe nfe;
  notas_referencia::VendaSimples(nfe);
  // The complement follows the street number after a space in the emitter address.
  nfe.Emit.EnderEmit.xCpl = "Sala 5";
  // The print time comes from Clock. It is reset right after the export and before any check, so a
  // failed expectation cannot leave it fixed.
  Clock::SetNow(EncodeDateTime(2026, 12, 13, 9, 15, 0, 0));
  TInfEventoCollectionItem canc;
  Evento(canc, tpevCancelamento);
  PastaDadosTeste dados;
  TZetaNFeDANFeRL danfe;
  // With Sistema empty, the footer ends with the time, " - " and the user name, and the name
  // checked last must not appear.
  danfe.Usuario = "MARIA";
  danfe.Sistema = "";
  const std::string pdf = (dados.Path() / "e.pdf").string();
  ExportarPDF(danfe.FabricaEvento, danfe, canc, &nfe, pdf);
  Clock::ResetNow();
  const std::string texto = TextoPdf(pdf);
  for (const char* trecho :
       {"EMITENTE", "DESTINATÁRIO / REMETENTE", "Avenida Paulista, 1000 Sala 5", "11.222.333/0001-81", "01310-100",
        "11.444.777/0001-61", "Rua XV de Novembro, 250", "DATA / HORA DA IMPRESSÃO: 13/12/2026 09:15:00 - MARIA"})
    EXPECT_NE(texto.find(trecho), std::string::npos) << trecho << "\n" << texto;
  EXPECT_EQ(texto.find("Fiscora"), std::string::npos);
}
