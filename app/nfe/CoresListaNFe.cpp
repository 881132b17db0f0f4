/*
 * Turns one row's status texts into how its cell is drawn. Each matching rule calls Destacar,
 * which sets bold and either the font colour or, for a selected row, the background behind white
 * text. Rules are checked in order, so a later match overwrites an earlier one.
 */
#include "CoresListaNFe.h"

namespace {

const QColor kCinza(128, 128, 128);
const QColor kAzul(0, 0, 255);
const QColor kVerde(0, 128, 0);
const QColor kVermelho(255, 0, 0);
const QColor kAmarelo(255, 255, 0);

// Bold in the colour; selected, the colour behind white text.
void Destacar(TParametrosCelula& celula, const QColor& cor, bool selecionada) {
  celula.Negrito = true;
  if (selecionada) {
    celula.Fundo = cor;
    celula.CorFonte = QColor(Qt::white);
  } else {
    celula.CorFonte = cor;
  }
}

}  // namespace

TParametrosCelula CoresDaNota(const TSituacaoNotaLista& s, bool selecionada) {
  TParametrosCelula celula;
  if (s.GerouNFe == "NAO") Destacar(celula, kCinza, selecionada);
  if (s.GerouNFe == "SIM") Destacar(celula, kAzul, selecionada);
  if (s.Protocolo && !s.Protocolo->empty()) Destacar(celula, kVerde, selecionada);
  if (s.Cancelada == "SIM") Destacar(celula, kVermelho, selecionada);
  // Applies only when the protocol could be read and is empty; a nullopt protocol never takes the
  // yellow. A selected row gets black text here instead of white.
  if (s.ImprimiuDanfe == "SIM" && s.Protocolo && s.Protocolo->empty()) {
    celula.Negrito = true;
    celula.Fundo = kAmarelo;
    celula.CorFonte = selecionada ? QColor(Qt::black) : kVermelho;
  }
  return celula;
}
