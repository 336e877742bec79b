#pragma once

#include "stage/QelStageData.h"

#include <cstdint>
#include <vector>

class TDummy;
class TFmxObject;
class TText3D;
class TViewport3D;

// The stage model: the fixed table of 65 stages (13 look-alike pairs at 5 levels).
// Its names (Qel, FDum, Atari, moji1) are the game's first design's: README.md's
// "Names kept from the game's first design" says what each stands for.
class TQelStage {
public:
    // The pairs: row p gives the common and the odd character of every stage of pair p.
    static constexpr int PairCount = 13;
    static const char16_t MojiTable1[PairCount];
    static const char16_t MojiTable2[PairCount];
    static constexpr int LevelCount = 5;

    // Builds the table and seeds the process-wide random generator from the clock.
    TQelStage();
    virtual ~TQelStage();

    TQelStage(const TQelStage&) = delete;
    TQelStage& operator=(const TQelStage&) = delete;

    std::int32_t StageLen() const { return FStageLen; }
    const TQelStageData& StageData(int stage) const { return FStageData.at(stage); }

    // Replaces whatever grid exists with a new grid of stage index `stage` (0 to
    // StageLen - 1, the caller's to keep in range) inside `vp3d`, and sets it spinning.
    void CreateStage3D(TViewport3D* vp3d, int stage);
    // Freezes every animation of the grid where it stands. Nothing without a grid.
    void AniStop();
    // Paints the odd character in the "found" material. Nothing without a grid.
    void Atari();

    // The grid on screen, owned by the viewport; null when there is none.
    TDummy* Dum() const { return FDum; }
    void SetDum(TDummy* dum) { FDum = dum; }
    // The characters of the grid on screen as a player reads them, row by row from the
    // top, each row from the left, and the grid's columns; none without a grid.
    std::vector<TText3D*> CharactersInReadingOrder() const;
    int DumColumns() const { return FDum != nullptr ? FDumColumns : 0; }
    // The stage the grid on screen was built for, whatever stage is selected since; -1
    // without a grid.
    int DumStage() const { return FDum != nullptr ? FDumStage : -1; }

protected:
    // Open to subclasses so that a test can play a stage the fixed table lacks.
    TQelStageDataArray FStageData;

private:
    void StopAnimations(TFmxObject* Obj);

    std::int32_t FStageLen = 0;
    TDummy* FDum = nullptr;
    // The odd character of the grid now on screen, and the grid's shape; meaningful only
    // while FDum is set.
    TText3D* FATari = nullptr;
    int FDumRows = 0;
    int FDumColumns = 0;
    int FDumStage = -1;
};
