#pragma once

#include <vector>

#include "effects/catalogue/PictureShakeEffect.h"

namespace Effects {

// What the two sways share: a picture of the owning scene moved through the
// rows of a table, "slow" (15 rows) or "fast" (11 rows), then put back.
// Without an owning scene they do nothing and end at the first check.
class PictureSwayEffect : public PictureShakeEffect {
public:
    void Initialize() override;
    void Finalize() override;

    int32_t GetSpeed() const { return m_speed; }
    const std::vector<ShakeOffset>& GetOffsets() const { return m_offsets; }

    // A parent that read the argument itself (and logged it once) clears
    // this for its children.
    bool reportArgument = true;

protected:
    PictureSwayEffect(const ShakeOffsetTable (&tables)[2], bool backgroundsToOrigin);

    int32_t MoveCount() const override { return static_cast<int32_t>(m_offsets.size()); }
    ShakeOffset OffsetAt(int32_t step) const override { return m_offsets[static_cast<size_t>(step)]; }

private:
    const ShakeOffsetTable (&m_tables)[2];
    int32_t m_speed = 0;
    std::vector<ShakeOffset> m_offsets;
};

} // namespace Effects
