// Where everything stands, for the window's shape and the hand that plays it.
//
// A landscape window keeps the first design: the panel along the right edge, 169 wide,
// and the view to its left. A window taller than wide, a phone held upright, gets the
// panel as a band along the bottom edge, where a thumb reaches, and the view the whole
// width above it. Fingers get taller buttons further apart. Nothing here touches the
// game: a running stage keeps running and counting whatever the window does, and only
// the camera's reach follows the grid, so that whatever the grid sweeps shows whole.
#include "ui/Form1.h"

#include "framework/platform/Port.h"
#include "framework/render/Viewport3D.h"
#include "framework/scene/Camera.h"
#include "framework/scene/SweptReach.h"
#include "framework/widgets/Controls.h"
#include "framework/widgets/InputTracker.h"
#include "framework/widgets/Popup.h"
#include "stage/QelStage.h"
#include "ui/Form1Texts.h"
#include "ui/LearnerCard.h"

#include <QFontMetrics>
#include <QFontMetricsF>
#include <QtMath>

#include <algorithm>
#include <climits>
#include <cmath>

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
// What the grid sweeps, its spinning characters' circles and its tumbling ones' spheres,
// fills at most this much of the view across and down: as much as the band's still grid.
constexpr float MostFill = 0.92f;
constexpr float WidestFieldOfView = 170;
// The message box's words grow no smaller than this where a short window leaves them
// little room.
constexpr int DesignedTextSize = 16;
constexpr int LeastTextSize = 12;
// A tablet's band keeps its controls together in the middle.
constexpr int BandMostWidth = 560;
constexpr int BandStepWidth = 96;
// A button's border and padding on each side, as the style book draws it, and a pixel
// more so that its words never touch the frame.
constexpr int ButtonFrame = 4;
constexpr int BandTimerWidth = 72;
constexpr int StartHeight = 49;
// The seconds beside the stage's name, where a short window puts them on one row.
constexpr int SharedTimerWidth = 56;

// How tall `label` draws the tallest of `texts` wrapped in a box `width` wide, its
// margins included.
int TextHeight(QLabel* label, const QStringList& texts, int width) {
    label->ensurePolished();
    const QFontMetrics metrics(label->font());
    const QMargins margins = label->contentsMargins();
    const int textWidth = width - margins.left() - margins.right();
    int height = 0;
    for (const QString& text : texts) {
        height = std::max(
            height, metrics.boundingRect(QRect(0, 0, textWidth, INT_MAX / 2), Qt::TextWordWrap, text).height());
    }
    return height + margins.top() + margins.bottom();
}

// The angle the camera spans across the view's narrower side, as TCamera takes it, at
// which `reach` fills MostFill of a view `aspect` times as wide as tall either way.
float FieldOfViewHolding(const TSweptReach& reach, float aspect) {
    const bool wide = aspect >= 1;
    const float ratio = wide ? aspect : 1 / aspect;
    const float narrow = wide ? reach.down : reach.across;
    const float other = wide ? reach.across : reach.down;
    const float needed = std::max(narrow, other / ratio) / MostFill;
    return std::min(WidestFieldOfView, float(qRadiansToDegrees(2 * std::atan(needed))));
}

// How wide `widget` draws the widest of `texts` on one line, with its margins and, for a
// button, its frame and padding.
int TextWidth(QWidget* widget, const QStringList& texts, int frame = 0) {
    widget->ensurePolished();
    const QFontMetricsF metrics(widget->font());
    qreal width = 0;
    for (const QString& text : texts) width = std::max(width, metrics.horizontalAdvance(text));
    const QMargins margins = widget->contentsMargins();
    return int(std::ceil(width)) + margins.left() + margins.right() + 2 * frame;
}

// The message box's words at `size` pixels; the style's own size at the designed one.
void SetTextSize(QLabel* label, int size) {
    const QString sheet = size == DesignedTextSize ? QString() : QStringLiteral("font-size: %1px;").arg(size);
    if (label->styleSheet() != sheet) label->setStyleSheet(sheet);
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
    // The hint's new words may take another line. A window not shown yet is arranged by
    // its first resize, which comes as it shows, at the size it shows at.
    if (!testAttribute(Qt::WA_PendingResizeEvent)) ArrangeForShape();
}

void TForm1::ArrangeForShape() {
    FSizedForFingers = Port::PointerIsFinger() || InputTracker->TouchSeen();
    const int stepHeight = FSizedForFingers ? FingerSize : MouseStepHeight;
    if (PanelIsBand()) {
        ArrangeBand(stepHeight);
    } else {
        ArrangeSidePanel(stepHeight);
    }
    FitCameraToGrid();
    const int holderHeight = int(ToolbarPopup->Height());
    ToolbarHolder->setGeometry(0, height() - holderHeight, width(), holderHeight);
}

void TForm1::FitCameraToGrid() {
    // The designed framing where it holds the grid's sweep, and wider where it does not:
    // the still grids keep their size, the spinning and tumbling ones shrink in the band.
    float fieldOfView = PanelIsBand() ? BandFieldOfView : SidePanelFieldOfView;
    TDummy* grid = QelStage ? QelStage->Dum() : nullptr;
    const QSize view = Viewport3D1->size();
    if (grid != nullptr && !view.isEmpty()) {
        const TSweptReach reach = SweptReach(grid, *Camera1);
        if (!reach.empty)
            fieldOfView = std::max(fieldOfView, FieldOfViewHolding(reach, float(view.width()) / float(view.height())));
    }
    if (Camera1->FieldOfView() != fieldOfView) Camera1->SetFieldOfView(fieldOfView);
}

bool TForm1::LessonWanted() const {
    return L_Attention->text() == Form1Texts::Correct && LearnerCard->HasPair();
}

void TForm1::FollowMessage() {
    if (LessonWanted() || LearnerCard->isVisibleTo(this)) ArrangeForShape();
}

int TForm1::PlaceLearnerCard(int left, int top, int width, int mostHeight) {
    const int height = LessonWanted() && mostHeight > 0 ? LearnerCard->Fit(width, mostHeight) : 0;
    if (height > 0) LearnerCard->move(left, top);
    LearnerCard->setVisible(height > 0);
    return height;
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
        SetTextSize(L_Attention, DesignedTextSize);
        SetTextSize(Label2, DesignedTextSize);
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
        // The card in the room the first design leaves below the message box.
        const int cardTop = DesignedPanelBottom + Margin;
        PlaceLearnerCard(8, cardTop, labelWidth, height() - cardTop - Margin);
        return;
    }
    // A short window, a phone on its side or a small frame in a web page: the same column
    // from the top, closer. Where that leaves the message box too little room, the
    // stage's name shares its row with the seconds, and then the box's words grow
    // smaller, as far as they still read well, rather than run past the bottom edge.
    const int gap = Margin / 2;
    for (int tightness = 0;; ++tightness) {
        const bool sharedRow = tightness > 0;
        const int textSize = std::max(LeastTextSize, DesignedTextSize - std::max(0, tightness - 1));
        SetTextSize(L_Attention, textSize);
        SetTextSize(Label2, textSize);
        int y = Margin;
        B_Start->setGeometry(8, y, 153, StartHeight);
        y += StartHeight + gap;
        if (sharedRow) {
            L_Stage->setGeometry(8, y, 153 - SharedTimerWidth - gap, 33);
            L_Timer->setGeometry(8 + 153 - SharedTimerWidth, y, SharedTimerWidth, 33);
            y += 33 + gap;
        } else {
            L_Stage->setGeometry(8, y, 153, 33);
            y += 33 + gap;
        }
        B_Previous->setGeometry(8, y, 73, stepHeight);
        B_Next->setGeometry(nextLeft, y, 72, stepHeight);
        y += stepHeight + gap;
        if (!sharedRow) {
            L_Timer->setGeometry(9, y, 120, 25);
            y += 25 + gap;
        }
        const int attention = TextHeight(L_Attention, Form1Texts::Messages(), labelWidth);
        const int hint = TextHeight(Label2, {Label2->text()}, labelWidth);
        const int box = attention + hint + 3 * gap;
        if (y + box + Margin > height() && textSize > LeastTextSize) continue;
        // The card below the box where it fits; else the box reaches down to the edge.
        const int cardTop = y + box + Margin;
        const int card = PlaceLearnerCard(8, cardTop, labelWidth, height() - cardTop - Margin);
        Panel2->setGeometry(8, y, 153, card > 0 ? box : std::max(height() - y - Margin, box));
        L_Attention->setGeometry(0, gap, labelWidth, attention);
        Label2->setGeometry(0, attention + 2 * gap, labelWidth, hint);
        return;
    }
}

void TForm1::ArrangeBand(int stepHeight) {
    SetTextSize(L_Attention, DesignedTextSize);
    SetTextSize(Label2, DesignedTextSize);
    const int across = std::max(2 * Margin + 1, std::min(width() - 2 * Margin, BandMostWidth));
    const int left = (width() - across) / 2;
    // Room for the longest words either way, so that the band, and the grid above it,
    // stay put when the words change with the hand.
    // The labels keep their words a few pixels in: the words stand a margin from the box.
    const int labelWidth = across - Margin;
    const int attention = TextHeight(L_Attention, Form1Texts::Messages(), labelWidth);
    const int hint = TextHeight(Label2, {Form1Texts::EscapeHint, Form1Texts::SwipeHint}, labelWidth);
    const int box = attention + hint + Margin;
    const int controls = Margin + StartHeight + Margin + stepHeight + Margin + box + Margin;
    // The card at the band's top, so that the controls stay where the thumb found them:
    // the band grows upward by the card, as far as the view above stays three quarters
    // as tall as wide. The solved grid, which no finger need pick any more, keeps its
    // size while the view stays taller than wide, and on the smallest phones shrinks
    // with the view's height, by a quarter at most.
    const int cardRoom = height() - controls - width() * 3 / 4 - Margin;
    const int card = PlaceLearnerCard(left, Margin, across, cardRoom);
    int y = Margin + (card > 0 ? card + Margin : 0);
    // Start with the seconds beside it, then the stage between its two steps, then the
    // message box across the band: the panel's reading order, row by row.
    B_Start->setGeometry(left, y, across - BandTimerWidth - Margin, StartHeight);
    L_Timer->setGeometry(left + across - BandTimerWidth, y, BandTimerWidth, StartHeight);
    y += StartHeight + Margin;
    // On the narrowest phones Previous and Next give up width, down to what their words
    // and a fingertip need, before the stage's name between them would be cut.
    const int stageName = TextWidth(L_Stage, {Form1Texts::StageName(TQelStage::PairCount * TQelStage::LevelCount - 1)});
    const int stepWords = TextWidth(B_Previous, {Form1Texts::Previous, Form1Texts::Next}, ButtonFrame);
    const int stepWidth =
        std::max({std::min(BandStepWidth, (across - stageName - 2 * Margin) / 2), stepWords, FingerSize});
    B_Previous->setGeometry(left, y, stepWidth, stepHeight);
    L_Stage->setGeometry(left + stepWidth + Margin, y, across - 2 * (stepWidth + Margin), stepHeight);
    L_Stage->setAlignment(Qt::AlignCenter);
    B_Next->setGeometry(left + across - stepWidth, y, stepWidth, stepHeight);
    y += stepHeight + Margin;
    L_Attention->setGeometry(Margin / 2, Margin / 2, labelWidth, attention);
    Label2->setGeometry(Margin / 2, Margin / 2 + attention, labelWidth, hint);
    Panel2->setGeometry(left, y, across, box);
    y += Panel2->height() + Margin;
    Panel1->setGeometry(0, height() - y, width(), y);
    Viewport3D1->setGeometry(0, 0, width(), height() - y);
}
