// The window's components, built in one place: every component with its texts and
// settings. Where each stands is the arrangement's (Form1Arrangement.cpp), as it follows
// the window's shape; the handlers live in the other Form1 files.
#include "ui/Form1.h"

#include "framework/scene/Camera.h"
#include "framework/widgets/Controls.h"
#include "framework/core/FloatAnimation.h"
#include "framework/platform/Port.h"
#include "framework/widgets/Gesture.h"
#include "framework/widgets/GridCursor.h"
#include "framework/widgets/InputTracker.h"
#include "framework/scene/Light.h"
#include "framework/scene/LightMaterialSource.h"
#include "framework/widgets/Popup.h"
#include "framework/widgets/StockIcons.h"
#include "framework/widgets/StyleBook.h"
#include "framework/render/Viewport3D.h"
#include "ui/Form1Texts.h"
#include "ui/LearnerCard.h"
#include "ui/SceneFixtures.h"

#include <QBoxLayout>


namespace {
constexpr int ClientWidth = 593;
constexpr int ClientHeight = 529;
constexpr int ToolbarHeight = 75;
constexpr int MessageTextInset = 4;

template <class Control>
Control* Named(Control* control, const char* name) {
    control->setObjectName(QString::fromLatin1(name));
    return control;
}

void SetMaterial(TLightMaterialSource* material, const QColor& color) {
    material->SetDiffuse(color);
    material->SetAmbient(color);
    material->SetSpecular(QColor(0x60, 0x60, 0x60));
    material->SetEmissive(Qt::transparent);
    material->SetShininess(30);
}
}  // namespace

void TForm1::BuildLayout() {
    setObjectName(QStringLiteral("Form1"));
    setWindowTitle(QStringLiteral("BlankForm"));
    setWindowFlag(Qt::FramelessWindowHint);
    resize(ClientWidth, ClientHeight);

    // The style before the components, so that each takes it as it is made, rather than
    // all of them again once they are there.
    StyleBook1 = new TStyleBook(this);
    StyleBook1->ApplyTo(this);

    // The hidden toolbar holder takes no room.
    ToolbarHolder = Named(new TLayout(this), "ToolbarHolder");
    ToolbarHolder->setVisible(false);

    // The menu bar: laid over the bottom edge of the window, holding a toolbar with a
    // button at each end, sliding up into view when opened.
    ToolbarPopup = new TPopup(this, this);
    ToolbarPopup->SetWidth(640);  // replaced by the client width on every opening
    ToolbarPopup->SetHeight(ToolbarHeight);
    ToolbarPopup->SetStaysOpen(false);

    ToolbarPopupAnimation = new TFloatAnimation(this);
    ToolbarPopupAnimation->SetParent(ToolbarPopup);
    ToolbarPopupAnimation->SetPropertyName(QStringLiteral("Position.Y"));
    ToolbarPopupAnimation->SetDuration(0.2);
    ToolbarPopupAnimation->SetInterpolation(TInterpolationType::Cubic);
    ToolbarPopupAnimation->SetAnimationType(TAnimationType::Out);

    auto* toolbarMargins = new QHBoxLayout(ToolbarPopup->Content());
    toolbarMargins->setContentsMargins(50, 5, 50, 0);
    ToolBar1 = new TToolBar(ToolbarPopup->Content());
    ToolBar1->setObjectName(QStringLiteral("ToolBar1"));
    toolbarMargins->addWidget(ToolBar1);
    auto* toolbarRow = new QHBoxLayout(ToolBar1);
    toolbarRow->setContentsMargins(5, 5, 5, 5);

    auto toolbarButton = [this](const char* name, int width, const QString& text, QIcon (*icon)()) {
        auto* button = new TButton(ToolBar1);
        button->setObjectName(QString::fromLatin1(name));
        button->setFixedSize(width, 60);
        button->setText(text);
        button->SetIconAbove(icon, 40);
        return button;
    };
    ToolbarApplyButton = toolbarButton("ToolbarApplyButton", 80, Form1Texts::CloseMenu, StockIcons::Cancel);
    ToolbarCloseButton =
        toolbarButton("ToolbarCloseButton", 113, Form1Texts::CloseApplication, StockIcons::Close);
    toolbarRow->addWidget(ToolbarApplyButton);
    toolbarRow->addStretch(1);
    toolbarRow->addWidget(ToolbarCloseButton);

    Viewport3D1 = Named(new TViewport3D(this), "Viewport3D1");
    Viewport3D1->SetColor(Qt::black);

    Panel1 = Named(new TPanel(this), "Panel1");

    B_Start = Named(new TButton(Panel1), "B_Start");
    B_Start->setText(Form1Texts::Start);

    ScrollBar1 = Named(new TScrollBar(Panel1), "ScrollBar1");
    ScrollBar1->setVisible(false);
    ScrollBar1->setMinimum(0);
    ScrollBar1->SetValue(0);

    Camera1 = new TCamera(this);
    Camera1->SetParent(Viewport3D1);
    Camera1->Position.SetPoint(SceneFixtures::CameraPosition);
    // Its field of view follows the window's shape, with the rest of the arrangement.
    Camera1->SetPlanes(1, 1000);
    Viewport3D1->SetCamera(Camera1);

    Light1 = new TLight(this);
    Light1->SetParent(Viewport3D1);
    Light1->SetColor(Qt::white);
    Light1->SetDirection(SceneFixtures::LightDirection);

    LightMS1 = new TLightMaterialSource(this);
    SetMaterial(LightMS1, QColor(0xAA, 0xAA, 0xAA));
    LightMS2 = new TLightMaterialSource(this);
    SetMaterial(LightMS2, QColor(0xAA, 0x00, 0x00));

    L_Stage = Named(new TLabel(Panel1), "L_Stage");
    L_Stage->setText(Form1Texts::StageName(0));
    L_Stage->setStyleSheet(QStringLiteral("font-size: 20px;"));

    Panel2 = new TPanel(Panel1);  // created here so that its labels can hang in it
    L_Attention = Named(new TLabel(Panel2), "L_Attention");
    Label2 = Named(new TLabel(Panel2), "Label2");  // its words follow the input
    // The message box's labels span it from border to border: their words keep a few
    // pixels from it, so that the first stroke of a line never merges with the frame.
    for (TLabel* label : {L_Attention, Label2}) label->setContentsMargins(MessageTextInset, 0, MessageTextInset, 0);

    B_Next = Named(new TButton(Panel1), "B_Next");
    B_Next->setText(Form1Texts::Next);

    Named(Panel2, "Panel2");

    B_Previous = Named(new TButton(Panel1), "B_Previous");
    B_Previous->setText(Form1Texts::Previous);

    Timer1 = new TTimer(this);
    Timer1->setObjectName(QStringLiteral("Timer1"));
    Timer1->setInterval(1000);
    Timer1->SetEnabled(false);

    L_Timer = Named(new TLabel(Panel1), "L_Timer");

    // Beside the first design's panel, hidden until a grid is solved.
    LearnerCard = new TLearnerCard(Panel1);

    // Words, places and sizes for the window's shape and the hand that plays: again on
    // every resize and whenever the input changes hands. Until the first input, a touch
    // screen's words where the device's main pointer is a finger.
    InputTracker = new TInputTracker(Port::PointerIsFinger() ? TInputKind::Touch : TInputKind::Pointer, this);
    InputTracker->OnChange = [this] { FollowInput(); };
    UseWords(InputTracker->LastInput() == TInputKind::Touch);

    // The keyboard. Tab walks the panel in reading order, then the view, then the bar's
    // buttons while it is open. Qt links only controls that take the focus: the view
    // does from Tab, and its cursor takes it out of the walk while it shows no grid.
    Viewport3D1->setFocusPolicy(Qt::TabFocus);
    setTabOrder(B_Start, B_Previous);
    setTabOrder(B_Previous, B_Next);
    setTabOrder(B_Next, Viewport3D1);
    setTabOrder(Viewport3D1, ToolbarApplyButton);
    setTabOrder(ToolbarApplyButton, ToolbarCloseButton);
    // A cursor over the grid in the buttons' focus colour, its frame within half the 0.3
    // gap between cells, so that it never reaches a neighbour.
    KeyboardCursor = new TGridCursor(this, Viewport3D1);
    KeyboardCursor->SetColor(TStyleBook::FocusColor());
    KeyboardCursor->SetMargin(0.03f);
    KeyboardCursor->SetLineWidth(0.09f);

    // What a screen reader says of each.
    B_Start->setAccessibleDescription(Form1Texts::Spoken::StartDescription);
    B_Previous->setAccessibleName(Form1Texts::Spoken::Previous);
    B_Next->setAccessibleName(Form1Texts::Spoken::Next);
    L_Stage->setAccessibleDescription(Form1Texts::Spoken::Stage);
    L_Timer->setAccessibleDescription(Form1Texts::Spoken::Seconds);
    L_Attention->setAccessibleDescription(Form1Texts::Spoken::Message);
    Viewport3D1->setAccessibleName(Form1Texts::Spoken::Grid);
    Viewport3D1->setAccessibleDescription(Form1Texts::Spoken::GridDescription);

    // Events.
    connect(B_Start, &QPushButton::clicked, this, [this] { B_StartClick(B_Start); });
    connect(B_Next, &QPushButton::clicked, this, [this] { B_NextClick(B_Next); });
    connect(B_Previous, &QPushButton::clicked, this, [this] { B_PreviousClick(B_Previous); });
    ScrollBar1->OnChange = [this](TFmxObject*) { ScrollBar1Change(ScrollBar1); };
    Timer1->OnTimer = [this](TFmxObject*) { Timer1Timer(Timer1); };
    Panel1->OnMouseUp = [this](QObject* sender, Qt::MouseButton button, Qt::KeyboardModifiers shift,
                               float x, float y) { Panel1MouseUp(sender, button, shift, x, y); };
    Viewport3D1->OnMouseUp = [this](QObject* sender, Qt::MouseButton button, Qt::KeyboardModifiers shift,
                                    float x, float y) { Viewport3D1MouseUp(sender, button, shift, x, y); };
    connect(ToolbarApplyButton, &QPushButton::clicked, this,
            [this] { ToolbarApplyButtonClick(ToolbarApplyButton); });
    connect(ToolbarCloseButton, &QPushButton::clicked, this,
            [this] { ToolbarCloseButtonClick(ToolbarCloseButton); });
    auto gesture = [this](QObject* sender, const TGestureEventInfo& info, bool& handled) {
        FormGesture(sender, info, handled);
    };
    auto* windowGestures = new TPanGestureTracker(this, this);
    windowGestures->Exclude(ToolbarPopup->Bar());
    windowGestures->OnGesture = gesture;
    (new TPanGestureTracker(ToolbarPopup->Bar(), ToolbarPopup))->OnGesture = gesture;
}
