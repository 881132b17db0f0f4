#pragma once
// Conversions between the report's own types and Qt's, for the layer's sources.

#include <QColor>
#include <QFont>
#include <QPageSize>
#include <QString>
#include <string>
#include <string_view>

#include "Medidas.h"
#include "Paginas.h"

namespace relatorio {

inline QString Qs(std::string_view s) { return QString::fromUtf8(s.data(), static_cast<qsizetype>(s.size())); }
inline std::string Ss(const QString& s) { return s.toStdString(); }
inline QColor CorQt(TCor c) {
  return QColor(static_cast<int>((c >> 16) & 0xFF), static_cast<int>((c >> 8) & 0xFF), static_cast<int>(c & 0xFF));
}

// The font to draw on a device of `dpi` whose painter is scaled from report
// units to device pixels (dpi / 96): the size is corrected by 96 / dpi so the
// glyphs come out at the point size asked. Hinting is off, so widths scale
// exactly and text measured at 96 dpi fits the same at any resolution.
QFont FonteQt(const TFonte& fonte, double dpi);

// The paper of a page; a near match (an A4 page of 794 × 1123 units) becomes
// the standard size.
inline QPageSize TamanhoPagina(const TPaginaPronta& p) {
  return QPageSize(QSizeF(p.Largura * 25.4 / 96, p.Altura * 25.4 / 96), QPageSize::Millimeter, QString(),
                   QPageSize::FuzzyMatch);
}

}  // namespace relatorio
