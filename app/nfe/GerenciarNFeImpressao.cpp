// Printing, PDF, the XML and signature checks, e-mail and the certificate
// choice: the commands that work on a note's XML file without the tax authority.

#include <QFileDialog>
#include <QStringList>

#include "ArquivoAtomico.h"
#include "CoresListaNFe.h"
#include "Dialogos.h"
#include "GerenciarNFeImpressao_p.h"
#include "ZetaDFeDANFeReport.h"
#include "ZetaDFeSSL.h"
#include "ZetaNFeDANFe.h"
#include "ZetaNFeException.h"
#include "ZetaNFeNotasFiscais.h"
#include "ZetaUtilArquivo.h"
#include "untFuncoes.h"
#include "untGerenciarNFE.h"
#include "untListarCertificados.h"

namespace impressao_nfe {

// Looks the column up with FindField rather than FieldByName, so a column the query lacks yields
// an empty string instead of a failure.
std::string TextoDoCampo(const db::TQuery& q, std::string_view campo) {
  const db::TField* f = q.FindField(campo);
  return f != nullptr ? f->DisplayText() : std::string();
}

// The first line depends only on whether the note names a schema for its layout. An empty
// SchemaDaNota gives "not validated", and any other value gives "invalid". The validator's full
// text follows in both cases.
std::string FalhaDoSchema(const NotaFiscal& nota) {
  // Without the layout's schema the note is unjudged by it, not invalid.
  return (nota.SchemaDaNota().empty() ? "Nota Fiscal Eletrônica não validada pelo schema\n"
                                      : "Nota Fiscal Eletrônica Inválida\n") +
         nota.ErroValidacaoCompleto();
}

// An empty judgement adds nothing. Any other judgement starts with a newline so it can be appended
// straight after another line of the box. A protocol that does not hold gets a sentence saying so
// before the judgement.
std::string SobreOProtocolo(const NotaFiscal& nota) {
  const std::string& julgamento = nota.JulgamentoProtocolo();
  if (julgamento.empty()) return {};
  if (nota.ProtocoloVale()) return "\n" + julgamento + ".";
  return "\nO protocolo de autorização deste arquivo não vale como autorização da nota. " + julgamento + ".";
}

// `recusada` only adds its line to the untrusted-chain and matching-signature verdicts. The other
// verdicts either say the note is refused on their own or say nothing about loading.
std::string VeredictoDaAssinatura(const NotaFiscal& nota, bool recusada) {
  const std::string naoAceita = recusada ? "\nA nota também não é aceita: o programa não a carrega." : "";
  switch (nota.VeredictoAssinatura()) {
    case TVeredictoAssinatura::CadeiaNaoConfiavel:
      return "A assinatura digital deste arquivo confere com a nota, mas foi feita com o certificado de " +
             nota.AssinanteNota() +
             ", de uma cadeia que o programa não tem como confiável: nada garante que ele seja do emitente.\n"
             "Se a cadeia é a de uma autoridade certificadora ICP-Brasil, acrescente a sua raiz às raízes "
             "confiáveis (RaizesConfiaveis no nfecfg.ini)." +
             naoAceita;
    case TVeredictoAssinatura::AssinanteNaoEmitente:
      return "A assinatura digital deste arquivo confere com a nota, mas foi feita com o certificado de " +
             nota.AssinanteNota() + ", que não é o do emitente: a nota não é aceita.";
    case TVeredictoAssinatura::Confere:
      // The note's own signature holds: what fails is the protocol beside it.
      return "A assinatura digital da nota confere, mas o protocolo de autorização deste arquivo não: ele não "
             "vale como autorização da nota." +
             naoAceita;
    case TVeredictoAssinatura::EstruturaRecusada:
      // Not altered: written in a way no reader of the program takes.
      return "A assinatura digital deste arquivo confere com o que ela assina: ele não foi alterado depois de "
             "assinado, mas não está escrito como o leiaute da NF-e pede, e a nota não é aceita: o programa não a "
             "carrega.\nPeça ao emitente o arquivo da nota como o leiaute da NF-e o pede." +
             (nota.AvisoAssinatura().empty() ? std::string() : "\nAlém disso: " + nota.AvisoAssinatura() + ".") +
             SobreOProtocolo(nota);
    case TVeredictoAssinatura::ForaDaAssinatura:
      // What a reader shows may not be what was signed: nothing is said of the signature.
      return "A assinatura digital deste arquivo não garante o que ele mostra: fora do que ela assina, ele traz: " +
             nota.AvisoAssinatura() +
             ". Outros programas podem mostrar esse conteúdo como se fosse o da nota.\nA nota não é aceita: o "
             "programa não a carrega. Peça ao emitente o arquivo da nota como ele o assinou.";
    case TVeredictoAssinatura::NaoConferida:
      return "A assinatura digital deste arquivo não foi conferida: " + nota.AvisoAssinatura() +
             "\nA nota não é aceita: o programa não a carrega.";
    // NaoConfere leaves the switch and shares the closing return, which is also reached by any
    // value outside these cases.
    case TVeredictoAssinatura::NaoConfere:
      break;
  }
  return "A assinatura digital deste arquivo não confere: ele foi alterado depois de assinado ou não está "
         "assinado como o leiaute pede.\nUse o arquivo original da nota, como foi gerado; o detalhe abaixo diz o "
         "que não confere.";
}

TJulgamentoArquivo JulgarArquivoAssinado(TZetaNFe& nfe, const std::string& texto) {
  // The file's text is judged as it stands: loading would already refuse a
  // note whose signed content was altered, and say less about why.
  TNotasFiscais& notas = nfe.ListaNotas();
  // Emptying the list first means the list-wide ConferirAssinaturas below judges this file alone,
  // and the caller finds that one note in the list afterwards.
  notas.Clear();
  NotaFiscal& nota = notas.NovaNota();
  // Why no way in loads the note; then its signature is judged apart.
  std::string recusa;
  // A refused load does not end the judgement. Its message kept in `recusa` later chooses between
  // the accepted-note and refused-note outcomes.
  try {
    nota.CarregarXML(texto, false);
  } catch (const EZetaNFeException& e) {
    recusa = e.what();
    nota.DefinirXMLOriginal(texto);  // the checks below tell what is wrong with it
  }
  // A valid signature over a note the schema refuses is no valid note: both are told.
  bool esquemaAceita = true;
  std::string esquema;
  try {
    // The exception itself is only a signal here. The box text is rebuilt from the note by
    // FalhaDoSchema.
    nota.ValidarNota();
  } catch (const EZetaNFeException&) {
    esquemaAceita = false;
    esquema = FalhaDoSchema(nota);
  }
  std::string erro;
  // The valid outcome needs both a clean load and the list-wide check. With a refused load the
  // check is never run and `erro` stays empty until it is built from the note. The memo is empty
  // here, so nothing is appended to MemoDados.
  if (recusa.empty() && notas.ConferirAssinaturas(erro)) {
    const std::string& aviso = nota.AvisoAssinatura();
    return {"Assinatura Válida\n" + (aviso.empty() ? std::string() : aviso + "\n") +
                (esquemaAceita ? "Nota Fiscal Eletrônica Valida" : esquema),
            ""};
  }
  // Only a signature that vouches for the note makes it valid.
  if (esquemaAceita)
    esquema = "O schema aceita o conteúdo da nota, mas ela não é válida sem uma assinatura que a garanta";
  // A refused load whose own signature still checks out is reported as a valid signature on a note
  // that is not accepted. The memo stays empty and the schema line is left out.
  if (!recusa.empty() && nota.ConferirAssinatura(false))
    return {recusa +
                "\nA assinatura digital deste arquivo é válida, mas a nota não é aceita: o programa não a "
                "carrega.\nPeça ao emitente o arquivo da nota como o leiaute da NF-e o pede." +
                SobreOProtocolo(nota),
            ""};
  // After a refused load, `erro` becomes the note's validation error and then the refusal, joined
  // by CRLF.
  if (!recusa.empty()) erro = nota.ErroValidacao() + "\r\n" + recusa;
  // Every outcome from here on fills the memo with "Erro: " and this detail.
  const std::string memo = "Erro: " + erro;
  // The structure refused comes first: it is what is wrong with the file.
  const TVeredictoAssinatura veredicto = nota.VeredictoAssinatura();
  // These three verdicts already say the note is not loaded. The box holds the load refusal and
  // then the verdict with `recusada` set, without the schema line or the detail.
  if (veredicto == TVeredictoAssinatura::EstruturaRecusada || veredicto == TVeredictoAssinatura::ForaDaAssinatura ||
      veredicto == TVeredictoAssinatura::NaoConferida)
    return {recusa + "\n" + VeredictoDaAssinatura(nota, true), memo};
  // The memo's tab is hidden: the operator must see the verdict, one only.
  return {VeredictoDaAssinatura(nota, !recusa.empty()) + "\n" + esquema + "\nDetalhe: " + erro, memo};
}

// Any text other than exactly "NAO" counts as cancelled. An empty text from a missing column is
// included, since "" differs from "NAO".
bool MarcadaCancelada(const db::TQuery& qrNFe) { return TextoDoCampo(qrNFe, "CANCELADA") != "NAO"; }

void GerarPDF(TZetaNFe& nfe, const db::TQuery& qrNFe) {
  TNotasFiscais& notas = nfe.ListaNotas();
  // Only the report type offers the PDF with the cancelled mark. If the cast fails, or the row is
  // not cancelled, the list's plain PDF print is used instead.
  auto* relatorio = dynamic_cast<TZetaDFeDANFeReport*>(nfe.DANFE());
  if (relatorio == nullptr || !MarcadaCancelada(qrNFe)) return notas.ImprimirNotasPDF();
  relatorio->ImprimirDANFEPDFMarcaCancelada(nullptr);
}

}  // namespace impressao_nfe

using namespace impressao_nfe;

void TfrmGerenciarNFE::ConectarImpressao() {
  // Button2 and btnImprimir both run the same print handler.
  ConectarComandos(*this, {{Button2, &TfrmGerenciarNFE::btnImprimirClick},
                           {btnImprimir, &TfrmGerenciarNFE::btnImprimirClick},
                           {btnGerarPDF, &TfrmGerenciarNFE::btnGerarPDFClick},
                           {btnValidarXML, &TfrmGerenciarNFE::btnValidarXMLClick},
                           {btnValidarAssinatura, &TfrmGerenciarNFE::btnValidarAssinaturaClick},
                           {btnEnviarEmail, &TfrmGerenciarNFE::btnEnviarEmailClick},
                           {sbtnGetCert, &TfrmGerenciarNFE::sbtnGetCertClick}});
  // The column name is dropped before forwarding, so every cell of a row gets colours from the
  // row's state and its selection alone.
  RxDBGrid1->SetCoresCelula(
      [this](const TDBGridModel& modelo, int linha, const std::string&, bool selecionada, TParametrosCelula& celula) {
        RxDBGrid1GetCellParams(modelo, linha, selecionada, celula);
      });
}

void TfrmGerenciarNFE::btnImprimirClick() {
  // A transmitted note prints without asking. An untransmitted one prints as a preview only when
  // ExibirMensagem returns 6; any other answer ends the command.
  if (!Sim(qrNFe, "TRANSMITIDA") && ExibirMensagem("Esta NFe não foi transmitida ao fisco!", "",
                                                   "Deseja imprimir uma prévia do DANFE?", "?", "1") != 6)
    return;
  const std::string arquivo = ArquivoXMLDaNota(qrNFe, kXMLNaoInformado, true);
  // An empty file name ends the command before anything is loaded.
  if (arquivo.empty()) return;
  CarregarSomente(ZetaNFe1, arquivo);
  if (MarcadaCancelada(qrNFe)) {
    // ExigirDANFE runs before DANFE() is used directly, because the cancelled mark is drawn by the
    // DANFE object rather than by the list's ordinary print.
    ZetaNFe1.ListaNotas().ExigirDANFE();
    ZetaNFe1.DANFE()->ImprimirDANFEMarcaCancelada(nullptr);
  } else {
    ZetaNFe1.ListaNotas().ImprimirNotas();
  }
}

// Unlike printing, no transmission check is made here. The success message follows GerarPDF
// unconditionally, so only an exception from it keeps the message from showing.
void TfrmGerenciarNFE::btnGerarPDFClick() {
  const std::string arquivo = ArquivoXMLDaNota(qrNFe, kXMLNaoInformado, false);
  if (arquivo.empty()) return;
  CarregarSomente(ZetaNFe1, arquivo);
  GerarPDF(ZetaNFe1, qrNFe);
  ExibirMensagem("PDF Gerado com sussesso", "", "", "!", "1");
}

void TfrmGerenciarNFE::btnValidarXMLClick() {
  const std::string arquivo = ArquivoXMLDaNota(qrNFe, kXMLNaoEncontrado, false);
  if (arquivo.empty()) return;
  CarregarSomente(ZetaNFe1, arquivo);
  NotaFiscal& nota = ZetaNFe1.ListaNotas().Nota(0);
  // Alerts from loading reach the memo even when the schema then refuses the note, so the operator
  // sees both.
  if (!nota.Alertas().empty()) MemoDados->appendPlainText(QString::fromStdString("Alertas: " + nota.Alertas()));
  // Loading alone proves nothing about the note: the schema decides.
  try {
    ZetaNFe1.ListaNotas().ValidarNotas();
  } catch (const EZetaNFeException&) {
    // The box is built from Nota(0), the first note of the list just loaded.
    MsgAtencao(FalhaDoSchema(nota), "!");
    return;
  }
  MsgAtencao("Nota Fiscal Eletrônica Valida", "!");
}

void TfrmGerenciarNFE::btnValidarAssinaturaClick() {
  // A cancelled dialog or an empty selection ends the command. Only the first selected file is
  // read, whole, and judged.
  if (OpenDialog1->exec() != QDialog::Accepted || OpenDialog1->selectedFiles().isEmpty()) return;
  const TJulgamentoArquivo julgamento =
      JulgarArquivoAssinado(ZetaNFe1, LerArquivoInteiro(OpenDialog1->selectedFiles().constFirst().toStdString()));
  // The memo is empty on the valid outcome and on the refused-but-signed outcome, so MemoDados
  // then gets nothing.
  if (!julgamento.Memo.empty()) MemoDados->appendPlainText(QString::fromStdString(julgamento.Memo));
  MsgAtencao(julgamento.Caixa, "!");
}

void TfrmGerenciarNFE::sbtnGetCertClick() {
  TfrSelecionarCertificado janela(this);
  TDFeSSL& ssl = *ZetaNFe1.SSL();
  // The store is read again on each click, before the window is filled. The chosen serial reaches
  // edtNumSerie only on acceptance.
  ssl.LerCertificadosStore();
  janela.Preencher(ssl.ListaCertificados());
  if (janela.exec() == QDialog::Accepted) edtNumSerie->setText(QString::fromStdString(janela.NumeroSerieEscolhido()));
}

void TfrmGerenciarNFE::RxDBGrid1GetCellParams(const TDBGridModel& modelo, int linha, bool selecionada,
                                              TParametrosCelula& celula) {
  // Values come from the painted row of the grid's model, not from the query's current record, so
  // each row is coloured by its own data. A missing value becomes empty text.
  auto texto = [&](const char* campo) {
    const db::TValue* v = modelo.Valor(linha, campo);
    return v != nullptr ? v->DisplayText() : std::string();
  };
  TSituacaoNotaLista situacao{texto("GEROU_NFE"), texto("CANCELADA"), texto("IMPRIMIU_DANFE"), std::nullopt};
  // Protocolo stays nullopt unless the model yields a PROTOCOLO value, keeping an absent protocol
  // distinct from an empty one.
  if (const db::TValue* protocolo = modelo.Valor(linha, "PROTOCOLO")) situacao.Protocolo = protocolo->DisplayText();
  celula = CoresDaNota(situacao, selecionada);
}
