#pragma once

#include <QFont>
#include <QString>

namespace regwfq::ui {

// The Japanese gothic family the windows are drawn in: "ＭＳ Ｐゴシック" where installed,
// else the first installed substitute (Noto Sans CJK JP, IPA...), else Qt's default family.
QString JapaneseGothicFamily();

// The design font at a character height in pixels (12 for windows and logs, 16 for controls).
QFont DesignFont(int pixel_height);

// A fixed-pitch font with double-width Japanese characters, for texts aligned in columns.
QFont FixedPitchFont(int pixel_height);

}  // namespace regwfq::ui
