// Playing without a pointer: the keyboard cursor follows the grid the game shows.
#include "ui/Form1.h"

#include "framework/scene/Text3D.h"
#include "framework/widgets/Controls.h"
#include "framework/widgets/GridCursor.h"
#include "stage/QelStage.h"

#include <vector>

void TForm1::PlaceKeyboardCursor() {
    const std::vector<TText3D*> characters = QelStage->CharactersInReadingOrder();
    KeyboardCursor->SetCells({characters.begin(), characters.end()}, QelStage->DumColumns());
    if (B_Start->IsKeyClick() && !characters.empty()) KeyboardCursor->Show();
}
