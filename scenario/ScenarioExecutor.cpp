/*
 * Runs the conductor's play-queue elements through the command registry and keeps delayed commands
 * in a list in the order they were deferred. Run pops elements and dispatches each, or hands a
 * delayable tag with a positive "time" to Defer outside jump mode, until a command answers other
 * than 1. RunDue and FlushDeferred later dispatch the list's commands. Save and Load move the list
 * to and from "waitingcommand" rows keyed by the play-data id. Serials let RunDue walk a list that
 * the commands it dispatches may change.
 */
#include "scenario/ScenarioExecutor.h"

#include <algorithm>
#include <limits>
#include <vector>

#include "data/PlayData.h"
#include "data/SQLiteConnection.h"
#include "data/SQLitePreparedStatement.h"
#include "data/SQLiteTransaction.h"
#include "data/SettingManager.h"
#include "debug/DebugManager.h"
#include "platform/Clock.h"
#include "scenario/CommandManager.h"
#include "scenario/ScenarioConductor.h"
#include "util/StringUtility.h"

namespace Scenario {

ScenarioExecutor::ScenarioExecutor(ScenarioConductor& conductor) : m_conductor(conductor) {}

ScenarioExecutor::~ScenarioExecutor() = default;

bool ScenarioExecutor::IsDelayable(std::string_view tag)
{
    return std::find(std::begin(DelayableTagTable), std::end(DelayableTagTable), tag) != std::end(DelayableTagTable);
}

std::int32_t ScenarioExecutor::GetDelay(const Element* element) const
{
    // "wait" is not in the table, so it is turned away before the table check; otherwise a "wait"
    // with a time would be logged as an invalid time.
    if (element == nullptr || element->GetName() == "wait")
        return 0;
    const std::string& value = element->GetAttribute("time");
    if (value.empty())
        return 0;
    if (!IsDelayable(*element)) {
        Debug::DebugManager::LogF("無効なtime指定です。(%s)", element->GetName().c_str());
        return 0;
    }
    // A negative time, including the -1 ReadTime gives past the int range, becomes 0, so the
    // element is dispatched at once: time="-5" gives 0.
    return std::max(0, ReadTime(*element));
}

std::int32_t ScenarioExecutor::ReadTime(const Element& element)
{
    const std::string& value = element.GetAttribute("time");
    bool cut = false;
    // The cut flag is set when the digits overflow an int: "3000000000" sets it and the element
    // reads as -1.
    const int time = Utility::ReadInt(value, nullptr, &cut);
    if (!cut)
        return time;
    Debug::DebugManager::LogF("<%s>：timeがintの範囲を超えています。負の値として扱います。(%s)\n",
                              element.GetName().c_str(), value.c_str());
    return -1;
}

ScenarioStateId ScenarioExecutor::Run()
{
    // Starts at 1, so an empty queue answers 1, as a command that does not wait does.
    ScenarioStateId result = 1;
    // Transfers are counted from this value, so the limit counts only the jumps made during this
    // run.
    const std::uint64_t transfersAtStart = m_conductor.GetTransferCount();
    while (std::unique_ptr<Element> element = m_conductor.GetPlayQueue().PopFront()) {
        const int mode = m_conductor.playMode;
        // Skip modes never defer. Jump mode computes a delay but the branch below ignores it, so
        // it dispatches at once as well.
        const std::int32_t delay = (mode == PlaySkipRead || mode == PlaySkipAll) ? 0 : GetDelay(element.get());
        // While a choice item is being selected, a "bgm" is dispatched only in jump mode; in the
        // other modes it is popped and dropped without its command.
        if (m_conductor.selectItemFlag != 0 && element->GetName() == "bgm") {
            result = mode == PlayJump ? Dispatch(element.get()) : 1;
        } else if (delay > 0 && mode != PlayJump) {
            // Ownership goes to the deferred list, and the transfer check is skipped because no
            // command ran.
            Defer(std::move(element), delay);
            continue;
        } else {
            result = Dispatch(element.get());
        }
        if (result != 1)
            return result;
        // The subtraction is unsigned and the counter only grows. Returning 1 leaves the rest of
        // the queue for the next frame's Run.
        if (m_conductor.GetTransferCount() - transfersAtStart >= static_cast<std::uint64_t>(kMaxTransfersPerRun)) {
            ReportLoop(element.get());
            return 1;
        }
    }
    return result;
}

void ScenarioExecutor::ReportLoop(const Element* element)
{
    // "file:line" of the element where the limit was hit; the same position is logged once until
    // another position is reported.
    const std::string position = m_conductor.scriptFile + ":" + std::to_string(element->GetLine());
    if (position == m_reportedLoop)
        return;
    m_reportedLoop = position;
    Debug::DebugManager::LogF("scenario: %d jumps without a wait in one frame, near %s; going on next frame\n",
                              kMaxTransfersPerRun, position.c_str());
}

ScenarioStateId ScenarioExecutor::Dispatch(const Element* element)
{
    if (element == nullptr)
        return 1;
    // Every element reaches onDispatch, including those with no command. The static hook sees only
    // those that do have one.
    if (onDispatch)
        onDispatch(*element);
    const CommandManager* commands = CommandManager::GetInstance();
    ScriptCommand* command = commands != nullptr ? commands->Find(element->GetName()) : nullptr;
    if (command == nullptr)
        return 1;
    if (s_dispatchHook != nullptr)
        s_dispatchHook(*element);
    const Setting::SettingManager* settings = Setting::SettingManager::GetInstance();
    const Debug::DebugManager* debug = Debug::DebugManager::GetInstance();
    // The script position is pushed to the debugger only while the setting enables the debug
    // window and that window exists.
    if (settings != nullptr && settings->System.DebugWindow != 0 && debug != nullptr && debug->GetWindow() != nullptr) {
        const Variable::PlayData* play = Variable::PlayData::GetInstance();
        Debug::DebugManager::SetScriptPosition(play != nullptr ? play->scriptFile : m_conductor.scriptFile,
                                               element->GetLine());
    }
    // With no scene, the hooks and debug position have already run, but the command does not.
    Scenes::Scene* scene = m_conductor.GetScene();
    if (scene == nullptr)
        return 1;
    return command->Execute(*scene, *element);
}

void ScenarioExecutor::Defer(std::unique_ptr<Element> element, std::int32_t delay)
{
    if (!element)
        return;
    // The delay is counted from the moment of deferral. Serials start at 1 and rise, so each one
    // stays unique while the executor lives.
    WaitCommand& added = m_deferred.emplace_back(Platform::TimeGetTime(), delay, std::move(element));
    added.serial = m_nextSerial++;
}

void ScenarioExecutor::RunDue()
{
    // A command may defer, flush or discard while it runs, so each is taken
    // out of the list before it runs and the walk goes by serial, not by
    // iterator. Commands added during the walk wait for the next frame.
    std::vector<std::uint64_t> serials;
    serials.reserve(m_deferred.size());
    for (const WaitCommand& command : m_deferred)
        serials.push_back(command.serial);
    for (const std::uint64_t serial : serials) {
        const auto it = std::find_if(m_deferred.begin(), m_deferred.end(),
                                     [serial](const WaitCommand& command) { return command.serial == serial; });
        if (it == m_deferred.end())
            continue;
        // Unsigned subtraction keeps the count right across a timer wrap: start 0xFFFFFF00 and now
        // 0x100 give 512 ms.
        const std::uint32_t elapsed = Platform::TimeGetTime() - it->start;
        // Compared as numbers: a delay of 0 or less is due at once.
        if (static_cast<std::int64_t>(elapsed) < static_cast<std::int64_t>(it->delay))
            continue;
        // Moving the node into a local list means a command that discards or flushes during its
        // dispatch cannot remove the one running. The element is destroyed at the end of the step.
        std::list<WaitCommand> taken;
        taken.splice(taken.end(), m_deferred, it);
        Dispatch(taken.front().element.get());
    }
}

void ScenarioExecutor::FlushDeferred()
{
    std::list<WaitCommand> taken;
    // Swapping first leaves the member list empty, so commands these dispatches defer are kept for
    // later rather than run in this loop.
    taken.swap(m_deferred);
    for (const WaitCommand& command : taken)
        Dispatch(command.element.get());
}

void ScenarioExecutor::DiscardDeferred() { m_deferred.clear(); }

bool ScenarioExecutor::Save(SQLite::Connection& connection, int playDataId)
{
    const auto fail = [playDataId] {
        Debug::DebugManager::LogF("scenario executor serialize error(%d)\n", playDataId);
        return false;
    };
    SQLite::Transaction transaction(connection);
    if (!transaction.IsActive())
        return fail();
    std::unique_ptr<SQLite::PreparedStatement> insert = connection.Prepare(
        "INSERT INTO waitingcommand (playdata_id, commandorder, time, name, argument) VALUES (?,?,?,?,?)");
    if (!insert)
        return fail();
    // Position in the list, read back by Load's ORDER BY so the list is rebuilt in the same order.
    // Only the delay is stored, not the start time.
    int order = 0;
    for (const WaitCommand& command : m_deferred) {
        const bool written = insert->Reset() && insert->BindInt(1, playDataId) && insert->BindInt(2, order) &&
                             insert->BindInt64(3, command.delay) && insert->BindText(4, command.element->GetName()) &&
                             insert->BindText(5, command.element->SerializeAttributes()) && insert->Step().IsDone();
        if (!written)
            return fail();
        ++order;
    }
    insert.reset();
    if (!transaction.Commit())
        return fail();
    return true;
}

int ScenarioExecutor::Load(SQLite::Connection& connection, int playDataId)
{
    // The previous game's commands must never run inside the loaded one.
    DiscardDeferred();
    std::unique_ptr<SQLite::PreparedStatement> select =
        connection.Prepare("SELECT time, name, argument FROM waitingcommand WHERE playdata_id = ? ORDER BY commandorder");
    if (!select || !select->BindInt(1, playDataId)) {
        Debug::DebugManager::LogF("scenario executor deserialize error(%d)\n", playDataId);
        return 0;
    }
    while (select->Step().IsRow()) {
        std::string name = select->GetColumnText(1);
        // A saved row whose tag is not delayable is dropped, so only tags from DelayableTagTable
        // are ever re-deferred.
        if (!IsDelayable(name)) {
            Debug::DebugManager::LogF("scenario executor: a delayed \"%s\" cannot be delayed; dropped (%d)\n",
                                      name.c_str(), playDataId);
            continue;
        }
        const std::int64_t stored = select->GetColumnInt64(0);
        // A stored value outside int32 is pinned to its edge: 5000000000 becomes 2147483647, while
        // a negative one stays negative and is due at once.
        const auto delay = static_cast<std::int32_t>(std::clamp<std::int64_t>(
            stored, std::numeric_limits<std::int32_t>::min(), std::numeric_limits<std::int32_t>::max()));
        auto element = std::make_unique<Element>(std::move(name));
        // The text is the one Save wrote from SerializeAttributes.
        element->DeserializeAttributes(select->GetColumnText(2));
        Defer(std::move(element), delay);
    }
    return 1;
}

} // namespace Scenario
