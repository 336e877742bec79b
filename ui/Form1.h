#pragma once

#include "framework/core/FmxObject.h"

#include <QPointF>
#include <QWidget>

#include <cstdint>
#include <memory>

class TButton;
class TCamera;
class TFloatAnimation;
class TGridCursor;
class TInputTracker;
class TPopup;
class TToolBar;
struct TGestureEventInfo;
class TLabel;
class TLayout;
class TLearnerCard;
class TLight;
class TLightMaterialSource;
class TPanel;
class TQelStage;
class TScrollBar;
class TStyleBook;
class TTimer;
class TViewport3D;

// The game's one window: a black 3D viewport with the grid of characters, and a narrow
// panel on the right with the stage selector, Start and the counters; where the window is
// taller than wide, the panel is a band along the bottom edge instead.
// Its components keep the game's first design's names (Panel1, Label2, B_Start):
// README.md's "Names kept from the game's first design" says what each stands for.
class TForm1 : public QWidget, public TFmxObject {
    Q_OBJECT

public:
    TForm1();
    ~TForm1() override;

    // Names the application, its versions and, where windows show one, its icon.
    static void DescribeApplication();
    // The product version; the file version is the application's version.
    static QString ProductVersion();
    // Every text the window can draw, for the start-up font check.
    static QString DrawnTexts();

    // Components, in creation order.
    TStyleBook* StyleBook1 = nullptr;
    TLayout* ToolbarHolder = nullptr;
    TPopup* ToolbarPopup = nullptr;
    TFloatAnimation* ToolbarPopupAnimation = nullptr;
    TToolBar* ToolBar1 = nullptr;
    TButton* ToolbarApplyButton = nullptr;
    TButton* ToolbarCloseButton = nullptr;
    TViewport3D* Viewport3D1 = nullptr;
    TPanel* Panel1 = nullptr;
    TButton* B_Start = nullptr;
    TScrollBar* ScrollBar1 = nullptr;
    TCamera* Camera1 = nullptr;
    TLight* Light1 = nullptr;
    TLightMaterialSource* LightMS1 = nullptr;
    TLightMaterialSource* LightMS2 = nullptr;
    TLabel* L_Stage = nullptr;
    TLabel* L_Attention = nullptr;
    TLabel* Label2 = nullptr;
    TButton* B_Next = nullptr;
    TPanel* Panel2 = nullptr;
    TButton* B_Previous = nullptr;
    TTimer* Timer1 = nullptr;
    TLabel* L_Timer = nullptr;
    // Beyond the first design: the cursor that plays the grid from the keyboard, and
    // what the player last played with, which decides the words and the button sizes.
    TGridCursor* KeyboardCursor = nullptr;
    TInputTracker* InputTracker = nullptr;
    // What the player just found: the solved stage's two characters read and explained,
    // shown while the panel says 正解！ wherever the window has room for it.
    TLearnerCard* LearnerCard = nullptr;

    // Clicks on the 3D characters: only the odd one counts.
    void Click3D(TFmxObject* Sender);

    TQelStage* Stage() const { return QelStage.get(); }
    // The stage chosen with Previous and Next, 0 to StageLen - 1.
    int SelectedStage() const;
    bool IsGameGoing() const { return GameIsGoing; }
    std::int32_t TimerCount() const { return timercount; }
    // Whether the panel is the band along the bottom edge, for a window taller than wide.
    bool PanelIsBand() const { return height() > width(); }
    // Whether the buttons are sized for fingers.
    bool SizedForFingers() const { return FSizedForFingers; }

private:
    void BuildLayout();
    void FormCreate(QObject* Sender);
    void FormDestroy(QObject* Sender);

    // Game flow.
    void ScrollBar1Change(QObject* Sender);
    void B_NextClick(QObject* Sender);
    void B_PreviousClick(QObject* Sender);
    void B_StartClick(QObject* Sender);
    void Timer1Timer(QObject* Sender);
    // The keyboard cursor on the grid now shown, or on none; after a Start from the
    // keyboard it shows, and the 3D view has the focus.
    void PlaceKeyboardCursor();

    // The window's shape and the hand that plays it. Places the view, the panel and the
    // panel's controls for the window's shape and the pointer in use.
    void ArrangeForShape();
    // `stepHeight`: how tall Previous and Next are.
    void ArrangeSidePanel(int stepHeight);
    void ArrangeBand(int stepHeight);
    // The camera's field of view: the shape's designed framing, widened where the grid
    // now shown sweeps more of the view than it holds.
    void FitCameraToGrid();
    // The learner's card at `left`, `top` in the panel, `width` wide and at most
    // `mostHeight` tall; hidden where not even the least of it fits, and whenever the
    // panel does not say 正解！. Returns its height, 0 where hidden.
    int PlaceLearnerCard(int left, int top, int width, int mostHeight);
    // Whether the card has a pair to explain and the panel says 正解！.
    bool LessonWanted() const;
    // Shows the card after a solve, and takes it away with 正解！.
    void FollowMessage();
    // Whether the texts speak of swipes and taps rather than keys and clicks.
    bool SpeaksOfTouch() const { return FSpeaksOfTouch; }
    // Words and sizes for the last input, where it changes them.
    void FollowInput();
    void UseWords(bool touch);

    // The slide-up menu bar.
    void SetToolbarOpen(bool ShouldOpen);
    void FormKeyDown(QObject* Sender, int Key, QChar KeyChar, Qt::KeyboardModifiers Shift);
    void FormMouseUp(QObject* Sender, Qt::MouseButton Button, Qt::KeyboardModifiers Shift, float X, float Y);
    void Panel1MouseUp(QObject* Sender, Qt::MouseButton Button, Qt::KeyboardModifiers Shift, float X, float Y);
    void Viewport3D1MouseUp(QObject* Sender, Qt::MouseButton Button, Qt::KeyboardModifiers Shift, float X,
                            float Y);
    void FormGesture(QObject* Sender, const TGestureEventInfo& EventInfo, bool& Handled);
    void ToolbarApplyButtonClick(QObject* Sender);
    void ToolbarCloseButtonClick(QObject* Sender);

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    QPointF FGestureOrigin;
    bool FGestureInProgress = false;
    std::unique_ptr<TQelStage> QelStage;
    bool GameIsGoing = false;
    std::int32_t timercount = 0;
    bool FSizedForFingers = false;
    bool FSpeaksOfTouch = false;
};

// The one main window, through which the stage model reaches its materials and the
// click handler.
extern TForm1* Form1;
