// The emission in contingency: when the operator switches the emission mode
// away from "Normal" the reason is asked and the moment recorded (in
// nfecfg.ini, section [Contingencia]); every note generated in that mode
// carries both (dhCont, xJust) with the mode's tpEmis.

#include <QAbstractButton>
#include <QButtonGroup>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "Clock.h"
#include "Dialogos.h"
#include "IniFile.h"
#include "Utf8.h"
#include "untFuncoes.h"
#include "untGerenciarNFE.h"

namespace {

constexpr std::size_t kMinimoMotivo = 15;
constexpr std::size_t kMaximoMotivo = 256;
constexpr const char* kSecao = "Contingencia";

}  // namespace

bool TContingenciaNFe::Valida() const {
  const std::size_t tamanho = utf8::Length(Motivo);
  return Inicio > 0 && tamanho >= kMinimoMotivo && tamanho <= kMaximoMotivo;
}

TContingenciaNFe LerContingencia(const std::string& arquivo) {
  const TMemIniFile ini(arquivo);
  TContingenciaNFe c;
  c.Motivo = ini.ReadString(kSecao, "Motivo", "");
  c.Inicio = std::strtod(ini.ReadString(kSecao, "Inicio", "0").c_str(), nullptr);
  return c;
}

void GravarContingencia(const std::string& arquivo, const TContingenciaNFe& contingencia) {
  TMemIniFile ini(arquivo);
  char inicio[32];
  std::snprintf(inicio, sizeof inicio, "%.12f", static_cast<double>(contingencia.Inicio));
  ini.WriteString(kSecao, "Motivo", contingencia.Motivo);
  ini.WriteString(kSecao, "Inicio", contingencia.Motivo.empty() ? "0" : inicio);
  ini.UpdateFile();
}

std::optional<TContingenciaNFe> PerguntarContingencia() {
  for (;;) {
    const std::string motivo(
        utf8::Trim(EntreTexto("Justificativa da entrada em contingência",
                              "Motivo da contingência (de 15 a 256 caracteres)", "", "Fiscora - Contingência")));
    if (motivo.empty()) return std::nullopt;
    TContingenciaNFe c{Clock::Now(), motivo};
    if (c.Valida()) return c;
    ExibirMensagem("A justificativa da contingência deve ter de 15 a 256 caracteres", "", "", "!", "1");
  }
}

void TfrmGerenciarNFE::rgFormaEmissaoClick(int indice) {
  if (indice == 0) {
    GravarContingencia(ArquivoConfiguracaoNFe(), {});
    return;
  }
  const std::optional<TContingenciaNFe> contingencia = PerguntarContingencia();
  if (contingencia) {
    GravarContingencia(ArquivoConfiguracaoNFe(), *contingencia);
    return;
  }
  // Without a reason there is no contingency: back to the normal emission.
  if (QAbstractButton* normal = rgFormaEmissao->button(0)) normal->setChecked(true);
  GravarContingencia(ArquivoConfiguracaoNFe(), {});
}

std::optional<TContingenciaNFe> TfrmGerenciarNFE::ContingenciaDaEmissao() {
  if (ZetaNFe1.Configuracoes().Geral().FormaEmissao() == teNormal) return TContingenciaNFe{};
  TContingenciaNFe c = LerContingencia(ArquivoConfiguracaoNFe());
  if (c.Valida()) return c;
  // A mode switched on before its reason was asked for: asked now.
  const std::optional<TContingenciaNFe> nova = PerguntarContingencia();
  if (nova) GravarContingencia(ArquivoConfiguracaoNFe(), *nova);
  return nova;
}
