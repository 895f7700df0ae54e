/*
 * Plays a picture shake through the offset rows of one of two tables, chosen by the speed
 * argument. Initialize copies the rows into m_offsets, which MoveCount and OffsetAt hand to the
 * base shake, and Finalize empties them once the base has finished.
 */
#include "effects/catalogue/PictureSwayEffect.h"

namespace Effects {

PictureSwayEffect::PictureSwayEffect(const ShakeOffsetTable (&tables)[2], bool backgroundsToOrigin)
    : PictureShakeEffect(Manner{{true, false, false, true}, backgroundsToOrigin, true}), m_tables(tables)
{
}

void PictureSwayEffect::Initialize()
{
    // Emptied first, so without an owning scene MoveCount is 0.
    m_offsets.clear();
    if (GetOwningScene() != nullptr) {
        bool bad = false;
        m_speed = ShakeSpeed(GetArgument(), &bad);
        if (bad && reportArgument)
            ReportBadArgument(ShakeSpeedComplaint);
        const ShakeOffsetTable& table = m_tables[m_speed];
        m_offsets.assign(table.rows, table.rows + table.count);
    }
    // Runs after the offsets are in place.
    PictureShakeEffect::Initialize();
}

void PictureSwayEffect::Finalize()
{
    PictureShakeEffect::Finalize();
    m_offsets.clear();
}

} // namespace Effects
