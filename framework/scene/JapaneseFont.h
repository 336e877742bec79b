#pragma once

#include <QFont>
#include <QString>
#include <QStringList>

// Kana and kanji come from a fallback font, and the installed ones cannot be trusted to
// draw Japanese forms: fontconfig's fallback picks Chinese or Korean forms unless the
// locale is Japanese, Noto Sans CJK JP itself switches some kanji to Chinese forms under
// a Chinese locale, Qt's fallback on Windows may pick a Hong Kong face, and a Windows
// install may have no Japanese font at all. So the program carries its own Japanese font
// (resources/fonts) and the application's default font names it after its own family.
namespace JapaneseFont {
// Where the program keeps the font it carries.
inline const QString EmbeddedResource = QStringLiteral(":/fonts/NotoSansCJKjp-Regular-subset.otf");
// Registers the carried font once and returns its family; empty where it cannot be
// registered.
QString EmbeddedFamily();
// Families that cover Japanese, best first: the carried one, then the installed ones
// (Noto Sans CJK JP leads), which only stand in should the carried one fail.
QStringList JapaneseFamilies();
// The family Japanese is drawn in: the carried one, else the best installed one; empty
// where there is none. Registers the carried font; safe on any thread.
QString BestFamily();
// `font` with `family` as its last family, so that it draws what its own families lack;
// `font` itself where `family` is empty.
QFont FallingBackTo(QFont font, const QString& family);
// Makes the application's default font fall back to `family`, the best Japanese family
// unless told. Returns that family, or an empty string where there is none.
QString InstallFallback(const QString& family = BestFamily());
}  // namespace JapaneseFont
