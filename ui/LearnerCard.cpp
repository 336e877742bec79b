#include "ui/LearnerCard.h"

#include "stage/CharacterFacts.h"
#include "stage/QelStage.h"
#include "ui/Form1Texts.h"

#include <QFontMetrics>
#include <QRegularExpression>

#include <algorithm>

namespace {
constexpr int Padding = 6;
constexpr int Gap = 6;
// The found character's red, as the grid paints it, lifted so that it reads on the
// card's dark ground.
const QString OddColour = QStringLiteral("#E04848");
const QString MeaningColour = QStringLiteral("#D0D0D0");
const QString CreditColour = QStringLiteral("#A8A8A8");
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

// A line of the card: words of one kind after a heading ("on: セキ, シャク").
struct TLine {
    QString heading;
    QStringList items;
    QString separator;
};

// How a character is read, with at most `most` readings of each kind; 1 gives its first
// reading alone, on before kun.
QList<TLine> ReadingLines(const TCharacterFacts& facts, int most) {
    using namespace Form1Texts::Card;
    if (facts.script != TScript::Kanji) return {{QString(), {facts.romanisation}, QString()}};
    if (most == 1) {
        return {facts.onReadings.isEmpty() ? TLine{Kun, facts.kunReadings.mid(0, 1), QString()}
                                           : TLine{On, facts.onReadings.mid(0, 1), QString()}};
    }
    QList<TLine> lines;
    if (!facts.onReadings.isEmpty())
        lines.append({On, facts.onReadings.mid(0, most), ReadingSeparator});
    if (!facts.kunReadings.isEmpty())
        lines.append({Kun, facts.kunReadings.mid(0, most), ReadingSeparator});
    return lines;
}

// What a kanji means, its first `most` meanings; what script a kana is.
QList<TLine> MeaningLines(const TCharacterFacts& facts, int most) {
    if (most <= 0) return {};
    if (facts.script != TScript::Kanji)
        return {{QString(), {CharacterFacts::ScriptName(facts.script)}, QString()}};
    return {{QString(), facts.meanings.mid(0, most), Form1Texts::Card::MeaningSeparator}};
}

// The lines as one text, each on a line of its own.
QString Joined(const QList<TLine>& lines, const QString& between = QStringLiteral("\n")) {
    QStringList texts;
    for (const TLine& line : lines) texts << line.heading + line.items.join(line.separator);
    return texts.join(between);
}

// The lines broken between their items to fit `width` in `metrics`, so that no reading
// or meaning is split across two lines (word wrapping would break a kana reading
// anywhere).
QString Wrapped(const QList<TLine>& lines, const QFontMetrics& metrics, int width) {
    QStringList out;
    for (const TLine& line : lines) {
        QString current = line.heading;
        for (int i = 0; i < line.items.size(); ++i) {
            const QString last = i + 1 < line.items.size() ? line.separator.trimmed() : QString();
            const QString item = line.items[i];
            const QString joined = i == 0 ? current + item : current + line.separator + item;
            if (metrics.horizontalAdvance(joined + last) <= width) {
                current = joined;
            } else if (i == 0) {
                // The heading on a line of its own where the first item does not fit after it.
                if (!current.isEmpty()) out << current.trimmed();
                current = item;
            } else {
                out << current + line.separator.trimmed();
                current = item;
            }
        }
        out << current;
    }
    return out.join(QLatin1Char('\n'));
}

// Whether each word of the label's text fits its width, so that word wrapping can break
// every line where it must.
bool WordsFit(TLabel* label, int width) {
    label->ensurePolished();
    const QFontMetrics metrics(label->font());
    const QStringList words =
        label->text().split(QRegularExpression(QStringLiteral("\\s+")), Qt::SkipEmptyParts);
    return std::all_of(words.begin(), words.end(), [&](const QString& word) {
        return metrics.horizontalAdvance(word) <= width;
    });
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
    credit_->setText(Form1Texts::Card::DictionaryCredit);
    credit_->setStyleSheet(Style(CreditSize, CreditColour));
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
                         Joined(ReadingLines(*each, EveryReading), QStringLiteral("; ")),
                         Joined(MeaningLines(*each, MostMeanings)));
    }
    said << DistinctionText(pair, common, odd).replace(QLatin1Char('\n'), QLatin1Char(' '));
    setAccessibleDescription(said.join(QLatin1Char(' ')));
    return true;
}

int TLearnerCard::Arrange(const TDetail& detail, int width) {
    const int inner = width - 2 * Padding;
    const int column = (inner - Gap) / 2;
    // Two columns where each holds a meaning's longest word; else a row for each, the
    // character at the left of its words.
    const bool sideBySide = column >= LeastColumn;
    // Sets a label's text, wrapped to `labelWidth`, and returns its height; -1 where a
    // word of it is wider than that.
    auto place = [](TLabel* label, const QString& style, const QList<TLine>& lines, int left,
                    int top, int labelWidth) {
        label->setStyleSheet(style);
        label->ensurePolished();
        label->setText(Wrapped(lines, QFontMetrics(label->font()), labelWidth));
        label->setVisible(!lines.isEmpty());
        if (lines.isEmpty()) return 0;
        if (!WordsFit(label, labelWidth)) return -1;
        const int height = label->heightForWidth(labelWidth);
        label->setGeometry(left, top, labelWidth, height);
        return height;
    };
    const QChar characters[2] = {common_, odd_};
    int rowTop = Padding;
    int bottom = Padding;
    for (int side = 0; side < 2; ++side) {
        const TCharacterFacts& facts = *CharacterFacts::Of(characters[side]);
        TLabel* glyph = glyphs_[side];
        glyph->setStyleSheet(Style(detail.glyphSize, side == 1 ? OddColour : QString()));
        // The character's ink fills about its size; the font's line is half as tall again.
        const int glyphHeight = detail.glyphSize * 23 / 20;
        const int glyphWidth = sideBySide ? column : glyphHeight;
        const int left = sideBySide ? Padding + side * (column + Gap) : Padding;
        glyph->setGeometry(left, rowTop, glyphWidth, glyphHeight);
        const int textLeft = sideBySide ? left : left + glyphWidth + Gap;
        const int textWidth = sideBySide ? column : inner - glyphWidth - Gap;
        int textTop = sideBySide ? rowTop + glyphHeight : rowTop;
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
        if (!sideBySide) rowTop = columnBottom + Gap;
    }
    distinction_->setStyleSheet(Style(detail.textSize));
    distinction_->setText(DistinctionText(pair_, common_, odd_));
    if (!WordsFit(distinction_, inner)) return 0;
    distinction_->ensurePolished();
    const int distinction = distinction_->heightForWidth(inner);
    distinction_->setGeometry(Padding, bottom + Gap, inner, distinction);
    bottom += Gap + distinction;
    const bool kanji = CharacterFacts::Of(common_)->script == TScript::Kanji ||
                       CharacterFacts::Of(odd_)->script == TScript::Kanji;
    credit_->setVisible(kanji);
    if (kanji) {
        if (!WordsFit(credit_, inner)) return 0;
        const int credit = credit_->heightForWidth(inner);
        credit_->setGeometry(Padding, bottom + 2, inner, credit);
        bottom += 2 + credit;
    }
    return bottom + Padding;
}

int TLearnerCard::Fit(int width, int mostHeight) {
    if (!HasPair()) return 0;
    for (const TDetail& detail : Details) {
        const int needed = Arrange(detail, width);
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
