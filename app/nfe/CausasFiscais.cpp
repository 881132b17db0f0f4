#include "CausasFiscais.h"

#include <string_view>

#include "ZetaCompress.h"
#include "ZetaDFeException.h"

namespace {

template <class E>
bool Eh(const std::exception& erro) {
  return dynamic_cast<const E*>(&erro) != nullptr;
}

// The HTTP status of a failed exchange with a web service, which the
// transport's text gives as "Erro Interno: <code>\r\nErro HTTP: <status>";
// nothing for any other failure.
std::optional<int> StatusDaTroca(const std::exception& erro) {
  if (!Eh<EZetaDFeException>(erro)) return std::nullopt;
  const std::string_view texto = erro.what();
  constexpr std::string_view kInterno = "Erro Interno: ";
  constexpr std::string_view kHttp = "\r\nErro HTTP: ";
  const std::size_t interno = texto.find(kInterno);
  if (interno == std::string_view::npos) return std::nullopt;
  const std::size_t http = texto.find(kHttp, interno);
  if (http == std::string_view::npos) return std::nullopt;
  int status = 0;
  for (std::size_t i = http + kHttp.size(); i < texto.size() && texto[i] >= '0' && texto[i] <= '9'; ++i)
    status = status * 10 + (texto[i] - '0');
  return status;
}

// The service answered, refusing with an error status.
bool ServicoRecusou(const std::exception& erro) { return StatusDaTroca(erro).value_or(0) != 0; }
// No answer at all: no network, the server down or the secure link refused.
bool ServicoSemResposta(const std::exception& erro) { return StatusDaTroca(erro) == 0; }

struct TCausa {
  bool (*Reconhece)(const std::exception&);
  const char* Causa;
  const char* OQueFazer;
};
constexpr TCausa kCausas[] = {
    {Eh<EZlibError>, "Um conteúdo compactado está incompleto ou corrompido, ou não pôde ser compactado.",
     "Obtenha o arquivo ou a resposta de novo (baixe ou consulte outra vez) e tente de novo."},
    {ServicoSemResposta,
     "Não foi possível comunicar com o serviço da Sefaz: sem conexão com a internet, o serviço fora do ar ou a "
     "conexão segura recusada.",
     "Verifique a conexão com a internet e o certificado digital configurado, e tente de novo em alguns minutos "
     "(o detalhe abaixo diz o que falhou)."},
    {ServicoRecusou, "O serviço da Sefaz respondeu com erro e não atendeu o pedido.",
     "Tente de novo em alguns minutos; se continuar, confira a UF e o ambiente configurados."},
};

}  // namespace

std::optional<TCausaFalha> CausaFiscal(const std::exception& erro) {
  for (const TCausa& c : kCausas)
    if (c.Reconhece(erro)) return TCausaFalha{c.Causa, c.OQueFazer};
  return std::nullopt;
}

void RegistrarCausasFiscais() { DefinirCausasFiscais(CausaFiscal); }
