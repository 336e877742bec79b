#include "ui/LearnerCard.h"

#include "stage/CharacterFacts.h"
#include "stage/QelStage.h"
#include "ui/Form1Texts.h"

#include <QFontMetricsF>

#include <algorithm>
#include <cmath>
#include <optional>
#include <vector>

namespace {
constexpr int Padding = 6;
constexpr int Gap = 6;
// The found character's red, as the grid paints it, lifted so that it reads on the
// card's dark ground.
const QString OddColour = QStringLiteral("#E04848");
const QString MeaningColour = QStringLiteral("#D0D0D0");
const QString CreditColour = QStringLiteral("#A8A8A8");
// The credit is small print, the same at every size of the card's words.
constexpr int CreditSize = 11;
// More readings than any character has.
constexpr int EveryReading = 1000;
constexpr int MostMeanings = 4;
// The narrowest column that holds the longest word of the dictionary's meanings.
constexpr int LeastColumn = 120;

QString Style(int size, const QString& colour = QString()) {
    QString sheet = QStringLiteral("font-size: %1px;").arg(size);
    if (!colour.isEmpty()) sheet += QStringLiteral(" color: %1;").arg(colour);
    return sheet;
}

int PairOf(QChar common, QChar odd) {
    for (int pair = 0; pair < TQelStage::PairCount; ++pair) {
        if (QChar(TQelStage::MojiTable1[pair]) == common &&
            QChar(TQelStage::MojiTable2[pair]) == odd)
            return pair;
    }
    return -1;
}

using TShape = TLearnerCard::TShape;

// A way the card can be laid out: how much it says, and where its parts go.
struct TLayoutChoice {
    TLearnerCard::TDetail detail;
    TShape shape;
};

// From the most the card says to the least: the characters shrink before any meaning
// goes, then meanings and readings go, and the words shrink last.
constexpr TLearnerCard::TDetail Details[] = {
    {48, EveryReading, 4, 13},
    {40, EveryReading, 4, 12},
    {40, EveryReading, 2, 12},
    {32, 3, 2, 12},
    {32, 2, 1, 12},
    {28, 1, 1, 11},
    {28, 1, 0, 11},
};
// A column too narrow for two side by side but with height to spare, as the side panel
// of a tall desktop window: each character drawn large above its own words, which then
// have the column's whole width and read at the band's size or larger.
constexpr TLearnerCard::TDetail StackedDetails[] = {
    {80, EveryReading, 4, 15},
    {72, EveryReading, 4, 15},
    {64, EveryReading, 4, 14},
    {56, EveryReading, 4, 14},
    {48, EveryReading, 4, 13},
    {48, EveryReading, 2, 13},
    {48, 3, 2, 13},
    {48, 2, 2, 13},
    {48, 2, 1, 13},
    {48, 1, 1, 13},
};

// The ways to lay out a card `width` wide, the most readable first: two columns where
// each holds a meaning's longest word; else each character above its words, and where
// even the least of that is too tall, each character at the left of its words, as small
// as it must be.
std::vector<TLayoutChoice> Choices(int width) {
    std::vector<TLayoutChoice> choices;
    const int column = (width - 2 * Padding - Gap) / 2;
    if (column >= LeastColumn) {
        for (const auto& detail : Details) choices.push_back({detail, TShape::SideBySide});
        return choices;
    }
    for (const auto& detail : StackedDetails) choices.push_back({detail, TShape::Stacked});
    for (const auto& detail : Details) choices.push_back({detail, TShape::Rows});
    return choices;
}

// The dictionary marks where a kun reading's okurigana begins with a dot ("ふと.い"). A
// learner's dictionary sets the okurigana apart instead: "ふと(い)".
QString ShownReading(const QString& reading) {
    const qsizetype dot = reading.indexOf(u'.');
    if (dot < 0) return reading;
    return reading.left(dot) + u'(' + reading.mid(dot + 1) + u')';
}
// Read aloud, the word is whole: "ふとい".
QString SpokenReading(const QString& reading) { return QString(reading).remove(u'.'); }

// A line of the card: words of one kind after a heading ("on: セキ, シャク"). Where
// `whole`, every item must show; else the items after the first that cannot fit on a
// line by themselves are left out, as the card says less where it has less room.
struct TLine {
    QString heading;
    QStringList items;
    QString separator;
    bool whole = false;
};

// How a character is read, with at most `most` readings of each kind; 1 gives its first
// reading alone, on before kun. `form` writes each reading as shown or as spoken.
QList<TLine> ReadingLines(const TCharacterFacts& facts, int most,
                          QString (*form)(const QString&) = ShownReading) {
    using namespace Form1Texts::Card;
    if (facts.script != TScript::Kanji) return {{QString(), {facts.romanisation}, QString()}};
    auto readings = [&](const QStringList& all, int count) {
        QStringList written;
        for (const QString& reading : all.mid(0, count)) written << form(reading);
        return written;
    };
    if (most == 1) {
        return {facts.onReadings.isEmpty() ? TLine{Kun, readings(facts.kunReadings, 1), QString()}
                                           : TLine{On, readings(facts.onReadings, 1), QString()}};
    }
    QList<TLine> lines;
    if (!facts.onReadings.isEmpty())
        lines.append({On, readings(facts.onReadings, most), ReadingSeparator});
    if (!facts.kunReadings.isEmpty())
        lines.append({Kun, readings(facts.kunReadings, most), ReadingSeparator});
    return lines;
}

// What a kanji means, its first `most` meanings; what script a kana is.
QList<TLine> MeaningLines(const TCharacterFacts& facts, int most) {
    if (most <= 0) return {};
    if (facts.script != TScript::Kanji)
        return {{QString(), {CharacterFacts::ScriptName(facts.script)}, QString()}};
    return {{QString(), facts.meanings.mid(0, most), Form1Texts::Card::MeaningSeparator}};
}

// Running text, broken only between its words, each paragraph a line of its own.
QList<TLine> ProseLines(const QString& text) {
    QList<TLine> lines;
    for (const QString& paragraph : text.split(u'\n'))
        lines.append({QString(), paragraph.split(u' ', Qt::SkipEmptyParts), QStringLiteral(" "), true});
    return lines;
}

// The lines as one text, each on a line of its own.
QString Joined(const QList<TLine>& lines, const QString& between = QStringLiteral("\n")) {
    QStringList texts;
    for (const TLine& line : lines) texts << line.heading + line.items.join(line.separator);
    return texts.join(between);
}

// The lines broken between their items to fit `width` in `metrics`, so that no reading,
// meaning or word is ever split across two lines; nothing where an item that must show
// is wider than a line. The label then draws these lines as they are: its own word
// wrapping would break a kana reading anywhere, and where its measure rounds otherwise
// than ours it would break a line we found fitting.
std::optional<QString> Wrapped(const QList<TLine>& lines, const QFontMetricsF& metrics, int width) {
    auto fits = [&](const QString& text) { return std::ceil(metrics.horizontalAdvance(text)) <= width; };
    QStringList out;
    for (const TLine& line : lines) {
        const QString mark = line.separator.trimmed();
        QString current = line.heading;
        bool started = false;
        for (int i = 0; i < line.items.size(); ++i) {
            const QString& item = line.items[i];
            const QString follows = i + 1 < line.items.size() ? mark : QString();
            if (!fits(item + follows)) {
                if (line.whole || !started) return std::nullopt;
                continue;
            }
            const QString joined = started ? current + line.separator + item : current + item;
            if (fits(joined + follows)) {
                current = joined;
            } else if (!started) {
                // The heading on a line of its own where the first item does not fit after it.
                out << current.trimmed();
                current = item;
            } else {
                out << current + mark;
                current = item;
            }
            started = true;
        }
        if (started) out << current;
    }
    return out.join(u'\n');
}

QString DistinctionText(int pair, QChar common, QChar odd) {
    const QString note = CharacterFacts::FormNote(common, odd);
    const QString line = CharacterFacts::Distinction(pair);
    return note.isEmpty() ? line : line + QLatin1Char('\n') + note;
}
}  // namespace

TLearnerCard::TLearnerCard(QWidget* parent) : TPanel(parent) {
    setObjectName(QStringLiteral("LearnerCard"));
    // On the panel's ground, in an outline of its own beside the message box's, so that
    // the two never read as one; and no solid block, which would look like a button.
    setStyleSheet(QStringLiteral("TLearnerCard { border: 1px solid #4A4A4A; border-radius: 4px; }"));
    // Clicks go on to the panel beneath, whose right click opens the menu bar.
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setFocusPolicy(Qt::NoFocus);
    auto label = [this](const QString& name, Qt::Alignment alignment) {
        auto* made = new TLabel(this);
        made->setObjectName(name);
        made->setAlignment(alignment);
        // The card breaks its lines itself, between whole readings, meanings and words.
        made->setWordWrap(false);
        return made;
    };
    for (int side = 0; side < 2; ++side) {
        const QString which = side == 0 ? QStringLiteral("Common") : QStringLiteral("Odd");
        glyphs_[side] = label(which + QStringLiteral("Glyph"), Qt::AlignCenter);
        readings_[side] = label(which + QStringLiteral("Readings"), Qt::AlignLeft | Qt::AlignTop);
        meanings_[side] = label(which + QStringLiteral("Meanings"), Qt::AlignLeft | Qt::AlignTop);
    }
    distinction_ = label(QStringLiteral("Distinction"), Qt::AlignLeft | Qt::AlignTop);
    credit_ = label(QStringLiteral("Credit"), Qt::AlignLeft | Qt::AlignTop);
    hide();
}

bool TLearnerCard::ShowPair(QChar common, QChar odd) {
    const int pair = PairOf(common, odd);
    const TCharacterFacts* facts[2] = {CharacterFacts::Of(common), CharacterFacts::Of(odd)};
    if (pair < 0 || facts[0] == nullptr || facts[1] == nullptr) {
        common_ = odd_ = QChar();
        pair_ = -1;
        return false;
    }
    common_ = common;
    odd_ = odd;
    pair_ = pair;
    glyphs_[0]->setText(common);
    glyphs_[1]->setText(odd);
    // A screen reader hears all of it, however little of it the card has room to show.
    setAccessibleName(Form1Texts::Card::Name(common, odd));
    QStringList said;
    for (const TCharacterFacts* each : facts) {
        said << QStringLiteral("%1: %2. %3.")
                    .arg(each->character,
                         Joined(ReadingLines(*each, EveryReading, SpokenReading), QStringLiteral("; ")),
                         Joined(MeaningLines(*each, MostMeanings)));
    }
    said << DistinctionText(pair, common, odd).replace(QLatin1Char('\n'), QLatin1Char(' '));
    setAccessibleDescription(said.join(QLatin1Char(' ')));
    return true;
}

int TLearnerCard::Arrange(const TDetail& detail, TShape shape, int width) {
    const int inner = width - 2 * Padding;
    const int column = shape == TShape::SideBySide ? (inner - Gap) / 2 : inner;
    // Sets a label's text in `style`, broken into lines `labelWidth` wide, and places it;
    // returns its height, 0 for no lines, -1 where something that must show does not fit.
    auto place = [](TLabel* label, const QString& style, const QList<TLine>& lines, int left,
                    int top, int labelWidth) {
        label->setVisible(!lines.isEmpty());
        if (lines.isEmpty()) return 0;
        if (label->styleSheet() != style) label->setStyleSheet(style);
        label->ensurePolished();
        const QMargins margins = label->contentsMargins();
        const std::optional<QString> text = Wrapped(
            lines, QFontMetricsF(label->font()), labelWidth - margins.left() - margins.right());
        if (!text) return -1;
        label->setText(*text);
        const int height = label->sizeHint().height();
        label->setGeometry(left, top, labelWidth, height);
        return height;
    };
    const QChar characters[2] = {common_, odd_};
    int rowTop = Padding;
    int bottom = Padding;
    for (int side = 0; side < 2; ++side) {
        const TCharacterFacts& facts = *CharacterFacts::Of(characters[side]);
        TLabel* glyph = glyphs_[side];
        const QString glyphStyle = Style(detail.glyphSize, side == 1 ? OddColour : QString());
        if (glyph->styleSheet() != glyphStyle) glyph->setStyleSheet(glyphStyle);
        // The character's ink fills about its size; the font's line is half as tall again.
        const int glyphHeight = detail.glyphSize * 23 / 20;
        const bool above = shape != TShape::Rows;
        const int glyphWidth = above ? column : glyphHeight;
        const int left = shape == TShape::SideBySide ? Padding + side * (column + Gap) : Padding;
        glyph->setGeometry(left, rowTop, glyphWidth, glyphHeight);
        const int textLeft = above ? left : left + glyphWidth + Gap;
        const int textWidth = above ? column : inner - glyphWidth - Gap;
        int textTop = above ? rowTop + glyphHeight : rowTop;
        const int readings =
            place(readings_[side], Style(detail.textSize), ReadingLines(facts, detail.readings),
                  textLeft, textTop, textWidth);
        if (readings < 0) return 0;
        textTop += readings;
        const int meanings =
            place(meanings_[side], Style(detail.textSize, MeaningColour),
                  MeaningLines(facts, detail.meanings), textLeft, textTop + 2, textWidth);
        if (meanings < 0) return 0;
        if (meanings > 0) textTop += 2 + meanings;
        const int columnBottom = std::max(textTop, rowTop + glyphHeight);
        bottom = std::max(bottom, columnBottom);
        if (shape != TShape::SideBySide) rowTop = columnBottom + Gap;
    }
    const int distinction =
        place(distinction_, Style(detail.textSize), ProseLines(DistinctionText(pair_, common_, odd_)),
              Padding, bottom + Gap, inner);
    if (distinction < 0) return 0;
    bottom += Gap + distinction;
    const bool kanji = CharacterFacts::Of(common_)->script == TScript::Kanji ||
                       CharacterFacts::Of(odd_)->script == TScript::Kanji;
    const int credit =
        place(credit_, Style(CreditSize, CreditColour),
              kanji ? ProseLines(Form1Texts::Card::DictionaryCredit) : QList<TLine>(), Padding,
              bottom + 2, inner);
    if (credit < 0) return 0;
    if (credit > 0) bottom += 2 + credit;
    return bottom + Padding;
}

int TLearnerCard::Fit(int width, int mostHeight) {
    if (!HasPair()) return 0;
    for (const TLayoutChoice& choice : Choices(width)) {
        const int needed = Arrange(choice.detail, choice.shape, width);
        if (needed > 0 && needed <= mostHeight) {
            resize(width, needed);
            return needed;
        }
    }
    return 0;
}

QString TLearnerCard::AllTexts() {
    QString texts;
    for (int pair = 0; pair < TQelStage::PairCount; ++pair) {
        const QChar characters[2] = {QChar(TQelStage::MojiTable1[pair]),
                                     QChar(TQelStage::MojiTable2[pair])};
        for (const QChar character : characters) {
            if (const TCharacterFacts* facts = CharacterFacts::Of(character))
                texts += Joined(ReadingLines(*facts, EveryReading)) +
                         Joined(MeaningLines(*facts, MostMeanings));
        }
        texts += DistinctionText(pair, characters[0], characters[1]);
        texts += Form1Texts::Card::Name(characters[0], characters[1]);
    }
    texts += Form1Texts::Card::DictionaryCredit;
    return texts.replace(QLatin1Char('\n'), QLatin1Char(' '));
}
