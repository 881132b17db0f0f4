/*
 * Builds the XML of the number-range voiding request. BuildXml clears the generator's old alerts
 * and derives Id. It then writes inutNFe and infInut with WriteCampos's fields inside, and appends
 * the signature skeleton when the signature's URI is set. Every check on the data only records an
 * alert in the shared generator, and the build's result is whether the alert list ended up empty.
 */
#include "pcnInutNFe.h"

#include "Utf8.h"
#include "ZetaUtilTexto.h"
#include "pcnAuxiliar.h"
#include "pcnConstantesNFe.h"
#include "pcnMensagem_p.h"

using mensagem::Atributo;

namespace {

// "ID" plus 2+2+14+2+3+9+9 digits makes 43. Only a shorter Id is flagged, which is how a CNPJ with
// fewer than 14 digits shows up.
constexpr std::size_t kTamanhoId = 43;

// Left-pads the decimal text of valor with '0' up to largura characters: Zeros(35, 2) is "35" and
// Zeros(7, 3) is "007".
std::string Zeros(std::int64_t valor, int largura) { return FillLeftToWidth(std::to_string(valor), largura, U'0'); }

}  // namespace

std::string MontarIdInutilizacao(const TinutNFe& inut) {
  // The year is padded to four characters before its last two are taken, so 2023 and 23 both give
  // "23" (23 becomes "0023"). That keeps the Id in step with the two-digit year WriteCampos writes
  // after reducing ano.
  const std::string ano = Zeros(inut.ano, 4);
  return "ID" + Zeros(inut.cUF, 2) + ano.substr(ano.size() - 2) + KeepDigits(inut.CNPJ) + Zeros(inut.mod, 2) +
         Zeros(inut.serie, 3) + Zeros(inut.nNFIni, 9) + Zeros(inut.nNFFin, 9);
}

bool TinutNFe::BuildXml() {
  // Alerts of an earlier build would make a good build look bad.
  gerador_.ListaDeAlertas().clear();
  // Id is computed before infInut opens because it is that group's attribute. WriteCampos runs
  // later and may change ano, which the two-digit slice already matches.
  Id = MontarIdInutilizacao(*this);
  gerador_.SetArquivoFormatoXML("");
  gerador_.EscreverGrupo("inutNFe" + Atributo("xmlns", kNamespaceNFe) + Atributo("versao", Versao));
  gerador_.EscreverGrupo("infInut" + Atributo("Id", Id));
  if (utf8::Length(Id) < kTamanhoId) gerador_.RegistrarAlerta("DP04", "ID", "", "ID de inutilização inválido");
  WriteCampos();
  gerador_.EscreverGrupo("/infInut");
  if (!Signature.URI().empty()) {
    TGerador& assinatura = Signature.Gerador();
    // The skeleton is built by the signature's own generator, so the indentation setting is copied
    // to match the surrounding XML.
    assinatura.Opcoes().IdentarXML = gerador_.Opcoes().IdentarXML;
    // A value too long for the skeleton must not pass as a good build.
    if (!Signature.MontarAssinatura())
      for (const std::string& alerta : assinatura.ListaDeAlertas()) gerador_.ListaDeAlertas().push_back(alerta);
    // The skeleton is appended even when it raised alerts.
    gerador_.AcrescentarTexto(assinatura.ArquivoFormatoXML());
  }
  gerador_.EscreverGrupo("/inutNFe");
  return gerador_.ListaDeAlertas().empty();
}

void TinutNFe::WriteCampos() {
  gerador_.EscreverCampo(fcTexto, "DP05", "tpAmb", 1, 1, 1, TpAmbParaTexto(tpAmb), "Identificação do Ambiente");
  gerador_.EscreverCampo(fcTexto, "DP06", "xServ", 10, 10, 1, "INUTILIZAR", "Descrição do serviço");
  gerador_.EscreverCampo(fcInteiro, "DP07", "cUF", 2, 2, 1, cUF, "Código do UF (Unidade da Federação)");
  if (!CodigoUFValido(cUF))
    gerador_.RegistrarAlerta("DP07", "cUF", "Código do UF (Unidade da Federação)", kAlertaInvalido);
  // 2023 becomes 23, and a two-digit year is left as it is.
  if (ano > 2000) ano -= 2000;
  gerador_.EscreverCampo(fcInteiro, "DP08", "ano", 2, 2, 1, ano, "Ano");
  const std::string cnpj = KeepDigits(CNPJ);
  gerador_.EscreverCampo(fcTexto, "DP09", "CNPJ", 14, 14, 1, cnpj, "CNPJ(MF)");
  if (!CNPJValido(cnpj)) gerador_.RegistrarAlerta("DP09", "CNPJ", "CNPJ(MF)", kAlertaInvalido);
  gerador_.EscreverCampo(fcInteiro, "DP10", "mod", 2, 2, 1, mod, "Modelo");
  gerador_.EscreverCampo(fcInteiro, "DP11", "serie", 1, 3, 1, serie, "Série do Documento Fiscal");
  gerador_.EscreverCampo(fcInteiro, "DP12", "nNFIni", 1, 9, 1, nNFIni, "Numero inicial");
  gerador_.EscreverCampo(fcInteiro, "DP13", "nNFFin", 1, 9, 1, nNFFin, "Numero final");
  // A reversed range is still written; it only adds an alert.
  if (nNFFin < nNFIni)
    gerador_.RegistrarAlerta("DP13", "nNFFin", "Numero final", "O numero final não pode ser menor que o inicial");
  // Every line break, whatever its form, becomes ";" so the text stays one line.
  gerador_.EscreverCampo(fcTexto, "CP14", "xJust", 15, 255, 1, NormalizeLineBreaks(xJust, ";"), "Justificativa");
}
