// Where everything stands, for the window's shape and the hand that plays it.
//
// A landscape window keeps the first design: the panel along the right edge, 169 wide,
// and the view to its left. A window taller than wide, a phone held upright, gets the
// panel as a band along the bottom edge, where a thumb reaches, and the view the whole
// width above it. Fingers get taller buttons further apart. Nothing here touches the
// game: a running stage keeps running and counting whatever the window does.
#include "ui/Form1.h"

#include "framework/platform/Port.h"
#include "framework/render/Viewport3D.h"
#include "framework/scene/Camera.h"
#include "framework/widgets/Controls.h"
#include "framework/widgets/InputTracker.h"
#include "framework/widgets/Popup.h"
#include "ui/Form1Texts.h"

#include <QFontMetrics>

#include <algorithm>
#include <climits>

namespace {
constexpr int PanelWidth = 169;
constexpr int Margin = 8;
// Previous and Next as designed for a mouse, and the least a fingertip hits surely.
constexpr int MouseStepHeight = 41;
constexpr int FingerSize = 44;
// The first design's panel ends with the message box's bottom edge, at 409: a shorter
// window stacks the panel tighter rather than cut the message off.
constexpr int DesignedPanelBottom = 409;
// The 10-unit grid fills three quarters of a landscape view's height. In the band's
// view, which a phone makes narrow, it spans 92 % of the width instead, so that a finger
// can pick a cell of the 10 x 10 grids.
constexpr float SidePanelFieldOfView = 45;
constexpr float BandFieldOfView = 37.5f;
// A tablet's band keeps its controls together in the middle.
constexpr int BandMostWidth = 560;
constexpr int BandStepWidth = 96;
constexpr int BandTimerWidth = 72;
constexpr int StartHeight = 49;

// How tall `label` draws the tallest of `texts` wrapped to `width`.
int TextHeight(QLabel* label, const QStringList& texts, int width) {
    label->ensurePolished();
    const QFontMetrics metrics(label->font());
    int height = 0;
    for (const QString& text : texts) {
        height = std::max(height,
                          metrics.boundingRect(QRect(0, 0, width, INT_MAX / 2), Qt::TextWordWrap, text).height());
    }
    return height;
}
}  // namespace

void TForm1::resizeEvent(QResizeEvent*) { ArrangeForShape(); }

void TForm1::FollowInput() {
    // A key after the mouse, or the mouse after a key, changes no words and no places.
    const bool touch = InputTracker->LastInput() == TInputKind::Touch;
    if (touch != FSpeaksOfTouch) UseWords(touch);
}

void TForm1::UseWords(bool touch) {
    FSpeaksOfTouch = touch;
    Label2->setText(Form1Texts::MenuHint(touch));
    const QString& shown = L_Attention->text();
    if (shown == Form1Texts::Instruction || shown == Form1Texts::TapInstruction)
        L_Attention->setText(Form1Texts::InstructionFor(touch));
    // The hint's new words may take another line.
    ArrangeForShape();
}

void TForm1::ArrangeForShape() {
    FSizedForFingers = Port::PointerIsFinger() || InputTracker->TouchSeen();
    const int stepHeight = FSizedForFingers ? FingerSize : MouseStepHeight;
    if (PanelIsBand()) {
        ArrangeBand(stepHeight);
    } else {
        ArrangeSidePanel(stepHeight);
    }
    const float fieldOfView = PanelIsBand() ? BandFieldOfView : SidePanelFieldOfView;
    if (Camera1->FieldOfView() != fieldOfView) Camera1->SetFieldOfView(fieldOfView);
    const int holderHeight = int(ToolbarPopup->Height());
    ToolbarHolder->setGeometry(0, height() - holderHeight, width(), holderHeight);
}

void TForm1::ArrangeSidePanel(int stepHeight) {
    Viewport3D1->setGeometry(0, 0, width() - PanelWidth, height());
    Panel1->setGeometry(width() - PanelWidth, 0, PanelWidth, height());
    ScrollBar1->setGeometry(8, 184, 153, 18);
    L_Stage->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    const int labelWidth = 153;
    // Previous and Next keep 8 apart for fingers, the right one keeping its width.
    const int nextLeft = 8 + 73 + (FSizedForFingers ? Margin : 7);
    if (height() >= DesignedPanelBottom + Margin) {
        B_Start->setGeometry(8, 16, 153, StartHeight);
        L_Stage->setGeometry(8, 72, 153, 33);
        B_Previous->setGeometry(8, 112, 73, stepHeight);
        B_Next->setGeometry(nextLeft, 112, 72, stepHeight);
        L_Timer->setGeometry(9, 160, 120, 25);
        Panel2->setGeometry(8, 208, 153, 201);
        L_Attention->setGeometry(0, 32, labelWidth, 73);
        // The hint as designed, grown about its middle by the lines its words take beyond
        // the designed words, so that its text stands where it did.
        const QRect designed(0, 136, labelWidth, 41);
        const int added = TextHeight(Label2, {Label2->text()}, labelWidth) -
                          TextHeight(Label2, {Form1Texts::EscapeHint}, labelWidth);
        const int needed = std::min(designed.height() + added, Panel2->height());
        if (needed <= designed.height()) {
            Label2->setGeometry(designed);
        } else {
            const int top = std::min(designed.center().y() - needed / 2, Panel2->height() - needed);
            Label2->setGeometry(0, top, labelWidth, needed);
        }
        return;
    }
    // A short window, a phone on its side: the same column from the top, closer.
    int y = Margin;
    B_Start->setGeometry(8, y, 153, StartHeight);
    y += StartHeight + 4;
    L_Stage->setGeometry(8, y, 153, 33);
    y += 33 + 4;
    B_Previous->setGeometry(8, y, 73, stepHeight);
    B_Next->setGeometry(nextLeft, y, 72, stepHeight);
    y += stepHeight + 4;
    L_Timer->setGeometry(9, y, 120, 25);
    y += 25 + 4;
    const int attention = TextHeight(L_Attention, Form1Texts::Messages(), labelWidth);
    const int hint = TextHeight(Label2, {Label2->text()}, labelWidth);
    const int gap = Margin / 2;
    Panel2->setGeometry(8, y, 153, std::max(height() - y - Margin, attention + hint + 3 * gap));
    L_Attention->setGeometry(0, gap, labelWidth, attention);
    Label2->setGeometry(0, attention + 2 * gap, labelWidth, hint);
}

void TForm1::ArrangeBand(int stepHeight) {
    const int across = std::max(2 * Margin + 1, std::min(width() - 2 * Margin, BandMostWidth));
    const int left = (width() - across) / 2;
    int y = Margin;
    // Start with the seconds beside it, then the stage between its two steps, then the
    // message box across the band: the panel's reading order, row by row.
    B_Start->setGeometry(left, y, across - BandTimerWidth - Margin, StartHeight);
    L_Timer->setGeometry(left + across - BandTimerWidth, y, BandTimerWidth, StartHeight);
    y += StartHeight + Margin;
    B_Previous->setGeometry(left, y, BandStepWidth, stepHeight);
    L_Stage->setGeometry(left + BandStepWidth + Margin, y, across - 2 * (BandStepWidth + Margin), stepHeight);
    L_Stage->setAlignment(Qt::AlignCenter);
    B_Next->setGeometry(left + across - BandStepWidth, y, BandStepWidth, stepHeight);
    y += stepHeight + Margin;
    // Room for the longest words either way, so that the band, and the grid above it,
    // stay put when the words change with the hand.
    const int textWidth = across - 2 * Margin;
    const int attention = TextHeight(L_Attention, Form1Texts::Messages(), textWidth);
    const int hint = TextHeight(Label2, {Form1Texts::EscapeHint, Form1Texts::SwipeHint}, textWidth);
    L_Attention->setGeometry(Margin, Margin / 2, textWidth, attention);
    Label2->setGeometry(Margin, Margin / 2 + attention, textWidth, hint);
    Panel2->setGeometry(left, y, across, attention + hint + Margin);
    y += Panel2->height() + Margin;
    Panel1->setGeometry(0, height() - y, width(), y);
    Viewport3D1->setGeometry(0, 0, width(), height() - y);
}
