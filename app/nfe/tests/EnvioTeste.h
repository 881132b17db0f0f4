#pragma once
// The management window set up to generate and send notes against the fake
// tax authority: a fresh database with a complete company in São Paulo (the
// test certificate's CNPJ) and a few products, note rows with their items,
// the component pointed at the fake, and a DANFE printer that writes each
// printed note to a PDF file instead of showing a preview.

#include <QApplication>
#include <QTimer>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "Aplicacao.h"
#include "ArquivosTeste.h"
#include "BancoTeste.h"
#include "ComponenteSefazTeste.h"
#include "DialogosRoteiro.h"
#include "SefazFalsa.h"
#include "XmlTeste.h"
#include "ZetaNFeDANFeRL.h"
#include "ZetaNFeWebServices.h"
#include "untDados.h"
#include "untGerenciarNFE.h"
#include "untNFeErro.h"

namespace envio_teste {

inline constexpr const char* kAutorizacao = "/ws/nfeautorizacao4.asmx";
inline constexpr const char* kRecibo = "/ws/nferetautorizacao4.asmx";
inline constexpr const char* kConsulta = "/ws/nfeconsultaprotocolo4.asmx";

// Prints to a PDF file in its PDF folder; can be told to fail.
class DanfePdf : public TZetaNFeDANFeRL {
 public:
  bool falhar = false;
  int impressoes = 0;
  void ImprimirDANFE(const TNFe* nfe) override {
    ++impressoes;
    if (falhar) throw std::runtime_error("impressora desligada");
    ImprimirDANFEPDF(nfe);
  }
};

struct JanelaErro {
  std::string erro, mensagem, log, titulo;
};

// Every error window shown: its texts are kept and it is closed at once.
class JanelasErro : public QObject {
 public:
  JanelasErro() { QApplication::instance()->installEventFilter(this); }
  ~JanelasErro() override { QApplication::instance()->removeEventFilter(this); }
  std::vector<JanelaErro> vistas;

 protected:
  bool eventFilter(QObject* objeto, QEvent* evento) override {
    auto* janela = qobject_cast<TfrmNFeErro*>(objeto);
    if (janela != nullptr && evento->type() == QEvent::Show) {
      vistas.push_back({janela->lbErro->text().toStdString(), janela->lbMensagem->text().toStdString(),
                        janela->memoLog->toPlainText().toStdString(), janela->lbTitulo->text().toStdString()});
      QTimer::singleShot(0, janela, &QDialog::reject);
    }
    return false;
  }
};

// The item code of the company's regime for an item without ICMS.
inline std::string CodigoSemIcms(const TBancoTeste& banco) {
  return banco.Ler("select upper(coalesce(REGIME, '')) from TB_SPEDF_EMPRESA") == "CRTREGIMENORMAL" ? "000" : "102";
}

// A sale row of `itens` items of product 1 at 10.00 each, in São Paulo.
inline void InserirNota(const TBancoTeste& banco, int id, int itens = 1, const std::string& ncm = "22011000") {
  const std::string total = std::to_string(10 * itens);
  const std::string st = CodigoSemIcms(banco);
  banco.Executar(
      "insert into TBNFE (ID, NUMERO, SERIE, DATAEMISSAO, TIPOMOV, MODELO, NATUREZA, PAGAMENTO, DESTINO, CNUMERO, "
      "NOME_CLIENTE, CPFCNPJ, ENDERECO, BAIRRO, CEP, CIDADE_IBGE, NOME_CIDADE, UF_SIGLA, DES_FONE, FRETE, "
      "VL_TOTAL_PRODUTOS, VL_TOTAL_NOTA) values (" +
      std::to_string(id) + ", " + std::to_string(100 + id) +
      ", 1, '2026-12-12', 1, '55', 'VENDA', 'DINHEIRO', 1, 12345678, 'JOSE DA SILVA', '123.456.789-09', "
      "'RUA DAS FLORES', 'CENTRO', 1001000, 3550308, 'SAO PAULO', 'SP', '1133334444', 9, " +
      total + ", " + total + ")");
  banco.Executar("update TBPRODUTOS set NCM = '" + ncm + "' where COD = '00000001'");
  for (int n = 1; n <= itens; ++n)
    banco.Executar(
        "insert into TBNFEDETS (ID, IDNFE, PRODUTO, COD_PROD_NFE, DESCRICAO, QNT, UND, ST, CFOP, VL_UNT, VL_TOTAL, "
        "VL_TOTAL_BRUTO, BC_ICMS, AL_ICMS, VL_ICMS, VL_IPI, CST_PIS, CST_COFINS) values (" +
        std::to_string(id * 1000 + n) + ", " + std::to_string(id) + ", '00000001', '" + std::to_string(n) +
        "', 'AGUA MINERAL 20L', 1, 'UN', '" + st + "', '5102', 10, 10, 10, 100, 0, 0, 0, 49, 49)");
}

// The company made complete, in the regime given, in production; product 1.
inline void PrepararEmpresa(const TBancoTeste& banco, const std::string& regime = "'crtSimplesNacional'") {
  banco.Executar(
      "update TB_SPEDF_EMPRESA set IE = '110042490114', FANTASIA = 'MERCEARIA', FONE = '1133334444', "
      "CEP = '01001000', ENDERECO = 'PRACA DA SE', NUMERO = '100', BAIRRO = 'SE', COD_MUNICIPIO = 3550308, "
      "NOME_CIDADE = 'SAO PAULO', IND_ATV = 1, NFE = 1, REGIME = " +
          regime,
      "insert into TBPRODUTOS (COD, BARRAS, NCM, DESCRICAO) values ('00000001', '7891000315507', '22011000', "
      "'AGUA MINERAL 20L')");
}

// The window's component talks to the fake in the environment given and
// prints through `danfe`; its folders are below `pasta`.
inline void ApontarParaSefazFalsa(TfrmGerenciarNFE& j, const SefazFalsa& sefaz, const TempDir& pasta, DanfePdf& danfe,
                                  TpcnTipoAmbiente ambiente) {
  ConfigurarParaSefazFalsa(j.ZetaNFe1, sefaz, pasta);
  j.ZetaNFe1.Configuracoes().WebServices().Ambiente = ambiente;
  danfe.SetPathPDF(pasta.File("pdf") + "/");
  danfe.MostraPreview = false;
  j.ZetaNFe1.SetDANFE(&danfe);
}

// The receipt polling answers with the note's own protocol (key and digest
// taken from its generated file) and the status given.
inline void AutorizarNaSefaz(SefazFalsa& sefaz, const std::string& arquivoNota, int cStatProt = 100) {
  const std::string xml = ReadFile(arquivoNota);
  const std::string id = TextoXPath(xml, "//*[local-name()=\"infNFe\"]/@Id");
  sefaz.Cenario(kRecibo, {"chNFe=" + id.substr(3) + ",cStatProt=" + std::to_string(cStatProt) +
                          ",digVal=" + TextoXPath(xml, "//*[local-name()=\"DigestValue\"]")});
}

}  // namespace envio_teste
