#pragma once

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "effects/Effect.h"
#include "objects/StopMotionAnimation.h"

namespace Effects {

// A flock of small looping animations in front of the characters, until the
// script clears it. Each particle keeps its motion in its particle members.
class ParticleFlock : public Effect {
public:
    static constexpr int Layer = 16;

    void Finalize() override;
    void Draw() override;
    bool IsFinished() const override { return false; }
    int GetLayer() const override { return Layer; }

    const std::vector<std::unique_ptr<Objects::StopMotionAnimation>>& GetParticles() const { return m_particles; }

protected:
    // A new particle playing the animation; without board when the
    // animation does not load (logged once per effect).
    Objects::StopMotionAnimation& AddParticle(const std::string& animation);
    static void StartAnimation(Objects::StopMotionAnimation& particle);
    // True when every particle is in the state (also with no particle).
    bool AllInState(int32_t state) const;

    std::vector<std::unique_ptr<Objects::StopMotionAnimation>> m_particles;

private:
    bool m_loggedFailure = false;
    // The first particle that loaded each animation, by index: the others
    // copy its table rather than read the file again on the frame.
    std::map<std::string, size_t> m_loaded;
};

// Cherry petals: each waits a random while, then falls and drifts left,
// small, and starts again at the top once its picture has fallen 576 pixels.
class SakuraEffect : public ParticleFlock {
public:
    static constexpr const char* RegisteredName = "桜";
    static constexpr int ParticleCount = 30;
    static constexpr const char* Animations[3] = {"sakura_eff_01", "sakura_eff_02", "sakura_eff_04"};

    ~SakuraEffect() override { ParticleFlock::Finalize(); }
    void Initialize() override;
    void Update() override;
};

// Coloured paper: every piece falls and drifts left from the first update.
class ConfettiEffect : public ParticleFlock {
public:
    static constexpr const char* RegisteredName = "紙ふぶき";
    static constexpr int ParticleCount = 30;
    static constexpr const char* Animations[3] = {"kami01", "kami02", "kami03"};
    static constexpr uint32_t Colours[7] = {0xffff3232, 0xff32ff32, 0xff3232ff, 0xffffffff,
                                            0xffffff32, 0xff32ffff, 0xffff32ff};

    ~ConfettiEffect() override { ParticleFlock::Finalize(); }
    void Initialize() override;
    void Update() override;
};

// Sparkles rising straight up, the animation chosen by a character's name
// (the protagonist when empty); each shows after a random delay.
class KiraEffect : public ParticleFlock {
public:
    static constexpr const char* RegisteredName = "キラキラ";
    static constexpr int ParticleCount = 40;
    static constexpr const char* Protagonist = "主人公";
    static constexpr int SparkleHalf = 32;

    ~KiraEffect() override { ParticleFlock::Finalize(); }
    void Initialize() override;
    void Update() override;
    // Only a name in no row ends it, at once.
    bool IsFinished() const override { return m_refused; }

    // The animation of a name: "LoveUp01" for the protagonist, "LoveCHk" for
    // the k-th character; empty for a name in no row.
    static std::string AnimationFor(const std::string& name);

private:
    bool m_refused = false;
};

} // namespace Effects
