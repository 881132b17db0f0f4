// "Enviar NFe por Email": the authorised note's XML and DANFE to the customer.

#include <Utf8.h>

#include "CausasBanco.h"
#include "Dialogos.h"
#include "Exception.h"
#include "ForaDaJanela.h"
#include "GerenciarNFeEnviar_p.h"
#include "GerenciarNFeImpressao_p.h"
#include "ZetaDFeReport.h"
#include "ZetaNFeNotasFiscais.h"
#include "pcnNFe.h"
#include "untDados.h"
#include "untFuncoes.h"
#include "untGerenciarNFE.h"

using namespace impressao_nfe;

namespace {

// How long the send waits for the server to connect and to answer each step.
constexpr int kTempoEmailMs = 20000;

std::string Aparado(const QLineEdit& campo) { return std::string(utf8::Trim(campo.text().toStdString())); }

std::vector<std::string> Linhas(const QPlainTextEdit& memo) {
  std::vector<std::string> linhas;
  const QString texto = memo.toPlainText();
  if (!texto.isEmpty())
    for (const QString& linha : texto.split('\n')) linhas.push_back(linha.toStdString());
  return linhas;
}

}  // namespace

std::string TfrmGerenciarNFE::DestinoEmail() {
  const std::string cadastrado = TextoDoCampo(qrNFe, "EMAIL_CLIENTE");
  // A blank address is no address: sending to it could only fail.
  if (!utf8::Trim(cadastrado).empty()) return std::string(utf8::Trim(cadastrado));
  if (ExibirMensagem("O cliente não possui e-mail cadastrado!", "", "Deseja informar o e-mail manualmente?", "?",
                     "1") != 6)
    return {};
  TPedidoTexto pedido;
  pedido.Legenda = "Enviar Email";
  pedido.Rotulo = "Email de destino";
  const TRespostaTexto resposta = Dialogos().ConsultaTexto(pedido);
  return resposta.Resultado == 1 ? std::string(utf8::Trim(resposta.Texto)) : std::string();
}

void TfrmGerenciarNFE::AplicarEmail() {
  ZetaMail1.Host = Aparado(*edtSmtpHost).empty() ? conta_.Host : Aparado(*edtSmtpHost);
  ZetaMail1.Username = Aparado(*edtSmtpUser).empty() ? conta_.Usuario : Aparado(*edtSmtpUser);
  // Ticked: TLS from the start; otherwise STARTTLS, required: a note and its
  // customer's data never cross the network in clear.
  ZetaMail1.SetSSL = cbEmailSSL->isChecked();
  ZetaMail1.SetTLS = !ZetaMail1.SetSSL;
  ZetaMail1.Port = Aparado(*edtSmtpPort);
  if (ZetaMail1.Port.empty()) ZetaMail1.Port = ZetaMail1.SetSSL ? "465" : "587";
  ZetaMail1.TimeOut = kTempoEmailMs;
  // The sender is the company: its address and its trade name (or its name).
  std::string email, nome;
  try {
    qrEmpresa.Close();
    qrEmpresa.Open();
    email = utf8::Trim(TextoDoCampo(qrEmpresa, "EMAIL"));
    nome = utf8::Trim(TextoDoCampo(qrEmpresa, "FANTASIA"));
    if (nome.empty()) nome = utf8::Trim(TextoDoCampo(qrEmpresa, "NOME_EMPRESA"));
  } catch (const Exception&) {
    // A company row that cannot be read was reported by LerEmpresa.
  }
  qrEmpresa.Close();
  if (email.empty()) email = conta_.Remetente;
  // Most providers take the account's address as its user name.
  if (email.empty() && ZetaMail1.Username.find('@') != std::string::npos) email = ZetaMail1.Username;
  ZetaMail1.From = email;
  if (!nome.empty()) ZetaMail1.FromName = nome;
}

bool TfrmGerenciarNFE::SenhaEmail() {
  ZetaMail1.Password.clear();
  if (ZetaMail1.Username.empty()) return true;
  std::string& senha = SenhasSessaoNFe().Email;
  if (senha.empty()) {
    TPedidoTexto pedido;
    pedido.Legenda = "Enviar Email";
    pedido.Rotulo = "Senha do e-mail " + ZetaMail1.Username + " em " + ZetaMail1.Host;
    pedido.Senha = true;
    const TRespostaTexto resposta = Dialogos().ConsultaTexto(pedido);
    if (resposta.Resultado != 1 || resposta.Texto.empty()) return false;
    senha = resposta.Texto;
  }
  ZetaMail1.Password = senha;
  return true;
}

// The note's file and its DANFE as PDF go along; the configured subject, or
// one naming the note; the copy goes only to an address that is set.
void TfrmGerenciarNFE::EnviarEmailNota(const std::string& destino, const std::string& arquivo) {
  TNotasFiscais& notas = ZetaNFe1.ListaNotas();
  const NotaFiscal& nota = notas.Nota(0);
  std::vector<std::string> anexos{arquivo};
  GerarPDF(ZetaNFe1, qrNFe);
  // One note is loaded, so the printer wrote one file.
  if (const auto* relatorio = dynamic_cast<const TZetaDFeReport*>(ZetaNFe1.DANFE()))
    if (!relatorio->ArquivoPDF().empty()) anexos.push_back(relatorio->ArquivoPDF());
  std::vector<std::string> mensagem = Linhas(*mmEmailMsg);
  mensagem.push_back(nota.NFe().procNFe.nProt);
  std::string assunto = Aparado(*edtEmailAssunto);
  if (assunto.empty()) assunto = "NF-e " + nota.NumeroChave();
  std::vector<std::string> copia;
  if (!utf8::Trim(conta_.Copia).empty()) copia.emplace_back(utf8::Trim(conta_.Copia));
  envio::TAguarde aguarde;
  aguarde.Mostrar("Enviando o e-mail! Aguarde...");
  ExecutarSemStatus(ZetaNFe1, [&] { ZetaNFe1.EnviarPorEmail(destino, assunto, mensagem, copia, anexos); });
}

void TfrmGerenciarNFE::btnEnviarEmailClick() {
  if (!Sim(qrNFe, "TRANSMITIDA")) {
    ExibirMensagem("Esta NFe ainda não foi transmitida ao fisco", "Transmita antes de enviar por e-mail", "", "!", "1");
    return;
  }
  const std::string arquivo = ArquivoXMLDaNota(qrNFe, kXMLNaoEncontrado, false);
  if (arquivo.empty()) return;
  const std::string destino = DestinoEmail();
  if (destino.empty()) return;
  if (!SenhaEmail()) return;
  // The password stays in the session's keeping only.
  const envio::TAoSair semSenha([this] { ZetaMail1.Password.clear(); });
  CarregarSomente(ZetaNFe1, arquivo);
  try {
    EnviarEmailNota(destino, arquivo);
  } catch (const EZetaMailException& e) {
    // A refused password is asked for again at the next send.
    if (e.LoginRecusado()) SenhasSessaoNFe().Email.clear();
    // The cause in the operator's words first; the server's own replies are the detail.
    if (e.Causa().empty())
      ExibirMensagem("Erro ao enviar e-mail...", e.Texto(), "", "!", "1");
    else
      ExibirMensagem("Erro ao enviar e-mail...", e.Causa(), "Detalhe: " + e.Texto(), "!", "1");
    return;
  } catch (const std::exception& e) {
    const TPartesFalha falha = PartesFalha(e);
    ExibirMensagem("Erro ao enviar e-mail...", falha.Causa, falha.Detalhe, "!", "1");
    return;
  }
  qrNFe.Edit();
  qrNFe.FieldByName("MANDOU_EMAIL").SetAsString("SIM");
  qrNFe.Post();
  dmDados->tsServer.CommitRetaining();
  ExibirMensagem("", "E-mail enviado", "", "!", "1");
}
