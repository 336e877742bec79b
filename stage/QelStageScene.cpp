// Turning a stage into a grid of 3D characters, freezing it and marking the find.
#include "stage/QelStage.h"

#include "framework/core/FloatAnimation.h"
#include "framework/core/Random.h"
#include "framework/scene/Text3D.h"
#include "framework/render/Viewport3D.h"
#include "ui/Form1.h"

namespace {
// The grid fills the square from -5 to 5 on the plane z = 0, cells 0.3 apart.
constexpr long double GridSize = 10;
constexpr long double Gap = 0.3L;

TFloatAnimation* CreateSpin(TFmxObject* owner, TFmxObject* parent, const char* property) {
    auto* spin = new TFloatAnimation(owner);
    spin->SetParent(parent);
    spin->SetPropertyName(QString::fromLatin1(property));
    spin->SetAutoReverse(false);
    spin->SetLoop(true);
    return spin;
}

// A spin that only shows its random start angle until the clock's first tick, then
// turns from 0: the start call takes the current angle as its first frame, and the
// start value is rewound afterwards.
void StartFromAngleThenFromZero(TFloatAnimation* spin, double duration) {
    spin->SetStartValue(0);
    spin->SetStopValue(360);
    spin->SetDuration(duration);
    spin->SetDelay(0);
    spin->SetStartFromCurrent(true);
    spin->Start();
    spin->SetStartFromCurrent(false);
    spin->SetStartValue(0);
}
}  // namespace

void TQelStage::CreateStage3D(TViewport3D* vp3d, int stage) {
    const TQelStageData& d = FStageData[std::size_t(stage)];

    if (FDum != nullptr) {
        TDummy* old = FDum;
        FDum = nullptr;
        delete old;
    }
    // Attached before anything is created under it: spins started off-window would
    // jump straight to their end.
    FDum = new TDummy(vp3d);
    FDum->SetParent(vp3d);

    FDumStage = stage;
    FDumRows = d.rcount;
    FDumColumns = d.ccount;
    const int b = Random::Int(d.ccount);  // the odd cell's column...
    const int c = Random::Int(d.rcount);  // ...and row, drawn in this order

    // Worked in extended precision; only what the scene receives is rounded to float.
    const long double w = (GridSize + Gap) / d.ccount - Gap;
    const long double h = (GridSize + Gap) / d.rcount - Gap;

    TForm1* form = Form1;
    for (int i = 0; i < d.rcount; ++i) {
        for (int j = 0; j < d.ccount; ++j) {
            auto* cell = new TDummy(FDum);
            cell->SetParent(FDum);
            cell->Position.SetX(float(-GridSize / 2 + w / 2 + j * (w + Gap)));
            cell->Position.SetY(float(GridSize / 2 - h / 2 - i * (h + Gap)));

            auto* text = new TText3D(cell);
            text->SetParent(cell);
            text->Position.SetX(0);
            text->Position.SetY(0);
            text->SetMaterialSource(form->LightMS1);
            text->SetMaterialBackSource(form->LightMS1);
            text->SetMaterialShaftSource(form->LightMS1);

            if (d.roundz != 0) {
                const int a = Random::Int(360);
                text->RotationAngle.SetZ(float(-a));
                TFloatAnimation* spin = CreateSpin(cell, text, "RotationAngle.Z");
                spin->SetStartValue(float(-a));
                spin->SetStopValue(float(-a + 360));
                const double u1 = Random::Real();
                const double u2 = Random::Real();
                spin->SetDuration(double(d.roundz) * (1 + u1));
                spin->SetDelay(u2);
                spin->SetStartFromCurrent(false);
                spin->Start();
            }
            // Y, then X: a random angle, shown until the clock's first tick.
            auto tumble = [&](float base, void (TRotationAngle::*setAngle)(float), const char* property) {
                if (base == 0) return;
                const int a = Random::Int(360);
                (text->RotationAngle.*setAngle)(float(a));
                const double u = Random::Real();
                StartFromAngleThenFromZero(CreateSpin(cell, text, property), double(base) * (1 + u));
            };
            tumble(d.roundy, &TRotationAngle::SetY, "RotationAngle.Y");
            tumble(d.roundx, &TRotationAngle::SetX, "RotationAngle.X");

            if (i == c && j == b) {
                text->SetTag(1);
                text->SetText(d.moji2);
                FATari = text;
            } else {
                text->SetTag(0);
                text->SetText(d.moji1);
            }
            text->SetStretch(true);
            text->SetWidth(float(w));
            text->SetHeight(float(h));
            text->OnClick = [form](TFmxObject* sender) { form->Click3D(sender); };
            text->SetDepth(0.1f);
        }
    }

    if (d.roundall != 0) {
        const int a = Random::Int(360);
        FDum->RotationAngle.SetZ(float(a));
        const double u = Random::Real();
        StartFromAngleThenFromZero(CreateSpin(FDum, FDum, "RotationAngle.Z"),
                                   double(d.roundall) * (1 + u));
    }
}

std::vector<TText3D*> TQelStage::CharactersInReadingOrder() const {
    std::vector<TText3D*> characters;
    if (FDum == nullptr) return characters;
    // The cells were made row by row, each row left to right, from row 0, which the
    // scene's downward +Y puts at the bottom of the screen: read from the top, the rows
    // come last first. Each cell holds its character and nothing else.
    for (int i = FDumRows - 1; i >= 0; --i) {
        for (int j = 0; j < FDumColumns; ++j)
            characters.push_back(static_cast<TText3D*>(FDum->Children(i * FDumColumns + j)->Children(0)));
    }
    return characters;
}

void TQelStage::AniStop() {
    if (FDum != nullptr) StopAnimations(FDum);
}

void TQelStage::StopAnimations(TFmxObject* Obj) {
    if (auto* animation = dynamic_cast<TFloatAnimation*>(Obj)) animation->StopAtCurrent();
    for (int i = Obj->ChildrenCount() - 1; i >= 0; --i) StopAnimations(Obj->Children(i));
}

void TQelStage::Atari() {
    // FATari outlives a grid that was given up; only a live grid makes it safe to use.
    if (FDum == nullptr) return;
    TLightMaterialSource* found = Form1->LightMS2;
    FATari->SetMaterialSource(found);
    FATari->SetMaterialBackSource(found);
    FATari->SetMaterialShaftSource(found);
    FATari->Repaint();
}
