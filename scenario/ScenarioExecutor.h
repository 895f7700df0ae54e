#pragma once

#include <cstdint>
#include <functional>
#include <list>
#include <map>
#include <memory>
#include <string>
#include <string_view>

#include "scenario/Element.h"
#include "scenario/ScriptCommand.h"

namespace SQLite {
class Connection;
}

namespace Scenario {

class ScenarioConductor;

// The tags that take "time" as a delay in ms.
inline constexpr std::string_view DelayableTagTable[] = {
    "set", "clear", "effect", "facechange", "animation", "camera",
    "accessory", "cheekchange", "objectcolor", "se", "bgm", "move",
};

// Runs the elements of the conductor's play queue through their commands
// until one asks to wait, and keeps the delayed commands: a delayable tag
// with a "time" runs that many ms later while the script goes on. Delayed
// commands are game state: run early when a page is left, dropped or restored
// with a saved game ("waitingcommand" rows).
class ScenarioExecutor {
public:
    class WaitCommand {
    public:
        WaitCommand(std::uint32_t start, std::int32_t delay, std::unique_ptr<Element> element)
            : start(start), delay(delay), element(std::move(element))
        {
        }
        virtual ~WaitCommand() = default;

        std::uint32_t start = 0;
        std::int32_t delay = 0;
        std::unique_ptr<Element> element;
        // Tells the commands of one RunDue walk apart from those a run adds.
        std::uint64_t serial = 0;
    };

    // A "jump", "if" or "else" back to an earlier line of the same chunk
    // without a wait would keep one frame running for ever; a run hands the
    // frame back after this many transfers and goes on at the next.
    static constexpr int kMaxTransfersPerRun = 1000;

    explicit ScenarioExecutor(ScenarioConductor& conductor);
    virtual ~ScenarioExecutor();
    ScenarioExecutor(const ScenarioExecutor&) = delete;
    ScenarioExecutor& operator=(const ScenarioExecutor&) = delete;

    // Runs play-queue elements until a command answers other than 1 or the
    // queue is empty.
    ScenarioStateId Run();
    // The element's command on the conductor's scene; 1 when there is none.
    ScenarioStateId Dispatch(const Element* element);
    // The element's "time" as a delay; 0 for "wait", for a missing or
    // non-positive value, and (logged) for a tag that cannot be delayed or a
    // time beyond the int range.
    std::int32_t GetDelay(const Element* element) const;
    // The element's "time" in ms. A number beyond the int range is a script
    // error: logged with the tag and the value, and read as -1, as a negative
    // time, rather than as a wait of some 25 days.
    static std::int32_t ReadTime(const Element& element);
    static bool IsDelayable(std::string_view tag);
    static bool IsDelayable(const Element& element) { return IsDelayable(element.GetName()); }

    void Defer(std::unique_ptr<Element> element, std::int32_t delay);
    // Runs the commands whose time has come, in list order.
    void RunDue();
    // Runs every delayed command now, then drops them.
    void FlushDeferred();
    void DiscardDeferred();

    // Writes the delayed list as the id's "waitingcommand" rows in one
    // transaction (a savepoint inside a caller's). False, logged, on failure.
    bool Save(SQLite::Connection& connection, int playDataId);
    // Drops the pending commands, then restores the id's rows, each waiting
    // its full delay again from now. 0 (logged) when the rows cannot be read.
    int Load(SQLite::Connection& connection, int playDataId);

    const std::list<WaitCommand>& GetDeferred() const { return m_deferred; }
    // Each delayed element in list order, for commands that complete the
    // elements still waiting (a voice's lip sync for a "set" to come).
    void ForEachDeferred(const std::function<void(Element&)>& visit)
    {
        for (WaitCommand& waiting : m_deferred)
            if (waiting.element != nullptr)
                visit(*waiting.element);
    }

    // Told of every element before its command runs (tests, the debugger).
    std::function<void(const Element&)> onDispatch;

    // Told of every element that goes to its command, over every executor of
    // the program (main thread only): tests and benchmarks install it to see
    // what a playthrough reached, whichever scenes it passed through. The
    // engine leaves it empty and pays one test of a pointer.
    using DispatchHook = void (*)(const Element&);
    static void SetDispatchHook(DispatchHook hook) { s_dispatchHook = hook; }

private:
    void ReportLoop(const Element* element);

    ScenarioConductor& m_conductor;
    std::list<WaitCommand> m_deferred;
    std::uint64_t m_nextSerial = 1;
    std::string m_reportedLoop;

    static inline DispatchHook s_dispatchHook = nullptr;
};

} // namespace Scenario
