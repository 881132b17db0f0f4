// The entry window's controls: the page control with the header and its
// tabs, the item area below it, the buttons and the status bar.

#include <QFormLayout>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

#include "BotaoRapido.h"
#include "LimiteTexto.h"
#include "NotaEletronicaItens.h"
#include "untNotaEletronica.h"
#include "untPrincipal.h"

namespace {

// Sets the Qt object name and returns the same pointer with its own type, so a control can be
// built, named and stored in a member in one expression. Montar's status bar lookup finds
// "Painel0" by the name set this way.
template <class T>
T* Nomeado(T* controle, const char* nome) {
  controle->setObjectName(nome);
  return controle;
}

// Builds an edit bound to one column of the given data source. Read-only defaults to false, so the
// editable fields are the calls that leave out the last argument.
TDBEdit* Campo(TDataSource* fonte, const char* nome, const char* campo, bool somenteLeitura = false) {
  auto* e = Nomeado(new TDBEdit, nome);
  e->SetCampo(fonte, campo);
  e->SetSomenteLeitura(somenteLeitura);
  return e;
}

// A push button with a caption, named for lookup like every other control here.
QPushButton* Botao(const char* nome, const QString& texto) { return Nomeado(new QPushButton(texto), nome); }

// The column holds the CEP as a number; the mask shows its eight digits.
constexpr const char* kMascaraCEP = "99.999-999";

}  // namespace

// The order of steps matters. The tabs are built first. MontarBotoes then creates the buttons
// before TLigacaoItens copies btGravar, btNovo and btFechar; those members would still be unset if
// the buttons were built later. The button row is added to the layout only after the item area, so
// it sits below it.
void TfrmNotaEletronica::Montar() {
  setObjectName("frmNotaEletronica");
  setWindowTitle(QStringLiteral("Valdrin - Emissao de NF-e"));
  resize(1000, 720);
  auto* raiz = new QVBoxLayout(this);
  PageControl1 = Nomeado(new QTabWidget(this), "PageControl1");
  PageControl1->addTab(MontarCabecalho(), QStringLiteral("NF-e"));
  PageControl1->addTab(MontarDestinatario(), QStringLiteral("Destinatário"));
  // MontarEnderecos fills this pointer through its reference parameter. The delivery tab can
  // therefore be added only after that call returns; before it the pointer is null.
  QWidget* entrega = nullptr;
  PageControl1->addTab(MontarEnderecos(entrega), QStringLiteral("Endereço"));
  PageControl1->addTab(entrega, QStringLiteral("Endereço de entrega"));
  PageControl1->addTab(MontarVolumes(), QStringLiteral("Volumes"));
  PageControl1->addTab(MontarFrete(), QStringLiteral("Frete"));
  PageControl1->addTab(MontarReferencias(), QStringLiteral("Referenciar"));
  // Filled by MontarPagamento with the free-text page, so it too is added after the payment tab.
  QWidget* outras = nullptr;
  PageControl1->addTab(MontarPagamento(outras), QStringLiteral("Pagamento"));
  PageControl1->addTab(outras, QStringLiteral("Outras inf"));
  raiz->addWidget(PageControl1);

  // Created here and filled right away, but added to the window only after the item area.
  auto* botoes = new QHBoxLayout;
  MontarBotoes(botoes);

  TLigacaoItens ligacao;
  ligacao.Nota = &qrNota;
  ligacao.Detalhes = &qrDetalhes;
  ligacao.Transacao = &tsPadrao;
  // These lambdas read RegimeEmpresa and the nature combo each time they are called, so the item
  // area always sees the current values, not the ones at construction.
  ligacao.Regime = [this] { return RegimeEmpresa; };
  ligacao.Natureza = [this] { return edNatureza->currentText().toStdString(); };
  ligacao.StatusItem = [this](const std::string& texto) {
    // StatusBar1 and its "Painel0" label are looked up when the lambda runs. If no label has that
    // name, findChild returns null and the text is dropped.
    if (auto* painel = StatusBar1->findChild<QLabel*>("Painel0")) painel->setText(QString::fromStdString(texto));
  };
  // True only when the main form exists and its UsaLeitor value is exactly "S".
  ligacao.UsaLeitor = [] { return frmPrincipal && frmPrincipal->UsaLeitor == "S"; };
  ligacao.Gravar = btGravar;
  ligacao.Novo = btNovo;
  ligacao.Fechar = btFechar;
  Itens = std::make_unique<TNotaEletronicaItens>(ligacao, this);
  Itens->setObjectName("Itens");
  // Stretch factor 1 gives the item area the spare vertical space; the tabs, buttons and status
  // bar keep their natural heights.
  raiz->addWidget(Itens.get(), 1);
  raiz->addLayout(botoes);

  StatusBar1 = Nomeado(new QStatusBar(this), "StatusBar1");
  // Four labels named Painel0 to Painel3. Only the last gets stretch 1, so it takes the remaining
  // width of the bar.
  for (int i = 0; i < 4; ++i) {
    auto* painel = new QLabel(StatusBar1);
    painel->setObjectName(QStringLiteral("Painel%1").arg(i));
    StatusBar1->addWidget(painel, i == 3 ? 1 : 0);
  }
  raiz->addWidget(StatusBar1);
}

// Lays the header out on a grid. Row 0 holds the title across four columns. Rows 1 to 3 hold the
// movement-type group, the form of fields and the operation group in columns 0, 1 and 2. Row 4
// holds the check box across three columns. The number, series, date and nature fields are
// read-only, and the model combo is disabled, so none of them can be typed into here.
QWidget* TfrmNotaEletronica::MontarCabecalho() {
  auto* pagina = new QWidget;
  auto* l = new QGridLayout(pagina);
  TDataSource* f = dsNota.get();
  l->addWidget(new QLabel(QStringLiteral("Dados da NFe")), 0, 0, 1, 4);
  rgTipo = Nomeado(new TDBRadioGroup(QStringLiteral("Tipo")), "rgTipo");
  // The stored value is the second argument: TIPOMOV gets "0" or "1", not the caption.
  rgTipo->AdicionarItem(QStringLiteral("0- Entrada"), "0");
  rgTipo->AdicionarItem(QStringLiteral("1 - Saída"), "1");
  rgTipo->SetCampo(f, "TIPOMOV");
  l->addWidget(rgTipo, 1, 0, 3, 1);

  auto* campos = new QFormLayout;
  edNota = Campo(f, "edNota", "NUMERO", true);
  edNota->SetFormato("000,000,000");
  edNota->setStyleSheet("color: red; font-weight: bold;");
  edSerie = Campo(f, "edSerie", "SERIE", true);
  edSerie->SetFormato("00000");
  edEmissao = Campo(f, "edEmissao", "DATAEMISSAO", true);
  LimitarSemCortar(*edEmissao, 10);
  cbModelo = Nomeado(new TDBLista, "cbModelo");
  cbModelo->SetItens({QStringLiteral("NF-e"), QStringLiteral("A2"), QStringLiteral("D2")}, false);
  cbModelo->SetCampo(f, "MODELO");
  cbModelo->setEnabled(false);
  edNatureza = Nomeado(new TDBLista, "edNatureza");
  edNatureza->SetItens({"VENDA", "DEVOLUCAO", "TRANSFERENCIA", "COMPRA", "AJUSTES", "REMESSA DE VASILHAME"}, false);
  edNatureza->SetCampo(f, "NATUREZA");
  edNatureza->SetSomenteLeitura(true);
  campos->addRow(QStringLiteral("Nº da Nota:"), edNota);
  campos->addRow(QStringLiteral("Série:"), edSerie);
  campos->addRow(QStringLiteral("Data:"), edEmissao);
  campos->addRow(QStringLiteral("Modelo:"), cbModelo);
  campos->addRow(QStringLiteral("Nat. da Operação:"), edNatureza);
  l->addLayout(campos, 1, 1, 3, 1);

  rgOperacao = Nomeado(new TDBRadioGroup(QStringLiteral("Operação")), "rgOperacao");
  // DESTINO receives "1", "2" or "3" for internal, interstate and international.
  rgOperacao->AdicionarItem(QStringLiteral("Interna"), "1");
  rgOperacao->AdicionarItem(QStringLiteral("Interestadual"), "2");
  rgOperacao->AdicionarItem(QStringLiteral("Internacional"), "3");
  rgOperacao->SetCampo(f, "DESTINO");
  l->addWidget(rgOperacao, 1, 2, 3, 1);
  cbDataSaida = Nomeado(new TDBCheckBox, "cbDataSaida");
  cbDataSaida->setText(QStringLiteral("A data de saída/entrada é a mesma da emissão"));
  // Maps the check box to the DTSAIDA values "S" and "N".
  cbDataSaida->SetValores("S", "N");
  cbDataSaida->SetCampo(f, "DTSAIDA");
  l->addWidget(cbDataSaida, 4, 0, 1, 3);
  return pagina;
}

// Every recipient field is read-only here. The code and the name share one row, and stretch 1
// gives the name the extra width.
QWidget* TfrmNotaEletronica::MontarDestinatario() {
  auto* pagina = new QWidget;
  auto* l = new QFormLayout(pagina);
  TDataSource* f = dsNota.get();
  btPesquisar = Botao("btPesquisar", QStringLiteral("Pesquisar"));
  l->addRow(btPesquisar);
  edCliente = Campo(f, "edCliente", "CLIENTE", true);
  edNomeCliente = Campo(f, "edNomeCliente", "NOME_CLIENTE", true);
  auto* linha = new QHBoxLayout;
  linha->addWidget(edCliente);
  linha->addWidget(edNomeCliente, 1);
  l->addRow(QStringLiteral("Destinatário:"), linha);
  edCPFCNPJ = Campo(f, "edCPFCNPJ", "CPFCNPJ", true);
  l->addRow(QStringLiteral("CNPJ / CPF:"), edCPFCNPJ);
  edEmailCliente = Campo(f, "edEmailCliente", "EMAIL_CLIENTE", true);
  l->addRow(QStringLiteral("E-mail:"), edEmailCliente);
  return pagina;
}

// Returns the address page and hands back the delivery page through the reference. The address tab
// shows the state from UF_SIGLA, read-only, while the delivery tab edits UF, a different column.
// edEmail2 makes EMAIL_CLIENTE editable here, though the recipient tab shows it read-only.
QWidget* TfrmNotaEletronica::MontarEnderecos(QWidget*& entrega) {
  TDataSource* f = dsNota.get();
  auto* pagina = new QWidget;
  auto* l = new QFormLayout(pagina);
  edEndereco = Campo(f, "edEndereco", "ENDERECO");
  edNomeCidade = Campo(f, "edNomeCidade", "NOME_CIDADE");
  edUFSigla = Campo(f, "edUFSigla", "UF_SIGLA", true);
  edCEP = Campo(f, "edCEP", "CEP");
  edCEP->SetMascara(kMascaraCEP);
  edEmail2 = Campo(f, "edEmail2", "EMAIL_CLIENTE");
  l->addRow(QStringLiteral("Endereço:"), edEndereco);
  l->addRow(QStringLiteral("Cidade:"), edNomeCidade);
  l->addRow(QStringLiteral("UF:"), edUFSigla);
  l->addRow(QStringLiteral("CEP:"), edCEP);
  l->addRow(QStringLiteral("E-MAIL:"), edEmail2);

  // The same recipient columns: the note has no separate delivery address.
  entrega = new QWidget;
  auto* e = new QFormLayout(entrega);
  edCidadeEntrega = Campo(f, "edCidadeEntrega", "NOME_CIDADE");
  edUFEntrega = Campo(f, "edUFEntrega", "UF");
  // A plain line edit with no column, so whatever is typed here is not written to the note by any
  // binding.
  edComplemento = Nomeado(new QLineEdit, "edComplemento");
  edCEPEntrega = Campo(f, "edCEPEntrega", "CEP");
  edCEPEntrega->SetMascara(kMascaraCEP);
  edEnderecoEntrega = Campo(f, "edEnderecoEntrega", "ENDERECO");
  e->addRow(QStringLiteral("Cidade:"), edCidadeEntrega);
  e->addRow(QStringLiteral("UF:"), edUFEntrega);
  e->addRow(QStringLiteral("Compl.:"), edComplemento);
  e->addRow(QStringLiteral("CEP:"), edCEPEntrega);
  e->addRow(QStringLiteral("Endereço:"), edEnderecoEntrega);
  return pagina;
}

// Six editable fields, one per VOL_ column of the note, each in the same order as its label.
QWidget* TfrmNotaEletronica::MontarVolumes() {
  TDataSource* f = dsNota.get();
  auto* pagina = new QWidget;
  auto* l = new QFormLayout(pagina);
  edVolQnt = Campo(f, "edVolQnt", "VOL_QNT");
  edVolEspecie = Campo(f, "edVolEspecie", "VOL_ESPECIE");
  edVolMarca = Campo(f, "edVolMarca", "VOL_MARCA");
  edVolNumeracao = Campo(f, "edVolNumeracao", "VOL_NUMERACAO");
  edVolPesoBruto = Campo(f, "edVolPesoBruto", "VOL_PESO_BRUTO");
  edVolPesoLiq = Campo(f, "edVolPesoLiq", "VOL_PESO_LIQ");
  l->addRow(QStringLiteral("Quantidade"), edVolQnt);
  l->addRow(QStringLiteral("Especie"), edVolEspecie);
  l->addRow(QStringLiteral("Marca"), edVolMarca);
  l->addRow(QStringLiteral("Numeração"), edVolNumeracao);
  l->addRow(QStringLiteral("Peso Bruto"), edVolPesoBruto);
  l->addRow(QStringLiteral("Peso líquido"), edVolPesoLiq);
  return pagina;
}

// Transport data, all editable except the freight type. edTextoFrete is unbound and disabled, so
// it can only show text. Both "?" buttons carry the same tooltip.
QWidget* TfrmNotaEletronica::MontarFrete() {
  TDataSource* f = dsNota.get();
  auto* pagina = new QWidget;
  auto* l = new QFormLayout(pagina);
  const QString dica = QStringLiteral("Usar dados do destinatário ( Tipos 1 e 4) ");
  edNomeTransp = Campo(f, "edNomeTransp", "NOME_TRANSP");
  SpeedButton2 = new TBotaoRapido(QStringLiteral("?"), pagina, "SpeedButton2");
  SpeedButton2->setToolTip(dica);
  auto* nome = new QHBoxLayout;
  nome->addWidget(edNomeTransp, 1);
  nome->addWidget(SpeedButton2);
  l->addRow(QStringLiteral("Transp:"), nome);
  edCNPJTransp = Campo(f, "edCNPJTransp", "CNPJ_TRANSP");
  edCNPJTransp->SetDocumento();
  edTraIE = Campo(f, "edTraIE", "TRA_IE");
  edTraIE->SetInscricaoEstadual();
  edTraEndereco = Campo(f, "edTraEndereco", "TRA_ENDERECO");
  edTraUF = Campo(f, "edTraUF", "TRA_UF");
  edTraMunicipio = Campo(f, "edTraMunicipio", "TRA_MUNICIPIO");
  edVlFrete = Campo(f, "edVlFrete", "VL_FRETE");
  l->addRow(QStringLiteral("CNPJ:"), edCNPJTransp);
  l->addRow(QStringLiteral("IE"), edTraIE);
  l->addRow(QStringLiteral("Endereço:"), edTraEndereco);
  l->addRow(QStringLiteral("UF"), edTraUF);
  l->addRow(QStringLiteral("Mun."), edTraMunicipio);
  l->addRow(QStringLiteral("Valor:"), edVlFrete);
  edFrete = Campo(f, "edFrete", "FRETE", true);
  edFrete->setToolTip(QStringLiteral("Digite o código (0 a 4, ou 9) ou escolha no botão \"?\""));
  edTextoFrete = Nomeado(new QLineEdit, "edTextoFrete");
  edTextoFrete->setEnabled(false);
  SpeedButton3 = new TBotaoRapido(QStringLiteral("?"), pagina, "SpeedButton3");
  SpeedButton3->setToolTip(dica);
  auto* tipo = new QHBoxLayout;
  tipo->addWidget(edFrete);
  tipo->addWidget(SpeedButton3);
  tipo->addWidget(edTextoFrete, 1);
  l->addRow(QStringLiteral("Tipo Frete:"), tipo);
  return pagina;
}

// The key, ECF and COO edits are bound to the note's NFEREF, NECF and NCOO, which
// btIncluirRefClick reads and then clears. The TIPOREF values "1" and "2" match the branches
// there. Both buttons start disabled; btIncluirRefClick enables btListar after a reference is
// included.
QWidget* TfrmNotaEletronica::MontarReferencias() {
  TDataSource* f = dsNota.get();
  auto* pagina = new QWidget;
  auto* l = new QFormLayout(pagina);
  edNFeRef = Campo(f, "edNFeRef", "NFEREF", true);
  l->addRow(QStringLiteral("Chave NFe / CFe referenciada"), edNFeRef);
  rgTipoRef = Nomeado(new TDBRadioGroup(QStringLiteral("Tipo")), "rgTipoRef");
  rgTipoRef->AdicionarItem(QStringLiteral("1 - NFe / CFe"), "1");
  rgTipoRef->AdicionarItem(QStringLiteral("2 - CF"), "2");
  rgTipoRef->SetCampo(f, "TIPOREF");
  l->addRow(rgTipoRef);
  edNECF = Campo(f, "edNECF", "NECF", true);
  edNCOO = Campo(f, "edNCOO", "NCOO", true);
  l->addRow(QStringLiteral("Num. ECF"), edNECF);
  l->addRow(QStringLiteral("Num. COO"), edNCOO);
  btIncluirRef = Botao("btIncluirRef", QStringLiteral("Incluir "));
  btListar = Botao("btListar", QStringLiteral("Listar docs Referenciados"));
  btIncluirRef->setEnabled(false);
  btListar->setEnabled(false);
  auto* botoes = new QHBoxLayout;
  botoes->addWidget(btIncluirRef);
  botoes->addWidget(btListar);
  l->addRow(botoes);
  return pagina;
}

// The stored payment values are the same uppercase words shown as captions, for example "CARTAO".
// The stretch keeps the group at the top of the page. The page passed back through the reference
// holds only the memo bound to INFORMACOES.
QWidget* TfrmNotaEletronica::MontarPagamento(QWidget*& outras) {
  auto* pagina = new QWidget;
  auto* l = new QVBoxLayout(pagina);
  rgPagamento = Nomeado(new TDBRadioGroup(QStringLiteral(" Meio de Pagamento ")), "rgPagamento");
  for (const char* meio : {"DINHEIRO", "CHEQUE", "CARTAO", "CREDIARIO", "BOLETO"})
    rgPagamento->AdicionarItem(QString::fromLatin1(meio), meio);
  rgPagamento->SetCampo(dsNota.get(), "PAGAMENTO");
  l->addWidget(rgPagamento);
  l->addStretch();
  outras = new QWidget;
  auto* o = new QVBoxLayout(outras);
  mmInformacoes = Nomeado(new TDBMemo, "mmInformacoes");
  mmInformacoes->SetCampo(dsNota.get(), "INFORMACOES");
  o->addWidget(mmInformacoes);
  return pagina;
}

// Cancel and Save start disabled. Turning off autoDefault keeps any of these buttons from becoming
// the default one that Enter would press. The layout order (New, Cancel, Save, Edit, Close)
// differs from the order of creation.
void TfrmNotaEletronica::MontarBotoes(QBoxLayout* layout) {
  btNovo = Botao("btNovo", QStringLiteral("&Novo [F2]"));
  btCancelar = Botao("btCancelar", QStringLiteral("&Cancelar [ESC]"));
  btGravar = Botao("btGravar", QStringLiteral("&Gravar [F10]"));
  btFechar = Botao("btFechar", QStringLiteral("&Fechar [ESC]"));
  btEditar = Botao("btEditar", QStringLiteral("&Abrir para edição"));
  btCancelar->setEnabled(false);
  btGravar->setEnabled(false);
  for (QPushButton* b : {btNovo, btCancelar, btGravar, btEditar, btFechar}) {
    b->setAutoDefault(false);
    layout->addWidget(b);
  }
}
