#pragma once
// The boxes' lettering: Verdana at a pixel size.

#include <QFont>

inline QFont FonteCaixa(int pixels, bool negrito) {
  QFont fonte(QStringLiteral("Verdana"));
  fonte.setPixelSize(pixels);
  fonte.setBold(negrito);
  return fonte;
}
