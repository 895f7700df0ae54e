#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/RasterTexture.h"

namespace Utility {

// What a wipe's first step needs of its two pictures alone: the rule value of
// each pixel (the rule's red weighted by the picture's alpha, which is also
// the alpha the wipe starts the picture at), the picture's own alphas, and
// where the first window starts either way. Built where the wiped copy's
// alphas are written, on the frame or ahead of it, and only read after.
struct WipeMaps {
    std::vector<uint8_t> rule;
    std::vector<uint8_t> initialAlpha;
    int32_t width = 0;
    int32_t height = 0;
    // The lowest rule value still visible (where hiding starts) and the
    // highest below its alpha (where showing starts).
    uint8_t lowest = 255;
    uint8_t highest = 0;

    // Weights the alphas of `target` (a texture of the caller's own) by the
    // rule in place and fills the maps; false when either cannot be locked.
    // Only the area both pictures have is handled. Without `lockPixels`, for
    // a worker building ahead: a target no draw knows yet and a decoded rule
    // picture, used without the device's pixel lock that the frame takes.
    bool Build(const Platform::TexturePtr& target, const Platform::TexturePtr& rulePicture, bool lockPixels = true);
};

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
    // The same with the target's alphas already weighted and the maps made
    // (WipeMaps::Build, ahead of the frame): nothing is built here.
    void SetupBuilt(const Platform::TexturePtr& target, std::shared_ptr<const WipeMaps> maps, int32_t speed,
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
    // Shared with whoever built them ahead; never written once set.
    std::shared_ptr<const WipeMaps> m_maps;
    int32_t m_threshold = 64;
    // The lowest rule value still visible (hiding) or the highest not yet
    // back at its alpha (showing), as the last step or the set-up left them.
    uint8_t m_next = 0;
};

} // namespace Utility
