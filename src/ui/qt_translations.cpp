/*
 * Locates Qt's installed translations and loads and installs the Japanese one into a translator
 * that the caller owns.
 */
#include "ui/qt_translations.h"

#include <QCoreApplication>
#include <QLibraryInfo>

namespace regwfq::ui {

QString QtTranslationsFolder() { return QLibraryInfo::path(QLibraryInfo::TranslationsPath); }

std::unique_ptr<QTranslator> InstallQtJapanese(const QString& folder) {
  auto translator = std::make_unique<QTranslator>();
  // Either failure drops the translator before anything is installed.
  if (!translator->load(QStringLiteral("qtbase_ja"), folder)) return nullptr;
  if (!QCoreApplication::installTranslator(translator.get())) return nullptr;
  return translator;
}

}  // namespace regwfq::ui
