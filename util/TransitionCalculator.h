#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "platform/RasterTexture.h"

namespace Utility {

// A rule-image wipe: a grayscale picture says, per pixel, when that pixel of
// the target becomes visible or vanishes; every Step moves the alpha of the
// pixels inside a moving window of rule values by the speed.
//
// The target must be a texture of the caller's own (TextureBoard's writable
// texture): the wipe changes its alpha in place. Nothing else may write that
// alpha while the wipe runs: each step works out, from the alphas it writes,
// where the next step's window starts, and reads the board only once.
class TransitionCalculator {
public:
    // Loads a rule picture by its name below the texture folder. The drawing
    // layer installs it (it knows folders and archives; this class does not).
    using RuleLoader = std::function<Platform::TexturePtr(const std::string& name)>;
    static void SetRuleLoader(RuleLoader loader);

    TransitionCalculator() = default;
    virtual ~TransitionCalculator();
    TransitionCalculator(const TransitionCalculator&) = delete;
    TransitionCalculator& operator=(const TransitionCalculator&) = delete;

    void Setup(const Platform::TexturePtr& target, const std::string& ruleName, int32_t speed, int32_t threshold,
               bool show);
    // The same with the rule picture already loaded.
    void SetupWithRule(const Platform::TexturePtr& target, const Platform::TexturePtr& rule, int32_t speed,
                       int32_t threshold, bool show);
    // True while some pixel was in the window this call.
    bool Step();
    void Release();

    bool IsActive() const { return m_target != nullptr; }

private:
    int32_t m_show = 1;
    Platform::TexturePtr m_target;
    int32_t m_width = 0;
    int32_t m_height = 0;
    int32_t m_speed = 1;
    std::vector<uint8_t> m_ruleMap;
    std::vector<uint8_t> m_initialAlphaMap;
    int32_t m_mapWidth = 0;
    int32_t m_mapHeight = 0;
    int32_t m_threshold = 64;
    // The lowest rule value still visible (hiding) or the highest not yet
    // back at its alpha (showing), as the last step or the set-up left them.
    uint8_t m_next = 0;
};

} // namespace Utility
