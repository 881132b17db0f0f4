// The entry window's note lifecycle: a new note with its counters and
// defaults, cancelling, saving with its checks and the number re-taken, and
// reopening a note not yet transmitted.

#include <QLabel>

#include "CausasBanco.h"
#include "Clock.h"
#include "DbError.h"
#include "Dialogos.h"
#include "DocumentoDigitado.h"
#include "DocumentosCadastro.h"
#include "Exception.h"
#include "FormatosNotaEletronica.h"
#include "GravacaoIncerta.h"
#include "InscricaoDigitada.h"
#include "NotaEletronicaItens.h"
#include "PesquisaBase.h"
#include "TabelasNFe.h"
#include "Utf8.h"
#include "ZetaDFeUtil.h"
#include "untDados.h"
#include "untFuncoes.h"
#include "untNotaEletronica.h"
#include "untPesNotas.h"

namespace {

constexpr std::int16_t kLarguraNumero = 6;
constexpr const char* kNotaJaGravada = "a nota já estava gravada";

int Contador(const std::string& texto) { return std::stoi(texto); }

void Informar(const std::string& linha1, const std::string& linha2 = {}, const std::string& linha3 = {}) {
  ExibirMensagem(linha1, linha2, linha3, "!", "");
}

}  // namespace

void TfrmNotaEletronica::btNovoClick() {
  PageControl1->setCurrentIndex(0);
  int numero = 0, serie = 0;
  try {
    IdNotaAtual = NovaChaveNFe(*dmDados);
    numero = Contador(dmDados->ConsultarProximoCodigo("numnfe", kLarguraNumero));
    serie = Contador(dmDados->ConsultarProximoCodigo("SERIENFE", kLarguraNumero));
  } catch (const Exception& e) {
    // No note was started: the failure goes where the program's errors go.
    Dialogos().Excecao(TextoFalha(e));
    return;
  }
  const int codigo = SortearCodigoNumerico(numero);
  numeroTomado_ = false;
  EsquecerEscolhas();
  qrNota.Close();
  qrNota.ParamByName("ID").SetAsInteger(IdNotaAtual);
  qrNota.Open();
  TravarBotoes();
  ControlarCampos();
  qrNota.Append();
  IniciarNota();
  qrNota.FieldByName("NUMERO").SetAsInteger(numero);
  qrNota.FieldByName("CNUMERO").SetAsInteger(codigo);
  qrNota.FieldByName("SERIE").SetAsInteger(serie);
  MostrarFrete();
  qrDetalhes.Close();
  qrDetalhes.ParamByName("ID").SetAsInteger(IdNotaAtual);
  qrDetalhes.Open();
  AbrirReferencias();
  gravacaoIncerta_.LinhasLidas();
  edNatureza->setFocus();
  btIncluirRef->setEnabled(true);
}

void TfrmNotaEletronica::IniciarNota() {
  auto campo = [this](const char* nome) -> db::TField& { return qrNota.FieldByName(nome); };
  campo("ID").SetAsInteger(IdNotaAtual);
  campo("DESTINO").SetAsInteger(1);
  for (const char* nome : {"BC_ICMS", "VL_ICMS", "VL_ICMS_ST", "VL_IPI", "VL_ISSQN", "BC_ISSQN", "VL_TOTAL_PRODUTOS",
                           "VL_TOTAL_NOTA", "VL_FRETE", "VL_DESCONTO", "VL_DESPESAS", "BC_ICMS_ST"})
    campo(nome).SetAsInteger(0);
  campo("FRETE").SetAsInteger(9);
  campo("TIPOMOV").SetAsInteger(1);
  campo("DTSAIDA").SetAsString("S");
  for (const char* nome : {"MANDOU_EMAIL", "GEROU_NFE", "TRANSMITIDA", "IMPRIMIU_DANFE", "CANCELADA"})
    campo(nome).SetAsString("NAO");
  campo("PAGAMENTO").SetAsString("DINHEIRO");
  campo("DATAEMISSAO").SetAsDate(Clock::Today());
  campo("MODELO").SetAsString("55");
  campo("NATUREZA").SetAsString("VENDA");
}

void TfrmNotaEletronica::EsquecerEscolhas() {
  Itens->cbST->setChecked(false);
  Itens->AjustarNatureza(false);
  btListar->setEnabled(false);
  edComplemento->clear();
}

void TfrmNotaEletronica::btCancelarClick() {
  if (ExibirMensagem("Cancelar a emissão desta NF-e?", "", "", "?", "1") != 6) return;
  gravacaoIncerta_.Esquecer();
  // The note, its items and its references go together.
  qrNota.Cancel();
  if (tsPadrao.InTransaction()) tsPadrao.Rollback();
  // After a lost link they are still open: nothing of the note is kept.
  qrDetalhes.Close();
  qrRef.Close();
  Ocioso();
}

bool TfrmNotaEletronica::ConferirGravacao() {
  // The management window lists the notes from an emission date on: a note
  // without one would never be listed, generated nor sent.
  if (qrNota.FieldByName("DATAEMISSAO").IsNull()) {
    Informar("Data: informe a data de emissão da NFE",
             "Digite o dia, o mês e o ano com quatro algarismos, com ou sem as barras (10/03/2005 ou 10032005).");
    MostrarPagina(edEmissao);
    edEmissao->setFocus();
    return false;
  }
  const db::TField& frete = qrNota.FieldByName("FRETE");
  const db::TField& valorFrete = qrNota.FieldByName("VL_FRETE");
  if (!frete.IsNull() && frete.AsInteger() == 9 && !valorFrete.IsNull() && valorFrete.AsCurrency() > Currency()) {
    Informar("O valor do frete deve ser zero", "pois foi infomada a modalidade SEM FRETE");
    return false;
  }
  // Empty columns read as empty text: a new note has no recipient yet.
  if (SoDigitos(qrNota.FieldByName("CLIENTE").DisplayText()).empty()) {
    Informar("Informe o destinatário da NFE");
    return false;
  }
  // The note carries the recipient's town by its code: without it the authority refuses the note.
  if (qrNota.FieldByName("CIDADE_IBGE").IsNull()) {
    Informar("O município do destinatário não tem o código do IBGE",
             "A cidade do cadastro do destinatário não foi encontrada na lista de municípios do IBGE",
             "Corrija a cidade no cadastro e escolha o destinatário de novo");
    return false;
  }
  const std::string documento = SoDigitos(qrNota.FieldByName("CPFCNPJ").DisplayText());
  if (documento.empty()) {
    Informar("Informe CPF/CNPJ do destinatário da NFE");
    return false;
  }
  if (documento.size() > 11 && !ValidaCNPJ(documento)) {
    Informar("CNPJ do destinatário Inválido ");
    return false;
  }
  // Without transport (mode 9) the note names no carrier: what its fields
  // still hold is not written, so it is not checked either.
  const bool comTransportadora = !frete.IsNull() && frete.AsInteger() != 9;
  // The carrier's CNPJ or CPF goes into the note as its digits: whole, with their check digits.
  if (const std::string motivo =
          comTransportadora
              ? DocumentoRecusado(SoDigitos(qrNota.FieldByName("CNPJ_TRANSP").DisplayText()), "da transportadora")
              : std::string();
      !motivo.empty()) {
    Informar(motivo, "Digite o CNPJ ou o CPF da transportadora, com ou sem pontos, traços e barras");
    PageControl1->setCurrentWidget(edCNPJTransp->parentWidget());
    edCNPJTransp->setFocus();
    return false;
  }
  // The carrier's IE goes into the note as its digits.
  const std::string ufTransportadora(utf8::Trim(qrNota.FieldByName("TRA_UF").DisplayText()));
  if (comTransportadora &&
      !InscricaoAceita(qrNota.FieldByName("TRA_IE").DisplayText(), ufTransportadora, "da transportadora")) {
    PageControl1->setCurrentWidget(edTraIE->parentWidget());
    edTraIE->setFocus();
    return false;
  }
  const db::TField& total = qrNota.FieldByName("VL_TOTAL_NOTA");
  if (total.IsNull() || total.AsCurrency() == Currency()) {
    Informar("Impossível gravar nota com valor zerado");
    return false;
  }
  return true;
}

void TfrmNotaEletronica::btGravarClick() {
  // F10 leaves the focus where it is: a number of the note or of its item
  // still being typed holds no value, and the note would go without it.
  if (!NumerosCompletos(this)) return;
  if (!Editando()) {
    // Composing with no row in the editors: say so and go back to idle
    // rather than leave a button that does nothing.
    if (qrNota.Active() && !qrNota.IsEmpty()) {
      qrNota.Edit();
    } else {
      Informar("Erro ao Gravar a nota", "", "A nota não está aberta para edição");
      if (Compondo()) Ocioso();
      return;
    }
  }
  // An item still in the editors is confirmed first: the commit would drop it.
  if (!Itens->ConfirmarAntes()) return;
  if (!ConferirGravacao()) return;
  // Answering no leaves the note as it is, still open for changes.
  if (ExibirMensagem("Gravar esta NF-e?", "", "", "?", "1") != 6) return;
  if (GravarNota()) Ocioso();
}

// True when the note is stored; false leaves it open, whole, to be corrected
// or saved again.
bool TfrmNotaEletronica::GravarNota() {
  bool alteradaDepois = false;
  try {
    auto reabrir = [this] {
      qrNota.Close();
      qrNota.Open();
    };
    auto mostrar = [this] {
      // Items or references written again since belong to the note as typed
      // here, not to the note as stored.
      if (tsPadrao.InTransaction()) tsPadrao.RollbackRetaining();
      MostrarNotaGravada();
    };
    if (gravacaoIncerta_.Resolver(qrNota, dmDados->BDValdrin, kNotaJaGravada, mostrar, reabrir, alteradaDepois))
      return true;
  } catch (const Exception& e) {
    InformarFalhaGravacao("Erro ao Gravar a nota", "Não foi possível verificar se a nota já estava gravada.", e,
                          Editando());
    return false;
  }
  bool confirmando = false;
  try {
    if (qrNota.State() == db::TDataSetState::dsInsert && !numeroTomado_) {
      const int numero = Contador(dmDados->ProximoCodigo("numnfe", kLarguraNumero));
      numeroTomado_ = true;
      if (numero != qrNota.FieldByName("NUMERO").AsInteger()) {
        qrNota.FieldByName("NUMERO").SetAsInteger(numero);
        Informar("O Número da NFe foi atualizado");
      }
    }
    qrNota.FieldByName("HORAMOV").SetAsTime(Clock::Now());
    for (const char* nome : {"MANDOU_EMAIL", "GEROU_NFE", "TRANSMITIDA", "IMPRIMIU_DANFE"})
      qrNota.FieldByName(nome).SetAsString("NAO");
    // Items and references a lost link took go back first, in the
    // transaction that commits the note.
    qrDetalhes.RestoreUndone();
    qrRef.RestoreUndone();
    qrNota.Post();
    gravacaoIncerta_.Postado(qrNota);
    confirmando = true;
    tsPadrao.Commit();
  } catch (const Exception& e) {
    if (confirmando && dynamic_cast<const db::ECommitUnconfirmed*>(&e) != nullptr) {
      // The server may hold the note: the window keeps it, and the next save
      // looks it up before writing it.
      gravacaoIncerta_.Lembrar(qrNota, "select * from TBNFE where ID = :ID");
      InformarGravacaoNaoConfirmada(kNotaJaGravada, e);
      return false;
    }
    // What this save wrote is undone with the rest of the transaction; the
    // window keeps the note, its items and references to be saved again.
    try {
      if (tsPadrao.InTransaction()) tsPadrao.RollbackRetaining();
    } catch (const Exception&) {
      // The link went with the failure: the transaction went with it.
    }
    InformarFalhaGravacao("Erro ao Gravar a nota", "", e, Editando());
    return false;
  }
  if (alteradaDepois) InformarJaGravado(kNotaJaGravada, true);
  return true;
}

void TfrmNotaEletronica::MostrarNotaGravada() {
  qrNota.Close();
  qrNota.Open();
  qrDetalhes.Close();
  qrDetalhes.Open();
  AbrirReferencias();
}

void TfrmNotaEletronica::AbrirReferencias() {
  qrRef.Close();
  qrRef.ParamByName("IDNFE").SetAsInteger(IdNotaAtual);
  qrRef.Open();
}

void TfrmNotaEletronica::btEditarClick() {
  std::unique_ptr<TfrmPesNotas> propria;
  TfrmPesNotas* pesquisa = frmPesNotas.get();
  if (pesquisa == nullptr) {
    propria = std::make_unique<TfrmPesNotas>(this);
    pesquisa = propria.get();
  }
  pesquisa->qrPadrao.Close();
  pesquisa->qrPadrao.SetDatabase(&dmDados->BDValdrin);
  pesquisa->qrPadrao.SetTransaction(&dmDados->BDTrans);
  pesquisa->qrPadrao.Open();
  if (pesquisa->exec() == 1 && !pesquisa->qrPadrao.IsEmpty()) {
    IdNotaAtual = pesquisa->qrPadrao.FieldByName("id").AsInteger();
    numeroTomado_ = false;
    EsquecerEscolhas();
    qrNota.Close();
    qrDetalhes.Close();
    qrNota.ParamByName("ID").SetAsInteger(IdNotaAtual);
    qrDetalhes.ParamByName("ID").SetAsInteger(IdNotaAtual);
    qrNota.Open();
    if (qrNota.IsEmpty()) {
      // Sent or deleted since the search listed it: nothing to reopen.
      qrNota.Close();
      pesquisa->qrPadrao.Close();
      Informar("Esta NFe não pode mais ser aberta para edição");
      return;
    }
    qrDetalhes.Open();
    AbrirReferencias();
    gravacaoIncerta_.LinhasLidas();
    Itens->LigarGrade(true);
    qrNota.Edit();
    TravarBotoes();
    ControlarCampos();
    MostrarFrete();
  }
  pesquisa->qrPadrao.Close();
  if (edNatureza->currentText() == "DEVOLUCAO") {
    Itens->AjustarNatureza(true);
    btListar->setEnabled(true);
  }
  btIncluirRef->setEnabled(true);
  Itens->edProduto->setFocus();
}
