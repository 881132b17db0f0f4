#pragma once
// What the management window shows after sending a note: the send report
// (the receipt polling's results as the send left them) and the note's error
// window filled and shown modally.

#include <string>
#include <vector>

class QPlainTextEdit;
class QWidget;
class TNFeRetRecepcao;

// The eleven lines of the report: an empty line, the heading ("Envio NFe"
// after an authorisation, "Falha no envio NFe" otherwise), then environment,
// version, status, state, messages, receipt and protocol under labels padded
// to eleven characters.
std::vector<std::string> RelatorioEnvioNFe(const TNFeRetRecepcao& retorno, bool autorizada);

// Appends the lines to the memo, one paragraph each.
void AcrescentarLinhas(QPlainTextEdit& memo, const std::vector<std::string>& linhas);

// The error window's title: a note the authority refused, one the program
// itself refused before anything was sent, a send the authority never
// answered (the note may have reached it all the same), or a batch it had not
// finished when the polling gave up (nothing refused: the note may yet be
// authorised).
inline constexpr const char* kTituloNaoAutorizada = "NFe - Não autorizada";
inline constexpr const char* kTituloEmProcessamento = "NFe - Em processamento: a Sefaz ainda não concluiu o lote";
inline constexpr const char* kTituloNaoEnviada = "NFe - Não enviada: nada foi enviado à Sefaz";
inline constexpr const char* kTituloSemResposta = "NFe - Sem resposta: a Sefaz não respondeu ao envio";

// The status a send is settled with when the note was refused before
// anything was sent (its schema validation failed).
inline constexpr int kNadaEnviado = 1;

// A new error window with its title, heading, message and log, shown
// modally over `dono` and freed.
void MostrarErroNFe(QWidget* dono, const std::string& erro, const std::string& mensagem,
                    const std::vector<std::string>& log, const char* titulo = kTituloNaoAutorizada);
