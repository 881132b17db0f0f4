// Loading notes from texts and files: several documents in one text, processed
// notes with their protocol, texts without a note, and field values that look
// like markup coming back unchanged.

#include <gtest/gtest.h>

#ifdef __GLIBC__
#include <malloc.h>
#endif

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <vector>

#include "AdulteracaoTeste.h"
#include "ArquivosTeste.h"
#include "CertificadosTeste.h"
#include "Clock.h"
#include "ExcecaoTeste.h"
#include "NotasReferenciaTeste.h"
#include "ProcessosTeste.h"
#include "StreamErrors.h"
#include "Utf8.h"
#include "ZetaNFe.h"
#include "ZetaNFeException.h"
#include "ZetaNFeNotasFiscais.h"
#include "ZetaUtilXml.h"
#include "pcnNFe.h"

namespace {

constexpr const char* kNs = "http://www.portalfiscal.inf.br/nfe";

class CarregarNotas : public ::testing::Test {
 protected:
  void SetUp() override {
    Clock::SetNow(EncodeDateTime(2026, 12, 12, 10, 31, 0, 0));
    for (TZetaNFe* c : {&origem_, &destino_}) {
      adulteracao::ConfigurarAssinante(*c);
      auto& conf = c->Configuracoes();
      conf.RespTec().IdCSRT = notas_referencia::kIdCSRT;
      conf.RespTec().CSRT = notas_referencia::kCSRT;
    }
  }
  void TearDown() override { Clock::ResetNow(); }

  // A reference note numbered as asked, signed by the other component.
  NotaFiscal& Assinada(int numero) {
    NotaFiscal& nota = origem_.ListaNotas().NovaNota();
    notas_referencia::NotaResponsavelTecnico(nota.NFe());
    nota.NFe().Ide.nNF = numero;
    nota.AssinarNota();
    return nota;
  }

  static std::string ProcessadaAutorizada(const NotaFiscal& nota) {
    const std::string xml = nota.XMLAssinado();
    const std::string nfe = xml.substr(xml.find("<NFe"));
    return std::string("<nfeProc versao=\"4.00\" xmlns=\"") + kNs + "\">" + nfe +
           "<protNFe versao=\"4.00\"><infProt><tpAmb>2</tpAmb><verAplic>SP_NFE_PL009_V4</verAplic><chNFe>" +
           nota.NumeroChave() +
           "</chNFe><dhRecbto>2026-12-12T10:35:00-03:00</dhRecbto><nProt>135260000000001</nProt>"
           "<digVal>" +
           nota.NFe().signature.DigestValue() +
           "</digVal><cStat>100</cStat><xMotivo>Autorizado o uso da NF-e</xMotivo></infProt></protNFe></nfeProc>";
  }

  TZetaNFe origem_;
  TZetaNFe destino_;
  TempDir pasta_{"carregar"};
};

}  // namespace

TEST_F(CarregarNotas, TwoNotesInOneTextLoadAsTwo) {
  const NotaFiscal& a = Assinada(1001);
  const NotaFiscal& b = Assinada(1002);
  TNotasFiscais& lista = destino_.ListaNotas();
  ASSERT_TRUE(lista.CarregarTexto(a.XMLAssinado() + "\r\n" + b.XMLAssinado()));
  ASSERT_EQ(lista.Count(), 2);
  EXPECT_EQ(lista.Nota(0).NFe().Ide.nNF, 1001);
  EXPECT_EQ(lista.Nota(1).NFe().Ide.nNF, 1002);
  EXPECT_EQ(lista.Nota(0).NumeroChave(), a.NumeroChave());
  EXPECT_EQ(lista.Nota(1).NumeroChave(), b.NumeroChave());
  for (int i = 0; i < 2; ++i) {
    EXPECT_FALSE(lista.Nota(i).XMLAssinado().empty());
    EXPECT_EQ(lista.Nota(i).NFe().signature.DigestValue(), (i == 0 ? a : b).NFe().signature.DigestValue());
  }
  EXPECT_EQ(lista.Nota(1).XMLOriginal().find(a.NumeroChave()), std::string::npos);
  std::string erros;
  EXPECT_TRUE(lista.ConferirAssinaturas(erros)) << erros;
}

TEST_F(CarregarNotas, ProcessedNoteKeepsItsProtocolAndTheNextNoteIsNotSwallowed) {
  const NotaFiscal& a = Assinada(1001);
  const NotaFiscal& b = Assinada(1002);
  TNotasFiscais& lista = destino_.ListaNotas();
  ASSERT_TRUE(lista.CarregarTexto(ProcessadaAutorizada(a) + b.XMLAssinado()));
  ASSERT_EQ(lista.Count(), 2);
  EXPECT_EQ(lista.Nota(0).CodigoStatus(), 100);
  EXPECT_TRUE(lista.Nota(0).FoiAutorizada());
  EXPECT_EQ(lista.Nota(0).NFe().procNFe.nProt, "135260000000001");
  EXPECT_EQ(lista.Nota(1).NFe().Ide.nNF, 1002);
  EXPECT_FALSE(lista.Nota(1).FoiAutorizada());

  // The other order: a bare note, then a processed one.
  TZetaNFe outro;
  ASSERT_TRUE(outro.ListaNotas().CarregarTexto(b.XMLAssinado() + ProcessadaAutorizada(a)));
  ASSERT_EQ(outro.ListaNotas().Count(), 2);
  EXPECT_EQ(outro.ListaNotas().Nota(1).CodigoStatus(), 100);
}

TEST_F(CarregarNotas, TextWithoutANoteLoadsNone) {
  TNotasFiscais& lista = destino_.ListaNotas();
  EXPECT_FALSE(lista.CarregarTexto(std::string("<NFe xmlns=\"") + kNs + "\"><infNFe versao=\"4.00\">"));
  EXPECT_FALSE(lista.CarregarTexto(""));
  EXPECT_EQ(lista.Count(), 0);
  // Notes loaded before still count.
  ASSERT_TRUE(lista.CarregarTexto(Assinada(1001).XMLAssinado()));
  EXPECT_TRUE(lista.CarregarTexto("<outra/>"));
  EXPECT_EQ(lista.Count(), 1);
}

TEST_F(CarregarNotas, ATextThatCannotBeReadWhollyLeavesNoNoteBehind) {
  TNotasFiscais& lista = destino_.ListaNotas();
  const std::string boa = Assinada(1001).XMLAssinado();
  const std::string ruim = "<NFe><infNFe><ide/></infNFe></NFe>";
  ASSERT_TRUE(lista.CarregarTexto(boa));
  for (const std::string& texto : {ruim, boa + ruim, boa + boa + ruim}) {
    EXPECT_NE(MensagemDe<std::exception>([&] { lista.CarregarTexto(texto); }), "(nada levantado)");
    EXPECT_EQ(lista.Count(), 1);
  }
}

// Declared Latin-1 bytes are converted, so accented fields read as written;
// an encoding the loader cannot convert is refused, not read as bytes.
TEST_F(CarregarNotas, TextInAnotherEncodingIsConvertedOrRefused) {
  origem_.Configuracoes().Geral().RetirarAcentos = false;
  const std::string xml = StripXmlDeclaration(Assinada(1001).XMLAssinado());
  ASSERT_NE(xml.find("Comércio de Peças"), std::string::npos);
  TNotasFiscais& lista = destino_.ListaNotas();
  for (const char* codificacao : {"ISO-8859-1", "windows-1252"}) {
    SCOPED_TRACE(codificacao);
    const std::string latin =
        std::string("<?xml version=\"1.0\" encoding=\"") + codificacao + "\"?>" + utf8::ToCp1252(xml);
    ASSERT_TRUE(lista.CarregarTexto(latin));
    EXPECT_EQ(lista.Nota(lista.Count() - 1).NFe().Emit.xNome, "Comércio de Peças & Acessórios Ltda");
  }
  const std::string erro =
      MensagemDe<EZetaNFeException>([&] { lista.CarregarTexto(R"(<?xml version="1.0" encoding='UTF-16'?>)" + xml); });
  EXPECT_EQ(erro, "Codificação do XML não suportada: utf-16 (use UTF-8, ISO-8859-1 ou Windows-1252)");
  EXPECT_EQ(lista.Count(), 2);
}

// ISO-8859-1 is read as libxml2 reads it, where the checks run: byte 0x80 is
// U+0080, not the euro sign Windows-1252 gives it. Before, the list loader and
// the text kept took Windows-1252 for it.
TEST_F(CarregarNotas, IsoLatin1IsReadAsIsoLatin1) {
  origem_.Configuracoes().Geral().RetirarAcentos = false;
  NotaFiscal& nota = origem_.ListaNotas().NovaNota();
  notas_referencia::NotaResponsavelTecnico(nota.NFe());
  nota.NFe().InfAdic.infCpl = "Preço em €";
  nota.AssinarNota();
  const std::string bytes = utf8::ToCp1252(StripXmlDeclaration(nota.XMLAssinado()));
  ASSERT_NE(bytes.find("\x80"), std::string::npos);
  const auto declarada = [&](const char* codificacao) {
    return std::string("<?xml version=\"1.0\" encoding=\"") + codificacao + "\"?>" + bytes;
  };
  TNotasFiscais& lista = destino_.ListaNotas();
  ASSERT_TRUE(lista.CarregarTexto(declarada("windows-1252")));
  EXPECT_EQ(lista.Nota(0).NFe().InfAdic.infCpl, "Preço em €");
  // Read as ISO-8859-1 the signed text says something else: refused, as xmlsec1 refuses it.
  EXPECT_NE(MensagemDe<EZetaNFeException>([&] { lista.CarregarTexto(declarada("ISO-8859-1")); })
                .find("DigestValue não confere"),
            std::string::npos);
  EXPECT_EQ(lista.Count(), 1);
  // Read only to be checked, the model and the text kept read the same character.
  NotaFiscal& conferida = lista.NovaNota();
  ASSERT_TRUE(conferida.CarregarXML(declarada("ISO-8859-1"), false));
  EXPECT_EQ(conferida.NFe().InfAdic.infCpl, "Preço em \xC2\x80");
  EXPECT_NE(conferida.XMLOriginal().find("Preço em \xC2\x80<"), std::string::npos);
  EXPECT_FALSE(conferida.ConferirAssinatura());
}

// What libxml2 calls not well-formed is not loaded: a declaration after a
// blank, or spelt in capitals. Before, the list loader removed either.
TEST_F(CarregarNotas, MisplacedDeclarationIsNotLoaded) {
  const std::string xml = StripXmlDeclaration(Assinada(1003).XMLAssinado());
  TNotasFiscais& lista = destino_.ListaNotas();
  const struct {
    std::string texto;
    const char* erro;
  } casos[] = {
      {" <?xml version=\"1.0\" encoding=\"UTF-8\"?>" + xml,
       "XML inválido: a declaração XML só pode estar no início do documento"},
      {"\r\n<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?>" + xml,
       "XML inválido: a declaração XML só pode estar no início do documento"},
      {"<?XML version=\"1.0\" encoding=\"UTF-8\"?>" + xml, "XML inválido: a declaração XML se escreve \"<?xml\""},
  };
  for (const auto& c : casos) {
    SCOPED_TRACE(c.texto.substr(0, 45));
    EXPECT_EQ(MensagemDe<EZetaNFeException>([&] { lista.CarregarTexto(c.texto); }), c.erro);
    EXPECT_EQ(MensagemDe<EZetaNFeException>([&] { lista.NovaNota().CarregarXML(c.texto); })
                  .rfind("XML inválido: ", 0),
              0u);
    lista.Clear();
  }
  // A byte-order mark, or blanks after the document, are fine.
  EXPECT_TRUE(lista.CarregarTexto("\xEF\xBB\xBF<?xml version=\"1.0\" encoding=\"UTF-8\"?>" + xml + "\r\n"));
}

TEST_F(CarregarNotas, ValuesThatLookLikeMarkupComeBackUnchanged) {
  const std::string texto = std::string("Pedido <urgente> & \"entregar\" com xmlns=\"") + kNs + "\" e &lt; literal";
  NotaFiscal& nota = origem_.ListaNotas().NovaNota();
  notas_referencia::NotaResponsavelTecnico(nota.NFe());
  nota.NFe().InfAdic.infCpl = texto;
  nota.AssinarNota();
  TNotasFiscais& lista = destino_.ListaNotas();
  ASSERT_TRUE(lista.CarregarTexto(nota.XMLAssinado()));
  EXPECT_EQ(lista.Nota(0).NFe().InfAdic.infCpl, texto);
  // Rebuilt from what was read, the note is written as the one it came from.
  EXPECT_EQ(lista.Nota(0).MontarXML(), nota.MontarXML());
}

TEST_F(CarregarNotas, FilesNameTheNotesTheyAdded) {
  TNotasFiscais& lista = destino_.ListaNotas();
  ASSERT_TRUE(lista.CarregarTexto(Assinada(1001).XMLAssinado()));
  const std::string arquivo = pasta_.File("duas.xml");
  std::ofstream(arquivo, std::ios::binary) << Assinada(1002).XMLAssinado() << Assinada(1003).XMLAssinado();
  ASSERT_TRUE(lista.CarregarArquivo(arquivo));
  ASSERT_EQ(lista.Count(), 3);
  EXPECT_EQ(lista.Nota(0).NomeArq(), "");
  EXPECT_EQ(lista.Nota(1).NomeArq(), arquivo);
  EXPECT_EQ(lista.Nota(2).NomeArq(), arquivo);
  EXPECT_EQ(lista.Nota(2).NFe().Ide.nNF, 1003);
  EXPECT_THROW(lista.CarregarArquivo(pasta_.File("nao-existe.xml")), EFOpenError);
}

TEST_F(CarregarNotas, RegeneratingRebuildsFromTheModel) {
  NotaFiscal& nota = origem_.ListaNotas().NovaNota();
  notas_referencia::NotaResponsavelTecnico(nota.NFe());
  const std::string gerado = nota.MontarXML();
  // The same note written by hand with an indentation the writer never uses.
  std::string indentado = gerado;
  for (std::size_t p = 0; (p = indentado.find("><", p)) != std::string::npos; p += 3) indentado.insert(p + 1, "\n");
  TNotasFiscais& lista = destino_.ListaNotas();
  ASSERT_TRUE(lista.CarregarTexto(indentado));
  EXPECT_NE(lista.Nota(0).XMLOriginal(), gerado);
  EXPECT_TRUE(lista.Nota(0).XMLAssinado().empty());
  ASSERT_TRUE(lista.CarregarTexto(indentado, true));
  EXPECT_EQ(lista.Nota(1).XMLOriginal(), gerado);
}

#ifdef __GLIBC__
// Loading a note, small or big (whose tree is read and freed beside the
// caller), leaves malloc as the process set it: with its fast bins turned off
// (as GLIBC_TUNABLES can), small blocks freed after the load still never
// reach them.
TEST_F(CarregarNotas, LoadingLeavesTheAllocatorAsTheProcessSetIt) {
  const std::string pequena = Assinada(1001).XMLAssinado();
  NotaFiscal& grande = origem_.ListaNotas().NovaNota();
  notas_referencia::VendaComLotes(grande.NFe(), 60, 150);
  grande.AssinarNota();
  ASSERT_GT(grande.XMLAssinado().size(), 1u << 20);
  const std::vector<bool> resultado = EmProcessos(1, [&](int) {
    mallopt(M_MXFAST, 0);
    for (const std::string& xml : {pequena, grande.XMLAssinado()}) {
      if (!destino_.ListaNotas().CarregarTexto(xml)) return false;
    }
    if (destino_.ListaNotas().Count() != 2 || destino_.ListaNotas().Nota(1).NFe().Det.Count() != 60) return false;
    const std::size_t antes = mallinfo2().smblks;
    std::vector<void*> blocos(100);
    for (void*& b : blocos) b = std::malloc(48);
    for (void* b : blocos) std::free(b);
    return mallinfo2().smblks == antes;
  });
  EXPECT_EQ(resultado, std::vector<bool>{true});
}
#endif
