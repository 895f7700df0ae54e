#pragma once

#include <array>
#include <memory>
#include <string>
#include <vector>

#include "objects/LayoutObject.h"
#include "scene/Scene.h"

namespace Scenes {

// The status screen: before a route ("ルート選択" 0) one affection gauge per
// character, counting up to its value; on a route the route's character,
// the four soul counters and the picture of the dominant pair of souls.
class StatusScene : public Scene {
public:
    static constexpr const char* RouteVariable = "ルート選択";

    class StatusState {
    public:
        virtual ~StatusState() = default;
        virtual void Enter(Objects::LayoutObject* layout) { m_layout = layout; }
        virtual void Leave() {}
        virtual void Update() = 0;
        virtual void Draw() = 0;

    protected:
        Objects::LayoutObject* m_layout = nullptr;
    };

    void Initialize() override;
    void Finalize() override;
    void Update() override;
    void DrawScene() override;

    StatusState* GetState() const { return m_state.get(); }

private:
    std::unique_ptr<StatusState> m_state;
};

// The six characters' affection variables: the first six play variables of
// the game's "playvariable" table (in its order) named "<character>好感度";
// fewer leave the rest empty.
std::array<std::string, 6> AffectionVariableTable();

// A play variable's value, 0 when absent.
int PlayVariable(const std::string& name);

class CommonStatusState : public StatusScene::StatusState {
public:
    // One gauge: a copy of "StatusParts_1" whose bar grows from its bottom
    // edge and whose three digits count up with it.
    class Progress {
    public:
        virtual ~Progress() = default;
        void Initialize(int target, float x, float y);
        void Refresh();

        int target = 0;
        int current = 0;
        Objects::LayoutObject layout;
        int barX = 0;
        int barY = 0;
        int barHeight = 0;
        int barWidth = 0;
    };

    void Enter(Objects::LayoutObject* layout) override;
    void Leave() override;
    void Update() override;
    void Draw() override;

    const std::vector<std::unique_ptr<Progress>>& Gauges() const { return m_gauges; }

private:
    std::vector<std::unique_ptr<Progress>> m_gauges;
};

class IndividualStatusState : public StatusScene::StatusState {
public:
    class SoulObject {
    public:
        virtual ~SoulObject() = default;
        void Refresh();

        int target = 0;
        int current = 0;
        int kind = 0;
        Objects::LayoutObject* layout = nullptr;
    };

    void Enter(Objects::LayoutObject* layout) override;
    void Leave() override;
    void Update() override;
    void Draw() override {}

    const std::vector<std::unique_ptr<SoulObject>>& Souls() const { return m_souls; }

private:
    std::vector<std::unique_ptr<SoulObject>> m_souls;
};

} // namespace Scenes
