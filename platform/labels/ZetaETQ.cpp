/*
 * Holds the helpers shared by the language writers, plus the TZetaETQ component. Ativar builds the
 * language for Modelo and opens the port. ImprimirTexto and ImprimirBarras then append each
 * element's command text to corpo_. Imprimir wraps that body in the language's opening and
 * closing, converts it to Windows-1252 and writes it to the port. Element calls and Imprimir
 * require an active component. Desativar drops the port, the language and the pending body
 * together.
 */
#include "ZetaETQ.h"

#include <Utf8.h>

#include <algorithm>

#include "Linguagem_p.h"
#include "PortaEtiqueta_p.h"

namespace etq {

namespace {

constexpr int kMaiorCaractere = 35;  // 'Z'

// 0–9 and A–Z back to 0–35; -1 for anything else.
int ValorCaractere(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  // 'A' gives 10 and 'Z' gives 35; lowercase letters give -1.
  if (c >= 'A' && c <= 'Z') return c - 'A' + 10;
  return -1;
}

}  // namespace

char CaractereEtq(int valor) {
  if (valor < 0 || valor > kMaiorCaractere)
    throw EZetaETQ("Valor " + std::to_string(valor) + " não cabe em um caractere do comando da etiqueta");
  // For example, 12 becomes 'A' + 2 = 'C'.
  return valor < 10 ? static_cast<char>('0' + valor) : static_cast<char>('A' + (valor - 10));
}

std::string SemControles(std::string_view texto) {
  std::string r(texto);
  for (char& c : r)
    if (static_cast<unsigned char>(c) < 0x20 || c == 0x7f) c = ' ';
  return r;
}

std::string Campos(std::initializer_list<std::string> campos) {
  std::string r;
  for (const std::string& c : campos) {
    if (!r.empty()) r += ',';
    r += c;
  }
  return r;
}

std::string Digitos(int valor, int largura) {
  // Negating through long long keeps INT_MIN from overflowing. For example, Digitos(-5, 3) pads
  // "5" to "05" (one place goes to the sign) and returns "-05".
  std::string numero = std::to_string(valor < 0 ? -static_cast<long long>(valor) : valor);
  const std::size_t sinal = valor < 0 ? 1U : 0U;
  // A negative width counts as 0, so nothing is padded.
  const std::size_t total = static_cast<std::size_t>(std::max(largura, 0));
  if (numero.size() + sinal < total) numero.insert(0, total - numero.size() - sinal, '0');
  return valor < 0 ? "-" + numero : numero;
}

std::size_t Quartos(TZetaETQOrientacao o) {
  switch (o) {
    case TZetaETQOrientacao::orNormal:
      break;
    case TZetaETQOrientacao::or90:
      return 1;
    case TZetaETQOrientacao::or180:
      return 2;
    case TZetaETQOrientacao::or270:
      return 3;
  }
  return 0;
}

int Limitar(int valor, int minimo, int maximo) { return std::clamp(valor, minimo, maximo); }

TFonteEtq::TFonteEtq(int numero) : texto_(1, CaractereEtq(numero)) {}

TFonteEtq::TFonteEtq(std::string_view nome) : texto_(SemControles(nome)) {}

TLarguraEtq::TLarguraEtq(std::string_view caractere)
    : valor_(caractere.size() == 1 ? ValorCaractere(caractere[0]) : -1) {
  if (valor_ < 0) throw EZetaETQ("Largura de barra inválida: \"" + std::string(caractere) + "\"");
}

std::unique_ptr<TLinguagemEtiqueta> CriarLinguagem(TZetaETQModelo modelo) {
  switch (modelo) {
    case TZetaETQModelo::etqEpl2:
      return CriarEpl2();
    case TZetaETQModelo::etqZPLII:
      return CriarZpl();
    case TZetaETQModelo::etqPpla:
      return CriarPpla();
    case TZetaETQModelo::etqPplb:
      return CriarPplb();
    case TZetaETQModelo::etqNenhum:
      break;
  }
  return nullptr;
}

TZetaETQ::TZetaETQ() = default;
TZetaETQ::~TZetaETQ() = default;

void TZetaETQ::Ativar() {
  // The language and the port are built before Desativar, so a failure leaves the current
  // activation as it was. Reactivating drops any unsent body.
  std::unique_ptr<TLinguagemEtiqueta> linguagem = CriarLinguagem(Modelo);
  // No printer chosen: nothing would understand what a port is sent.
  if (!linguagem) throw EZetaETQ("Modelo de impressora de etiquetas não definido");
  auto porta = std::make_unique<TPortaEtiqueta>(Porta);
  Desativar();
  porta_ = std::move(porta);
  linguagem_ = std::move(linguagem);
}

void TZetaETQ::Desativar() noexcept {
  porta_.reset();
  linguagem_.reset();
  corpo_.clear();
}

bool TZetaETQ::Ativo() const { return porta_ != nullptr; }

void TZetaETQ::ExigirAtivo() const {
  if (!Ativo()) throw EZetaETQ("A impressora de etiquetas não está ativa");
}

void TZetaETQ::ImprimirTexto(TZetaETQOrientacao Orientacao, const TFonteEtq& Fonte, const TLarguraEtq& MultiplicadorH,
                             const TLarguraEtq& MultiplicadorV, int Vertical, int Horizontal, std::string_view Texto,
                             int SubFonte, bool ImprimirReverso) {
  ExigirAtivo();
  // The view passed on points into this local copy, so the language must use it within the call.
  const std::string texto = SemControles(Texto);
  corpo_ += linguagem_->Texto({Orientacao, Fonte.Texto(), MultiplicadorH.Valor(), MultiplicadorV.Valor(), Vertical,
                               Horizontal, texto, SubFonte, ImprimirReverso});
}

void TZetaETQ::ImprimirBarras(TZetaETQOrientacao Orientacao, const TTipoBarrasEtq& TipoBarras,
                              const TLarguraEtq& LarguraBarraLarga, const TLarguraEtq& LarguraBarraFina, int Vertical,
                              int Horizontal, std::string_view Texto, int AlturaCodBarras,
                              TZetaETQBarraExibeCodigo ExibeCodigo) {
  ExigirAtivo();
  const std::string texto = SemControles(Texto);
  corpo_ += linguagem_->Barras({Orientacao, TipoBarras, LarguraBarraLarga.Valor(), LarguraBarraFina.Valor(), Vertical,
                                Horizontal, texto, AlturaCodBarras, ExibeCodigo});
}

void TZetaETQ::Imprimir(int Copias, int /*AvancoEtq*/) {
  ExigirAtivo();
  // Settings are read at send time, so changes made after Ativar apply to the next label.
  const TConfiguracaoEtq c{Avanco, Temperatura, Velocidade, LimparMemoria};
  std::string etiqueta = linguagem_->Inicio(c);
  etiqueta += corpo_;
  etiqueta += linguagem_->Fim(Copias);
  // The body is cleared before writing, so a failed write still drops the label.
  corpo_.clear();
  porta_->Escrever(utf8::ToCp1252(etiqueta));
}

}  // namespace etq
