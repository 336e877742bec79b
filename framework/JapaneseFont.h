#pragma once

#include <QFont>
#include <QString>
#include <QStringList>

// Kana and kanji come from a fallback font, and fontconfig's own fallback picks the
// Chinese or Korean form of a kanji unless the locale is Japanese. So the application's
// default font names a Japanese family explicitly after its own, in any locale.
namespace JapaneseFont {
// Installed families that cover Japanese, best first (Noto Sans CJK JP leads).
QStringList JapaneseFamilies();
// Makes the application's default font fall back to the best Japanese family.
// Returns that family, or an empty string where none is installed.
QString InstallFallback();
}  // namespace JapaneseFont
