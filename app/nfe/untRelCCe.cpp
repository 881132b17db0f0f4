/*
 * Builds the CC-e report for one note and shows or exports it. The constructor binds qrNFE and
 * qrCCE to the BDValdrin connection and qrEmpresa to the server connection, makes qrCCE follow
 * qrNFE, and lays out four bands: page header, a column header holding the recipient, one detail
 * band per correction row, and a page footer of fixed text. Each band's AntesImprimir hook copies
 * fields of the current query rows into the controls kept in Controles. Imprimir and ExportarPDF
 * open the queries for a note, prepare the document (logo first, then one pass over qrCCE), and
 * close the queries when they return or throw.
 */
#include "untRelCCe.h"

#include <QBuffer>
#include <QImage>
#include <QPainter>
#include <filesystem>

#include "ControlesModelo.h"
#include "FormatoNumero.h"
#include "TemplatesDANFe.h"
#include "untDados.h"
#include "untFuncoes.h"

using namespace relatorio;
using modelo::Campo;
using modelo::Rotulo;
using modelo::TCampo;

namespace {

// Full-width boxes use this width, and right-hand boxes take what is left: the CNPJ box starting
// at 476 is 718 - 476 = 242 wide.
constexpr double kLargura = 718;  // A4 within 10 mm margins
constexpr double kLinha = 32;     // height of a row of boxes
constexpr double kFonte = 10;

constexpr const char* kAviso =
    "De acordo com as determinações legais vigentes, vimos por meio desta comunicar-lhe que a Nota Fiscal, acima "
    "referenciada, contêm irregularidades que estão destacadas e suas respectivas correções, solicitamos que sejam "
    "aplicadas essas correções ao executar seus lançamentos fiscais.";
constexpr const char* kCondicoes =
    "A Carta de Correção é disciplinada pelo parágrafo 1o-A do art. 7o do Convênio S/N, de 15 de dezembro de 1970 e "
    "pode ser utilizada para regularização de erro ocorrido na emissão de documento fiscal, desde que o erro não "
    "esteja relacionado com: I - as variáveis que determinam o valor do imposto tais como: base de cálculo, "
    "alíquota, diferença de preço, quantidade, valor da operação ou da prestação; II - a correção de dados "
    "cadastrais que implique mudança do remetente ou do destinatario; III - a data de emissão ou de saída.";
constexpr const char* kRepresentacao =
    "Este documento é uma representação gráfica da CC-e e foi impresso apenas para sua informação e não possue "
    "validade fiscal. A CC-e deve ser recebida e mantida em arquivo eletrônico XML e pode ser consultada através "
    "dos Portais das SEFAZ";

// The form's own picture, shown when no logo file loads: a framed "CC-e".
std::string FiguraPadrao() {
  QImage figura(120, 120, QImage::Format_RGB32);
  figura.fill(Qt::white);
  {
    // The painter lives in its own block, so it has finished with the image before the image is
    // saved.
    QPainter p(&figura);
    p.setPen(QPen(Qt::darkGray, 4));
    p.drawRect(4, 4, 112, 112);
    QFont fonte(QStringLiteral("Arial"));
    fonte.setPixelSize(34);
    fonte.setBold(true);
    p.setFont(fonte);
    p.drawText(figura.rect(), Qt::AlignCenter, QStringLiteral("CC-e"));
  }
  // The picture is encoded as PNG bytes in a string, the form CarregarDados takes both here and
  // when a logo file fails to load.
  QByteArray bytes;
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::WriteOnly);
  figura.save(&buffer, "PNG");
  return bytes.toStdString();
}

std::string Texto(const db::TQuery& q, const char* campo) { return q.FieldByName(campo).DisplayText(); }

// An integer column shown with leading zeros; empty when null.
std::string Zeros(const db::TQuery& q, const char* campo, const char* mascara) {
  const db::TField& f = q.FieldByName(campo);
  // The value passes through double before the mask is applied: NUMERO 1234 with "00000000" gives
  // "00001234".
  return f.IsNull() ? std::string() : FormatWithMask(static_cast<double>(f.AsInt64()), mascara, ',', '.');
}

// A left-aligned, full-width memo at the body font size; it is returned so the caller can adjust
// it further.
TMemo& Paragrafo(TBanda& banda, double y, double altura, const char* texto) {
  TMemo& m = banda.Adicionar<TMemo>(0, y, kLargura, altura);
  m.Texto = texto;
  m.Fonte.Tamanho = kFonte;
  m.Alinhamento = TAlinhamento::Esquerda;
  return m;
}

}  // namespace

// Pointers to controls that belong to the bands, filled in by the Criar* methods and written by
// the Preencher* hooks. figura is built once for each report object.
struct TfrmRelCCe::Controles {
  std::string figura = FiguraPadrao();
  TImagem* logo = nullptr;
  TRotulo *fantasia = nullptr, *empresa = nullptr, *endereco = nullptr, *cidade = nullptr, *uf = nullptr,
          *fone = nullptr;
  TCampo cnpj, ie, modelo, serie, numero, emissao, folha;
  TCodigoBarras* barras = nullptr;
  TRotulo* chave = nullptr;
  TCampo nome, documento, enderecoDest, bairro, cep, municipio, ufDest, foneDest, ierg;
  TRotulo *seq = nullptr, *dataReg = nullptr, *protocolo = nullptr;
  TMemo* texto = nullptr;
};

// c_ exists before the Criar* calls because they store their controls in it.
TfrmRelCCe::TfrmRelCCe(TdmDados& dm) : c_(std::make_unique<Controles>()) {
  for (db::TQuery* q : {&qrNFE, &qrCCE}) {
    q->SetDatabase(&dm.BDValdrin);
    q->SetTransaction(&dm.BDTrans);
  }
  qrEmpresa.SetDatabase(&dm.BDServer);
  qrEmpresa.SetTransaction(&dm.tsServer);
  qrNFE.SetSQL({"select * from TBNFE", "where id = :NFE"});
  qrCCE.SetSQL({"select * from TBNFE_CCE", "where NFE = :ID"});
  // qrCCE is tied to qrNFE as its master source; Abrir opens qrNFE before qrCCE.
  qrCCE.SetMasterSource(&qrNFE);
  qrEmpresa.SetSQL("select * from TB_SPEDF_EMPRESA");

  RLReport1.Titulo = "Carta de Correção Eletrônica";
  RLReport1.Pagina = TPagina::A4Retrato();
  // Margins of 10 on every side leave the printable width that kLargura assumes.
  RLReport1.Pagina.MargemSuperior = RLReport1.Pagina.MargemInferior = 10;
  RLReport1.Pagina.MargemEsquerda = RLReport1.Pagina.MargemDireita = 10;
  CriarCabecalho();
  CriarDestinatario();
  CriarDetalhe();
  CriarRodape();
  (void)c_->logo->CarregarDados(c_->figura);
}

TfrmRelCCe::~TfrmRelCCe() { Fechar(); }

void TfrmRelCCe::CriarCabecalho() {
  // The height 206 reaches the bottom of the last row of boxes: 174 + 32 = 206.
  TBanda& b = RLReport1.NovaBanda(TTipoBanda::CabecalhoPagina, 206);
  b.AntesImprimir = [this](TBanda&, bool&) { PreencherCabecalho(); };
  modelo::Quadro(b, 0, 0, 470, 104);
  c_->logo = &b.Adicionar<TImagem>(4, 4, 96, 96);
  c_->fantasia = &Rotulo(b, 106, 6, 360, 18, "", 12, true);
  c_->empresa = &Rotulo(b, 106, 28, 360, 16, "", kFonte);
  c_->endereco = &Rotulo(b, 106, 46, 360, 16, "", kFonte);
  c_->cidade = &Rotulo(b, 106, 64, 300, 16, "", kFonte);
  c_->uf = &Rotulo(b, 410, 64, 56, 16, "", kFonte);
  c_->fone = &Rotulo(b, 106, 82, 360, 16, "", kFonte);
  Rotulo(b, 476, 4, kLargura - 476, 30, "Carta de Correção Eletrônica - CC-e", 9, true, 0, TAlinhamento::Centro)
      .AlinhamentoVertical = TAlinhamentoVertical::Centro;
  c_->cnpj = Campo(b, 476, 36, kLargura - 476, kLinha, "CNPJ", kFonte);
  c_->ie = Campo(b, 476, 72, kLargura - 476, kLinha, "INSCRIÇÃO ESTADUAL", kFonte);

  modelo::Quadro(b, 0, 108, kLargura, 62);
  Rotulo(b, 2, 109, 200, 10, "Chave de acesso da NF-e", 5.5, false, modelo::kTagLegenda);
  c_->barras = &b.Adicionar<TCodigoBarras>(179, 120, 360, 32);
  c_->chave = &Rotulo(b, 0, 153, kLargura, 16, "", kFonte, true, 0, TAlinhamento::Centro);

  c_->modelo = Campo(b, 0, 174, 80, kLinha, "MODELO", kFonte);
  c_->serie = Campo(b, 80, 174, 80, kLinha, "SÉRIE", kFonte);
  c_->numero = Campo(b, 160, 174, 160, kLinha, "NÚMERO", kFonte);
  c_->emissao = Campo(b, 320, 174, 200, kLinha, "EMISSÃO", kFonte);
  c_->folha = Campo(b, 520, 174, kLargura - 520, kLinha, "FOLHA", kFonte);
  // The value box shows "page / last page", filled in once the layout is done.
  c_->folha.Valor->Visivel = false;
  // The hidden value label only lends its place and font. The page number sits at its left edge
  // (40 wide), and the last-page number sits 44 to the right with the prefix "/ ".
  const TRotulo& v = *c_->folha.Valor;
  auto& pagina = b.Adicionar<TCampoSistema>(v.Esquerda, v.Topo, 40, v.Altura);
  pagina.Info = TInfoSistema::Pagina;
  pagina.Alinhamento = TAlinhamento::Direita;
  auto& ultima = b.Adicionar<TCampoSistema>(v.Esquerda + 44, v.Topo, 60, v.Altura);
  ultima.Info = TInfoSistema::UltimaPagina;
  ultima.Texto = "/ ";
  // Font and bottom alignment are copied from the hidden label, so the pair looks like the other
  // value boxes.
  for (TCampoSistema* f : {&pagina, &ultima}) {
    f->Fonte = v.Fonte;
    f->AlinhamentoVertical = TAlinhamentoVertical::Base;
  }
}

void TfrmRelCCe::CriarDestinatario() {
  TBanda& b = RLReport1.NovaBanda(TTipoBanda::CabecalhoColunas, 222);
  b.AntesImprimir = [this](TBanda&, bool&) { PreencherDestinatario(); };
  Rotulo(b, 0, 2, kLargura, 16, "DESTINATÁRIO", kFonte, true);
  c_->nome = Campo(b, 0, 20, 478, kLinha, "RAZÃO SOCIAL / NOME", kFonte);
  c_->documento = Campo(b, 478, 20, kLargura - 478, kLinha, "CNPJ / CPF", kFonte);
  c_->enderecoDest = Campo(b, 0, 52, 398, kLinha, "ENDEREÇO", kFonte);
  c_->bairro = Campo(b, 398, 52, 200, kLinha, "BAIRRO", kFonte);
  c_->cep = Campo(b, 598, 52, kLargura - 598, kLinha, "CEP", kFonte);
  c_->municipio = Campo(b, 0, 84, 338, kLinha, "MUNICIPIO", kFonte);
  c_->ufDest = Campo(b, 338, 84, 60, kLinha, "UF", kFonte);
  c_->foneDest = Campo(b, 398, 84, 160, kLinha, "FONE/FAX", kFonte);
  c_->ierg = Campo(b, 558, 84, kLargura - 558, kLinha, "IE / RG", kFonte);
  Paragrafo(b, 122, 64, kAviso);
  Rotulo(b, 0, 188, kLargura, 16, "EVENTOS / CORREÇÕES", kFonte, true);
  // The column left edges match the detail labels at 0, 44, 178 and 300; widths come out as 44,
  // 134, 122, and 718 - 300 = 418 for the last column.
  const double x[] = {0, 44, 178, 300};
  const char* titulos[] = {"SEQ", "DATA DE REGISTRO", "PROTOCOLO", "TEXTO DE CORREÇÃO"};
  for (int i = 0; i < 4; ++i) Rotulo(b, x[i], 204, i < 3 ? x[i + 1] - x[i] : kLargura - x[i], 16, titulos[i], 9, true);
}

void TfrmRelCCe::CriarDetalhe() {
  TBanda& b = RLReport1.NovaBanda(TTipoBanda::Detalhe, 254);
  b.AntesImprimir = [this](TBanda&, bool&) { PreencherDetalhe(); };
  // Only the top border is drawn, so each correction row is separated from the one above it.
  modelo::Quadro(b, 0, 2, kLargura, 250).Bordas = {true, false, false, false};
  c_->seq = &Rotulo(b, 0, 6, 40, 16, "", kFonte);
  c_->dataReg = &Rotulo(b, 44, 6, 116, 16, "", kFonte);
  c_->protocolo = &Rotulo(b, 178, 6, 120, 16, "", kFonte);
  // The correction text box runs from 300 to 717 and down to 253, inside the band height of 254.
  c_->texto = &b.Adicionar<TMemo>(300, 6, 417, 247);
  c_->texto->Fonte.Tamanho = kFonte;
}

void TfrmRelCCe::CriarRodape() {
  TBanda& b = RLReport1.NovaBanda(TTipoBanda::RodapePagina, 186);
  Rotulo(b, 0, 2, kLargura, 16, "CONDIÇÕES DE USO", kFonte, true);
  Paragrafo(b, 20, 100, kCondicoes);
  Paragrafo(b, 124, 60, kRepresentacao);
}

// The company data come from whichever row qrEmpresa is on when the band prints, which is the
// first row after Abrir.
void TfrmRelCCe::PreencherCabecalho() {
  const db::TQuery& e = qrEmpresa;
  c_->fantasia->Texto = Texto(e, "FANTASIA");
  c_->empresa->Texto = Texto(e, "NOME_EMPRESA");
  c_->endereco->Texto = Texto(e, "ENDERECO");
  c_->cidade->Texto = Texto(e, "NOME_CIDADE");
  c_->uf->Texto = Texto(e, "UF");
  c_->fone->Texto = Texto(e, "FONE");
  c_->cnpj.Valor->Texto = Texto(e, "CNPJ");
  c_->ie.Valor->Texto = Texto(e, "IE");

  const db::TQuery& n = qrNFE;
  const std::string chave = Texto(n, "CHAVE");
  c_->chave->Texto = chave;
  // The symbol takes digit pairs only; anything else prints the digits alone.
  const bool codificavel =
      !chave.empty() && chave.size() % 2 == 0 && chave.find_first_not_of("0123456789") == std::string::npos;
  // A 44-digit key has even length and only digits, so it is encoded; a key with an odd length or
  // a non-digit leaves the barcode blank while the key text still prints.
  c_->barras->Texto = codificavel ? chave : std::string();
  c_->modelo.Valor->Texto = Texto(n, "MODELO");
  c_->serie.Valor->Texto = Texto(n, "SERIE");
  c_->numero.Valor->Texto = Zeros(n, "NUMERO", "00000000");
  c_->emissao.Valor->Texto = Texto(n, "DATAEMISSAO");
}

void TfrmRelCCe::PreencherDestinatario() {
  const db::TQuery& n = qrNFE;
  c_->nome.Valor->Texto = Texto(n, "NOME_CLIENTE");
  c_->documento.Valor->Texto = Texto(n, "CPFCNPJ");
  c_->enderecoDest.Valor->Texto = Texto(n, "ENDERECO");
  c_->bairro.Valor->Texto = Texto(n, "BAIRRO");
  // Held as a number: the leading zero comes back on print.
  c_->cep.Valor->Texto = Zeros(n, "CEP", "00000000");
  // Prints as IBGE code, a dash and two spaces, then the city name.
  c_->municipio.Valor->Texto = Texto(n, "CIDADE_IBGE") + "-  " + Texto(n, "NOME_CIDADE");
  c_->ufDest.Valor->Texto = Texto(n, "UF_SIGLA");
  c_->ierg.Valor->Texto = Texto(n, "IERG");
}

void TfrmRelCCe::PreencherDetalhe() {
  // SEQ 3 prints as "0003"; a null SEQ prints nothing.
  c_->seq->Texto = Zeros(qrCCE, "SEQ", "0000");
  c_->dataReg->Texto = Texto(qrCCE, "DATA_REG");
  c_->protocolo->Texto = Texto(qrCCE, "PROTOCOLO");
  c_->texto->Texto = Texto(qrCCE, "TEXTO");
}

// Looks in the "bin" folder under the current working directory, trying logo.bmp and then
// logo.jpg. Only when both fail does it warn and fall back to the drawn figure.
void TfrmRelCCe::RLReport1BeforePrint() {
  const std::filesystem::path bin = std::filesystem::current_path() / "bin";
  if (c_->logo->CarregarArquivo((bin / "logo.bmp").string())) return;
  if (c_->logo->CarregarArquivo((bin / "logo.jpg").string())) return;
  ExibirMensagem("Não foi possível localizar o logotipo da empresa", "", "", "!", "");
  (void)c_->logo->CarregarDados(c_->figura);
}

// The Registros callback rewinds qrCCE for record 0 and steps for each later record, stopping at
// Eof, so the detail band prints once per correction row and not at all when there are none.
TDocumento TfrmRelCCe::Preparar() {
  RLReport1BeforePrint();
  RLReport1.Registros = [this](int registro) {
    if (registro == 0)
      qrCCE.First();
    else
      qrCCE.Next();
    return !qrCCE.Eof();
  };
  return RLReport1.Preparar();
}

// Closing first lets the query run again with the new note id.
void TfrmRelCCe::Abrir(int idNota) {
  Fechar();
  qrNFE.ParamByName("NFE").SetAsInteger(idNota);
  qrNFE.Open();
  qrCCE.Open();
  qrEmpresa.Open();
}

void TfrmRelCCe::Fechar() {
  // The detail query is closed before its master.
  for (db::TQuery* q : {&qrCCE, &qrNFE, &qrEmpresa}) q->Close();
}

void TfrmRelCCe::Imprimir(int idNota) {
  // The custom deleter calls Fechar rather than delete, so the queries close when Imprimir returns
  // or when Preparar or Visualizar throws, and the object itself stays alive.
  const std::unique_ptr<TfrmRelCCe, void (*)(TfrmRelCCe*)> fechar(this, [](TfrmRelCCe* f) { f->Fechar(); });
  Abrir(idNota);
  const TDocumento documento = Preparar();
  Visualizar(documento, TOpcoesImpressao{}, RLReport1.Titulo, InfoPDF());
}

void TfrmRelCCe::ExportarPDF(int idNota, const std::string& arquivo) {
  const std::unique_ptr<TfrmRelCCe, void (*)(TfrmRelCCe*)> fechar(this, [](TfrmRelCCe* f) { f->Fechar(); });
  Abrir(idNota);
  relatorio::ExportarPDF(Preparar(), arquivo, InfoPDF());
}

TInfoPDF TfrmRelCCe::InfoPDF() const {
  // Starts from the default PDF information and replaces only the title with the report's title.
  TInfoPDF info = InfoPDFPadrao();
  info.Titulo = RLReport1.Titulo;
  return info;
}
