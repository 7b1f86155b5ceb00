#include "ui/design_font.h"

#include <QFontDatabase>
#include <QStringList>

namespace regwfq::ui {

QString JapaneseGothicFamily() {
  // Without one of these the Japanese captions would show as boxes on many Linux desktops.
  static const char* const kCandidates[] = {
      "ＭＳ Ｐゴシック",    "MS PGothic", "Noto Sans CJK JP", "Noto Sans JP",
      "Source Han Sans JP", "IPAPGothic", "IPA Pゴシック",    "IPAexGothic",
      "TakaoPGothic",       "VL PGothic", "IPAGothic",        "Droid Sans Japanese"};
  const QStringList installed = QFontDatabase::families();
  for (const char* candidate : kCandidates) {
    const QString name = QString::fromUtf8(candidate);
    if (installed.contains(name, Qt::CaseInsensitive)) return name;
  }
  return QString();
}

QFont FixedPitchFont(int pixel_height) {
  // Families whose double-byte characters are exactly two half-width columns wide, so text
  // aligned by CP932 width lines up.
  static const char* const kCandidates[] = {"ＭＳ ゴシック", "MS Gothic",   "Noto Sans Mono CJK JP",
                                            "IPAGothic",     "IPAゴシック", "TakaoGothic"};
  static const QString family = [] {
    const QStringList installed = QFontDatabase::families();
    for (const char* candidate : kCandidates) {
      const QString name = QString::fromUtf8(candidate);
      if (installed.contains(name, Qt::CaseInsensitive)) return name;
    }
    return QFontDatabase::systemFont(QFontDatabase::FixedFont).family();
  }();
  QFont font(family);
  font.setStyleHint(QFont::Monospace);
  font.setPixelSize(pixel_height);
  return font;
}

QFont DesignFont(int pixel_height) {
  static const QString family = JapaneseGothicFamily();
  QFont font;
  if (!family.isEmpty()) font.setFamily(family);
  font.setStyleHint(QFont::SansSerif);
  font.setPixelSize(pixel_height);
  return font;
}

}  // namespace regwfq::ui
