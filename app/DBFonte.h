#pragma once
// The link between one dataset and the controls that show it: every change the
// dataset reports reaches the controls as a Qt signal. The dataset must outlive
// the source (datasets live in the data module or in the window that owns both).

#include <QObject>
#include <QPointer>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "Query.h"

class TDataSource : public QObject {
  Q_OBJECT

 public:
  explicit TDataSource(db::TQuery& dataSet, QObject* parent = nullptr);
  ~TDataSource() override;
  TDataSource(const TDataSource&) = delete;
  TDataSource& operator=(const TDataSource&) = delete;

  db::TQuery& DataSet() const { return dataSet_; }
  // True while the current row is being edited or inserted.
  bool Editando() const;

  // Asked before any post of the dataset, whatever road it takes (a button,
  // a shortcut, a move to another row): when what `controle` shows is not
  // yet a value it can give, it tells the user and returns what it told.
  // The control that has the focus is asked first; the first refusal stops
  // the post (db::EPostRefused, with that text) and the others are not
  // asked. The id removes it; a destroyed control is no longer asked.
  using TConferir = std::function<std::optional<std::string>()>;
  int AdicionarConferencia(QObject* controle, TConferir conferir);
  void RemoverConferencia(int id);

 signals:
  void Mudou(db::TDataEvent evento);

 private:
  struct TConferencia {
    int id;
    QPointer<QObject> controle;
    TConferir conferir;
  };

  db::TQuery& dataSet_;
  int link_;
  int conferencia_;
  std::vector<TConferencia> conferencias_;
  int proxima_ = 0;

  void Conferir();
};
