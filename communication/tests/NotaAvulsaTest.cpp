// A note issued by a tax office carries the office's CNPJ (avulsa/CNPJ) in its
// access key where other notes carry the emitter's. Written and signed by the
// program, bare and processed, it loads on every way in (a text, a batch, a
// file, a single note, libxml2's tree, processed and processed through the
// tree) and its signature check passes; a key that holds another document than
// the one the note names is refused on each of them.

#include <gtest/gtest.h>

#include <fstream>
#include <functional>

#include "AdulteracaoTeste.h"
#include "ArquivosTeste.h"
#include "Clock.h"
#include "DigitosTeste.h"
#include "NotaAvulsaTeste.h"
#include "NotaTeste.h"
#include "XmlTeste.h"
#include "ZetaDFeSchemas.h"
#include "ZetaNFe.h"
#include "ZetaNFeNotasFiscais.h"
#include "pcnNFe.h"

using namespace adulteracao;

namespace {

// The 43 digits with their modulo-11 check digit (weights 2 to 9 from the right).
std::string ComDigito(const std::string& chave43) {
  int soma = 0, peso = 2;
  for (auto d = chave43.rbegin(); d != chave43.rend(); ++d) {
    soma += (*d - '0') * peso;
    peso = peso == 9 ? 2 : peso + 1;
  }
  return chave43 + Chr(Mod11(soma));
}

// The key with another document in its place (digits 7 to 20).
std::string ComDocumento(const std::string& chave, const std::string& documento) {
  return ComDigito(chave.substr(0, 6) + documento + chave.substr(20, 23));
}

std::string SemAssinatura(const std::string& xml) {
  const std::size_t ini = xml.find("<Signature"), fim = xml.find("</Signature>");
  return xml.substr(0, ini) + xml.substr(fim + 12);
}

struct Caminho {
  const char* nome;
  std::function<bool(TNotasFiscais&)> carregar;
  bool processada;
};

class NotaAvulsa : public ::testing::Test {
 protected:
  void SetUp() override {
    Clock::SetNow(EncodeDateTime(2026, 12, 12, 11, 0, 0, 0));
    ConfigurarCarga(nfe_);
  }
  void TearDown() override { Clock::ResetNow(); }

  // Every way in for the note `xml`, whose processed form is `processada`.
  std::vector<Caminho> Caminhos(const std::string& xml, const std::string& processada) {
    const std::string arquivo = pasta_.File("avulsa.xml");
    std::ofstream(arquivo, std::ios::binary | std::ios::trunc) << xml;
    const std::string honesta = AssinarComXmlsec(NotaTeste(1), kChaveTeste, pasta_);
    return {
        {"text", [=](TNotasFiscais& l) { return l.CarregarTexto(xml); }, false},
        {"batch", [=](TNotasFiscais& l) { return l.CarregarTexto(honesta + "\n" + xml); }, false},
        {"file", [=](TNotasFiscais& l) { return l.CarregarArquivo(arquivo); }, false},
        {"note", [=](TNotasFiscais& l) { return l.NovaNota().CarregarXML(xml); }, false},
        {"tree", [=](TNotasFiscais& l) { return l.CarregarTexto(PelaArvore(xml)); }, false},
        {"processed", [=](TNotasFiscais& l) { return l.CarregarTexto(processada); }, true},
        {"processed, tree", [=](TNotasFiscais& l) { return l.CarregarTexto(PelaArvore(processada)); }, true},
    };
  }

  // "Validar Assinatura" on the text: empty when valid.
  std::string Validar(const std::string& xml) {
    NotaFiscal& nota = nfe_.ListaNotas().NovaNota();
    nota.DefinirXMLOriginal(xml);
    return nota.ConferirAssinatura() ? std::string() : nota.ErroValidacao();
  }

  TZetaNFe nfe_;
  TempDir pasta_{"nota-avulsa"};
};

}  // namespace

TEST_F(NotaAvulsa, LoadsOnEveryWayInKeyedWithTheOfficesCnpj) {
  const std::string assinada = nota_avulsa::Assinada();
  const std::string chave = nota_avulsa::Chave(assinada);
  ASSERT_EQ(chave.size(), 44u) << assinada;
  EXPECT_EQ(chave.substr(6, 14), nota_avulsa::kCnpjOrgao);
  EXPECT_EQ(chave, ComDigito(chave.substr(0, 43)));
  ASSERT_TRUE(VerificarComXmlsec(assinada, pasta_));
  const ResultadoXmllint esquema = Xmllint("--noout --schema '" + PastaSchemasPadrao() + "nfe_v4.00.xsd'", assinada);
  EXPECT_EQ(esquema.status, 0) << esquema.saida;
  const std::string processada = nota_avulsa::Processada(assinada);

  for (const Caminho& c : Caminhos(assinada, processada)) {
    SCOPED_TRACE(c.nome);
    TNotasFiscais& lista = nfe_.ListaNotas();
    ASSERT_EQ(Recusa(lista, c.carregar), "");
    NotaFiscal& nota = lista.Nota(lista.Count() - 1);
    EXPECT_EQ(nota.NumeroChave(), chave);
    EXPECT_EQ(nota.NFe().Avulsa.CNPJ, nota_avulsa::kCnpjOrgao);
    EXPECT_EQ(nota.NFe().Emit.CNPJCPF, kCnpjEmpresaTeste);
    EXPECT_EQ(nota.CodigoStatus(), c.processada ? 100 : 0);
    EXPECT_NO_THROW(nota.ValidarNota()) << nota.ErroValidacaoCompleto();
    // Written again, the note keeps its key: the writer and the check agree.
    nota.MontarXML();
    EXPECT_EQ(nota.NumeroChave(), chave);
  }
  EXPECT_EQ(Validar(assinada), "");
  EXPECT_EQ(Validar(processada), "");
}

TEST_F(NotaAvulsa, AKeyHoldingAnotherDocumentThanTheNotesIsRefusedOnEveryWayIn) {
  const std::string assinada = nota_avulsa::Assinada();
  const std::string chave = nota_avulsa::Chave(assinada);
  const std::string semAssinatura = SemAssinatura(assinada);
  const std::string avulsa = TextBetween(semAssinatura, "<avulsa>", "</avulsa>", true);
  ASSERT_FALSE(avulsa.empty());
  const std::string orgao = nota_avulsa::kCnpjOrgao, emitente = kCnpjEmpresaTeste, terceiro = "99888777000100";
  const struct {
    const char* nome;
    std::string documento;  // in the key
    bool semAvulsa;
    std::string causa;
  } casos[] = {
      {"neither the office's nor the emitter's", terceiro, false,
       "o CNPJ do órgão emitente (avulsa) (CNPJ " + orgao + ") difere do da chave (" + terceiro + ")"},
      {"the emitter's beside an office", emitente, false,
       "o CNPJ do órgão emitente (avulsa) (CNPJ " + orgao + ") difere do da chave (" + emitente + ")"},
      {"the office's without the office", orgao, true,
       "o CNPJ do emitente (CNPJ " + emitente + ") difere do da chave (" + orgao + ")"},
  };
  for (const auto& c : casos) {
    SCOPED_TRACE(c.nome);
    const std::string outra = ComDocumento(chave, c.documento);
    std::string texto = TrocarTodos(semAssinatura, chave, outra);
    texto = Trocar(texto, "<cDV>" + chave.substr(43) + "</cDV>", "<cDV>" + outra.substr(43) + "</cDV>");
    if (c.semAvulsa) texto = Trocar(texto, avulsa, "");
    const std::string xml = AssinarComXmlsec(texto, outra, pasta_);
    ASSERT_TRUE(VerificarComXmlsec(xml, pasta_));
    const std::string processada = Processada(xml, Protocolo(outra, DigestValue(xml)));
    const std::string recusa = "Chave de acesso não confere com a nota: " + c.causa;
    for (const Caminho& caminho : Caminhos(xml, processada)) {
      SCOPED_TRACE(caminho.nome);
      EXPECT_EQ(Recusa(nfe_.ListaNotas(), caminho.carregar), "recusado: " + recusa);
    }
    EXPECT_NE(Validar(xml).find(recusa), std::string::npos) << Validar(xml);
  }
}
