#include "framework/scene/JapaneseFont.h"

#include <QFile>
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
    if (japanese) return 3;
    return 4;
}

QString RegisterEmbedded() {
    if (!QFile::exists(JapaneseFont::EmbeddedResource)) return {};
    const int id = QFontDatabase::addApplicationFont(JapaneseFont::EmbeddedResource);
    const QStringList families = QFontDatabase::applicationFontFamilies(id);
    return families.isEmpty() ? QString() : families.first();
}
}  // namespace

QString JapaneseFont::EmbeddedFamily() {
    // Registering again would only add the same face once more.
    static const QString family = RegisterEmbedded();
    return family;
}

QStringList JapaneseFont::JapaneseFamilies() {
    QStringList families = QFontDatabase::families(QFontDatabase::Japanese);
    std::stable_sort(families.begin(), families.end(),
                     [](const QString& a, const QString& b) { return Rank(a) < Rank(b); });
    // The carried font is chosen by its name ahead of any installed family, whatever
    // writing systems the platform's font database reads from it.
    const QString embedded = EmbeddedFamily();
    if (!embedded.isEmpty()) {
        families.removeAll(embedded);
        families.prepend(embedded);
    }
    return families;
}

QString JapaneseFont::BestFamily() {
    // The carried font wins anyway, and asking the font database for every Japanese
    // family costs a scan of all installed fonts (a third of a second under Wine).
    const QString embedded = EmbeddedFamily();
    return embedded.isEmpty() ? JapaneseFamilies().value(0) : embedded;
}

QFont JapaneseFont::FallingBackTo(QFont font, const QString& family) {
    if (family.isEmpty()) return font;
    QStringList families = font.families();
    if (families.isEmpty()) families << font.family();
    families.removeAll(family);
    families << family;
    font.setFamilies(families);
    return font;
}

QString JapaneseFont::InstallFallback(const QString& family) {
    if (!family.isEmpty()) QGuiApplication::setFont(FallingBackTo(QGuiApplication::font(), family));
    return family;
}
