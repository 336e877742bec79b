// The game flow behind the side panel: choose a stage, start it, find the odd character
// against the seconds counter, or give up.
#include "ui/Form1.h"

#include "framework/widgets/Controls.h"
#include "framework/scene/Text3D.h"
#include "stage/QelStage.h"
#include "ui/Form1Texts.h"
#include "ui/LearnerCard.h"

int TForm1::SelectedStage() const { return int(ScrollBar1->Value()); }

void TForm1::ScrollBar1Change(QObject*) {
    L_Stage->setText(Form1Texts::StageName(SelectedStage()));
}

void TForm1::B_NextClick(QObject*) {
    int v = SelectedStage() + 1;
    if (v >= QelStage->StageLen()) v = 0;
    ScrollBar1->SetValue(float(v));
    ScrollBar1Change(ScrollBar1);
    L_Attention->clear();
    FollowMessage();
}

void TForm1::B_PreviousClick(QObject*) {
    int v = SelectedStage() - 1;
    if (v < 0) v = QelStage->StageLen() - 1;
    ScrollBar1->SetValue(float(v));
    ScrollBar1Change(ScrollBar1);
    L_Attention->clear();
    FollowMessage();
}

void TForm1::B_StartClick(QObject*) {
    if (!GameIsGoing) {
        QelStage->CreateStage3D(Viewport3D1, SelectedStage());
        GameIsGoing = true;
        B_Start->setText(Form1Texts::GiveUp);
        B_Previous->setEnabled(false);
        B_Next->setEnabled(false);
        L_Attention->setText(Form1Texts::InstructionFor(SpeaksOfTouch()));
        timercount = 0;
        L_Timer->setText(Form1Texts::Seconds(timercount));
        Timer1->SetEnabled(true);
    } else {
        B_Start->setText(Form1Texts::Start);
        L_Attention->clear();
        B_Previous->setEnabled(true);
        B_Next->setEnabled(true);
        GameIsGoing = false;
        delete QelStage->Dum();
        QelStage->SetDum(nullptr);
        L_Timer->clear();
        timercount = 0;
        Timer1->SetEnabled(false);
    }
    FitCameraToGrid();
    FollowMessage();
    PlaceKeyboardCursor();
}

void TForm1::Click3D(TFmxObject* Sender) {
    auto* character = dynamic_cast<TText3D*>(Sender);
    if (character == nullptr || character->Tag() != 1) return;
    QelStage->AniStop();
    QelStage->Atari();
    GameIsGoing = false;
    B_Start->setEnabled(true);
    B_Next->setEnabled(true);
    B_Previous->setEnabled(true);
    L_Attention->setText(Form1Texts::Correct);
    B_Start->setText(Form1Texts::Start);
    timercount = 0;
    Timer1->SetEnabled(false);
    // The grid's own stage: Previous and Next may have moved the selection on since it
    // was built, and the card explains the grid the player sees.
    const TQelStageData& solved = QelStage->StageData(QelStage->DumStage());
    LearnerCard->ShowPair(solved.moji1.isEmpty() ? QChar() : solved.moji1.front(),
                          solved.moji2.isEmpty() ? QChar() : solved.moji2.front());
    FollowMessage();
}

void TForm1::Timer1Timer(QObject*) {
    ++timercount;
    L_Timer->setText(Form1Texts::Seconds(timercount));
}
