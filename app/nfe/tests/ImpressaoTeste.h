#pragma once
// The management window over a scratch database, with note rows that each
// test shapes column by column and note files made here: the test note signed
// with the test company's certificate, and its processed form carrying an
// authorisation protocol.

#include <Clock.h>
#include <DateTime.h>
#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "Aplicacao.h"
#include "ArquivosTeste.h"
#include "BancoTeste.h"
#include "CertificadosTeste.h"
#include "DialogosRoteiro.h"
#include "NotaTeste.h"
#include "ZetaDFeSSL.h"
#include "untDados.h"
#include "untGerenciarNFE.h"

inline constexpr const char* kProtocoloTeste = "135240000000123";

// Column name → SQL literal ("'SIM'", "null").
using TColunasNota = std::map<std::string, std::string>;

class JanelaGerenciar : public ::testing::Test {
 protected:
  TBancoTeste banco;
  TRoteiroDialogos caixas;

  void SetUp() override {
    Clock::SetNow(EncodeDateTime(2026, 3, 5, 14, 7, 31, 0));
    SenhasSessaoNFe() = {};
    dmDados = std::make_unique<TdmDados>(ConfigDoPrograma());
  }
  void TearDown() override {
    dmDados.reset();
    Clock::ResetNow();
  }

  // The scratch company row lacks the emitter's address: the box saying so at
  // opening is no concern of these tests and is forgotten.
  std::unique_ptr<TfrmGerenciarNFE> Abrir(TContaEmailNFe conta = {}) {
    auto j = std::make_unique<TfrmGerenciarNFE>(TModoGerenciarNFE::Gerenciar, nullptr, std::move(conta));
    caixas->Chamadas.clear();
    return j;
  }

  // A model-55 note of this week; `colunas` replace or add columns.
  void Nota(int id, const TColunasNota& colunas) const {
    TColunasNota c = {{"ID", std::to_string(id)},
                      {"NUMERO", std::to_string(100 + id)},
                      {"SERIE", "1"},
                      {"DATAEMISSAO", "'2026-03-01'"},
                      {"MODELO", "'55'"},
                      {"NOME_CLIENTE", "'JOSE DA SILVA'"}};
    for (const auto& [nome, valor] : colunas) c[nome] = valor;
    banco.Inserir("TBNFE", c);
  }
  // The column's value in the database, "null" for a null.
  std::string Coluna(int id, const std::string& coluna) const {
    return banco.Ler("select trim(coalesce(" + coluna + ", 'null')) from TBNFE where ID = " + std::to_string(id));
  }

  // The test note (NotaTeste.h) signed with the test company's certificate.
  static const std::string& NotaAssinada() {
    static const std::string assinada = [] {
      TDFeSSL ssl;
      ssl.SetSSLCryptLib(cryOpenSSL);
      ssl.SetSSLXmlSignLib(xsLibXml2);
      ssl.SetArquivoPFX(CertificadoTeste("empresa.pfx"));
      ssl.SetSenha(kSenhaCertificadosTeste);
      return ssl.Assinar(NotaTeste(1), "NFe", "infNFe");
    }();
    return assinada;
  }
  // The signed note with its authorisation protocol, as an authorised note is kept.
  static std::string NotaProcessada(std::string nfe = NotaAssinada()) {
    nfe.erase(0, nfe.find("<NFe"));
    const std::size_t p = nfe.find("<DigestValue>") + 13;
    const std::string digest = nfe.substr(p, nfe.find("</DigestValue>") - p);
    return std::string("<?xml version=\"1.0\" encoding=\"UTF-8\"?><nfeProc xmlns=\"") + kNamespaceNFe +
           "\" versao=\"4.00\">" + nfe +
           "<protNFe versao=\"4.00\"><infProt><tpAmb>2</tpAmb><verAplic>SP_NFE_PL009_V4</verAplic><chNFe>" +
           kChaveTeste + "</chNFe><dhRecbto>2024-05-10T10:05:00-03:00</dhRecbto><nProt>" + kProtocoloTeste +
           "</nProt><digVal>" + digest +
           "</digVal><cStat>100</cStat><xMotivo>Autorizado o uso da NF-e</xMotivo></infProt></protNFe></nfeProc>";
  }
  // Writes the text into the data folder and gives the file's full name.
  std::string Gravar(const std::string& nome, const std::string& texto) const {
    const std::string arquivo = banco.dir.File(nome);
    std::ofstream(arquivo, std::ios::binary) << texto;
    return arquivo;
  }
  // "'<the authorised note's file>'", for XMLPATH.
  std::string CaminhoAutorizada() const {
    return "'" + Gravar(std::string(kChaveTeste) + "-nfe.xml", NotaProcessada()) + "'";
  }

  // The boxes of one kind, their first lines (a plain box's whole text).
  std::vector<std::string> Caixas(TTipoDialogo tipo) {
    std::vector<std::string> linhas;
    for (const TChamadaDialogo& c : caixas->Chamadas)
      if (c.Tipo == tipo) linhas.push_back(c.Mensagem.Linha1);
    return linhas;
  }
};
