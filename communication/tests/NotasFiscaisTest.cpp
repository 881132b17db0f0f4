// The list of notes: building, signing with the test certificate, saving
// under the folder rule, validation texts, signature checks, file names and
// printing through the linked printer. Signed files are judged by xmllint
// against the published schema and by xmlsec1 trusting only the test CA.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "AdulteracaoTeste.h"
#include "ArquivosTeste.h"
#include "CertificadosTeste.h"
#include "Clock.h"
#include "ComandoTeste.h"
#include "DanfeFalso.h"
#include "ExcecaoTeste.h"
#include "NotaTeste.h"
#include "NotasReferenciaTeste.h"
#include "XmlTeste.h"
#include "ZetaDFeException.h"
#include "ZetaDFeSSL.h"
#include "ZetaNFe.h"
#include "ZetaNFeException.h"
#include "ZetaNFeNotasFiscais.h"
#include "pcnNFe.h"

namespace {

// The schema path is built from FISCORA_SOURCE_DIR, so the xmllint check needs the source tree's
// resources folder at the place the tests run.
const std::string kEsquema = std::string(FISCORA_SOURCE_DIR) + "/resources/schemas/nfe_v4.00.xsd";

// Each test gets its own component and temp folder; SetUp points signing, trust and saving at
// test-only material.
class NotasFiscais : public ::testing::Test {
 protected:
  void SetUp() override {
    // The clock is pinned so anything the library stamps with the current time is repeatable;
    // TearDown resets it, so it does not leak into other tests.
    Clock::SetNow(EncodeDateTime(2026, 12, 12, 10, 31, 0, 0));
    auto& c = nfe_.Configuracoes();
    // Signing goes through OpenSSL and libxml2 with the test PFX, and only the test CA is trusted.
    c.Geral().SetSSLCryptLib(cryOpenSSL);
    c.Geral().SetSSLXmlSignLib(xsLibXml2);
    c.Certificados().SetArquivoPFX(CertificadoTeste("empresa.pfx"));
    c.Certificados().SetSenha(kSenhaCertificadosTeste);
    c.Certificados().RaizesConfiaveis = CertificadoTeste("ca.pem");
    // Notes are saved under "notas" in the temp folder; the tests that look for saved files build
    // their expected paths from it.
    c.Arquivos().PathNFe = pasta_.File("notas");
    c.Arquivos().SetPathSalvar(pasta_.File("salvar"));
    c.RespTec().IdCSRT = notas_referencia::kIdCSRT;
    c.RespTec().CSRT = notas_referencia::kCSRT;
  }
  void TearDown() override { Clock::ResetNow(); }

  // Adds a note to the list and fills it with the reference content; the returned reference points
  // into the list, which owns the note.
  NotaFiscal& NotaReferencia() {
    NotaFiscal& nota = nfe_.ListaNotas().NovaNota();
    notas_referencia::NotaResponsavelTecnico(nota.NFe());
    return nota;
  }

  // Both helpers fold stderr into the output with 2>&1, so a failing status comes with the tool's
  // own message. Paths are wrapped in single quotes for the shell, so a path holding a quote would
  // break the command.
  static ResultadoComando Esquema(const std::string& arquivo) {
    return Executar("xmllint --noout --schema '" + kEsquema + "' '" + arquivo + "' 2>&1");
  }
  // --id-attr:Id infNFe lets xmlsec1 resolve the "#NFe..." reference to the infNFe Id attribute;
  // --trusted-pem limits trust to the test CA.
  static ResultadoComando Assinatura(const std::string& arquivo) {
    return Executar("xmlsec1 --verify --id-attr:Id infNFe --trusted-pem '" + CertificadoTeste("ca.pem") + "' '" +
                    arquivo + "' 2>&1");
  }

  // pasta_ is declared before nfe_, and members are destroyed in reverse order, so the component
  // goes before the temp folder.
  TempDir pasta_{"notas"};
  TZetaNFe nfe_;
};

}  // namespace

TEST_F(NotasFiscais, SignedNoteIsSavedUnderTheFolderRuleValidAndVerified) {
  auto& arquivos = nfe_.Configuracoes().Arquivos();
  // With all four folder options on, the expected path is notas, then the emitter CNPJ, then the
  // model name, then the year and month, then "<key>-nfe.xml".
  arquivos.SepararPorCNPJ = true;
  arquivos.SepararPorModelo = true;
  arquivos.SetSepararPorMes(true);
  arquivos.EmissaoPathNFe = true;
  NotaFiscal& nota = NotaReferencia();
  nota.AssinarNota();

  const std::string chave = nota.NumeroChave();
  ASSERT_EQ(chave.size(), 44u);
  const std::string arquivo = pasta_.File("notas") + "/11222333000181/NFe/202612/" + chave + "-nfe.xml";
  ASSERT_TRUE(std::filesystem::exists(arquivo)) << arquivo;
  // Signing saves under the default name without storing it in NomeArq, unlike SalvarXML in
  // SavedNameFollowsANewKey.
  EXPECT_TRUE(nota.NomeArq().empty());  // saved under the default name, not remembered
  const std::string salvo = ReadFile(arquivo);
  // The saved file, the signed text and XMLOriginal must all be the same text.
  EXPECT_EQ(salvo, nota.XMLAssinado());
  EXPECT_EQ(nota.XMLOriginal(), nota.XMLAssinado());
  EXPECT_EQ("NFe" + chave, TextoXPath(salvo, "//*[local-name()=\"infNFe\"]/@Id"));
  const ResultadoComando esquema = Esquema(arquivo);
  EXPECT_EQ(esquema.status, 0) << esquema.saida;
  const ResultadoComando assinatura = Assinatura(arquivo);
  EXPECT_EQ(assinatura.status, 0) << assinatura.saida;

  // The signature values are read back into the model as the file holds them.
  EXPECT_EQ(nota.NFe().signature.URI(), "#NFe" + chave);
  // Each signature field in the model is compared with an XPath read of the saved file, so any
  // re-encoding of the values would show here.
  EXPECT_EQ(nota.NFe().signature.DigestValue(), TextoXPath(salvo, "//*[local-name()=\"DigestValue\"]"));
  EXPECT_EQ(nota.NFe().signature.SignatureValue(), TextoXPath(salvo, "//*[local-name()=\"SignatureValue\"]"));
  EXPECT_FALSE(nota.NFe().signature.X509Certificate().empty());
  EXPECT_NO_THROW(nota.ValidarNota());
  EXPECT_TRUE(nota.ConferirAssinatura()) << nota.ErroValidacao();
  // ObterXMLAssinado returns the text exactly as saved.
  EXPECT_EQ(nota.ObterXMLAssinado(), salvo);
}

TEST_F(NotasFiscais, ConsumerNoteGetsItsQrCodeAndKeepsItsSignature) {
  auto& c = nfe_.Configuracoes();
  // The NFC-e model uses QR code version 2.00 and CSC id "1". The params text supplies the
  // homologation URLs that qrCode and urlChave are taken from.
  c.Geral().SetModeloDF(moNFCe);
  c.Geral().VersaoQRCode = veqr200;
  c.Geral().SetIdCSC("1");
  c.Geral().SetCSC("0123456789ABCDEF0123456789ABCDEF0123");
  c.WebServices().SetParamsTexto(
      "[NFCe_SP_H]\nURL-QRCode_2.00=https://www.homologacao.nfce.fazenda.sp.gov.br/qrcode\n"
      "URL-ConsultaNFCe_2.00=https://www.homologacao.nfce.fazenda.sp.gov.br/consulta\n");
  NotaFiscal& nota = nfe_.ListaNotas().NovaNota();
  notas_referencia::NotaConsumidor(nota.NFe());
  nota.AssinarNota();

  const std::string chave = nota.NumeroChave();
  // rfind(prefix, 0) == 0 is a starts-with check: the QR code must begin with the URL, "?p=", the
  // key and "|2|2|1|". The rest of the QR code is not checked.
  EXPECT_EQ(nota.NFe().infNFeSupl.qrCode.rfind(
                "https://www.homologacao.nfce.fazenda.sp.gov.br/qrcode?p=" + chave + "|2|2|1|", 0),
            0u)
      << nota.NFe().infNFeSupl.qrCode;
  EXPECT_EQ(nota.NFe().infNFeSupl.urlChave, "https://www.homologacao.nfce.fazenda.sp.gov.br/consulta");
  // No separating option is set here, so the file lands directly in notas.
  const std::string arquivo = pasta_.File("notas") + "/" + chave + "-nfe.xml";
  ASSERT_TRUE(std::filesystem::exists(arquivo));
  const std::string salvo = ReadFile(arquivo);
  EXPECT_EQ(TextoXPath(salvo, "//*[local-name()=\"qrCode\"]"), nota.NFe().infNFeSupl.qrCode);
  const ResultadoComando esquema = Esquema(arquivo);
  EXPECT_EQ(esquema.status, 0) << esquema.saida;
  const ResultadoComando assinatura = Assinatura(arquivo);
  EXPECT_EQ(assinatura.status, 0) << assinatura.saida;
}

TEST_F(NotasFiscais, IssuerOfAnotherCompanyIsRefusedEvenWithAHandler) {
  int chamadas = 0;
  // The handler only counts calls and leaves the text untouched, so the component still signs with
  // the loaded certificate.
  nfe_.SSL()->SetAntesDeAssinar([&](std::string&, const std::string&, const std::string&, const std::string&,
                                    const std::string&, const std::string&) { ++chamadas; });
  NotaFiscal& nota = NotaReferencia();
  // This emitter CNPJ differs from the certificate's.
  nota.NFe().Emit.CNPJCPF = "11444777000161";
  // The handler runs (it might sign on its own); the signed result is refused.
  EXPECT_EQ(MensagemDe<EZetaDFeException>([&] { nota.AssinarNota(); }),
            "O CNPJ do Documento é diferente do CNPJ do Certificado Digital");
  // The handler ran once before the refusal, and nothing signed was kept.
  EXPECT_EQ(chamadas, 1);
  EXPECT_TRUE(nota.XMLAssinado().empty());
  // The condition accepts both a missing notas folder and an empty one; only a folder with files
  // in it fails.
  EXPECT_FALSE(std::filesystem::exists(pasta_.File("notas")) && !std::filesystem::is_empty(pasta_.File("notas")));

  // With its own company the handler runs and the note is signed.
  nota.NFe().Emit.CNPJCPF = kCnpjEmpresaTeste;
  nota.AssinarNota();
  EXPECT_EQ(chamadas, 2);
  EXPECT_FALSE(nota.XMLAssinado().empty());
}

TEST_F(NotasFiscais, HandlerThatSignsOnItsOwnNeedsNoLoadedCertificate) {
  NotaFiscal& referencia = NotaReferencia();
  referencia.AssinarNota();
  const std::string assinado = referencia.XMLAssinado();

  // A component with no certificate at all; its handler hands the signed text.
  TZetaNFe outro;
  auto& c = outro.Configuracoes();
  c.Geral().SetSSLCryptLib(cryOpenSSL);
  c.Geral().SetSSLXmlSignLib(xsLibXml2);
  c.Arquivos().PathNFe = pasta_.File("outro");
  c.RespTec().IdCSRT = notas_referencia::kIdCSRT;
  c.RespTec().CSRT = notas_referencia::kCSRT;
  NotaFiscal& nota = outro.ListaNotas().NovaNota();
  notas_referencia::NotaResponsavelTecnico(nota.NFe());
  EXPECT_NE(MensagemDe<EZetaDFeException>([&] { nota.AssinarNota(); }), "(nada levantado)");

  int chamadas = 0;
  // The handler receives the document and element names, "NFe" and "infNFe". It replaces xml with
  // the text signed by the fixture's component, and signing keeps that text as handed.
  outro.SetOnAntesDeAssinar([&](std::string& xml, const std::string& doc, const std::string& inf, const std::string&,
                                const std::string&, const std::string&) {
    EXPECT_EQ(doc, "NFe");
    EXPECT_EQ(inf, "infNFe");
    xml = assinado;
    ++chamadas;
  });
  ASSERT_TRUE(static_cast<bool>(outro.OnAntesDeAssinar()));
  // Setting the handler on the component also makes it visible through SSL().
  ASSERT_TRUE(static_cast<bool>(outro.SSL()->AntesDeAssinar()));  // kept in the facade
  nota.AssinarNota();
  EXPECT_EQ(chamadas, 1);
  EXPECT_EQ(nota.XMLAssinado(), assinado);
  // The DigestValue in the model is read back from the handed text, so it matches the reference
  // note's.
  EXPECT_EQ(nota.NFe().signature.DigestValue(), referencia.NFe().signature.DigestValue());

  // Handed a text signed by the test company for another company's note: refused.
  NotaFiscal& alheia = outro.ListaNotas().NovaNota();
  notas_referencia::NotaResponsavelTecnico(alheia.NFe());
  // The CNPJ check still applies to a handed-in text: its certificate is the test company's, while
  // this note's emitter is another company.
  alheia.NFe().Emit.CNPJCPF = "11444777000161";
  EXPECT_EQ(MensagemDe<EZetaDFeException>([&] { alheia.AssinarNota(); }),
            "O CNPJ do Documento é diferente do CNPJ do Certificado Digital");
  EXPECT_TRUE(alheia.XMLAssinado().empty());
}

TEST_F(NotasFiscais, ValidationTexts) {
  auto& geral = nfe_.Configuracoes().Geral();
  NotaFiscal& nota = NotaReferencia();
  // The schema asks for the signature: an unsigned note is not valid.
  nota.MontarXML();
  EXPECT_NE(MensagemDe<EZetaNFeException>([&] { nota.ValidarNota(); }), "(nada levantado)");
  nota.AssinarNota();
  ASSERT_EQ(nota.Alertas(), "");
  EXPECT_NO_THROW(nota.ValidarNota());

  // Broken after signing: no alerts, only the schema complains.
  std::string xml = nota.XMLAssinado();
  const std::string natOp = "<natOp>Venda de mercadoria</natOp>";
  ASSERT_NE(xml.find(natOp), std::string::npos);
  // Emptying natOp in the signed text breaks the schema but not the model, so signing produced no
  // alerts and only validation fails.
  xml.replace(xml.find(natOp), natOp.size(), "<natOp></natOp>");
  nota.DefinirXMLOriginal(xml);
  // The header ends with the note number 1001 and a CR LF. With ExibirErroSchema false the message
  // is the header alone; with it true, the header plus an empty line leads, and the schema detail
  // follows naming natOp.
  const std::string cabecalho = "Falha na validação dos dados da nota: 1001\r\n";
  geral.ExibirErroSchema = false;
  EXPECT_EQ(MensagemDe<EZetaNFeException>([&] { nota.ValidarNota(); }), cabecalho);
  EXPECT_EQ(nota.ErroValidacao(), cabecalho);
  geral.ExibirErroSchema = true;
  const std::string completo = MensagemDe<EZetaNFeException>([&] { nota.ValidarNota(); });
  EXPECT_EQ(completo, nota.ErroValidacaoCompleto());
  EXPECT_EQ(completo.rfind(cabecalho + "\r\n", 0), 0u) << completo;
  EXPECT_NE(completo.find("natOp"), std::string::npos) << completo;

  // Broken in the model: the writer's alerts follow the number.
  nota.NFe().Ide.natOp = "";
  // Emptying natOp in the model makes the writer raise alerts during signing; with schema errors
  // hidden they follow the header verbatim.
  nota.AssinarNota();
  ASSERT_NE(nota.Alertas(), "");
  geral.ExibirErroSchema = false;
  EXPECT_EQ(MensagemDe<EZetaNFeException>([&] { nota.ValidarNota(); }), cabecalho + nota.Alertas());
  // Checked on the tree the signing left or on its text read again: one message.
  geral.ExibirErroSchema = true;
  // Validating on the tree left by signing and on the signed text set again must give the same
  // message.
  const std::string daArvore = MensagemDe<EZetaNFeException>([&] { nota.ValidarNota(); });
  EXPECT_NE(daArvore.find("natOp"), std::string::npos) << daArvore;
  nota.DefinirXMLOriginal(nota.XMLAssinado());
  EXPECT_EQ(MensagemDe<EZetaNFeException>([&] { nota.ValidarNota(); }), daArvore);

  // A text with no NFe element ends the message with "NFe não encontrada no XML" after a CR LF.
  nota.DefinirXMLOriginal("<outra/>");
  geral.ExibirErroSchema = true;
  const std::string semNFe = MensagemDe<EZetaNFeException>([&] { nota.ValidarNota(); });
  EXPECT_TRUE(semNFe.ends_with("\r\nNFe não encontrada no XML")) << semNFe;

  // Fixed and checked again: no failure is left to read.
  nota.NFe().Ide.natOp = "Venda de mercadoria";
  nota.AssinarNota();
  // After fixing and signing again, both error texts are reset to empty, not left from the earlier
  // failure.
  EXPECT_NO_THROW(nota.ValidarNota());
  EXPECT_EQ(nota.ErroValidacao(), "");
  EXPECT_EQ(nota.ErroValidacaoCompleto(), "");
}

TEST_F(NotasFiscais, SignatureChecksOverTheList) {
  std::string erros;
  // An empty list returns false with a fixed message instead of passing vacuously.
  EXPECT_FALSE(nfe_.ListaNotas().ConferirAssinaturas(erros));
  EXPECT_EQ(erros, "Nenhuma NFe carregada");

  NotaFiscal& a = NotaReferencia();
  NotaFiscal& b = NotaReferencia();
  // The second note gets number 1002, so its failure message can be told apart from the first
  // note, 1001.
  b.NFe().Ide.nNF = 1002;
  nfe_.ListaNotas().AssinarNotas();
  EXPECT_NO_THROW(nfe_.ListaNotas().ValidarNotas());
  EXPECT_TRUE(nfe_.ListaNotas().ConferirAssinaturas(erros)) << erros;
  EXPECT_EQ(erros, "");

  const std::string original = b.XMLAssinado();
  std::string adulterado = original;
  const std::size_t p = adulterado.find("<vProd>");
  ASSERT_NE(p, std::string::npos);
  // Swaps the first vProd digit between 9 and 8, so the text always changes. Only b's digest
  // breaks.
  adulterado[p + 7] = adulterado[p + 7] == '9' ? '8' : '9';
  b.DefinirXMLOriginal(adulterado);
  EXPECT_FALSE(nfe_.ListaNotas().ConferirAssinaturas(erros));
  // The list error starts with note 1002's header and ends in CR LF; note a still verifies on its
  // own.
  EXPECT_EQ(erros.rfind("Falha na validação da assinatura da nota: 1002\r\n", 0), 0u) << erros;
  EXPECT_EQ(erros.substr(erros.size() - 2), "\r\n");
  EXPECT_TRUE(a.ConferirAssinatura());
  // Restoring the original text makes b pass again and clears its error.
  b.DefinirXMLOriginal(original);
  EXPECT_TRUE(b.ConferirAssinatura());
  EXPECT_EQ(b.ErroValidacao(), "");
}

TEST_F(NotasFiscais, DefaultsOfANewNote) {
  auto& c = nfe_.Configuracoes();
  // The configured model, emission form and environment must reach the new note; the other fields
  // show the defaults a new note starts with.
  c.Geral().SetModeloDF(moNFCe);
  c.Geral().SetFormaEmissao(teContingencia);
  c.WebServices().Ambiente = taProducao;
  const TNFe& n = nfe_.ListaNotas().NovaNota().NFe();
  EXPECT_EQ(n.Ide.mod, 65);
  EXPECT_DOUBLE_EQ(n.infNFe.Versao, 4.0);
  EXPECT_EQ(n.Ide.tpNF, tpnfSaida);
  EXPECT_EQ(n.Ide.indPag, indpagAVista);
  EXPECT_EQ(n.Ide.verProc, "ZetaNFe");
  EXPECT_EQ(n.Ide.tpAmb, taProducao);
  EXPECT_EQ(n.Ide.tpEmis, teContingencia);
  EXPECT_EQ(n.Emit.EnderEmit.nro, "SEM NUMERO");
  EXPECT_EQ(n.Emit.EnderEmit.cPais, 1058);
  EXPECT_EQ(n.Dest.EnderDest.xPais, "BRASIL");
  EXPECT_EQ(n.Ide.tpImp, tiSemGeracao);
  EXPECT_EQ(nfe_.ListaNotas().Count(), 1);
  // The returned TNFe is the list's own object, not a copy.
  EXPECT_EQ(&nfe_.ListaNotas().Nota(0).NFe(), &n);
}

TEST_F(NotasFiscais, NewNotePrintsInTheLinkedPrintersLayout) {
  DanfeFalso danfe;
  // tpImp is taken from the linked printer's tipoDANFE when each note is created, so changing it
  // affects only later notes.
  danfe.tipoDANFE = tiPaisagem;
  nfe_.SetDANFE(&danfe);
  EXPECT_EQ(nfe_.ListaNotas().NovaNota().NFe().Ide.tpImp, tiPaisagem);
  danfe.tipoDANFE = tiSimplificado;
  EXPECT_EQ(nfe_.ListaNotas().NovaNota().NFe().Ide.tpImp, tiSimplificado);
}

TEST_F(NotasFiscais, FileNames) {
  NotaFiscal& nota = nfe_.ListaNotas().NovaNota();
  // Without an Id there is no key, so no default name can be built.
  EXPECT_EQ(MensagemDe<EZetaNFeException>([&] { nota.NomeArquivoPadrao(); }), "ID Inválido. Impossível Salvar XML");
  // The Id is "NFe" followed by the 44-digit key; NumeroChave returns the key without the prefix.
  nota.NFe().infNFe.Id = "NFe35261211222333000181550010000010011202612125";
  const std::string chave = "35261211222333000181550010000010011202612125";
  EXPECT_EQ(nota.NumeroChave(), chave);
  EXPECT_EQ(nota.NomeArquivoPadrao(), chave + "-nfe.xml");
  struct Caso {
    std::string nome, pasta, esperado;
  };
  const Caso casos[] = {
      {"", "/tmp/x", "/tmp/x/" + chave + "-nfe.xml"},
      {"a.xml", "/tmp/x/", "/tmp/x/a.xml"},
      {"/outra/a.xml", "/tmp/x", "/outra/a.xml"},  // a name with its own folder ignores the folder
      {"sub/a.xml", "", "sub/a.xml"},
      {"a.xml", "", pasta_.File("notas") + "/a.xml"},
  };
  for (const Caso& c : casos) EXPECT_EQ(nota.MontarCaminhoArquivo(c.nome, c.pasta), c.esperado) << c.nome;
}

TEST_F(NotasFiscais, SavedNameFollowsANewKey) {
  NotaFiscal& nota = NotaReferencia();
  nota.MontarXML();
  EXPECT_TRUE(nota.NomeArq().empty());
  const std::string pasta = pasta_.File("proprios");
  // SalvarXML, unlike signing, remembers the full path in NomeArq.
  ASSERT_TRUE(nota.SalvarXML("", pasta));
  EXPECT_EQ(nota.NomeArq(), pasta + "/" + nota.NumeroChave() + "-nfe.xml");
  EXPECT_EQ(ReadFile(nota.NomeArq()), nota.XMLOriginal());

  const std::string chaveAntiga = nota.NumeroChave();
  nota.NFe().Ide.nNF = 1999;
  // After the number changes and the XML is rebuilt, NomeArq follows the new key in the same
  // folder.
  nota.MontarXML();
  ASSERT_NE(nota.NumeroChave(), chaveAntiga);
  EXPECT_EQ(nota.NomeArq(), pasta + "/" + nota.NumeroChave() + "-nfe.xml");

  // A field the key cannot hold: the writer's alert is what the caller sees.
  const std::string nome = nota.NomeArq();
  // serie 1000 cannot fit in the key. MontarXML does not throw: the key comes out empty, an alert
  // names "Chave de acesso", and NomeArq keeps the last good name.
  nota.NFe().Ide.serie = 1000;
  EXPECT_NO_THROW(nota.MontarXML());
  EXPECT_EQ(nota.NumeroChave(), "");
  EXPECT_NE(nota.Alertas().find("Chave de acesso"), std::string::npos) << nota.Alertas();
  EXPECT_EQ(nota.NomeArq(), nome);

  // A note that was never saved keeps an empty NomeArq through rebuilds.
  NotaFiscal& semNome = NotaReferencia();
  semNome.MontarXML();
  semNome.NFe().Ide.nNF = 1998;
  semNome.MontarXML();
  EXPECT_TRUE(semNome.NomeArq().empty());
}

TEST_F(NotasFiscais, NothingSavedWhenOnlyProcessedNotesAreKept) {
  // With SalvarApenasNFeProcessadas on, signing writes no file, but the signed text is still kept
  // in memory.
  nfe_.Configuracoes().Arquivos().SalvarApenasNFeProcessadas = true;
  NotaFiscal& nota = NotaReferencia();
  nota.AssinarNota();
  EXPECT_FALSE(std::filesystem::exists(pasta_.File("notas") + "/" + nota.NumeroChave() + "-nfe.xml"));
  EXPECT_FALSE(nota.XMLAssinado().empty());
}

TEST_F(NotasFiscais, PrintingGoesThroughTheLinkedPrinter) {
  NotaFiscal& nota = NotaReferencia();
  // Each print path refuses without a linked printer. The list messages say "DANFE"; a single note
  // says "DANFe" or "DANFCe" depending on the model.
  EXPECT_EQ(MensagemDe<EZetaNFeException>([&] { nfe_.ListaNotas().ImprimirNotas(); }),
            "Componente DANFE não associado.");
  EXPECT_EQ(MensagemDe<EZetaNFeException>([&] { nfe_.ListaNotas().ImprimirNotasPDF(); }),
            "Componente DANFE não associado.");
  EXPECT_EQ(MensagemDe<EZetaNFeException>([&] { nota.ImprimirNota(); }), "Componente DANFe não associado.");
  nfe_.Configuracoes().Geral().SetModeloDF(moNFCe);
  EXPECT_EQ(MensagemDe<EZetaNFeException>([&] { nota.ImprimirNota(); }), "Componente DANFCe não associado.");

  DanfeFalso danfe;
  nfe_.SetDANFE(&danfe);
  nfe_.ListaNotas().ImprimirNotas();
  nfe_.ListaNotas().ImprimirNotasPDF();
  nota.ImprimirNota();
  // List-level prints are recorded with nullptr, and a single note's print is recorded with its
  // own TNFe.
  const std::vector<std::pair<std::string, const TNFe*>> esperado = {
      {"ImprimirDANFE", nullptr}, {"ImprimirDANFEPDF", nullptr}, {"ImprimirDANFE", &nota.NFe()}};
  EXPECT_EQ(danfe.chamadas, esperado);
}

TEST_F(NotasFiscais, ProtocolStatus) {
  NotaFiscal& nota = NotaReferencia();
  struct Caso {
    int cStat;
    bool autorizada;
  };
  // 100, 150 and 302 count as both authorised and processed, while 204 and 0 count as neither.
  // Status and reason are read straight from procNFe.
  for (const Caso& c : {Caso{100, true}, Caso{150, true}, Caso{302, true}, Caso{204, false}, Caso{0, false}}) {
    nota.NFe().procNFe.cStat = c.cStat;
    nota.NFe().procNFe.xMotivo = "motivo " + std::to_string(c.cStat);
    EXPECT_EQ(nota.CodigoStatus(), c.cStat);
    EXPECT_EQ(nota.MotivoStatus(), "motivo " + std::to_string(c.cStat));
    EXPECT_EQ(nota.FoiAutorizada(), c.autorizada) << c.cStat;
    EXPECT_EQ(nota.FoiProcessada(), c.autorizada) << c.cStat;
  }
}

// The canonical element, its namespace declared on it even when inherited.
TEST(IsolarElementoNFe, CutsTheNoteOutOfItsText) {
  const std::string decl = R"(<?xml version="1.0" encoding="UTF-8"?>)";
  const std::string ns = R"(xmlns="http://www.portalfiscal.inf.br/nfe")";
  struct Caso {
    std::string texto, esperado;
  };
  // What infNFe holds: a whole note's groups.
  const std::string nota = NotaTeste(1);
  // corpo is everything between the '>' of the infNFe start tag and "</infNFe>", reused to build
  // each case.
  const std::size_t inicio = nota.find('>', nota.find("<infNFe")) + 1;
  const std::string corpo = nota.substr(inicio, nota.find("</infNFe>") - inicio);
  // The character reference "&#65;" is read and written back as the plain letter "A".
  const std::string comEntidade = adulteracao::Trocar(corpo, "<xNome>EMPRESA", "<xNome>&#65;EMPRESA");
  const std::string lida = adulteracao::Trocar(corpo, "<xNome>EMPRESA", "<xNome>AEMPRESA");
  // From nfeProc, the declaration, comment and protNFe go, and the inherited namespace is declared
  // on NFe. Single-quoted attributes come out double-quoted, and the newline is kept. An NFe
  // without a namespace comes out unchanged.
  const Caso casos[] = {
      {decl + "<nfeProc versao=\"4.00\" " + ns + "><NFe><infNFe versao=\"4.00\">" + corpo +
           "</infNFe><!-- x --></NFe><protNFe/></nfeProc>",
       "<NFe " + ns + "><infNFe versao=\"4.00\">" + corpo + "</infNFe></NFe>"},
      {"<nfeProc " + ns + "><NFe " + ns + ">\n<infNFe a='1' versao='4.00'>" + comEntidade + "</infNFe></NFe></nfeProc>",
       "<NFe " + ns + ">\n<infNFe a=\"1\" versao=\"4.00\">" + lida + "</infNFe></NFe>"},
      {"<NFe><infNFe versao=\"4.00\">" + corpo + "</infNFe></NFe>",
       "<NFe><infNFe versao=\"4.00\">" + corpo + "</infNFe></NFe>"},
  };
  for (const Caso& c : casos) EXPECT_EQ(NotaFiscal::IsolarElementoNFe(c.texto), c.esperado) << c.texto;
  // Each text throws: NFe under another root, NFe without infNFe, a foreign namespace, an empty
  // text and an unclosed tag.
  for (const std::string& texto : {decl + "<lote><NFe><infNFe/></NFe></lote>", decl + "<NFe><a>1</a></NFe>",
                                   decl + "<NFe xmlns=\"ns\"><infNFe/></NFe>", std::string(), decl + "<NFe>"})
    EXPECT_THROW(NotaFiscal::IsolarElementoNFe(texto), EZetaNFeException) << texto;
}

