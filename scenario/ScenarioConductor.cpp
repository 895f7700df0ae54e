#include "scenario/ScenarioConductor.h"

#include <exception>
#include <system_error>
#include <utility>

#include "data/PlayData.h"
#include "data/SettingManager.h"
#include "debug/DebugManager.h"
#include "objects/SelectObject.h"
#include "objects/TextBox.h"
#include "objects/TextLetter.h"
#include "platform/GlyphRasterizer.h"
#include "platform/ThreadPriority.h"
#include "scenario/EffectWaitState.h"
#include "scenario/HistoryManager.h"
#include "scenario/KeyWaitState.h"
#include "scenario/PlayingState.h"
#include "scenario/ScenarioExecutor.h"
#include "scenario/ScenarioScene.h"
#include "scenario/ScenarioState.h"
#include "scenario/SceneWaitState.h"
#include "scenario/SelectState.h"
#include "scenario/TextBoxWaitState.h"
#include "scenario/TextWaitState.h"
#include "scenario/TimeWaitState.h"
#include "scenario/commands/LetterCommand.h"
#include "scenario/commands/ReadAhead.h"
#include "scene/SceneManager.h"

namespace Scenario {

namespace {

std::function<void()>& WorkerHook()
{
    static std::function<void()> hook;
    return hook;
}

std::function<void()>& ThreadStartHook()
{
    static std::function<void()> hook;
    return hook;
}

std::function<void()>& WorkerEndHook()
{
    static std::function<void()> hook;
    return hook;
}

std::chrono::microseconds& WorkerWaitLimit()
{
    static std::chrono::microseconds limit = ScenarioConductor::kWorkerWaitLimit;
    return limit;
}

void LoadIndicator(Objects::LayoutObject& indicator, const std::string& layoutName)
{
    if (layoutName.empty() || !indicator.Load(layoutName))
        Debug::DebugManager::LogF("scenario: mode indicator layout not loaded(%s)\n", layoutName.c_str());
    indicator.alpha = 255;
    indicator.RestartAccessoryAnimations();
}

} // namespace

void ScenarioConductor::SetWorkerHook(std::function<void()> hook) { WorkerHook() = std::move(hook); }
void ScenarioConductor::SetThreadStartHook(std::function<void()> hook) { ThreadStartHook() = std::move(hook); }
void ScenarioConductor::SetWorkerEndHook(std::function<void()> hook) { WorkerEndHook() = std::move(hook); }
void ScenarioConductor::SetWorkerWaitLimit(std::chrono::microseconds limit) { WorkerWaitLimit() = limit; }

ScenarioConductor::ScenarioConductor()
    : m_playQueue(std::make_unique<ElementCollector>()),
      m_executor(std::make_unique<ScenarioExecutor>(*this)),
      m_work(std::make_shared<ChunkWork>())
{
    const Setting::SettingManager* settings = Setting::SettingManager::GetInstance();
    LoadIndicator(m_autoIndicator, settings != nullptr ? settings->System.AutoMode : std::string());
    LoadIndicator(m_skipIndicator, settings != nullptr ? settings->System.SkipMode : std::string());
    LoadIndicator(m_jumpIndicator, settings != nullptr ? settings->System.JumpMode : std::string());
    CreateStates();
    RegisterSelectObject("normal", std::make_unique<Objects::SelectObject>());
    selectUiName = "normal";
    playMode = PlayNormal;
}

ScenarioConductor::~ScenarioConductor()
{
    Close();
    m_autoIndicator.Finalize();
    m_skipIndicator.Finalize();
    m_jumpIndicator.Finalize();
    m_work.reset();
    m_playQueue.reset();
    m_executor.reset();
    DeleteStates();
    for (auto& [name, select] : m_selectObjects)
        select->Finalize();
    m_selectObjects.clear();
}

void ScenarioConductor::CreateStates()
{
    m_states.emplace(1, std::make_unique<PlayingState>());
    m_states.emplace(2, std::make_unique<KeyWaitState>());
    m_states.emplace(3, std::make_unique<TimeWaitState>());
    m_states.emplace(SelectState::Id, std::make_unique<SelectState>());
    m_states.emplace(5, std::make_unique<TextWaitState>());
    m_states.emplace(6, std::make_unique<TextBoxWaitState>());
    m_states.emplace(7, std::make_unique<EffectWaitState>());
    m_states.emplace(8, std::make_unique<SceneWaitState>());
}

void ScenarioConductor::DeleteStates() { m_states.clear(); }

IScenarioState* ScenarioConductor::FindState(ScenarioStateId id) const
{
    const auto it = m_states.find(id);
    return it != m_states.end() ? it->second.get() : nullptr;
}

Scenes::ScenarioScene* ScenarioConductor::GetScenarioScene() const
{
    return dynamic_cast<Scenes::ScenarioScene*>(scene);
}

// ---- Script reading

ScenarioConductor::ChunkWork::ChunkWork()
    : parser(std::make_unique<ScenarioParser>()), fillQueue(std::make_unique<ElementCollector>())
{
}

ScenarioConductor::ChunkWork::~ChunkWork() = default;

bool ScenarioConductor::JoinWorker(std::chrono::steady_clock::time_point until)
{
    if (!m_chunkHandedOver)
        return true;
    WorkerLink& link = *m_link;
    ChunkWork& work = *m_work;
    std::unique_lock<std::mutex> lock(link.mutex);
    // A chunk the worker has not taken yet is parsed here rather than waited
    // for. A chunk with a test hook stays the worker's, since the hook is
    // there to hold it.
    if (work.state == ChunkGiven && !m_chunkHooked) {
        TakeBack(link);
        lock.unlock();
        ParseChunk(work, nullptr);
    } else {
        const auto given = [&work] { return work.state == ChunkIdle; };
        if (until == std::chrono::steady_clock::time_point::max())
            link.handOver.wait(lock, given);
        else if (!link.handOver.wait_until(lock, until, given))
            return false;
        lock.unlock();
    }
    m_chunkHandedOver = false;
    LogMessages(m_work->context.messages);
    return true;
}

void ScenarioConductor::LeaveWorkerChunk()
{
    if (!m_chunkHandedOver)
        return;
    m_chunkHandedOver = false;
    WorkerLink& link = *m_link;
    {
        std::unique_lock<std::mutex> lock(link.mutex);
        // Not taken yet (and not held by a test's hook): taken back unread.
        if (m_work->state == ChunkGiven && !m_chunkHooked) {
            TakeBack(link);
            return;
        }
        if (m_work->state == ChunkIdle) {
            lock.unlock();
            LogMessages(m_work->context.messages);
            return;
        }
        // In the worker's hands: it stops at the end of the tag it reads (the
        // story's end finds it opening the title's song), keeps what it reads
        // with, which nothing here touches again, and logs its messages
        // itself. Waiting for that tag would cost the frame that closes the
        // script; the next script's chunks queue behind it.
        m_work->dropped.store(true);
    }
    m_work = std::make_shared<ChunkWork>();
}

void ScenarioConductor::TakeBack(WorkerLink& link)
{
    m_work->state = ChunkIdle;
    std::erase(link.given, m_work);
}

void ScenarioConductor::ParseChunk(ChunkWork& work, const std::function<void()>& hook)
{
    ScenarioParser::ChunkContext& context = work.context;
    try {
        if (hook)
            hook();
        std::vector<Element> backlog;
        backlog.swap(work.backlog);
        if (context.readAhead)
            for (const Element& element : backlog) {
                if (work.dropped.load(std::memory_order_relaxed))
                    break;
                context.readAhead(element);
            }
        work.parser->ParseChunk(context, *work.fillQueue);
    } catch (const std::exception& error) {
        context.messages.push_back(std::string("scenario parse worker error: ") + error.what() + "\n");
    } catch (...) {
        context.messages.push_back("scenario parse worker error\n");
    }
}

bool ScenarioConductor::StartWorkerThread()
{
    if (m_worker.joinable())
        return true;
    try {
        if (ThreadStartHook())
            ThreadStartHook()();
        auto link = std::make_shared<WorkerLink>();
        auto ended = std::make_shared<std::atomic<bool>>(false);
        m_worker = std::thread([link, ended, endHook = WorkerEndHook()] {
            WorkerLoop(*link);
            if (endHook)
                endHook();
            // What it drew letters with goes here, not in the thread's end
            // after the flag, so that a join once the flag is set is at once.
            Platform::GlyphRasterizer::DropOwnOnThisThread();
            ended->store(true, std::memory_order_release);
        });
        m_link = std::move(link);
        m_workerEnded = std::move(ended);
        return true;
    } catch (const std::system_error& error) {
        Debug::DebugManager::LogF("scenario parse worker not started (%s); parsing on the main thread\n", error.what());
        return false;
    }
}

void ScenarioConductor::StopWorkerThread()
{
    if (!m_worker.joinable())
        return;
    {
        std::lock_guard<std::mutex> lock(m_link->mutex);
        m_link->stop = true;
    }
    m_link->handOver.notify_all();
    // It holds no chunk, or ones left to it: either way it reads nothing of
    // this conductor any more, and ends (its letters' rasterizer closed)
    // without the frame waiting.
    Utility::RetiredThreads::Retire(std::move(m_worker), std::move(m_workerEnded));
}

void ScenarioConductor::WorkerLoop(WorkerLink& link)
{
    // A page may wait for the chunk this worker has in hand.
    Platform::FavourFrameWork(Platform::FrameWork::Serving);
    // The letters it draws ahead are drawn apart from the frame's.
    Platform::GlyphRasterizer::UseOwnOnThisThread();
    std::unique_lock<std::mutex> lock(link.mutex);
    for (;;) {
        link.handOver.wait(lock, [&link] { return !link.given.empty() || link.stop; });
        // A chunk given and left to it is still read (told to stop, it
        // stops at once), so that a test's hook for it runs.
        if (link.given.empty())
            return;
        std::shared_ptr<ChunkWork> work = std::move(link.given.front());
        link.given.pop_front();
        work->state = ChunkParsing;
        std::function<void()> hook;
        hook.swap(work->hook);
        lock.unlock();
        ParseChunk(*work, hook);
        // What the hook holds goes before the chunk is given back.
        hook = nullptr;
        lock.lock();
        work->state = ChunkIdle;
        if (work->dropped.load()) {
            // Left to it: nobody takes the messages back.
            lock.unlock();
            LogMessages(work->context.messages);
            work.reset();
            lock.lock();
        }
        link.handOver.notify_all();
    }
}

void ScenarioConductor::LogMessages(std::vector<std::string>& messages)
{
    for (const std::string& message : messages)
        Debug::DebugManager::Log(message);
    messages.clear();
}

ScenarioParser::ChunkContext ScenarioConductor::MakeChunkContext(bool namesAhead) const
{
    ScenarioParser::ChunkContext context;
    if (const Variable::PlayData* play = Variable::PlayData::GetInstance()) {
        context.givenName = play->givenName;
        context.familyName = play->familyName;
    }
    const Scenes::ScenarioScene* scene = GetScenarioScene();
    context.scenarioScene = scene != nullptr;
    context.dropped = &m_work->dropped;
    if (!namesAhead)
        return context;
    ReadAhead readAhead = ReadAhead::Capture();
    readAhead.SetScript(scriptFile);
    if (scene != nullptr && readAhead.DrawsAhead()) {
        auto styles = std::make_shared<ReadAhead::LetterStyles>();
        for (const auto& [name, box] : scene->GetTextBoxes()) {
            ReadAhead::LetterStyle& style = (*styles)[name];
            Objects::TextLetter::ResolveFont(box->body.fontSpec, style.face, style.size);
            style.vertical = box->body.vertical != 0;
            style.fore = LetterCommand::LetterColor(*box);
            style.shadow = box->body.shadowColor;
            style.line = box->body.lineColor;
        }
        readAhead.SetLetters(std::move(styles), m_work->letterWindow);
    }
    context.readAhead = std::move(readAhead);
    return context;
}

void ScenarioConductor::Close()
{
    CloseScript();
    StopWorkerThread();
}

void ScenarioConductor::CloseScript()
{
    LeaveWorkerChunk();
    m_work->parser->Close();
    m_work->fillQueue->Clear();
    m_playQueue->Clear();
    m_work->backlog.clear();
    stateId = 0;
    selectItemFlag = 0;
    ifResultFlag = 0;
}

void ScenarioConductor::StartParseThread()
{
    JoinWorker();
    SwapAndHandOver();
}

bool ScenarioConductor::StartParseThreadWithin()
{
    if (!JoinWorker(std::chrono::steady_clock::now() + WorkerWaitLimit()))
        return false;
    SwapAndHandOver();
    return true;
}

void ScenarioConductor::SwapAndHandOver()
{
    m_work->fillQueue->Swap(*m_playQueue);
    // Nothing is open (a script that did not open, or one read to its end)
    // and nothing is left to read ahead: a worker would only find that out
    // and end. A first chunk that read its script to the end still has its
    // read-ahead for the worker (the jump there leads on to another script).
    if (!m_work->parser->IsOpen() && m_work->backlog.empty())
        return;
    m_work->context = MakeChunkContext();
    if (!StartWorkerThread()) {
        ParseChunk(*m_work, nullptr);
        LogMessages(m_work->context.messages);
        return;
    }
    {
        std::lock_guard<std::mutex> lock(m_link->mutex);
        m_work->hook = WorkerHook();
        m_chunkHooked = static_cast<bool>(m_work->hook);
        m_work->state = ChunkGiven;
        m_link->given.push_back(m_work);
    }
    m_link->handOver.notify_all();
    m_chunkHandedOver = true;
}

bool ScenarioConductor::OpenScript(const std::string& scriptName)
{
    CloseScript(); // the worker stays for the new script
    ++m_transfers;
    return m_work->parser->Open(scriptName) == 1;
}

void ScenarioConductor::ParseFirstChunk()
{
    // The windows learn the script of the page they show here, on the main
    // thread; the worker never writes to a window.
    if (Scenes::ScenarioScene* owner = GetScenarioScene(); owner != nullptr && m_work->parser->IsOpen()) {
        for (const auto& [name, box] : owner->GetTextBoxes())
            if (box->pageScriptFile != scriptFile)
                box->pageScriptFile = scriptFile;
        *m_work->letterWindow = owner->currentTextBoxName;
    }
    // This chunk plays at once, so it is read here, but what its elements
    // would have read ahead is left to the worker, which starts next and
    // does that first.
    ScenarioParser::ChunkContext context = MakeChunkContext(false);
    std::vector<Element> backlog;
    context.readAhead = [&backlog](const Element& element) { backlog.push_back(element); };
    m_work->parser->ParseChunk(context, *m_work->fillQueue);
    m_work->backlog = std::move(backlog);
    LogMessages(context.messages);
}

bool ScenarioConductor::Start(const std::string& scriptName)
{
    const bool opened = OpenScript(scriptName); // one that does not open plays nothing, logged
    scriptFile = scriptName;
    // Every new game and replay begins here: none of them may resume, save
    // or lock as the run before it left off, nor show its pages in the
    // backlog (a replay from the extras is followed by no new title).
    if (Variable::PlayData* play = Variable::PlayData::GetInstance())
        play->BeginRun(scriptName);
    if (HistoryManager* history = HistoryManager::GetInstance())
        history->Clear();
    ParseFirstChunk();
    StartParseThread();
    stateId = 1;
    restartFlag = 1;
    selectItemFlag = 0;
    return opened;
}

bool ScenarioConductor::JumpToLine(const std::string& scriptName, std::int32_t line)
{
    if (!OpenScript(scriptName))
        return false;
    scriptFile = scriptName;
    if (Variable::PlayData* play = Variable::PlayData::GetInstance())
        play->scriptFile = scriptName;
    m_work->parser->SkipToLine(line > 0 ? static_cast<std::uint32_t>(line) : 0);
    ParseFirstChunk();
    StartParseThread();
    stateId = 1;
    return true;
}

// ---- Frames

Objects::LayoutObject* ScenarioConductor::IndicatorFor(std::int32_t mode)
{
    switch (mode) {
    case PlayAuto:
        return &m_autoIndicator;
    case PlaySkipRead:
    case PlaySkipAll:
        return &m_skipIndicator;
    case PlayJump:
        return &m_jumpIndicator;
    default:
        return nullptr;
    }
}

void ScenarioConductor::UpdateState()
{
    IScenarioState* state = FindState(stateId);
    if (state == nullptr) {
        if (stateId != 0 && stateId != m_reportedMissingState) {
            m_reportedMissingState = stateId;
            Debug::DebugManager::LogF("scenario: no state for id %d; the scenario stands\n", stateId);
        }
        return;
    }
    Scenes::ScenarioScene* owner = GetScenarioScene();
    if (owner == nullptr)
        return;
    m_executor->RunDue();
    ScenarioStateId next = stateId;
    switch (playMode) {
    case PlayNormal:
        next = state->Update(*owner);
        break;
    case PlayAuto:
        m_autoIndicator.Update();
        next = state->UpdateAuto(*owner);
        break;
    case PlaySkipRead:
    case PlaySkipAll:
    case PlayJump:
        IndicatorFor(playMode)->Update();
        next = state->UpdateSkip(*owner);
        break;
    default:
        break;
    }
    if (next != stateId) {
        if (IScenarioState* current = FindState(stateId))
            current->Leave(*owner);
        if (IScenarioState* following = FindState(next))
            following->Enter(*owner);
    }
    stateId = next;
}

void ScenarioConductor::DrawModeIndicator()
{
    const Scenes::SceneManager* scenes = Scenes::SceneManager::GetInstance();
    if (playMode == PlayNormal || scenes == nullptr ||
        dynamic_cast<Scenes::ScenarioScene*>(scenes->GetCurrentScene()) == nullptr)
        return;
    if (Objects::LayoutObject* indicator = IndicatorFor(playMode))
        indicator->Draw();
}

template <class Call> void ScenarioConductor::ForwardInput(Call call)
{
    IScenarioState* state = FindState(stateId);
    Scenes::ScenarioScene* owner = GetScenarioScene();
    if (state != nullptr && owner != nullptr)
        call(*state, *owner);
}

void ScenarioConductor::OnLeftButtonDown(const Utility::Point& point)
{
    ForwardInput([&](IScenarioState& state, Scenes::ScenarioScene& owner) { state.OnLeftButtonDown(owner, point); });
}

void ScenarioConductor::OnLeftButtonUp(const Utility::Point& point)
{
    ForwardInput([&](IScenarioState& state, Scenes::ScenarioScene& owner) { state.OnLeftButtonUp(owner, point); });
}

void ScenarioConductor::OnRightButtonDown(const Utility::Point& point)
{
    ForwardInput([&](IScenarioState& state, Scenes::ScenarioScene& owner) { state.OnRightButtonDown(owner, point); });
}

void ScenarioConductor::OnRightButtonUp(const Utility::Point& point)
{
    ForwardInput([&](IScenarioState& state, Scenes::ScenarioScene& owner) { state.OnRightButtonUp(owner, point); });
}

void ScenarioConductor::OnWheel(int delta)
{
    ForwardInput([&](IScenarioState& state, Scenes::ScenarioScene& owner) { state.OnWheel(owner, delta); });
}

void ScenarioConductor::OnMouseMove(const Utility::Point& point)
{
    ForwardInput([&](IScenarioState& state, Scenes::ScenarioScene& owner) { state.OnMouseMove(owner, point); });
}

void ScenarioConductor::OnKeyDown(int key)
{
    ForwardInput([&](IScenarioState& state, Scenes::ScenarioScene& owner) { state.OnKeyDown(owner, key); });
}

void ScenarioConductor::OnKeyUp(int key)
{
    ForwardInput([&](IScenarioState& state, Scenes::ScenarioScene& owner) { state.OnKeyUp(owner, key); });
}

// ---- Choice lists

Objects::SelectObject* ScenarioConductor::GetSelectObject() const
{
    const auto it = m_selectObjects.find(selectUiName);
    return it != m_selectObjects.end() ? it->second.get() : nullptr;
}

void ScenarioConductor::RegisterSelectObject(const std::string& name, std::unique_ptr<Objects::SelectObject> select)
{
    if (!select || m_selectObjects.count(name) != 0)
        return;
    Objects::SelectObject& stored = *m_selectObjects.emplace(name, std::move(select)).first->second;
    stored.Initialize();
}

// ---- What the windows read

bool ScenarioConductor::IsChoiceOpen() const
{
    const Variable::PlayData* play = Variable::PlayData::GetInstance();
    return play != nullptr && play->jumpLock != 0;
}

Objects::ObjectManager* ScenarioConductor::GetObjectManager() const
{
    return scene != nullptr ? &scene->GetObjectManager() : nullptr;
}

std::string* ScenarioConductor::GetPendingToolbarCommand()
{
    Scenes::ScenarioScene* owner = GetScenarioScene();
    const Scenes::SceneManager* scenes = Scenes::SceneManager::GetInstance();
    if (owner == nullptr || scenes == nullptr || scenes->GetCurrentScene() != owner)
        return nullptr;
    return &owner->pendingButton;
}

void ScenarioConductor::OnPageEnd(const Objects::BacklogLine& line)
{
    if (HistoryManager* history = HistoryManager::GetInstance())
        history->AddPage(line.text, line.voice, line.speaker, line.scriptFile, line.line);
}

} // namespace Scenario
