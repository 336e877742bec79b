// Playing without a pointer: the keyboard cursor follows the grid the game shows.
#include "ui/Form1.h"

#include "framework/scene/Text3D.h"
#include "framework/widgets/Controls.h"
#include "framework/widgets/GridCursor.h"
#include "stage/QelStage.h"

#include <vector>

void TForm1::PlaceKeyboardCursor() {
    TDummy* grid = QelStage->Dum();
    if (grid == nullptr) {
        KeyboardCursor->SetCells({}, 0);
        return;
    }
    // The builder makes the cells first, row by row as here, each row left to right,
    // from the grid's row 0, which the scene's downward +Y puts at the bottom of the
    // screen: read from the top, the rows come last first.
    const TQelStageData& d = QelStage->StageData(SelectedStage());
    std::vector<TControl3D*> characters(std::size_t(d.rcount) * std::size_t(d.ccount));
    for (int i = 0; i < d.rcount; ++i) {
        for (int j = 0; j < d.ccount; ++j) {
            TFmxObject* cell = grid->Children(i * d.ccount + j);
            for (int k = 0; k < cell->ChildrenCount(); ++k) {
                if (auto* character = dynamic_cast<TText3D*>(cell->Children(k)))
                    characters[std::size_t((d.rcount - 1 - i) * d.ccount + j)] = character;
            }
        }
    }
    KeyboardCursor->SetCells(characters, d.ccount);
    if (B_Start->IsKeyClick()) KeyboardCursor->Show();
}
