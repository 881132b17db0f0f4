#include "Dialogos.h"

#include <QAbstractButton>
#include <QApplication>
#include <QInputDialog>
#include <QLineEdit>
#include <QMessageBox>
#include <QScreen>
#include <algorithm>
#include <limits>
#include <utility>

#include <Protecao.h>
#include <Utf8.h>

#include "CaixaMensagem.h"
#include "CausasBanco.h"
#include "LimiteTexto.h"
#include "SelecaoEntrada.h"
#include "UntInformacao.h"
#include "UntPergunta.h"
#include "untEntreTexto.h"

namespace {

QString Q(const std::string& texto) { return QString::fromStdString(texto); }

void Preencher(TCaixaMensagem& caixa, const TPedidoMensagem& pedido) {
  caixa.Linha1->setText(Q(pedido.Linha1));
  caixa.Linha2->setText(Q(pedido.Linha2));
  caixa.Linha3->setText(Q(pedido.Linha3));
  // Lines longer than the usual height holds are shown whole: the box grows
  // for them, up to the screen's height.
  int altura = std::max(pedido.Altura, caixa.heightForWidth(caixa.width()));
  if (const QScreen* tela = QGuiApplication::primaryScreen())
    altura = std::min(altura, tela->availableGeometry().height());
  caixa.setFixedHeight(altura);
}

// The system boxes keep typed keys out of their buttons as the program's own do,
// and tell them below their text; their OK answers Alt+O as the program's own does.
void Guardar(QMessageBox& caixa) {
  new TGuardaCaixa(&caixa, [&caixa](const QString& teclas) { caixa.setInformativeText(TextoDigitadoNaCaixa(teclas)); });
  if (QAbstractButton* ok = caixa.button(QMessageBox::Ok)) ok->setText(QStringLiteral("&OK"));
}

// Each box is made for one call, shown modally over the active window and freed.
class TDialogosQt : public TDialogos {
 public:
  int AlturaTela() override {
    const QScreen* tela = QGuiApplication::primaryScreen();
    return tela != nullptr ? tela->geometry().height() : std::numeric_limits<int>::max();
  }

  int Informacao(const TPedidoMensagem& pedido) override {
    TfrmInformacao caixa(QApplication::activeWindow());
    Preencher(caixa, pedido);
    return caixa.exec();
  }

  int Pergunta(const TPedidoMensagem& pedido) override {
    TfrmInfo caixa(QApplication::activeWindow());
    Preencher(caixa, pedido);
    caixa.lbbotao->setText(Q(pedido.Botao));
    return caixa.exec();
  }

  int Atencao(const std::string& texto, const std::string& tipo) override {
    const bool pergunta = tipo == "?";
    const QMessageBox::StandardButtons botoes =
        pergunta ? QMessageBox::StandardButtons(QMessageBox::Yes | QMessageBox::No) : QMessageBox::Ok;
    QMessageBox caixa(QMessageBox::Information, QStringLiteral("Atenção"), Q(texto), botoes,
                      QApplication::activeWindow());
    Guardar(caixa);
    if (pergunta) {
      caixa.setDefaultButton(QMessageBox::Yes);
      return caixa.exec() == QMessageBox::Yes ? 6 : 7;
    }
    caixa.exec();
    return 1;
  }

  TRespostaTexto EntradaTexto(const TPedidoTexto& pedido) override {
    TFrmEntreTexto caixa(QApplication::activeWindow());
    if (pedido.MaxLength > 0) LimitarSemCortar(*caixa.edTexto, pedido.MaxLength);
    caixa.lbTitulo->SetTexto(Q(pedido.Titulo));
    caixa.setWindowTitle(Q(pedido.Legenda));
    caixa.lbTexto->setText(Q(pedido.Rotulo));
    caixa.edTexto->setText(Q(utf8::Upper(pedido.Padrao)));
    // Entering the edit would select the key already typed, and the next key would replace it.
    if (pedido.Digitado) ManterCursorAoVoltar(caixa.edTexto);
    const int resultado = caixa.exec();
    return {resultado, caixa.edTexto->text().toStdString()};
  }

  TRespostaTexto ConsultaTexto(const TPedidoTexto& pedido) override {
    QInputDialog caixa(QApplication::activeWindow());
    caixa.setWindowTitle(Q(pedido.Legenda));
    caixa.setLabelText(Q(pedido.Rotulo));
    caixa.setTextValue(Q(pedido.Padrao));
    caixa.setOkButtonText(QStringLiteral("&OK"));
    if (pedido.Senha) caixa.setTextEchoMode(QLineEdit::Password);
    TSelecaoEntrada::Instalar(&caixa);
    if (caixa.exec() != QDialog::Accepted) return {2, {}};
    return {1, caixa.textValue().toStdString()};
  }

  void Excecao(const std::string& mensagem) override {
    std::string texto = mensagem;
    // The default error display ends a sentence with a full stop.
    if (!texto.empty()) {
      if (utf8::CodePointAt(texto, utf8::LastCharStart(texto)) > U'.') texto += '.';
    }
    QMessageBox caixa(QMessageBox::Critical, QGuiApplication::applicationDisplayName(), Q(texto), QMessageBox::Ok,
                      QApplication::activeWindow());
    Guardar(caixa);
    caixa.exec();
  }
};

// What a guarded handler catches goes to the same box as the program's other
// errors, in the user's words: the cause first, a library's own text as a detail.
[[maybe_unused]] const bool kErrosNaCaixa =
    (DefinirExibicaoErro([](const std::string& texto) { Dialogos().Excecao(texto); }), DefinirTextoErro(TextoFalha),
     true);

std::unique_ptr<TDialogos>& Atuais() {
  static std::unique_ptr<TDialogos> atuais;
  return atuais;
}

}  // namespace

TDialogos& Dialogos() {
  auto& atuais = Atuais();
  if (!atuais) atuais = std::make_unique<TDialogosQt>();
  return *atuais;
}

std::unique_ptr<TDialogos> InstalarDialogos(std::unique_ptr<TDialogos> novos) {
  return std::exchange(Atuais(), std::move(novos));
}
