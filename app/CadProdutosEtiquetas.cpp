// The product window's price labels (five layouts chosen per terminal) and
// the internal barcode of a product without one.

#include <Utf8.h>

#include <algorithm>
#include <array>
#include <optional>
#include <span>

#include "CausasBanco.h"
#include "DbError.h"
#include "Dialogos.h"
#include "Etiquetas.h"
#include "RtlErrors.h"
#include "StrCon.h"
#include "untCadProdutos.h"
#include "untDados.h"
#include "untFuncoes.h"

// Shared by every product window. Zero means nothing was accepted yet, so the prompt offers 1;
// after that it offers the last count accepted.
int TfrmCadProdutos::CopiasEtiqueta = 0;

namespace {

using etq::TZetaETQ;
using etq::TZetaETQDPI;
using etq::TZetaETQModelo;
using etq::TZetaTipoCodBarra;
using Exibe = etq::TZetaETQBarraExibeCodigo;
using O = etq::TZetaETQOrientacao;

// The shop names that two layouts print instead of the terminal's.
constexpr const char* kLojaMedia = "LOJA FISCORA";
constexpr const char* kLojaAba = "FISCORA  ";
constexpr const char* kCopias3x = "Número de Cópias (3x)";
// Never used for printing: every layout names its own port first.
constexpr const char* kPortaInicial = "tcp:etiquetas:9100";

std::string Centro(std::string_view texto, long long largura) {
  return StringCollection.Centralizar(texto, largura, U' ');
}

std::string Aparado(std::string_view texto) { return std::string(utf8::Trim(texto)); }

// What every layout reads and asks before anything is sent.
struct TEtiqueta {
  db::TQuery Terminal;  // the terminal's TBOPCOES row
  std::string Loja;
  std::string Descricao;
  int Copias = 0;
  std::string Barras;  // as read, untrimmed
  Currency Preco;
};

// tbCaminho is opened first because its CAIXA supplies the parameter that selects this terminal's
// row on BDValdrin, inside BDTrans.
void AbrirTerminal(db::TQuery& q) {
  dmDados->tbCaminho.Open();
  q.SetDatabase(&dmDados->BDValdrin);
  q.SetTransaction(&dmDados->BDTrans);
  q.SetSQL("select * from TBOPCOES where CAIXA = :CAIXA");
  q.ParamByName("CAIXA").SetAsString(dmDados->tbCaminho.Campo("CAIXA"));
  q.Open();
}

// The copies prompt; nothing when cancelled or refused (the box is shown).
std::optional<int> PerguntarCopias(const std::string& prompt) {
  TPedidoTexto pedido;
  pedido.Legenda = "Impressão de Etiquetas ";
  pedido.Rotulo = prompt;
  pedido.Padrao = std::to_string(TfrmCadProdutos::CopiasEtiqueta == 0 ? 1 : TfrmCadProdutos::CopiasEtiqueta);
  const TRespostaTexto resposta = Dialogos().ConsultaTexto(pedido);
  // Any result other than 1 stops the printing silently; only a text that LerCopias rejects gets a
  // box.
  if (resposta.Resultado != 1) return std::nullopt;
  const std::optional<int> copias = LerCopias(resposta.Texto);
  if (!copias) {
    ExibirMensagem("Não é um numero válido", "", "", "!", "1");
    return std::nullopt;
  }
  // Stored before returning, so the next prompt in any product window offers this count.
  TfrmCadProdutos::CopiasEtiqueta = *copias;
  return copias;
}

// The common steps; false when the printing stops with a box already shown.
// A NULL shop name or description, or no product, raises the conversion error.
bool Preparar(TEtiqueta& e, db::TQuery& produto, const std::string& prompt) {
  e.Loja = RemoverAcentos(e.Terminal.FieldByName("LOJA").AsString(), false);
  e.Descricao = produto.FieldByName("DESCRICAO").AsString();
  // The copies are asked before the barcode is checked. A product without a barcode still prompts,
  // and the count typed is still remembered.
  const std::optional<int> copias = PerguntarCopias(prompt);
  if (!copias) return false;
  e.Copias = *copias;
  const db::TField& barras = produto.FieldByName("BARRAS");
  // A barcode of nothing but spaces counts as missing. The value kept below is the untrimmed one.
  if (barras.IsNull() || utf8::Trim(barras.AsString()).empty()) {
    ExibirMensagem("Produto sem código de barras", "", "", "!", "1");
    return false;
  }
  e.Barras = barras.AsString();
  const db::TField& preco = produto.FieldByName("PRECO");
  // A NULL price becomes a default-constructed Currency instead of raising.
  e.Preco = preco.IsNull() ? Currency() : preco.AsCurrency();
  return true;
}

// Every layout but the three-across one uses this trimmed port.
std::string PortaAparada(const TEtiqueta& e) { return Aparado(e.Terminal.FieldByName("PORTA_IMP_BARRAS").AsString()); }

// TEMPERATURA of the terminal: NULL reads 0, a missing column nothing.
std::optional<int> TemperaturaTerminal(const TEtiqueta& e) {
  const db::TField* campo = e.Terminal.FindField("TEMPERATURA");
  if (campo == nullptr) return std::nullopt;
  return campo->IsNull() ? 0 : campo->AsInteger();
}

// A text or barcode at the same height in each column, left to right.
using TColunas = std::span<const int>;

// Prints the same text once per column position, with the same font, sizes and vertical position,
// so a three-element array gives three labels side by side.
void Textos(TZetaETQ& z, O o, const etq::TFonteEtq& fonte, int h, int v, int vertical, TColunas colunas,
            const std::string& texto) {
  for (const int x : colunas) z.ImprimirTexto(o, fonte, h, v, vertical, x, texto, 0, false);
}

void Barras(TZetaETQ& z, O o, const etq::TTipoBarrasEtq& tipo, const etq::TLarguraEtq& larga,
            const etq::TLarguraEtq& fina, int vertical, TColunas colunas, const std::string& codigo, int altura,
            Exibe exibe) {
  for (const int x : colunas) z.ImprimirBarras(o, tipo, larga, fina, vertical, x, codigo, altura, exibe);
}

// Every layout ends here except the two-across one, which may print twice before deactivating.
void Enviar(TZetaETQ& z, int copias) {
  z.Imprimir(copias, 0);
  z.Desativar();
}

// TIPO_ETQ of the general options, or the model the operator names.
std::string TipoEtiqueta(TfrmCadProdutos& j) {
  // Opens qrOpcoesGerais only when it is not already open. The operator is asked, with ETQZPLII
  // offered, only when reading fails with a conversion or database error; an empty TIPO_ETQ is
  // returned as it is.
  try {
    if (!j.qrOpcoesGerais.Active()) j.qrOpcoesGerais.Open();
    return Aparado(j.qrOpcoesGerais.FieldByName("TIPO_ETQ").AsString());
  } catch (const EConvertError&) {
  } catch (const db::EDatabaseError&) {}
  return EntreTexto("Tipo da impressora", "Informe o tipo de impressora", "ETQZPLII", "Valdrin - Pesquisa");
}

// DIASCOBRANCA of the general options: the vertical offset of the two-across labels.
int DeslocamentoDuplas(TfrmCadProdutos& j) {
  try {
    if (!j.qrOpcoesGerais.Active()) j.qrOpcoesGerais.Open();
    const db::TField& campo = j.qrOpcoesGerais.FieldByName("DIASCOBRANCA");
    // NULL, and any conversion or database error below, give no offset.
    return campo.IsNull() ? 0 : campo.AsInteger();
  } catch (const EConvertError&) {
  } catch (const db::EDatabaseError&) {}
  return 0;
}

// "REF: " or "REF.: " and REFERENCIA, a blank standing for a NULL one.
std::string Referencia(const TfrmCadProdutos& j, const char* rotulo) {
  const db::TField& ref = j.qrProdutos.FieldByName("REFERENCIA");
  return rotulo + (ref.IsNull() ? std::string(" ") : ref.AsString());
}

// The printer model comes from the general options, not fixed. The price line is "R$ ", the price,
// two spaces and "REF: " with the reference, trimmed and then centred in 23. Temperature is set
// only when the terminal has the column; otherwise it keeps its previous value.
void ImprimirEtiquetasPequenas(TfrmCadProdutos& j, TEtiqueta& e) {
  if (!Preparar(e, j.qrProdutos, kCopias3x)) return;
  const TZetaETQModelo modelo = ConverterETQ(TipoEtiqueta(j));
  const std::string preco = Centro(Aparado("R$ " + TextoPreco(e.Preco, 3) + "  " + Referencia(j, "REF: ")), 23);
  const TLinhasEtiqueta l = LinhasDescricao(e.Descricao);
  TZetaETQ& z = j.ZetaETQ;
  z.DPI = TZetaETQDPI::dpi203;
  z.Modelo = modelo;
  z.Porta = PortaAparada(e);
  z.Avanco = 600;
  if (const std::optional<int> t = TemperaturaTerminal(e)) z.Temperatura = *t;
  z.LimparMemoria = true;
  z.Ativar();
  // PPLA and PPLB take numeric fonts and their own coordinates: shop at 185, description lines at
  // 110 and 90, price at 125, barcode at 15. The other models use font "0" with the shop at 30 and
  // the lines at 80 and 102.
  if (modelo != TZetaETQModelo::etqPpla && modelo != TZetaETQModelo::etqPplb) {
    Textos(z, O::orNormal, "0", 20, 40, 30, std::array{30, 350, 670}, Centro(e.Loja, 32));
    Textos(z, O::orNormal, "0", 20, 20, 80, std::array{25, 345, 670}, Centro(l.Linha1, 30));
    Textos(z, O::orNormal, "0", 20, 20, 102, std::array{25, 345, 670}, Centro(l.Linha2, 30));
    Textos(z, O::orNormal, "0", 20, 40, 130, std::array{60, 380, 700}, preco);
    Barras(z, O::orNormal, TZetaTipoCodBarra::barEAN13, 4, 4, 180, std::array{80, 400, 720}, e.Barras, 60,
           Exibe::becPadrao);
  } else {
    Textos(z, O::orNormal, 1, 1, 3, 185, std::array{5, 325, 645}, Centro(e.Loja, 32));
    Textos(z, O::orNormal, 1, 1, 1, 110, std::array{5, 325, 645}, Centro(l.Linha1, 30));
    Textos(z, O::orNormal, 1, 1, 1, 90, std::array{5, 325, 645}, Centro(l.Linha2, 30));
    Textos(z, O::orNormal, 1, 1, 4, 125, std::array{40, 360, 680}, preco);
    Barras(z, O::orNormal, std::string("F"), "2", "2", 15, std::array{40, 360, 680}, e.Barras, 45, Exibe::becPadrao);
  }
  Enviar(z, e.Copias);
}

// The model is fixed to EPL2 and the fixed shop name replaces the terminal's. Temperature and
// memory clearing are not set here, so they keep what an earlier print or PrepararEtiquetas left.
void ImprimirEtiquetasMedias(TfrmCadProdutos& j, TEtiqueta& e) {
  if (!Preparar(e, j.qrProdutos, kCopias3x)) return;
  const std::string preco = StringCollection.Preencher("R$" + TextoPreco(e.Preco, 7), -12, U' ');
  const TLinhasEtiqueta l = LinhasDescricao(e.Descricao);
  TZetaETQ& z = j.ZetaETQ;
  z.DPI = TZetaETQDPI::dpi203;
  z.Modelo = TZetaETQModelo::etqEpl2;
  z.Porta = PortaAparada(e);
  z.Avanco = 600;
  z.Ativar();
  // The texts are rotated 90 degrees while the barcode stays in normal orientation.
  Textos(z, O::or90, 2, 2, 4, 125, std::array{120, 480, 840}, Centro(kLojaMedia, 14));
  Textos(z, O::or90, 2, 1, 1, 110, std::array{165, 515, 875}, Centro(l.Linha1, 30));
  Textos(z, O::or90, 2, 1, 1, 110, std::array{195, 545, 905}, Centro(l.Linha2, 30));
  Textos(z, O::or90, 2, 2, 4, 140, std::array{300, 650, 999}, preco);
  Barras(z, O::orNormal, std::string("F"), "2", "2", 15, std::array{40, 400, 750}, e.Barras, 95, Exibe::becPadrao);
  Enviar(z, e.Copias);
}

// Three across in EPL2 on the port exactly as read, with the DPI and
// temperature the component last had.
void ImprimirEtiquetasTres(TfrmCadProdutos& j, TEtiqueta& e, const std::string& porta) {
  // The port is the terminal's value untrimmed. The DPI is not set, so before any other layout has
  // printed it is the 600 that PrepararEtiquetas gave.
  if (!Preparar(e, j.qrProdutos, kCopias3x)) return;
  const std::string referencia = Referencia(j, "REF.: ");
  const std::string preco = "R$ " + TextoPreco(e.Preco, 8);
  const TLinhasEtiqueta l = LinhasDescricao(e.Descricao);
  TZetaETQ& z = j.ZetaETQ;
  z.Modelo = TZetaETQModelo::etqEpl2;
  z.Porta = porta;
  z.Avanco = 600;
  z.Ativar();
  Textos(z, O::or90, 2, 1, 2, 80, std::array{90, 450, 800}, Centro(e.Loja, 18));
  Textos(z, O::or90, 2, 1, 1, 30, std::array{120, 480, 830}, Centro(l.Linha1, 25));
  Textos(z, O::or90, 2, 1, 1, 30, std::array{150, 510, 860}, Centro(l.Linha2, 25));
  // This is the only layout that prints the reference on a line of its own, centred in 25 like the
  // description lines.
  Textos(z, O::or90, 2, 1, 1, 30, std::array{180, 540, 890}, Centro(referencia, 25));
  Textos(z, O::or90, 2, 2, 2, 30, std::array{300, 660, 999}, preco);
  Barras(z, O::orNormal, std::string("F"), "2", "2", 480, std::array{30, 390, 750}, e.Barras, 120, Exibe::becPadrao);
  Enviar(z, e.Copias);
}

// One two-across label in the given columns (both, or the left one alone).
void EtiquetaDupla(TZetaETQ& z, const TEtiqueta& e, const TLinhasEtiqueta& l, const std::string& preco, int d,
                   TColunas colunas, TColunas colunasPreco) {
  // d shifts every vertical position of the label. The price is rotated 270 degrees in its own
  // columns, and the barcode is printed with its digits shown.
  Textos(z, O::orNormal, 2, 1, 2, d + 55, colunas, e.Loja);
  Textos(z, O::orNormal, 2, 1, 1, d + 100, colunas, l.Linha1);
  Textos(z, O::orNormal, 2, 1, 1, d + 125, colunas, l.Linha2);
  Textos(z, O::or270, 2, 3, 1, d + 235, colunasPreco, preco);
  Barras(z, O::orNormal, std::string("E30"), "2", "2", d + 150, colunas, e.Barras, 80, Exibe::becSIM);
}

// The number typed counts labels: pairs first, then a single left one when odd.
void ImprimirEtiquetasDuplas(TfrmCadProdutos& j, TEtiqueta& e) {
  // Worked count: 5 typed prints the two-column label 2 times (4 labels) and then the left one
  // once. 1 typed prints only the single label. 0 typed activates and deactivates the printer
  // without printing.
  if (!Preparar(e, j.qrProdutos, "Quantas etiquedas deseja imprimir?")) return;
  const int d = DeslocamentoDuplas(j);
  const TLinhasEtiqueta l = LinhasDescricaoDupla(e.Descricao);
  const std::string preco = Centro("R$ " + TextoPreco(e.Preco, 3), 12);
  TZetaETQ& z = j.ZetaETQ;
  z.DPI = TZetaETQDPI::dpi203;
  z.Modelo = TZetaETQModelo::etqEpl2;
  z.Porta = PortaAparada(e);
  z.Avanco = 800;
  // A fixed temperature and an 800 feed are used here, whatever the terminal holds.
  z.Temperatura = 10;
  z.Ativar();
  const int n = e.Copias;
  if (n >= 2) {
    EtiquetaDupla(z, e, l, preco, d, std::array{150, 580}, std::array{445, 875});
    z.Imprimir(n / 2, 0);
  }
  if (n >= 1 && n % 2 != 0) {
    EtiquetaDupla(z, e, l, preco, d, std::array{150}, std::array{445});
    z.Imprimir(1, 0);
  }
  z.Desativar();
}

// Hanging tags, three across, printed upside down: the lower part first.
void imprimiretqaba2(TfrmCadProdutos& j, TEtiqueta& e) {
  // The number typed counts rows of three tags, not tags. The two terminal header lines and the
  // fixed shop name replace the terminal's shop.
  if (!Preparar(e, j.qrProdutos, "Quantas linhas de etiquedas deseja imprimir? (3x)")) return;
  const std::string cab1 = Centro(RemoverAcentos(e.Terminal.FieldByName("CAB1").AsString(), false), 25);
  const std::string cab2 = Centro(RemoverAcentos(e.Terminal.FieldByName("CAB2").AsString(), false), 25);
  const TLinhasEtiqueta l = LinhasDescricaoAba(e.Descricao);
  // The price is centred in 12 and then in 14, with one trailing space.
  const std::string preco = Centro(Centro("R$ " + TextoPreco(e.Preco, 3), 12), 14) + " ";
  TZetaETQ& z = j.ZetaETQ;
  z.DPI = TZetaETQDPI::dpi203;
  z.Modelo = TZetaETQModelo::etqZPLII;
  z.Porta = PortaAparada(e);
  z.LimparMemoria = true;
  z.Velocidade = -1;
  // A missing column gives 15, while a NULL column gives 0.
  z.Temperatura = TemperaturaTerminal(e).value_or(15);
  z.Avanco = 0;
  z.Ativar();
  const std::array textos{5, 365, 725};
  const std::array barras{35, 395, 755};
  const auto codigo = [&](int vertical) {
    Barras(z, O::or180, TZetaTipoCodBarra::barEAN13, 1, 1, vertical, barras, e.Barras, 70, Exibe::becSIM);
  };
  // The lower part is drawn first at verticals 220, 190, 120 and barcode 55; the upper part
  // follows at 550 down to barcode 310. Everything is rotated 180 degrees.
  Textos(z, O::or180, "0", 20, 30, 220, textos, l.Linha1);
  Textos(z, O::or180, "0", 20, 30, 190, textos, l.Linha2);
  Textos(z, O::or180, "0", 40, 60, 120, textos, preco);
  codigo(55);
  Textos(z, O::or180, "0", 40, 60, 550, textos, kLojaAba);
  Textos(z, O::or180, "0", 20, 30, 520, textos, cab1);
  Textos(z, O::or180, "0", 20, 30, 490, textos, cab2);
  Textos(z, O::or180, "0", 20, 30, 430, textos, l.Linha1);
  Textos(z, O::or180, "0", 20, 30, 400, textos, l.Linha2);
  codigo(310);
  Enviar(z, e.Copias);
}

}  // namespace

// ---- printing

void TfrmCadProdutos::ImprimirEtiquetas() {
  if (!dmDados) return;
  TEtiqueta e;
  try {
    AbrirTerminal(e.Terminal);
    // Any value other than 1 to 5 prints nothing and shows no message.
    const int layout = e.Terminal.FieldByName("MODELO_COD_BARRAS").AsInteger();
    const std::string porta = e.Terminal.FieldByName("PORTA_IMP_BARRAS").AsString();
    switch (layout) {
      case 1:
        ImprimirEtiquetasPequenas(*this, e);
        break;
      case 2:
        ImprimirEtiquetasMedias(*this, e);
        break;
      case 3:
        ImprimirEtiquetasTres(*this, e, porta);
        break;
      case 4:
        ImprimirEtiquetasDuplas(*this, e);
        break;
      case 5:
        imprimiretqaba2(*this, e);
        break;
      default:
        break;
    }
  } catch (const Exception& erro) {
    ZetaETQ.Desativar();
    Dialogos().Excecao(TextoFalha(erro));
  }
}

// ---- set-up and internal barcode

void TfrmCadProdutos::PrepararEtiquetas() {
  // The hidden barcode component, one pixel high and owned by the window, serves only to compute
  // the check digit in gerarcodbarrasinterno.
  ABarra2 = new TCodbarra(this);
  ABarra2->setObjectName("ABarra2");
  ABarra2->resize(ABarra2->width(), 1);
  ABarra2->hide();
  // Starting values that layouts overwrite. Whatever a layout does not set (DPI in the
  // three-across one, temperature in the medium one) keeps these until another layout changes it.
  ZetaETQ.Modelo = TZetaETQModelo::etqPpla;
  ZetaETQ.Temperatura = 17;
  ZetaETQ.DPI = TZetaETQDPI::dpi600;
  ZetaETQ.Avanco = 600;
  ZetaETQ.Porta = kPortaInicial;
}

// Walks the first 26 characters from position 26 down to 2, as utf8::Copy counts them, and returns
// the first position holding a space. Without a space at any of those positions the result is 26,
// even past the end of a shorter text.
long long TfrmCadProdutos::PosicaoQuebra(std::string_view descricao) {
  const std::string_view inicio = utf8::Left(descricao, 26);
  for (long long i = std::min<long long>(26, static_cast<long long>(utf8::Length(inicio))); i >= 2; --i)
    if (utf8::Copy(inicio, i, 1) == " ") return i;
  return 26;
}

void TfrmCadProdutos::gerarcodbarrasinterno() {
  // Works only while editing. The code is "2220" followed by the product's COD, then the trimmed
  // check digit that ABarra2 gives for it.
  if (!Editando()) return;
  try {
    const std::string t = "2220" + qrProdutos.FieldByName("COD").AsString();
    ABarra2->SetCodigo("");
    ABarra2->Repintar();
    ABarra2->SetCodigo(t);
    ABarra2->Repintar();
    db::TField& barras = qrProdutos.FieldByName("BARRAS");
    // Written only when BARRAS is NULL or empty, so a code already given is never replaced.
    if (barras.IsNull() || barras.AsString().empty()) barras.SetAsString(t + Aparado(ABarra2->Digito()));
  } catch (const Exception& e) {
    Dialogos().Excecao(TextoFalha(e));
  }
}
