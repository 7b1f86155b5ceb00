// Qt's Japanese texts: loaded when the system has them, harmless when it has not.
#include "ui/qt_translations.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include "common/temp_dir.h"

namespace regwfq::ui {
namespace {

// Returns Qt's own Cancel text, as translated by whichever translators are installed when it is
// called.
QString CancelText() { return QCoreApplication::translate("QPlatformTheme", "Cancel"); }

// The test is skipped when qtbase_ja.qm is not in Qt's translations folder. Destroying the
// returned translator takes the Japanese text away again.
TEST(QtTranslationsTest, QtsJapaneseTextsWhereInstalled) {
  if (!QFileInfo::exists(QDir(QtTranslationsFolder()).filePath(QStringLiteral("qtbase_ja.qm")))) {
    GTEST_SKIP() << "qt6-translations-l10n is not installed";
  }
  auto translator = InstallQtJapanese();
  ASSERT_NE(translator, nullptr);
  EXPECT_EQ(CancelText(), QStringLiteral("キャンセル"));
  translator.reset();
  EXPECT_EQ(CancelText(), QStringLiteral("Cancel"));
}

// A folder without qtbase_ja.qm and a folder holding a file that is not a translation both give
// nullptr, and Cancel stays in English.
TEST(QtTranslationsTest, MissingOrBrokenFileChangesNothing) {
  TempDir folder("regwfq-qm-");
  const QString path = QString::fromStdString(folder.path().string());
  EXPECT_EQ(InstallQtJapanese(path), nullptr);

  QFile broken(QDir(path).filePath(QStringLiteral("qtbase_ja.qm")));
  ASSERT_TRUE(broken.open(QIODevice::WriteOnly));
  broken.write("not a translation file");
  broken.close();
  EXPECT_EQ(InstallQtJapanese(path), nullptr);
  EXPECT_EQ(CancelText(), QStringLiteral("Cancel"));
}

}  // namespace
}  // namespace regwfq::ui
