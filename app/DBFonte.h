#pragma once
// The link between one dataset and the controls that show it: every change the
// dataset reports reaches the controls as a Qt signal. The dataset must outlive
// the source (datasets live in the data module or in the window that owns both).

#include <QObject>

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

 signals:
  void Mudou(db::TDataEvent evento);

 private:
  db::TQuery& dataSet_;
  int link_;
};
