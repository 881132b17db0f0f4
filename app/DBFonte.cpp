/*
 * Links one dataset to the controls that show it. The constructor registers a data link that
 * re-emits each dataset event as the Mudou signal, and a post check that runs Conferir. The
 * destructor removes both. Controls add checks with AdicionarConferencia. Conferir asks the
 * focused control first and throws EPostRefused on the first refusal.
 */
#include "DBFonte.h"

#include <QApplication>
#include <QWidget>
#include <algorithm>

#include "DbError.h"

TDataSource::TDataSource(db::TQuery& dataSet, QObject* parent)
    : QObject(parent),
      dataSet_(dataSet),
      link_(dataSet.AddDataLink([this](db::TDataEvent e) { emit Mudou(e); })),
      conferencia_(dataSet.AddPostCheck([this] { Conferir(); })) {}

TDataSource::~TDataSource() {
  // Both callbacks capture this, so they must be removed before the source is freed.
  dataSet_.RemovePostCheck(conferencia_);
  dataSet_.RemoveDataLink(link_);
}

bool TDataSource::Editando() const {
  const db::TDataSetState s = dataSet_.State();
  return s == db::TDataSetState::dsEdit || s == db::TDataSetState::dsInsert;
}

int TDataSource::AdicionarConferencia(QObject* controle, TConferir conferir) {
  // Ids start at 1 and are never reused, because proxima_ only grows.
  conferencias_.push_back({++proxima_, controle, std::move(conferir)});
  return proxima_;
}

void TDataSource::RemoverConferencia(int id) {
  std::erase_if(conferencias_, [id](const TConferencia& c) { return c.id == id; });
}

void TDataSource::Conferir() {
  std::erase_if(conferencias_, [](const TConferencia& c) { return c.controle == nullptr; });
  // The control being typed in is the one the user means.
  std::vector<TConferencia> ordem = conferencias_;
  const QWidget* foco = QApplication::focusWidget();
  // Puts first each check whose widget is the focus widget or contains it; stable keeps
  // registration order within each group.
  std::stable_partition(ordem.begin(), ordem.end(), [foco](const TConferencia& c) {
    const auto* w = qobject_cast<const QWidget*>(c.controle.data());
    return w != nullptr && foco != nullptr && (w == foco || w->isAncestorOf(foco));
  });
  for (const TConferencia& c : ordem) {
    // A check run earlier in this loop may have destroyed this control.
    if (c.controle == nullptr) continue;
    if (std::optional<std::string> recusa = c.conferir()) throw db::EPostRefused(*recusa);
  }
}
