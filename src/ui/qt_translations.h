// Qt's own texts (standard buttons, file dialogs) in the window's language.
#pragma once

#include <QString>
#include <QTranslator>
#include <memory>

namespace regwfq::ui {

// Where Qt keeps its translations on this system (qt6-translations-l10n on Debian).
QString QtTranslationsFolder();

// Installs Qt's Japanese texts (qtbase_ja.qm in `folder`) on the application whatever the
// system locale, so the standard dialogs match the Japanese window. Returns null, changing
// nothing, when the file is missing or unreadable; destroying the translator uninstalls it.
std::unique_ptr<QTranslator> InstallQtJapanese(const QString& folder = QtTranslationsFolder());

}  // namespace regwfq::ui
