// What the certificate record derives from the holder's and the issuer's names.

#include <gtest/gtest.h>

#include "ZetaDFeSSLCertificado.h"

namespace {

TEST(DadosCertificado, DerivadosDoTitular) {
  const struct {
    const char* titular;
    const char* razaoSocial;
    const char* cnpj;
  } casos[] = {
      {"C=BR, O=ICP-Brasil, CN=EMPRESA TESTE LTDA:11222333000181", "EMPRESA TESTE LTDA", "11222333000181"},
      // A CPF after the ":" (11 digits and what follows them) is kept when valid.
      {"CN=JOSE DA SILVA:12345678909, OU=X", "JOSE DA SILVA", "12345678909"},
      {"CN=EMPRESA:11222333000182", "EMPRESA", ""},  // wrong check digit
      {"CN=EMPRESA SEM NUMERO, O=ICP-Brasil", "EMPRESA SEM NUMERO", ""},
      {"CN=SÓ O NOME", "SÓ O NOME", ""},
      {"O=Sem CN, OU=X", "", ""},
      // Only 14 characters follow the ":": a punctuated number loses its last digits.
      {"C=BR, CN=AÇÚCAR LTDA:11.222.333/0001-81", "AÇÚCAR LTDA", ""},
  };
  for (const auto& caso : casos) {
    TDadosCertificado d;
    d.SetNomeTitular(caso.titular);
    EXPECT_EQ(d.RazaoSocial(), caso.razaoSocial) << caso.titular;
    EXPECT_EQ(d.CNPJ(), caso.cnpj) << caso.titular;
  }
}

TEST(DadosCertificado, CertificadoraDoEmissor) {
  const struct {
    const char* emissor;
    const char* certificadora;
  } casos[] = {
      {"C=BR, O=ICP-Brasil, CN=AC TESTE FISCORA RFB v5", "AC TESTE FISCORA"},
      {"CN=AC SERASA RFB v5, O=ICP", "AC SERASA"},
      {"CN=AC QUALQUER, O=ICP", "AC QUALQUER"},
      {"CN= AC FINAL ", "AC FINAL"},
      {"O=Sem CN", ""},
  };
  for (const auto& caso : casos) {
    TDadosCertificado d;
    d.SetNomeEmissor(caso.emissor);
    EXPECT_EQ(d.Certificadora(), caso.certificadora) << caso.emissor;
  }
}

TEST(DadosCertificado, SoUmNomeNovoDerivaELimparGuardaAImpressao) {
  TDadosCertificado d;
  d.SetNomeTitular("CN=A:11222333000181");
  d.SetCNPJ("99");
  d.SetNomeTitular("CN=A:11222333000181");  // the same name derives nothing again
  EXPECT_EQ(d.CNPJ(), "99");
  d.SetImpressaoDigital("AB");
  d.SetTipoChave(tkcSoftware);
  d.SetValidade(45000);
  d.Limpar();
  EXPECT_EQ(d.ImpressaoDigital(), "AB");
  EXPECT_EQ(d.NomeTitular(), "");
  EXPECT_EQ(d.CNPJ(), "");
  EXPECT_EQ(d.Validade(), 0);
  EXPECT_EQ(d.TipoChave(), tkcDesconhecido);
}

TEST(ListaCertificados, PossuiOsItens) {
  TListaCertificados lista;
  lista.NovoItem().SetNumeroSerie("01");
  lista.NovoItem().SetNumeroSerie("02");
  EXPECT_EQ(lista.Count(), 2);
  EXPECT_EQ(lista.Certificado(1).NumeroSerie(), "02");
  EXPECT_ANY_THROW(lista.Certificado(2));
}

}  // namespace
