#pragma once
// The note tables: TBNFE (one row per note), TBNFEDETS (its items) and
// TBNFE_REF (the documents a note references). Their columns in table order,
// the keys the counters hand out, and the statements each window writes them
// with, so that neither window overwrites the columns only the other writes.

#include <array>
#include <string_view>

#include "Query.h"

class TdmDados;

// clang-format off
inline constexpr std::array<const char*, 79> kColunasTBNFE = {
    "ID", "NUMERO", "SERIE", "LOTE", "DATAEMISSAO", "DATAMOV", "HORAMOV", "TIPOMOV", "CLIENTE",
    "NOME_CLIENTE", "CPFCNPJ", "ENDERECO", "CIDADE", "CEP", "UF", "BC_ICMS", "VL_ICMS", "BC_ICMS_ST",
    "VL_ICMS_ST", "VL_TOTAL_PRODUTOS", "VL_FRETE", "VL_SEGURO", "VL_DESCONTO", "VL_DESPESAS", "VL_IPI",
    "VL_TOTAL_NOTA", "INSC_MUN", "VL_SERVICOS", "BC_ISSQN", "VL_ISSQN", "EMAIL_CLIENTE", "MANDOU_EMAIL",
    "GEROU_NFE", "TRANSMITIDA", "IMPRIMIU_DANFE", "NUM_VENDA", "CHAVE", "PROTOCOLO", "MODELO", "INFORMACOES",
    "CNPJ_TRANSP", "NOME_TRANSP", "PAGAMENTO", "VL_ISENTAS", "XMLPATH", "RECIBO", "NATUREZA", "DESTINATARIO",
    "NOME_CIDADE", "FRETE", "CIDADE_IBGE", "CANCELADA", "JUSTIFICATIVA", "UF_SIGLA", "BAIRRO", "NFEREF",
    "DESTINO", "IERG", "CCE", "XML_CCE", "DATA_CCE", "PROTOCOLO_CAN", "TIPOREF", "NECF", "NCOO", "VOL_QNT",
    "VOL_ESPECIE", "VOL_MARCA", "VOL_NUMERACAO", "VOL_PESO_BRUTO", "VOL_PESO_LIQ", "TRA_IE", "TRA_MUNICIPIO",
    "TRA_UF", "TRA_ENDERECO", "DTSAIDA", "CNUMERO", "XML", "DES_FONE"};

inline constexpr std::array<const char*, 33> kColunasTBNFEDETS = {
    "ID", "IDNFE", "PRODUTO", "QNT", "UND", "ST", "CFOP", "VL_UNT", "VL_TOTAL", "BC_ICMS", "VL_ICMS", "VL_IPI",
    "AL_ICMS", "AL_IPI", "DESCRICAO", "VL_ISSQN", "BC_ISSQN", "AL_ISSQN", "ITEM", "TIPO_DOC", "ENTRADA", "NCM",
    "PICMS", "COD_PROD_NFE", "VL_OUTRO", "VL_DESCONTO", "VL_TOTAL_BRUTO", "BC_ICMS_ST", "VL_ICMS_ST",
    "AL_ICMS_ST", "INFADPROD", "CST_PIS", "CST_COFINS"};

inline constexpr std::array<const char*, 7> kColunasTBNFE_REF = {
    "ID", "NUMNFE", "TIPO", "CHAVE", "ECFMODELO", "NECF", "NCOO"};

// Columns of TBNFE only the management window writes (the entry window's
// statements leave them alone), and the one only the entry window writes.
inline constexpr std::array<const char*, 4> kColunasSoGerenciamento = {"VL_ISENTAS", "XMLPATH", "RECIBO", "XML"};
inline constexpr std::array<const char*, 1> kColunasSoEntrada = {"DES_FONE"};
// clang-format on

// The counters that key a note and an item, and the widths they are taken at.
inline constexpr std::string_view kContadorNFe = "nfe";
inline constexpr std::int16_t kLarguraContadorNFe = 6;
inline constexpr std::string_view kContadorItemNFe = "NFEDET";
inline constexpr std::int16_t kLarguraContadorItemNFe = 8;

// The next key of a note (counter "nfe") or of an item (counter "NFEDET").
// The value is taken at once: a note or item then abandoned leaves a gap.
// Database errors reach the caller and take nothing.
int NovaChaveNFe(TdmDados& dados);
int NovaChaveItemNFe(TdmDados& dados);

// The entry window's statements over TBNFE: every column but the management
// window's own, the row found by "ID = :OLD_ID".
void AtualizacaoNFeEntrada(db::TUpdateSQL& update);
// The management window's modify statement over TBNFE: every column but
// DES_FONE, the row found by "ID = :OLD_ID". It never inserts or deletes a note.
void AtualizacaoNFeGerenciamento(db::TUpdateSQL& update);
// Items: insert, modify and delete by ID over all columns of TBNFEDETS.
void AtualizacaoItensNFe(db::TUpdateSQL& update);
// References: modify and delete by ID over all columns of TBNFE_REF; the
// insert leaves ID to the database, so an inserted row shows its ID only once
// the dataset is opened again.
void AtualizacaoReferenciasNFe(db::TUpdateSQL& update);
