#include "LarguraCampo.h"

#include <QFontMetrics>
#include <QLineEdit>
#include <QStyle>
#include <QStyleOptionFrame>

void LarguraParaTexto(QLineEdit& campo, const QString& modelo) {
  campo.ensurePolished();  // a style sheet may change the font
  const QFontMetrics fm(campo.font());
  const QMargins margens = campo.textMargins();
  // The line edit keeps 2 px of its own a side, and one for the cursor.
  const int texto = fm.horizontalAdvance(modelo) + margens.left() + margens.right() + 2 * 2 + 1;
  QStyleOptionFrame opcao;
  opcao.initFrom(&campo);
  opcao.lineWidth = campo.hasFrame() ? campo.style()->pixelMetric(QStyle::PM_DefaultFrameWidth, &opcao, &campo) : 0;
  opcao.midLineWidth = 0;
  opcao.state |= QStyle::State_Sunken;
  const QSize tamanho = campo.style()->sizeFromContents(QStyle::CT_LineEdit, &opcao, QSize(texto, fm.height()), &campo);
  campo.setMinimumWidth(tamanho.width());
}
