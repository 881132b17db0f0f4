#include "pcnSignature.h"

#include "XmlDSig_p.h"
#include "ZetaUtilXml.h"

namespace {

using namespace xmldsig;

// The digest (28 characters for SHA-1) and the signature value (344 for a
// 2048-bit key, 684 for 4096) stay well inside this.
constexpr int kTamanhoMaximoValor = 999;
// The schema sets no limit on a certificate; real ones in Base64 run from
// 1,500 to about 3,000 characters, and chains of long policies further.
constexpr int kTamanhoMaximoCertificado = 32767;

std::string ComAlgoritmo(std::string_view elemento, std::string_view algoritmo) {
  return std::string(elemento) + " Algorithm=\"" + std::string(algoritmo) + "\"/";
}

}  // namespace

void TSignature::Assign(const TSignature& source) {
  uri_ = source.uri_;
  digestValue_ = source.digestValue_;
  signatureValue_ = source.signatureValue_;
  x509Certificate_ = source.x509Certificate_;
}

bool TSignature::MontarAssinatura() {
  TGerador& g = gerador_;
  g.SetArquivoFormatoXML({});
  // The result speaks of these values only.
  g.ListaDeAlertas().clear();
  g.Opcoes().TagVaziaNoFormatoResumido = false;
  g.SetTagsSemIdentacao(
      "|Reference URI|SignatureMethod|Transform Algorithm=\"http://www.w3.org/TR|/Transforms|"
      "/Reference|");

  g.EscreverGrupo("Signature xmlns=\"" + std::string(kNamespace) + "\"", "XS01");
  g.EscreverGrupo("SignedInfo", "XS02");
  g.EscreverGrupo(ComAlgoritmo("CanonicalizationMethod", kC14N), "XS03");
  g.EscreverGrupo(ComAlgoritmo("SignatureMethod", kRsaSha1), "XS05");
  g.EscreverGrupo("Reference URI=\"" + ConvertXmlEntities(uri_, false) + "\"", "XS07");
  g.EscreverGrupo("Transforms", "XS10");
  g.EscreverGrupo(ComAlgoritmo("Transform", kEnveloped), "SX12");
  g.EscreverGrupo(ComAlgoritmo("Transform", kC14N), "SX12");
  g.EscreverGrupo("/Transforms");
  g.EscreverGrupo(ComAlgoritmo("DigestMethod", kSha1), "XS15");
  g.EscreverCampo(fcTexto, "XS17", "DigestValue", 0, kTamanhoMaximoValor, 1, digestValue_, "Digest Value", false);
  g.EscreverGrupo("/Reference");
  g.EscreverGrupo("/SignedInfo");
  g.EscreverCampo(fcTexto, "XS18", "SignatureValue", 0, kTamanhoMaximoValor, 1, signatureValue_, "Signature Value",
                  false);
  g.EscreverGrupo("KeyInfo", "XS19");
  g.EscreverGrupo("X509Data", "XS20");
  g.EscreverCampo(fcTexto, "XS21", "X509Certificate", 0, kTamanhoMaximoCertificado, 1, x509Certificate_,
                  "X509 Certificate", false);
  g.EscreverGrupo("/X509Data");
  g.EscreverGrupo("/KeyInfo");
  g.EscreverGrupo("/Signature");
  return g.ListaDeAlertas().empty();
}
