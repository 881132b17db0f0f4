#pragma once
// Qt's own dialogs (file choosers, standard buttons) in Portuguese, as the
// rest of the program speaks.

class QCoreApplication;

// Installs Qt's Brazilian Portuguese translations (Debian's
// qt6-translations-l10n) on `app`, with the few texts of the file chooser that
// catalogue lacks. False when it is not installed: the dialogs then stay in
// English, and the reason goes to standard error.
bool CarregarTraducoesQt(QCoreApplication& app);
