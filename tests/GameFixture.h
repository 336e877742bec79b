#pragma once

// The game's window for tests: shown on the X server, with the animation clock in the
// test's hands (nothing turns unless the test moves time on), and the characters of
// the grid on screen found by their role.

#include <QGuiApplication>
#include <QTest>
#include <memory>
#include <vector>

#include "framework/core/AnimationClock.h"
#include "framework/scene/Text3D.h"
#include "framework/render/Viewport3D.h"
#include "stage/QelStage.h"
#include "ui/Form1.h"

class GameFixture {
public:
    std::unique_ptr<TForm1> form;
    double now = 0;

    // Creates the window at `size` and, unless `shown` is false, shows it.
    bool Open(QSize size, bool shown = true) {
        now = 0;
        TAnimationClock::Instance().SetTimeSource([this] { return now; });
        form = std::make_unique<TForm1>();
        Form1 = form.get();
        form->resize(size);
        if (!shown) return true;
        form->show();
        return QTest::qWaitForWindowExposed(form.get());
    }

    void Close() {
        // Qt 6.4's Wayland client can free a window's frame callback twice when the
        // window goes while the compositor's answer to its last frame is still on the
        // way (an assertion in libwayland-client, seen once in many runs under the
        // sanitizers). The answer comes within a frame or two.
        if (form && QGuiApplication::platformName() == u"wayland") QTest::qWait(100);
        form.reset();
        Form1 = nullptr;
        TAnimationClock::Instance().SetTimeSource({});
    }

    void Advance(double seconds) {
        now += seconds;
        TAnimationClock::Instance().Tick();
    }

    std::vector<TText3D*> Characters() const {
        std::vector<TText3D*> characters;
        TDummy* root = form->Stage()->Dum();
        for (int i = 0; root != nullptr && i < root->ChildrenCount(); ++i) {
            TFmxObject* cell = root->Children(i);
            for (int k = 0; k < cell->ChildrenCount(); ++k) {
                if (auto* text = dynamic_cast<TText3D*>(cell->Children(k)))
                    characters.push_back(text);
            }
        }
        return characters;
    }

    // The first character with this role: 1 the odd one, 0 a common one.
    TText3D* Character(int tag) const {
        for (TText3D* text : Characters()) {
            if (text->Tag() == tag) return text;
        }
        return nullptr;
    }
    TText3D* Odd() const { return Character(1); }
    TText3D* Common() const { return Character(0); }

    // Where the centre of `text` shows, in the viewport's and in the window's pixels.
    QPoint ViewportPointOf(TText3D* text) const {
        return form->Viewport3D1->Project(text->AbsoluteMatrix().map(QVector3D())).toPoint();
    }
    QPoint WindowPointOf(TText3D* text) const {
        return form->Viewport3D1->mapTo(form.get(), ViewportPointOf(text));
    }
};
