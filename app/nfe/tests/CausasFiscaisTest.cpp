// The fiscal component's failures in a box's words: the cause and what to do
// in Portuguese first, the component's or zlib's own text only after
// "Detalhe:"; the component's own Portuguese texts stand alone.

#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "CausasBanco.h"
#include "CausasFiscais.h"
#include "FalhaTeste.h"
#include "ZetaCompress.h"
#include "ZetaDFeException.h"

namespace {

TEST(CausasFiscais, FailuresOfTheComponentGiveTheCauseFirstAndTheirTextAsADetail) {
  RegistrarCausasFiscais();
  // A tax-authority web service's failed exchange, as the component reports it.
  const std::string servico = "WebService Consultar Status serviço:\r\n- Inativo ou Inoperante tente novamente.\r\n";
  const std::string url = "URL: https://127.0.0.1:9/ws/NFeStatusServico4.asmx\r\n";
  const std::string foraDoAr = servico + "Erro Interno: 7\r\nErro HTTP: 0\r\n" + url +
                               "Conexão com o Servidor falhou (Couldn't connect to server)";
  const std::string recusado = servico + "Erro Interno: 0\r\nErro HTTP: 503\r\n" + url;
  const struct Caso {
    const char* nome;
    std::function<void()> lancar;
    std::string inicio;
    std::string detalhe;  // empty: the text stands alone
  } casos[] = {
      {"compressed data that is damaged", [] { (void)InflateText("xxxx"); },
       "Um conteúdo compactado está incompleto ou corrompido", "incorrect header check"},
      {"a web service out of reach", [&] { throw EZetaDFeException::CreateTexto(foraDoAr); },
       "Não foi possível comunicar com o serviço da Sefaz", foraDoAr},
      {"a web service answering with an error status", [&] { throw EZetaDFeException::CreateTexto(recusado); },
       "O serviço da Sefaz respondeu com erro", recusado},
      {"the component's own text", [] { throw EZetaDFeException::CreateTexto("Nenhuma NFe carregada"); },
       "Nenhuma NFe carregada", ""},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.nome);
    ConferirTextoFalha(TextoDaFalha(c.lancar), c.inicio, c.detalhe);
  }
}

}  // namespace
