#include "stage/QelStage.h"

#include "framework/core/Random.h"

const char16_t TQelStage::MojiTable1[PairCount] = {u'あ', u'ば', u'ぬ', u'ツ', u'ソ', u'犬', u'積',
                                                   u'同', u'巻', u'廿', u'戌', u'斎', u'昨'};
const char16_t TQelStage::MojiTable2[PairCount] = {u'お', u'ぱ', u'ね', u'シ', u'ン', u'太', u'績',
                                                   u'回', u'券', u'甘', u'戊', u'齋', u'咋'};

namespace {
// What each level changes on top of the base stage (4 x 4, nothing spinning).
struct Level {
    std::int32_t rcount, ccount;
    float roundz, roundy, roundx, roundall;
};
constexpr Level Levels[TQelStage::LevelCount] = {
    {4, 4, 0, 0, 0, 0},    // still
    {3, 3, 3, 0, 0, 0},    // small, characters turning about Z
    {6, 6, 0, 0, 0, 0},    // larger, still
    {10, 10, 0, 0, 0, 0},  // largest, still
    {4, 4, 6, 0, 6, 0},    // characters tumbling about Z and X
};
}  // namespace

TQelStage::TQelStage() {
    Random::SeedFromClock();
    FStageData.assign(PairCount * LevelCount, TQelStageData{});
    // Stage index = pair + level * 13: all pairs at level 0 first, then level 1, ...
    for (int pair = 0; pair < PairCount; ++pair) {
        for (int level = 0; level < LevelCount; ++level) {
            TQelStageData& d = FStageData[pair + PairCount * level];
            d.moji1 = QString(QChar(MojiTable1[pair]));
            d.moji2 = QString(QChar(MojiTable2[pair]));
            const Level& l = Levels[level];
            d.rcount = l.rcount;
            d.ccount = l.ccount;
            d.roundz = l.roundz;
            d.roundy = l.roundy;
            d.roundx = l.roundx;
            d.roundall = l.roundall;
        }
    }
    FStageLen = PairCount * LevelCount;
}

TQelStage::~TQelStage() = default;
