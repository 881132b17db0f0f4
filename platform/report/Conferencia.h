#pragma once
// Checks on a laid-out page before anything is painted: where each line of
// text really lies (its measured width placed in its box by its alignment)
// and which texts and barcodes cover one another. Templates are tested with
// them, so a field drawn over another is caught from the layout itself.

#include <cstddef>
#include <vector>

#include "Paginas.h"

namespace relatorio {

// The room the text's line takes on the page: its measured width placed by
// the alignment, one line high, cut to its box when the text is clipped. A
// text of blanks only takes none (zero width and height).
TRetangulo AreaOcupada(const TOpTexto& texto);

// Two operations of a page's Operacoes, by index (first < second).
struct TSobreposicao {
  std::size_t Primeira = 0, Segunda = 0;
};

// Every pair of texts, or of a text and a barcode, or of two barcodes, whose
// areas share more than `folga` units both across and down.
std::vector<TSobreposicao> Sobreposicoes(const TPaginaPronta& pagina, double folga = 0.5);

}  // namespace relatorio
