#pragma once
// Fields laid out for another platform's fonts may come out too narrow for
// what they hold ("15,0" for 15,00, a key cut short).

#include <QString>

class QLineEdit;

// Keeps `campo` at least as wide as it must be to show `modelo` whole (its
// widest value, e.g. "999.999.999,99" or a 44-digit key) in its own font.
void LarguraParaTexto(QLineEdit& campo, const QString& modelo);
