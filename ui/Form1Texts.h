#pragma once

// Every text the window shows, in one place: the layout and the game flow set them from
// here, and the start-up font check reads them all, so a changed label cannot slip past
// that check.

#include <QString>
#include <QStringList>

#include <cstdint>

namespace Form1Texts {
inline const QString Start = QStringLiteral("Ｓｔａｒｔ！");
inline const QString GiveUp = QStringLiteral("Ｇｉｖｅ　Ｕｐ！");
inline const QString Next = QStringLiteral("Next");
inline const QString Previous = QStringLiteral("Previous");
inline const QString EscapeHint = QStringLiteral("ESCキーでメニューを表示します");
inline const QString Instruction = QStringLiteral("一文字だけ違う文字をクリックします。");
// The same two for a player who plays with fingers: a phone has no Escape key, and a
// finger taps. The hint is short enough for one line across a phone's band.
inline const QString SwipeHint = QStringLiteral("下から上へスワイプでメニューを表示します");
inline const QString TapInstruction = QStringLiteral("一文字だけ違う文字をタップします。");
inline const QString Correct = QStringLiteral("正解！");
inline const QString CloseMenu = QStringLiteral("CloseMenu");
inline const QString CloseApplication = QStringLiteral("Close Application");

inline const QString& MenuHint(bool touch) { return touch ? SwipeHint : EscapeHint; }
inline const QString& InstructionFor(bool touch) { return touch ? TapInstruction : Instruction; }
// Every message the panel's message line shows, for room to be made for the longest.
inline QStringList Messages() { return {Instruction, TapInstruction, Correct}; }

// "Stage1" to "Stage65" for stage index 0 to 64.
inline QString StageName(int index) { return QStringLiteral("Stage") + QString::number(index + 1); }
// The seconds counter: "0秒", "1秒", ...
inline QString Seconds(std::int32_t count) { return QString::number(count) + QStringLiteral("秒"); }

// The learner's card after a solve: the words round what the dictionary says of the
// two characters.
namespace Card {
inline const QString On = QStringLiteral("on: ");
inline const QString Kun = QStringLiteral("kun: ");
inline const QString ReadingSeparator = QStringLiteral(", ");
inline const QString MeaningSeparator = QStringLiteral("; ");
// Where a kanji's readings and meanings come from, on every card that shows them, as
// the dictionary's licence asks of a screen that shows its words.
inline const QString DictionaryCredit = QStringLiteral("From KANJIDIC2 (EDRDG)");
// What a screen reader calls the card.
inline QString Name(QChar common, QChar odd) {
    return QStringLiteral("Look-alikes: %1 and %2").arg(common, odd);
}
}  // namespace Card

// What a screen reader says of a control beyond its caption: read out, never drawn. A
// name holds its control's caption, so that a player who hears it can say what they
// see; labels keep their text as their name and are described.
namespace Spoken {
inline const QString StartDescription = QStringLiteral("Starts the selected stage, or gives up the running one");
inline const QString Previous = QStringLiteral("Previous stage");
inline const QString Next = QStringLiteral("Next stage");
inline const QString Stage = QStringLiteral("Selected stage");
inline const QString Seconds = QStringLiteral("Seconds taken");
inline const QString Message = QStringLiteral("Message");
inline const QString Grid = QStringLiteral("Character grid");
inline const QString GridDescription =
    QStringLiteral("Find the one character that differs: arrow keys move the cursor, Enter or Space picks");
}  // namespace Spoken

// All of the drawn texts above; the numbers in a stage's name and the counter are made of
// digits.
inline QString All() {
    return QStringList{Start,          GiveUp,      Next,           Previous,  EscapeHint,
                       Instruction,    SwipeHint,   TapInstruction, Correct,   CloseMenu,
                       CloseApplication, StageName(0), Seconds(0),  QStringLiteral("0123456789")}
        .join(QString());
}
}  // namespace Form1Texts
