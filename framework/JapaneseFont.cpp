/*
 * Ranks the installed Japanese families by name and appends the best one to the default font's
 * list. The font's own families stay ahead of it, so it supplies just the characters they lack.
 */
#include "framework/JapaneseFont.h"

#include <QFontDatabase>
#include <QGuiApplication>

#include <algorithm>

namespace {
// Lower is better: a sans face made for Japanese first, then any Japanese sans, then
// whatever else covers Japanese.
int Rank(const QString& family) {
    if (family == u"Noto Sans CJK JP") return 0;
    const bool japanese = family.contains(u" JP") || family.contains(u"Japan");
    const bool sans = family.contains(u"Sans") || family.contains(u"Gothic");
    const bool mono = family.contains(u"Mono");
    if (japanese && sans && !mono) return 1;
    if (japanese && !mono) return 2;
    // "Noto Sans Mono CJK JP" ends here with 3, behind "Noto Serif CJK JP" with 2.
    if (japanese) return 3;
    return 4;
}
}  // namespace

QStringList JapaneseFont::JapaneseFamilies() {
    QStringList families = QFontDatabase::families(QFontDatabase::Japanese);
    // Stable, so families of equal rank keep the database's order.
    std::stable_sort(families.begin(), families.end(),
                     [](const QString& a, const QString& b) { return Rank(a) < Rank(b); });
    return families;
}

QString JapaneseFont::InstallFallback() {
    const QStringList japanese = JapaneseFamilies();
    if (japanese.isEmpty()) return {};
    QFont font = QGuiApplication::font();
    QStringList families = font.families();
    if (families.isEmpty()) families << font.family();
    // Removed before being appended, so a repeated call leaves one entry, at the end.
    families.removeAll(japanese.first());
    families << japanese.first();
    font.setFamilies(families);
    QGuiApplication::setFont(font);
    return japanese.first();
}
