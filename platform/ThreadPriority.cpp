#include "platform/ThreadPriority.h"

#include <sys/resource.h>
#include <sys/syscall.h>
#include <unistd.h>

namespace Platform {

bool LowerCurrentThreadPriority()
{
    // On Linux a thread's nice value is its own (the id is the thread's).
    // Ten steps down gives it about a tenth of the share of a busy thread of
    // the default level, and lets a woken thread of that level take the
    // core from it at once.
    constexpr int kBackgroundNice = 10;
    const auto thread = static_cast<id_t>(::syscall(SYS_gettid));
    return ::setpriority(PRIO_PROCESS, thread, kBackgroundNice) == 0;
}

} // namespace Platform
