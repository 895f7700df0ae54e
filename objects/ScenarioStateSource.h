#pragma once

#include <cstdint>
#include <string>

namespace Objects {

class ObjectManager;

// One finished page as the backlog keeps it.
struct BacklogLine {
    std::string text;
    std::string voice;
    std::string speaker;
    std::string scriptFile;
    int line = 0;
};

// What a message window reads of, and hands to, the scenario that owns it.
// The scenario engine implements it; objects/ never includes a higher
// folder, so the box reaches upward only through this.
class IScenarioStateSource {
public:
    virtual ~IScenarioStateSource() = default;

    // PlayMode: 2 and 3 skip, 4 jumps.
    virtual int GetPlayMode() const = 0;
    // ScenarioStateId: 4 choice, 5 page wait.
    virtual int GetStateId() const = 0;
    // Whether a choice is open (the play data's jump lock).
    virtual bool IsChoiceOpen() const = 0;
    // The moment the page's voice ended; the wait states count from it.
    virtual void SetWaitStart(uint32_t ms) = 0;
    // The owning scene's objects, for the faces that follow the box; null:
    // the box touches no faces.
    virtual ObjectManager* GetObjectManager() const = 0;
    // The owning scene's pending toolbar command, or null while that scene is
    // not the current scene (a button then does nothing).
    virtual std::string* GetPendingToolbarCommand() = 0;
    // A finished page, for the backlog and the backlog's return point.
    virtual void OnPageEnd(const BacklogLine& line) = 0;
};

} // namespace Objects
