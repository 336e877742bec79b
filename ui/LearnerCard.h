#pragma once

#include "framework/widgets/Controls.h"

#include <QChar>
#include <QString>

// The card shown once a grid is solved: the stage's two look-alikes side by side, drawn
// large, the common one first and the odd one in the found colour, each with how it is
// read and what it means, and under them what tells the two apart.
//
// It is text, not a control: it never takes the focus. Where it is short of room it
// says less (fewer readings and meanings, smaller characters), down to each
// character's first reading and the line that tells them apart; with less room than
// that it is left out rather than cut.
class TLearnerCard : public TPanel {
    Q_OBJECT

public:
    explicit TLearnerCard(QWidget* parent);

    // Fills the card for the two characters; false, leaving it empty, where they are
    // not a pair of the stage table.
    bool ShowPair(QChar common, QChar odd);
    bool HasPair() const { return !common_.isNull(); }
    QChar Common() const { return common_; }
    QChar Odd() const { return odd_; }

    // Lays the card out `width` wide with as much as fits in `mostHeight` and returns
    // its height; 0 where not even the least of it fits. Sets no position.
    int Fit(int width, int mostHeight);

    // Everything the card can draw for every pair, for the start-up font check.
    static QString AllTexts();

    // The card's parts, named for what they show (for a test to read them).
    TLabel* Glyph(int side) const { return glyphs_[side]; }
    TLabel* Readings(int side) const { return readings_[side]; }
    TLabel* Meanings(int side) const { return meanings_[side]; }
    TLabel* Distinction() const { return distinction_; }
    // The dictionary's credit, shown where a kanji is.
    TLabel* Credit() const { return credit_; }

    // How much the card says: the characters' size, the readings of each kind (1: the
    // character's first reading alone), the meanings and the words' size.
    struct TDetail {
        int glyphSize;
        int readings;
        int meanings;
        int textSize;
    };
    // Where the parts go: the two characters side by side, each above its words; one
    // above the other, each above its words; or one above the other, each at the left
    // of its words.
    enum class TShape { SideBySide, Stacked, Rows };

private:
    // Fills and places the parts `width` wide and returns the card's height; 0 where a
    // reading, meaning or word that must show is wider than its line.
    int Arrange(const TDetail& detail, TShape shape, int width);

    QChar common_;
    QChar odd_;
    int pair_ = -1;
    TLabel* glyphs_[2] = {};
    TLabel* readings_[2] = {};
    TLabel* meanings_[2] = {};
    TLabel* distinction_ = nullptr;
    TLabel* credit_ = nullptr;
};
