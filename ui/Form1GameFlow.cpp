// The game flow behind the side panel: choose a stage, start it, find the odd character
// against the seconds counter, or give up.
#include "ui/Form1.h"

#include "framework/Controls.h"
#include "framework/Text3D.h"
#include "stage/QelStage.h"

namespace {
const QString StartText = QStringLiteral("Ｓｔａｒｔ！");
const QString GiveUpText = QStringLiteral("Ｇｉｖｅ　Ｕｐ！");
const QString InstructionText = QStringLiteral("一文字だけ違う文字をクリックします。");
const QString CorrectText = QStringLiteral("正解！");

QString Seconds(std::int32_t count) { return QString::number(count) + QStringLiteral("秒"); }
}  // namespace

int TForm1::SelectedStage() const { return int(ScrollBar1->Value()); }

void TForm1::ScrollBar1Change(QObject*) {
    L_Stage->setText(QStringLiteral("Stage") + QString::number(SelectedStage() + 1));
}

void TForm1::B_NextClick(QObject*) {
    int v = SelectedStage() + 1;
    if (v >= QelStage->StageLen()) v = 0;
    ScrollBar1->SetValue(float(v));
    ScrollBar1Change(ScrollBar1);
    L_Attention->clear();
}

void TForm1::B_PreviousClick(QObject*) {
    int v = SelectedStage() - 1;
    if (v < 0) v = QelStage->StageLen() - 1;
    ScrollBar1->SetValue(float(v));
    ScrollBar1Change(ScrollBar1);
    L_Attention->clear();
}

void TForm1::B_StartClick(QObject*) {
    if (!GameIsGoing) {
        QelStage->CreateStage3D(Viewport3D1, SelectedStage());
        GameIsGoing = true;
        B_Start->setText(GiveUpText);
        B_Previous->setEnabled(false);
        B_Next->setEnabled(false);
        L_Attention->setText(InstructionText);
        timercount = 0;
        L_Timer->setText(Seconds(timercount));
        Timer1->SetEnabled(true);
    } else {
        B_Start->setText(StartText);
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
    L_Attention->setText(CorrectText);
    B_Start->setText(StartText);
    timercount = 0;
    Timer1->SetEnabled(false);
}

void TForm1::Timer1Timer(QObject*) {
    ++timercount;
    L_Timer->setText(Seconds(timercount));
}
