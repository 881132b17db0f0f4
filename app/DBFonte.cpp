#include "DBFonte.h"

TDataSource::TDataSource(db::TQuery& dataSet, QObject* parent)
    : QObject(parent), dataSet_(dataSet), link_(dataSet.AddDataLink([this](db::TDataEvent e) { emit Mudou(e); })) {}

TDataSource::~TDataSource() { dataSet_.RemoveDataLink(link_); }

bool TDataSource::Editando() const {
  const db::TDataSetState s = dataSet_.State();
  return s == db::TDataSetState::dsEdit || s == db::TDataSetState::dsInsert;
}
