#include <gtest/gtest.h>

#include <QApplication>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QPushButton>
#include <QTranslator>

#include "QtTestApp.h"
#include "TraducaoQt.h"

// Qt's own dialogs speak Portuguese once the program has loaded Qt's translations.
TEST(TraducaoQt, QtsOwnDialogsSpeakPortuguese) {
  ASSERT_TRUE(CarregarTraducoesQt(*QCoreApplication::instance()));
  QDialogButtonBox botoes(QDialogButtonBox::Cancel | QDialogButtonBox::Open | QDialogButtonBox::Save);
  EXPECT_EQ(botoes.button(QDialogButtonBox::Cancel)->text().remove(QLatin1Char('&')), QStringLiteral("Cancelar"));
  EXPECT_EQ(botoes.button(QDialogButtonBox::Open)->text().remove(QLatin1Char('&')), QStringLiteral("Abrir"));
  EXPECT_EQ(botoes.button(QDialogButtonBox::Save)->text().remove(QLatin1Char('&')), QStringLiteral("Salvar"));
  EXPECT_EQ(QFileDialog::tr("Look in:"), QStringLiteral("Procurar em:"));
  // The other tests of this program see Qt as it comes.
  for (QTranslator* t : QCoreApplication::instance()->findChildren<QTranslator*>(Qt::FindDirectChildrenOnly)) {
    QCoreApplication::removeTranslator(t);
    delete t;
  }
}
