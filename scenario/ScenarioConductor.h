#pragma once

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "objects/LayoutObject.h"
#include "objects/ScenarioStateSource.h"
#include "scenario/ElementCollector.h"
#include "scenario/ScenarioParser.h"
#include "scenario/ScriptCommand.h"
#include "util/Point.h"
#include "util/RetiredThreads.h"

namespace Objects {
class SelectObject;
}
namespace Scenes {
class Scene;
class ScenarioScene;
}

namespace Scenario {

class IScenarioState;
class ScenarioExecutor;

enum PlayMode : std::int32_t {
    PlayNormal = 0,
    PlayAuto = 1,
    PlaySkipRead = 2,
    PlaySkipAll = 3,
    PlayJump = 4,
};

// Drives one scenario of a scenario scene: the parser with its two element
// queues and the parse worker, the executor, the wait states and the play
// mode, the flags the commands share, the choice lists and the three mode
// indicators. The message windows read the scenario through it.
//
// The parse worker is one thread, started at the first chunk it is handed and
// kept for the next ones and the next scripts until Close, so a hand-over
// never waits for a thread to start or end; Close tells it to end and leaves
// the join to the shutdown or a later Close (Utility::RetiredThreads). It
// stays one chunk ahead of the executor, and reads nothing of the scene. A
// chunk is read with a parser and a fill queue that are the worker's while
// the chunk is in its hands. The swap waits for the chunk (the frame's own,
// when the play queue runs dry, a short while at most, leaving the swap to a
// later frame otherwise). Closing the script (Close, Start, JumpToLine,
// destruction) waits for nothing: a chunk the worker has begun is left to
// it, with its parser and queue, told to stop after the tag it reads; the
// script goes on with a new parser and queue, whose chunks the same worker
// takes next.
class ScenarioConductor : public Objects::IScenarioStateSource {
public:
    ScenarioConductor();
    ~ScenarioConductor() override;
    ScenarioConductor(const ScenarioConductor&) = delete;
    ScenarioConductor& operator=(const ScenarioConductor&) = delete;

    // Plays a script from its first line. False when the script did not
    // open: the conductor then plays nothing, and the caller decides where
    // the player goes.
    bool Start(const std::string& scriptName);
    // Plays a script from a line; a script that does not open leaves the
    // conductor stopped and answers false.
    bool JumpToLine(const std::string& scriptName, std::int32_t line);
    // Stops reading: waits for the worker's chunk, closes the file, empties
    // both queues and ends the worker thread.
    void Close();
    // Waits for the worker's chunk, makes it playable and hands over the next.
    void StartParseThread();
    // The same for a frame whose play queue ran dry: a worker that still has
    // its chunk after the wait limit keeps it, nothing is swapped and the
    // answer is false, so that the frame goes on and a later one asks again.
    // On a busy machine the worker may wait long for a processor, and the
    // frame must not wait with it.
    bool StartParseThreadWithin();

    void UpdateState();
    void DrawModeIndicator();

    void OnLeftButtonDown(const Utility::Point& point);
    void OnLeftButtonUp(const Utility::Point& point);
    void OnRightButtonDown(const Utility::Point& point);
    void OnRightButtonUp(const Utility::Point& point);
    void OnWheel(int delta);
    void OnMouseMove(const Utility::Point& point);
    void OnKeyDown(int key);
    void OnKeyUp(int key);

    Objects::SelectObject* GetSelectObject() const;
    // A name already present keeps its object; the given one is dropped.
    void RegisterSelectObject(const std::string& name, std::unique_ptr<Objects::SelectObject> select);

    IScenarioState* FindState(ScenarioStateId id) const;
    ScenarioExecutor& GetExecutor() { return *m_executor; }
    ElementCollector& GetPlayQueue() { return *m_playQueue; }
    // The scene only while it is a scenario scene.
    Scenes::ScenarioScene* GetScenarioScene() const;
    Scenes::Scene* GetScene() const { return scene; }
    // How many times a script position was set (Start, JumpToLine), so a run
    // can tell a loop of jumps from progress.
    std::uint64_t GetTransferCount() const { return m_transfers; }
    // Whether a chunk is in the worker's hands.
    bool HasWorker() const { return m_chunkHandedOver; }

    // Objects::IScenarioStateSource
    int GetPlayMode() const override { return playMode; }
    int GetStateId() const override { return stateId; }
    bool IsChoiceOpen() const override;
    void SetWaitStart(uint32_t ms) override { waitStart = ms; }
    Objects::ObjectManager* GetObjectManager() const override;
    std::string* GetPendingToolbarCommand() override;
    void OnPageEnd(const Objects::BacklogLine& line) override;

    // Test hooks. The worker hook runs on the worker before it parses each
    // chunk (a test holds the worker there); the thread-start hook runs before
    // the worker thread starts and may throw std::system_error as a failed
    // thread start does; the worker-end hook runs on a worker told to end,
    // as it ends (a test holds the end there).
    static void SetWorkerHook(std::function<void()> hook);
    static void SetThreadStartHook(std::function<void()> hook);
    static void SetWorkerEndHook(std::function<void()> hook);
    // How long StartParseThreadWithin waits for the worker (1.5 ms unless
    // set, so that with the wake-up the frame waits under 2 ms; main thread
    // only). A test that counts frames sets it long,
    // so that a sanitizer's slow worker does not move a page to a later frame.
    static void SetWorkerWaitLimit(std::chrono::microseconds limit);
    static constexpr std::chrono::microseconds kWorkerWaitLimit{1500};

    std::int32_t playMode = PlayNormal;
    ScenarioStateId stateId = 0;
    std::uint32_t waitStart = 0;
    std::uint32_t waitDuration = 0;
    std::string scriptFile;
    std::int32_t restartFlag = 0;
    std::int32_t selectItemFlag = 0;
    std::int32_t ifResultFlag = 0;
    Scenes::Scene* scene = nullptr;
    std::string selectUiName;

private:
    struct WorkerLink;
    void CreateStates();
    void DeleteStates();
    struct ChunkWork;
    // Waits until the worker has given back the chunk in its hands, then logs
    // its messages. With a deadline, a worker that still has the chunk then
    // keeps it, and the answer is false.
    bool JoinWorker(std::chrono::steady_clock::time_point until = std::chrono::steady_clock::time_point::max());
    // Ends the chunk in hand without waiting for it: one the worker has not
    // taken is taken back; one it reads is left to it, told to stop.
    void LeaveWorkerChunk();
    // Under the link's mutex: the chunk given and not taken comes back.
    void TakeBack(WorkerLink& link);
    // Makes the chunk read playable and hands over the next; the worker has
    // none in hand.
    void SwapAndHandOver();
    // Close without ending the worker thread, for a script that follows.
    void CloseScript();
    // Starts the worker thread unless it runs; false when it cannot start.
    bool StartWorkerThread();
    // Parses a chunk into its fill queue, keeping what goes wrong in its
    // context; on the worker, or here for a chunk it has not taken.
    static void ParseChunk(ChunkWork& work, const std::function<void()>& hook);
    void StopWorkerThread();
    // The worker's loop. Static, and reading only the link and the chunk it
    // holds: a retired worker outlives its conductor.
    static void WorkerLoop(WorkerLink& link);
    // Copies of what a chunk needs of the game, taken on the main thread.
    // With `namesAhead` false, the context reads nothing ahead.
    ScenarioParser::ChunkContext MakeChunkContext(bool namesAhead = true) const;
    // The first chunk after an open, on the main thread.
    void ParseFirstChunk();
    static void LogMessages(std::vector<std::string>& messages);
    // Closes what plays and opens the script; false when it did not open.
    bool OpenScript(const std::string& scriptName);
    Objects::LayoutObject* IndicatorFor(std::int32_t mode);
    template <class Call> void ForwardInput(Call call);

    std::map<ScenarioStateId, std::unique_ptr<IScenarioState>> m_states;
    std::map<std::string, std::unique_ptr<Objects::SelectObject>> m_selectObjects;
    Objects::LayoutObject m_autoIndicator;
    Objects::LayoutObject m_skipIndicator;
    Objects::LayoutObject m_jumpIndicator;
    std::unique_ptr<ElementCollector> m_playQueue;
    std::unique_ptr<ScenarioExecutor> m_executor;
    std::thread m_worker;
    // Where a chunk stands: the main thread gives it (Idle to Given) and
    // takes back one the worker has not started (Given to Idle), the worker
    // takes it (Given to Parsing) and gives it back (Parsing to Idle).
    enum ChunkState { ChunkIdle, ChunkGiven, ChunkParsing };
    // What a script is read with: the parser, the queue it fills, the
    // context of the chunk in hand, the read-ahead left by the first chunk,
    // the window the letters go to, and the flag that tells a reader to stop.
    // The worker holds it while a chunk is in its hands; a script closed
    // meanwhile leaves it to the worker and takes a new one.
    struct ChunkWork {
        ChunkWork();
        ~ChunkWork();
        std::unique_ptr<ScenarioParser> parser;
        std::unique_ptr<ElementCollector> fillQueue;
        ScenarioParser::ChunkContext context;
        // The elements of the chunk read on the main thread at an open or a
        // jump, whose read-ahead the worker does before it reads on: opening
        // their sounds, drawing their letters and reading the script a jump
        // of theirs leads to would cost the frame that jumped.
        std::vector<Element> backlog;
        // Set when the script is closed while a chunk is read: the reader
        // leaves the rest of the chunk and of its read-ahead, which nobody
        // would use.
        std::atomic<bool> dropped{false};
        // The window the script's letters go to as read so far: set from the
        // scene's at each open, then followed by the reads of the chunks, on
        // whichever thread reads them.
        std::shared_ptr<std::string> letterWindow = std::make_shared<std::string>();
        // Under the link's mutex.
        ChunkState state = ChunkIdle;
        // The hook for the chunk in hand, copied on the main thread so that
        // a test may replace the hook while a chunk is parsed.
        std::function<void()> hook;
    };
    // Chunks pass between the threads under the link's mutex alone; both
    // wait on handOver for the other's step. While a chunk is Given or
    // Parsing its ChunkWork is the worker's. The worker takes the given ones
    // in order: a chunk left to it by a closed script, then the next
    // script's. The link is the thread's as much as the conductor's: the
    // worker reads nothing else, so that it can end after the conductor has
    // gone without the frame waiting.
    struct WorkerLink {
        std::mutex mutex;
        std::condition_variable handOver;
        std::deque<std::shared_ptr<ChunkWork>> given;
        bool stop = false;
    };
    std::shared_ptr<ChunkWork> m_work;
    std::shared_ptr<WorkerLink> m_link;
    // Set by the worker once it has ended its work for good.
    Utility::RetiredThreads::EndFlag m_workerEnded;
    // Main thread only: whether the chunk in hand has a hook.
    bool m_chunkHooked = false;
    // Main thread only: a chunk was handed over and not yet waited for.
    bool m_chunkHandedOver = false;
    std::uint64_t m_transfers = 0;
    ScenarioStateId m_reportedMissingState = 0;
};

} // namespace Scenario
