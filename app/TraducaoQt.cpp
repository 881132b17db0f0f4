#include "TraducaoQt.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>
#include <QtGlobal>
#include <cstring>
#include <memory>

namespace {

struct TTraducao {
  const char* Contexto;
  const char* Texto;
  const char* Portugues;
};

// What the shipped catalogue lacks of the dialogs the program shows: Qt 6 moved
// the file chooser's kinds ("Folder" in its type column) to a context of its own
// that Debian's qtbase_pt_BR.qm does not carry yet.
constexpr TTraducao kFaltantes[] = {
    {"QAbstractFileIconProvider", "Folder", "Pasta"},     {"QAbstractFileIconProvider", "File", "Arquivo"},
    {"QAbstractFileIconProvider", "%1 File", "Arquivo %1"}, {"QAbstractFileIconProvider", "Drive", "Unidade"},
    {"QAbstractFileIconProvider", "Shortcut", "Atalho"},  {"QAbstractFileIconProvider", "Unknown", "Desconhecido"},
};

// Answers only for those texts, whatever their disambiguation; installed
// before the catalogue, it is asked after it, so a catalogue that learns them wins.
class TComplementoQt : public QTranslator {
 public:
  using QTranslator::QTranslator;

  QString translate(const char* contexto, const char* texto, const char* /*desambiguacao*/,
                    int /*n*/) const override {
    if (contexto == nullptr || texto == nullptr) return {};
    for (const TTraducao& t : kFaltantes)
      if (std::strcmp(t.Contexto, contexto) == 0 && std::strcmp(t.Texto, texto) == 0)
        return QString::fromUtf8(t.Portugues);
    return {};
  }
  bool isEmpty() const override { return false; }
};

}  // namespace

bool CarregarTraducoesQt(QCoreApplication& app) {
  // Owned by the application, so each lives as long as the dialogs that use it.
  QCoreApplication::installTranslator(new TComplementoQt(&app));
  auto traducao = std::make_unique<QTranslator>();
  const QString pasta = QLibraryInfo::path(QLibraryInfo::TranslationsPath);
  if (!traducao->load(QLocale(QLocale::Portuguese, QLocale::Brazil), QStringLiteral("qtbase"), QStringLiteral("_"),
                      pasta) ||
      !QCoreApplication::installTranslator(traducao.get())) {
    qWarning("Traduções do Qt (qtbase_pt_BR.qm) não encontradas em %s: instale o pacote qt6-translations-l10n",
             qUtf8Printable(pasta));
    return false;
  }
  traducao.release()->setParent(&app);
  return true;
}
