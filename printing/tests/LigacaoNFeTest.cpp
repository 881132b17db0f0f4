/*
 * Tests how the NF-e component and its DANFE printer are linked: the link holds in both directions
 * and is dropped when either side is reassigned or destroyed. It also checks that the PDF folder
 * follows the component's file settings and its first note, and that printing with no note given
 * covers every note or event in the component's lists. ComponenteTeste builds the shared setup:
 * three notes with distinct numbers and keys, and factories that make the printer lay out the test
 * templates, which write what they saw into registro.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QDialog>
#include <QTimer>

#include <cstdlib>
#include <memory>

#include "ArquivosTeste.h"
#include "Clock.h"
#include "ExcecaoTeste.h"
#include "ModeloTeste.h"
#include "NotasReferenciaTeste.h"
#include "PastaDadosTeste.h"
#include "PdfTeste.h"
#include "ZetaNFe.h"
#include "ZetaNFeException.h"
#include "ZetaNFeNotasFiscais.h"

namespace {

// The NF-e component with three notes numbered 1..3, and the printer with the
// test templates linked to it.
struct ComponenteTeste {
  ComponenteTeste() {
    // Each note gets its own nNF and Id on top of the VendaSimples content, so the PDF names and
    // titles checked later differ per note.
    for (int n = 1; n <= 3; ++n) {
      TNFe& nfe = componente.ListaNotas().NovaNota().NFe();
      notas_referencia::VendaSimples(nfe, 1);
      nfe.Ide.nNF = n;
      nfe.infNFe.Id = Chave(n);
    }
    // The portrait factory captures this, so every template made for a note records into the same
    // registro; SetZetaNFe runs after all three factories are set.
    danfe.FabricaRetrato = [this] { return std::make_unique<TModeloTeste>(registro); };
    danfe.FabricaEvento = [] { return std::make_unique<TEventoTeste>(); };
    danfe.FabricaInutilizacao = [] { return std::make_unique<TInutilizacaoTeste>(); };
    danfe.SetZetaNFe(&componente);
  }
  // n is spliced into the middle of a fixed key, so Chave(1) to Chave(3) differ only there;
  // callers use substr(3) to drop the leading "NFe" when building file names.
  static std::string Chave(int n) { return "NFe3526121122233300018155001000000" + std::to_string(n) + "001000000017"; }
  TZetaNFe componente;
  TRegistroModelo registro;
  TZetaNFeDANFeRL danfe;
};

}  // namespace

// Either side can make the link, and linking to a new partner unlinks the old one. A report that
// is not a TZetaNFe is refused with EZetaNFeException and leaves the link as it was. Destroying
// either object clears the pointer held by the other.
TEST(LigacaoNFe, VinculoNosDoisSentidosEDesfeitoQuandoUmLadoSai) {
  TZetaNFeDANFeRL danfe;
  auto primeiro = std::make_unique<TZetaNFe>();
  danfe.SetZetaNFe(primeiro.get());
  EXPECT_EQ(primeiro->DANFE(), &danfe);

  TZetaDFeReport outro;
  EXPECT_EQ(MensagemDe<EZetaNFeException>([&] { danfe.SetZetaNFe(&outro); }),
            "ZetaDANFE.NFE deve ser do tipo TZetaNFe");
  EXPECT_EQ(danfe.ZetaNFe(), primeiro.get());

  TZetaNFe segundo;
  segundo.SetDANFE(&danfe);  // from the other side
  EXPECT_EQ(danfe.ZetaNFe(), &segundo);
  EXPECT_EQ(primeiro->DANFE(), nullptr);

  danfe.SetZetaNFe(primeiro.get());
  EXPECT_EQ(segundo.DANFE(), nullptr);
  primeiro.reset();
  EXPECT_EQ(danfe.ZetaNFe(), nullptr);

  {
    TZetaNFeDANFeRL temporario;
    temporario.SetZetaNFe(&segundo);
    EXPECT_EQ(segundo.DANFE(), &temporario);
  }
  EXPECT_EQ(segundo.DANFE(), nullptr);
}

TEST(LigacaoNFe, PastaDoPdfPelasRegrasDeArquivosDoComponente) {
  PastaDadosTeste dados;
  ComponenteTeste t;
  TArquivosConfNFe& arquivos = t.componente.Configuracoes().Arquivos();
  arquivos.SepararPorCNPJ = true;
  arquivos.SetSepararPorMes(true);
  arquivos.AdicionarLiteral = true;
  arquivos.EmissaoPathNFe = true;
  t.danfe.UsaSeparadorPathPDF = true;
  // The first note (issued in December 2026) decides.
  EXPECT_EQ(t.danfe.PathPDF(), dados.Caminho() + "pdf/11222333000181/202612/NFe/");
  // Without EmissaoPathNFe the month folder comes from Clock rather than from the note, so fixing
  // Clock to March 2027 yields 202703.
  arquivos.EmissaoPathNFe = false;
  Clock::SetNow(EncodeDateTime(2027, 3, 1, 9, 0, 0, 0));
  // Setting the first note's model to 65 turns the last folder from NFe into NFCe.
  t.componente.ListaNotas().Nota(0).NFe().Ide.mod = 65;
  EXPECT_EQ(t.danfe.PathPDF(), dados.Caminho() + "pdf/11222333000181/202703/NFCe/");
  Clock::ResetNow();

  // With no notes left, only the bare pdf folder remains.
  t.componente.ListaNotas().Clear();
  EXPECT_EQ(t.danfe.PathPDF(), dados.Caminho() + "pdf/");
}

// With no note given, each note gets its own PDF, named after its key without the prefix plus
// "-nfe.pdf", and ArquivoPDF lists all of them joined by CR LF. Printing one note afterwards
// replaces that list with its single file.
TEST(LigacaoNFe, PdfDeTodasAsNotasDaLista) {
  PastaDadosTeste dados;
  ComponenteTeste t;
  t.componente.ListaNotas().ImprimirNotasPDF();
  const std::string pasta = dados.Caminho() + "pdf/";
  std::string esperado;
  for (int n = 1; n <= 3; ++n) {
    const std::string arquivo = pasta + ComponenteTeste::Chave(n).substr(3) + "-nfe.pdf";
    EXPECT_EQ(CampoPdfinfo(arquivo, "Title"), "DANFE - Nota fiscal nº 000.000.00" + std::to_string(n));
    esperado += (n > 1 ? "\r\n" : "") + arquivo;
  }
  EXPECT_EQ(t.danfe.ArquivoPDF(), esperado);
  t.danfe.ImprimirDANFEPDF(&t.componente.ListaNotas().Nota(1).NFe());
  EXPECT_EQ(t.danfe.ArquivoPDF(), pasta + ComponenteTeste::Chave(2).substr(3) + "-nfe.pdf");
}

// Without a note, each event is printed with the note whose key matches its chNFe, if there is
// one: the second note's event shows NOTA 2, and an event matching no note shows none.
TEST(LigacaoNFe, EventosComASuaNotaEInutilizacao) {
  PastaDadosTeste dados;
  ComponenteTeste t;
  TEventoNFe& eventos = t.componente.ListaEventos();
  auto& daSegunda = eventos.Evento.NovoItem();
  daSegunda.InfEvento.chNFe = ComponenteTeste::Chave(2).substr(3);
  daSegunda.InfEvento.Id = "ID110110" + daSegunda.InfEvento.chNFe + "01";
  auto& semNota = eventos.Evento.NovoItem();
  // This key matches none of Chave(1) to Chave(3).
  semNota.InfEvento.chNFe = "35261211222333000181550010000009991000000017";
  semNota.InfEvento.Id = "ID110111" + semNota.InfEvento.chNFe + "01";

  t.danfe.ImprimirEVENTOPDF(nullptr);
  const std::string pasta = dados.Caminho() + "pdf/";
  const std::string primeiro = pasta + "110110" + daSegunda.InfEvento.chNFe + "01-procEventoNFe.pdf";
  const std::string segundo = pasta + "110111" + semNota.InfEvento.chNFe + "01-procEventoNFe.pdf";
  EXPECT_EQ(t.danfe.ArquivoPDF(), primeiro + "\r\n" + segundo);
  EXPECT_NE(TextoPdf(primeiro).find("NOTA 2"), std::string::npos);
  EXPECT_EQ(TextoPdf(segundo).find("NOTA"), std::string::npos);
  // A note given prints with every event.
  t.danfe.ImprimirEVENTOPDF(&t.componente.ListaNotas().Nota(2).NFe());
  EXPECT_NE(TextoPdf(primeiro).find("NOTA 3"), std::string::npos);
  EXPECT_NE(TextoPdf(segundo).find("NOTA 3"), std::string::npos);

  t.componente.PedidoInutilizacao().Id = "ID35261122233300018155001000000010000000020";
  t.danfe.ImprimirINUTILIZACAOPDF(nullptr);
  // The voiding file name is the Id without its "ID" prefix plus "-procInutNFe.pdf".
  EXPECT_EQ(t.danfe.ArquivoPDF(), pasta + "35261122233300018155001000000010000000020-procInutNFe.pdf");
  EXPECT_NE(TextoPdf(t.danfe.ArquivoPDF()).find("INUTILIZAÇÃO"), std::string::npos);
}

// With the list cleared, ImprimirDANFE(nullptr) has nothing to lay out: no modal dialog opens and
// no page header reaches registro.
TEST(LigacaoNFe, ListaVaziaNaoImprimeNada) {
  ComponenteTeste t;
  t.componente.ListaNotas().Clear();
  bool abriu = false;
  QTimer vigia;  // goes with the test, so it never fires in another one
  vigia.setSingleShot(true);
  QObject::connect(&vigia, &QTimer::timeout, [&] {
    if (auto* dialogo = qobject_cast<QDialog*>(QApplication::activeModalWidget())) {
      abriu = true;
      dialogo->reject();
    }
  });
  // The zero-length timer fires when events are next processed, as a modal dialog would do; the
  // handler then notes the dialog and rejects it, so the test cannot block.
  vigia.start(0);
  t.danfe.ImprimirDANFE(nullptr);
  EXPECT_FALSE(abriu);
  EXPECT_TRUE(t.registro.Cabecalhos.empty());
}
