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

// A new error window with its heading, message and log, shown modally over
// `dono` and freed.
void MostrarErroNFe(QWidget* dono, const std::string& erro, const std::string& mensagem,
                    const std::vector<std::string>& log);
