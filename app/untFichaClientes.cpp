/*
 * Builds the customer card report. Abrir opens the terminal's shop options and the customer's row
 * on the data module's main connection. Preparar rebuilds the report on each call. Each printed
 * value is a label paired with a function that reads the open queries, and AntesImprimir fills
 * them just before the band prints. The detail band repeats for each customer row through
 * Registros, alternating white and gray backgrounds. Without Abrir, Registros yields no rows and
 * every value prints empty.
 */
#include "untFichaClientes.h"

#include <Clock.h>
#include <DateTime.h>
#include <DateTimeText.h>
#include <Exception.h>
#include <PastaDados.h>
#include <Utf8.h>

#include <array>

#include "Controles.h"
#include "Saida.h"
#include "untDados.h"

using namespace relatorio;

namespace {

constexpr std::array<const char*, 7> kDias = {"domingo",      "segunda-feira", "terça-feira", "quarta-feira",
                                              "quinta-feira", "sexta-feira",   "sábado"};
constexpr std::array<const char*, 12> kMeses = {"janeiro", "fevereiro", "março",    "abril",   "maio",     "junho",
                                                "julho",   "agosto",    "setembro", "outubro", "novembro", "dezembro"};

constexpr TCor kCinza = 0xE6E6E6;  // red, green and blue 230
constexpr double kMargem = 38;     // 10 mm
// The width of a full-width item placed at kMargem: 794 - 2 * 38 = 718.
constexpr double kUtil = 794 - 2 * kMargem;
constexpr double kLinha = 18;

TFonte Fonte(double tamanho, bool negrito) {
  TFonte f;
  f.Tamanho = tamanho;
  f.Negrito = negrito;
  return f;
}

// The logo the shop keeps in the data folder's bin, as the JPEG or else the bitmap.
void CarregarLogo(TImagem& logo) {
  const std::filesystem::path bin = PastaDados() / "bin";
  if (!logo.CarregarArquivo((bin / "logobranco.jpg").string()))
    (void)logo.CarregarArquivo((bin / "logobranco.bmp").string());
}

}  // namespace

// The text is "<weekday>, <day> de <month> de <year>". kDias starts at domingo, so DayOfWeek 1
// picks it; .at raises on an index outside the table.
std::string DataPorExtenso(TDateTime data) {
  int ano = 0, mes = 0, dia = 0;
  DecodeDate(data, ano, mes, dia);
  return std::string(kDias.at(static_cast<std::size_t>(DayOfWeek(data) - 1))) + ", " + std::to_string(dia) + " de " +
         kMeses.at(static_cast<std::size_t>(mes - 1)) + " de " + std::to_string(ano);
}

TfrmFichaClientes::TfrmFichaClientes(QWidget* parent) : QWidget(parent) {
  setObjectName("frmFichaClientes");
  qrOpcoes.SetSQL({"select * from TBOPCOES", "where caixa = :caixa"});
  qrClientes.SetSQL({"select * from TBCLIENTES", "where cod = :CLI"});
}

TfrmFichaClientes::~TfrmFichaClientes() = default;

// Rebinds both queries to dmDados on each call, closing them first because the connection and
// parameters change.
void TfrmFichaClientes::Abrir(const std::string& codigo, const std::string& caixa) {
  for (db::TQuery* q : {&qrOpcoes, &qrClientes}) {
    q->Close();
    q->SetDatabase(&dmDados->BDValdrin);
    q->SetTransaction(&dmDados->BDTrans);
  }
  qrOpcoes.ParamByName("caixa").SetAsString(caixa);
  qrOpcoes.Open();
  qrClientes.ParamByName("CLI").SetAsString(codigo);
  qrClientes.Open();
}

void TfrmFichaClientes::Fechar() {
  qrOpcoes.Close();
  qrClientes.Close();
}

// Empty when the query is closed or has no such column, so the card prints a blank instead of
// failing.
std::string TfrmFichaClientes::Campo(const char* nome) const {
  if (!qrClientes.Active()) return {};
  const db::TField* campo = qrClientes.FindField(nome);
  // Fixed-length columns come padded with blanks.
  return campo != nullptr ? std::string(utf8::TrimRight(campo->DisplayText())) : std::string();
}

// A null date prints blank; otherwise the date is shown as dd/mm/yyyy.
std::string TfrmFichaClientes::Data(const char* nome) const {
  const db::TField* campo = qrClientes.Active() ? qrClientes.FindField(nome) : nullptr;
  if (campo == nullptr || campo->IsNull()) return {};
  return FormatarDataHora(campo->AsDateTime(), "dd/mm/yyyy");
}

// x counts from the left margin. Every label is kLinha high with a size 9 font and clips text too
// long for its width.
TRotulo& TfrmFichaClientes::Rotulo(TBanda& banda, double x, double y, double largura, const std::string& texto,
                                   bool negrito) {
  auto& r = banda.Adicionar<TRotulo>(kMargem + x, y, largura, kLinha);
  r.Texto = texto;
  r.Fonte = Fonte(9, negrito);
  r.Recortar = true;
  return r;
}

// Each call makes a new report. cabecalho_ and detalhe_ are cleared because they point into the
// old report's bands, and cinza_ is reset so the first card is white.
void TfrmFichaClientes::Montar() {
  relatorio_ = std::make_unique<TRelatorio>();
  relatorio_->Pagina = TPagina::A4Retrato();
  relatorio_->Pagina.MargemSuperior = 10;
  relatorio_->Titulo = "FICHA DO CLIENTE";
  cabecalho_.clear();
  detalhe_.clear();
  cinza_ = false;
  MontarCabecalhos();
  MontarDetalhe();
  relatorio_->Registros = [this](int registro) {
    if (!qrClientes.Active()) return false;
    // Record 0 rewinds and later records advance, so two customers give true for 0 and 1 and false
    // for 2.
    if (registro == 0)
      qrClientes.First();
    else
      qrClientes.Next();
    return !qrClientes.Eof();
  };
}

void TfrmFichaClientes::MontarCabecalhos() {
  TBanda& titulo = relatorio_->NovaBanda(TTipoBanda::CabecalhoPagina, 34);
  auto& ficha = titulo.Adicionar<TRotulo>(kMargem, 6, kUtil, 24);
  ficha.Texto = "FICHA DO CLIENTE";
  ficha.Fonte = Fonte(14, true);
  ficha.Alinhamento = TAlinhamento::Centro;

  TBanda& loja = relatorio_->NovaBanda(TTipoBanda::CabecalhoPagina, 106);
  logo_ = &loja.Adicionar<TImagem>(kMargem, 4, 120, 84);
  // Makes the function that reads one TBOPCOES column by name at print time, empty when the
  // options are not open.
  auto opcao = [this](const char* nome) {
    return [this, nome] {
      const db::TField* campo = qrOpcoes.Active() ? qrOpcoes.FindField(nome) : nullptr;
      return campo != nullptr ? campo->DisplayText() : std::string();
    };
  };
  TRotulo& nome = Rotulo(loja, 130, 4, kUtil - 130, "", true);
  nome.Fonte = Fonte(12, true);
  cabecalho_.push_back({&nome, opcao("LOJA")});
  // CAB1 to CAB3 go at 26, 44 and 62, and the date at 80.
  double y = 26;
  for (const char* cab : {"CAB1", "CAB2", "CAB3"}) {
    cabecalho_.push_back({&Rotulo(loja, 130, y, kUtil - 130, "", false), opcao(cab)});
    y += kLinha;
  }
  TRotulo& hoje = Rotulo(loja, 130, y, kUtil - 130, "", false);
  hoje.Alinhamento = TAlinhamento::Direita;
  cabecalho_.push_back({&hoje, [] { return DataPorExtenso(Clock::Now()); }});
  auto& linha = loja.Adicionar<TLinha>(kMargem, 101, kUtil, 2);
  linha.Espessura = 1;
  // Values and the logo are read again each time the header prints, so they follow the current
  // options row and the files on disk.
  loja.AntesImprimir = [this](TBanda&, bool&) {
    for (TValor& v : cabecalho_) v.Rotulo->Texto = v.Texto();
    CarregarLogo(*logo_);
  };
}

// A framed box with a bold title, its pairs two to a row: left captions at 6, right ones at 718 /
// 2 + 6 = 365. Each value starts 142 after its caption and is 359 - 154 = 205 wide. y moves down
// after each right-hand pair, so four pairs fill two rows.
void TfrmFichaClientes::MontarCaixa(
    TBanda& banda, double topo, double altura, const char* titulo,
    std::initializer_list<std::pair<const char*, std::function<std::string()>>> linhas) {
  banda.Adicionar<TQuadro>(kMargem, topo, kUtil, altura);
  Rotulo(banda, 6, topo + 3, kUtil - 12, titulo, true);
  double y = topo + 3 + kLinha;
  bool esquerda = true;
  for (const auto& [rotulo, texto] : linhas) {
    const double x = esquerda ? 6 : kUtil / 2 + 6;
    Rotulo(banda, x, y, 140, rotulo, true);
    detalhe_.push_back({&Rotulo(banda, x + 142, y, kUtil / 2 - 154, "", false), texto});
    if (!esquerda) y += kLinha;
    esquerda = !esquerda;
  }
}

void TfrmFichaClientes::MontarDetalhe() {
  TBanda& banda = relatorio_->NovaBanda(TTipoBanda::Detalhe, 330);
  fundo_ = &banda.Adicionar<TQuadro>(kMargem - 4, 0, kUtil + 8, 326);
  fundo_->Espessura = 0;
  fundo_->Bordas = {false, false, false, false};
  auto campo = [this](const char* nome) { return [this, nome] { return Campo(nome); }; };
  auto dataDe = [this](const char* nome) { return [this, nome] { return Data(nome); }; };
  struct TLinhaTopo {
    const char* rotulo;
    std::function<std::string()> texto;
  };
  const TLinhaTopo topo[] = {
      {"COD:", campo("COD")},
      {"NOME:", campo("NOME")},
      {"CPF:", campo("CPF")},
      {"RG:", campo("RG")},
      {"END.:",
       [this] {
         return Campo("ENDERECO") + " - " + Campo("CIDADE") + " - " + Campo("UF") + " - CEP: " + Campo("CEP");
       }},
      {"DATA CAD.:", dataDe("DATA_CAD")},
  };
  // Six top lines from 6 step 18, leaving y at 114. The boxes then start at 120, 188 and 238 and
  // end at 182, 232 and 318, inside the 326-high background.
  double y = 6;
  for (const TLinhaTopo& l : topo) {
    Rotulo(banda, 6, y, 90, l.rotulo, true);
    detalhe_.push_back({&Rotulo(banda, 96, y, kUtil - 102, "", false), l.texto});
    y += kLinha;
  }
  MontarCaixa(banda, y + 6, 62, "DADOS PESSOAIS",
              {{"PAI:", campo("PAI")},
               {"MÃE:", campo("MAE")},
               {"DATA NASC.:", dataDe("NASCIMENTO")},
               {"NATURALIDADE:", campo("NATURALIDADE")}});
  MontarCaixa(
      banda, y + 74, 44, "Contato:",
      {{"FONE MÓVEL:", campo("FONE")}, {"FONE FIXO:", [this] { return Campo("FONE2") + " " + Campo("FONE2TIPO"); }}});
  MontarCaixa(banda, y + 124, 80, "EMPREGO E OCUPAÇÃO",
              {{"LOCAL DE TRABALHO:", campo("EMPRESA")},
               {"ENDEREÇO:", campo("ENDTRAB")},
               {"OCUPAÇÃO:", campo("PROFISSAO")},
               {"BAIRRO:", campo("BAIRROTRAB")},
               {"CIDAE:", campo("CIDADETRAB")},
               {"FONE:", campo("FONETRAB")}});
  // Sets the background from cinza_ before filling every value from the customer row now current.
  banda.AntesImprimir = [this](TBanda&, bool&) {
    fundo_->Preenchimento = cinza_ ? kCinza : kBranco;
    for (TValor& v : detalhe_) v.Rotulo->Texto = v.Texto();
  };
  // Each customer's band on the other background of the two.
  banda.DepoisImprimir = [this](TBanda&) { cinza_ = !cinza_; };
}

// Rebuilding here means each preview or export starts on white and reads the queries as they are
// now.
TDocumento TfrmFichaClientes::Preparar() {
  Montar();
  return relatorio_->Preparar();
}

void TfrmFichaClientes::Visualizar() {
  TInfoPDF info;
  info.Titulo = "FICHA DO CLIENTE";
  relatorio::Visualizar(Preparar(), {}, "FICHA DO CLIENTE", info);
}

void TfrmFichaClientes::ExportarPDF(const std::string& caminho) {
  TInfoPDF info;
  info.Titulo = "FICHA DO CLIENTE";
  relatorio::ExportarPDF(Preparar(), caminho, info);
}
