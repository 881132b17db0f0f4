/*
 * Lists and reads image sources through SANE. A count of live TGerenciadorOrigens objects starts
 * SANE with the first one and shuts it down with the last. Adquirir opens the named source, then
 * for each frame calls sane_start and LerQuadro, which reads the frame's parameters and its data
 * in 64 KiB blocks under a size cap. The frames then go to MontarImagem. Guards cancel and close
 * the source on every exit, exceptions included.
 */
#include <sane/sane.h>

#include <algorithm>
#include <memory>
#include <string>

#include "Quadros_p.h"
#include "Scanner.h"

namespace scanner {

namespace {

int gSessoes = 0;  // managers alive: SANE runs while there is one

// SANE may return null strings, and these become empty text.
std::string Texto(SANE_String_Const s) { return s == nullptr ? std::string() : std::string(s); }

// Turns any status other than SANE_STATUS_GOOD into an EScannerError that names the step and
// carries SANE's own message.
void Verificar(SANE_Status status, const std::string& contexto) {
  if (status != SANE_STATUS_GOOD) throw EScannerError(contexto + ": " + Texto(sane_strstatus(status)));
}

struct FecharOrigem {
  // Deleter that lets the unique_ptr close the opened handle.
  void operator()(void* origem) const noexcept { sane_close(origem); }
};
using TOrigemAberta = std::unique_ptr<void, FecharOrigem>;

// Puts the source back to rest however the acquisition ended.
struct TCancelarAoSair {
  SANE_Handle Origem;
  ~TCancelarAoSair() { sane_cancel(Origem); }
};

detail::TFormatoQuadro Formato(SANE_Frame formato) {
  switch (formato) {
    case SANE_FRAME_GRAY:
      return detail::TFormatoQuadro::Cinza;
    case SANE_FRAME_RGB:
      return detail::TFormatoQuadro::Rgb;
    case SANE_FRAME_RED:
      return detail::TFormatoQuadro::Vermelho;
    case SANE_FRAME_GREEN:
      return detail::TFormatoQuadro::Verde;
    case SANE_FRAME_BLUE:
      return detail::TFormatoQuadro::Azul;
  }
  // Reached only for frame values outside the switch.
  throw EScannerError("Formato de imagem não suportado: " + std::to_string(static_cast<int>(formato)));
}

// Reads one started frame to its end; `ultimo` tells whether more frames follow.
detail::TQuadro LerQuadro(SANE_Handle origem, const std::string& nome, bool& ultimo) {
  SANE_Parameters p{};
  Verificar(sane_get_parameters(origem, &p), "Não foi possível ler os parâmetros de " + nome);
  // last_frame tells Adquirir whether to start another pass.
  ultimo = p.last_frame == SANE_TRUE;
  detail::TQuadro quadro;
  quadro.Formato = Formato(p.format);
  quadro.Profundidade = p.depth;
  quadro.BytesPorLinha = p.bytes_per_line;
  quadro.PixelsPorLinha = p.pixels_per_line;
  // A hand scanner does not know its line count beforehand (-1).
  if (p.lines > 0 && p.bytes_per_line > 0)
    quadro.Dados.reserve(std::min(static_cast<std::size_t>(p.lines) * static_cast<std::size_t>(p.bytes_per_line),
                                  TGerenciadorOrigens::kMaximoBytesQuadro));
  std::vector<SANE_Byte> bloco(64 * 1024);
  for (;;) {
    SANE_Int lidos = 0;
    const SANE_Status status = sane_read(origem, bloco.data(), static_cast<SANE_Int>(bloco.size()), &lidos);
    if (status == SANE_STATUS_EOF) break;
    Verificar(status, "Falha na captura de " + nome);
    // A successful read of no bytes is skipped, and the loop reads again.
    if (lidos <= 0) continue;
    // The cap applies to the running total, so a source that sends more than kMaximoBytesQuadro
    // raises an error instead of growing the buffer further.
    if (quadro.Dados.size() + static_cast<std::size_t>(lidos) > TGerenciadorOrigens::kMaximoBytesQuadro)
      throw EScannerError("A imagem de " + nome + " é grande demais");
    quadro.Dados.insert(quadro.Dados.end(), bloco.begin(), bloco.begin() + lidos);
  }
  return quadro;
}

}  // namespace

TGerenciadorOrigens::TGerenciadorOrigens() {
  // Only the first manager calls sane_init. If that call throws, the count is never raised and no
  // destructor runs.
  if (gSessoes == 0) {
    SANE_Int versao = 0;
    Verificar(sane_init(&versao, nullptr), "Não foi possível iniciar o SANE");
  }
  ++gSessoes;
}

TGerenciadorOrigens::~TGerenciadorOrigens() {
  // The last manager to be destroyed calls sane_exit.
  if (--gSessoes == 0) sane_exit();
}

std::vector<TOrigem> TGerenciadorOrigens::Origens() const {
  const SANE_Device** lista = nullptr;
  // SANE_TRUE asks for local devices only. The list belongs to SANE, so its strings are copied
  // into each TOrigem.
  Verificar(sane_get_devices(&lista, SANE_TRUE), "Não foi possível listar as origens de imagem");
  std::vector<TOrigem> origens;
  for (const SANE_Device** d = lista; d != nullptr && *d != nullptr; ++d)
    origens.push_back({Texto((*d)->name), Texto((*d)->vendor), Texto((*d)->model), Texto((*d)->type)});
  return origens;
}

TImagem TGerenciadorOrigens::Adquirir(const std::string& nome) const {
  SANE_Handle aberta = nullptr;
  Verificar(sane_open(nome.c_str(), &aberta), "Não foi possível abrir a origem " + nome);
  const TOrigemAberta origem(aberta);
  // It is declared after origem so that it is destroyed first, which makes sane_cancel run before
  // sane_close.
  const TCancelarAoSair cancelar{aberta};
  std::vector<detail::TQuadro> quadros;
  // At most the three frames of a three-pass colour picture.
  for (bool ultimo = false; !ultimo && quadros.size() < 3;) {
    Verificar(sane_start(aberta), "Não foi possível iniciar a captura de " + nome);
    quadros.push_back(LerQuadro(aberta, nome, ultimo));
  }
  return detail::MontarImagem(quadros);
}

}  // namespace scanner
