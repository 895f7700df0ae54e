#include "scenario/HeadReadAhead.h"

#include <system_error>
#include <utility>

#include "debug/DebugManager.h"
#include "platform/ThreadPriority.h"
#include "scenario/Element.h"
#include "scenario/commands/ReadAhead.h"

namespace Scenario {

HeadReadAhead::~HeadReadAhead()
{
    if (m_thread.joinable())
        m_thread.join();
}

void HeadReadAhead::Start(const std::string& scriptName)
{
    if (scriptName.empty() || m_thread.joinable())
        return;
    // The head is where a jump into the script would land: its first chunk,
    // read as the landing of a jump the story surely takes, songs included.
    Element jump("jump");
    jump.AddAttribute("file", scriptName);
    try {
        m_thread = std::thread([this, readAhead = ReadAhead::Capture(), jump = std::move(jump)]() mutable {
            // A new game may wait for it: the screen that starts one joins it.
            Platform::FavourFrameWork(Platform::FrameWork::Serving);
            try {
                readAhead(jump);
            } catch (...) {
                // Whatever failed is met again, and logged, when the story
                // opens it for real.
            }
            m_done.store(true);
        });
    } catch (const std::system_error& error) {
        Debug::DebugManager::LogF("the story's head is not read ahead (%s)\n", error.what());
    }
}

} // namespace Scenario
