#pragma once
// The program's database on a Firebird server of the test's own, reached over
// a slow link: Config.dat and server.dat of the scratch data folder name it
// through the link, so the data module and every window read it as a
// workstation on a network does. The server itself fills it with customers and
// model-55 notes emitted in the last 30 days (what the management window lists
// when it opens); the company row is complete, as the management window reads it.

#include <chrono>
#include <filesystem>
#include <memory>
#include <string>

#include "BancoTeste.h"
#include "CriacaoBanco.h"
#include "Database.h"
#include "EnlaceLento.h"
#include "Script.h"
#include "ServidorFirebird.h"

class TBancoNaRede {
 public:
  // A 20 Mbit/s link with 3 ms each way, as a small office's network.
  static constexpr std::chrono::microseconds kLatencia{3000};
  static constexpr double kBitsPorSegundo = 20e6;

  TBancoNaRede(int clientes, int notas) {
    if (!servidor.Disponivel()) return;
    base_ = (servidor.Pasta() / "BDVALDRIN.FDB").string();
    std::filesystem::copy_file(banco.Base(), base_);
    Preencher(clientes, notas);
    enlace = std::make_unique<EnlaceLento>(servidor.Porta(), kLatencia, kBitsPorSegundo);
    GravarArquivosCaminho(banco.dir.Path().string(), PeloEnlace(), TBancoTeste::kCaixa);
  }

  bool Disponivel() const { return servidor.Disponivel(); }
  const std::string& Motivo() const { return servidor.Motivo(); }
  // The database as a client names it through the link.
  std::string PeloEnlace() const { return "127.0.0.1/" + std::to_string(enlace->Porta()) + ":" + base_; }

  TBancoTeste banco;  // the data folder and its files
  ServidorFirebird servidor;
  std::unique_ptr<EnlaceLento> enlace;

 private:
  std::string base_;

  // Straight to the server, not through the link.
  void Preencher(int clientes, int notas) const {
    db::TDatabase base;
    base.DatabaseName = servidor.Conexao(base_);
    base.Params = ServidorFirebird::Params();
    db::ExecuteScript(base, R"(
SET TERM ^ ;
EXECUTE BLOCK AS
  DECLARE I INTEGER = 0;
BEGIN
  WHILE (I < )" + std::to_string(clientes) + R"() DO
  BEGIN
    INSERT INTO TBCLIENTES (COD, NOME, APELIDO, ENDERECO, BAIRRO, UF, CIDADE, CEP, FONE, CPF, PESSOA, TIPO,
                            ATACADO, EMAIL)
    VALUES (LPAD(:I + 1, 8, '0'), 'CLIENTE ' || LPAD(:I + 1, 6, '0') || ' DE SOUZA', 'APELIDO ' || :I,
            'RUA DAS FLORES, ' || :I, 'CENTRO', 'SP', 'SAO PAULO', '01001000', '1133334444', LPAD(:I, 11, '0'),
            'FISICA', 'CONSUMIDOR', 'N', 'cliente' || :I || '@exemplo.com.br');
    I = I + 1;
  END
  I = 0;
  WHILE (I < )" + std::to_string(notas) + R"() DO
  BEGIN
    INSERT INTO TBNFE (ID, NUMERO, SERIE, DATAEMISSAO, MODELO, CLIENTE, NOME_CLIENTE, CPFCNPJ, ENDERECO, CIDADE,
                       UF_SIGLA, BAIRRO, VL_TOTAL_PRODUTOS, VL_TOTAL_NOTA, NATUREZA, GEROU_NFE, TRANSMITIDA,
                       CHAVE, PROTOCOLO)
    VALUES (:I + 1, :I + 1, 1, CURRENT_DATE - MOD(:I, 30), '55', LPAD(MOD(:I, 50) + 1, 8, '0'),
            'CLIENTE ' || LPAD(MOD(:I, 50) + 1, 6, '0') || ' DE SOUZA', LPAD(:I, 11, '0'), 'RUA DAS FLORES, ' || :I,
            'SAO PAULO', 'SP', 'CENTRO', 100 + MOD(:I, 900), 100 + MOD(:I, 900), 'VENDA DE MERCADORIA', 'SIM',
            'SIM', LPAD(:I, 44, '3'), LPAD(:I, 15, '1'));
    I = I + 1;
  END
END
^
UPDATE TB_SPEDF_EMPRESA SET IE = '110042490114', FANTASIA = 'MERCEARIA', FONE = '1133334444', CEP = '01001000',
  ENDERECO = 'PRACA DA SE', NUMERO = '100', COMPLEMENTO = 'LOJA 2', BAIRRO = 'SE', COD_MUNICIPIO = 3550308,
  NOME_CIDADE = 'SAO PAULO', NFE = 0
^
)");
    base.Close();
  }
};
