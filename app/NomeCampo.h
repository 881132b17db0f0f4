#pragma once
// The caption the user sees for a field, to name it in a box.

#include <string>

class QWidget;

// The field's label (its buddy, else the label beside it in its layout),
// without '&' and a closing ':'; `semRotulo` when it has none.
std::string NomeDoCampo(const QWidget& campo, const std::string& semRotulo);
