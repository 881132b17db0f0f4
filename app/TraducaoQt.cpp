#include "TraducaoQt.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>
#include <QtGlobal>
#include <memory>

bool CarregarTraducoesQt(QCoreApplication& app) {
  auto traducao = std::make_unique<QTranslator>();
  const QString pasta = QLibraryInfo::path(QLibraryInfo::TranslationsPath);
  if (!traducao->load(QLocale(QLocale::Portuguese, QLocale::Brazil), QStringLiteral("qtbase"), QStringLiteral("_"),
                      pasta) ||
      !QCoreApplication::installTranslator(traducao.get())) {
    qWarning("Traduções do Qt (qtbase_pt_BR.qm) não encontradas em %s: instale o pacote qt6-translations-l10n",
             qUtf8Printable(pasta));
    return false;
  }
  // Owned by the application, so it lives as long as the dialogs that use it.
  traducao.release()->setParent(&app);
  return true;
}
