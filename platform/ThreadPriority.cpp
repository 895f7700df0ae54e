#include "platform/ThreadPriority.h"

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstring>

#include <linux/sched.h>
#include <sched.h>
#include <sys/resource.h>
#include <sys/syscall.h>
#include <unistd.h>

namespace Platform {
namespace {

// The kernel's sched_attr as sched_setattr takes it (its first version);
// the C library has no wrapper, and the kernel's header clashes with the
// library's own.
struct SchedAttr {
    uint32_t size;
    uint32_t sched_policy;
    uint64_t sched_flags;
    int32_t sched_nice;
    uint32_t sched_priority;
    uint64_t sched_runtime;
    uint64_t sched_deadline;
    uint64_t sched_period;
};

} // namespace

bool FavourFrameWork(FrameWork work, std::string* whyNot)
{
    // The nice value alone would be inherited by every thread started from
    // this one (workers, decoders), which would then take the core from it
    // as before; reset-on-fork starts them at the usual priority.
    // A thread already higher (a player's own nice) stays there; one given a
    // real-time policy is favoured more than this already and is left alone.
    // The policy is passed as it is, not kept by the flag that says so: that
    // flag drops the reset-on-fork.
    // The answer carries the reset-on-fork bit once a call set it, which no
    // policy given back may have.
    const int policy = sched_getscheduler(0) & ~SCHED_RESET_ON_FORK;
    if (policy == SCHED_FIFO || policy == SCHED_RR || policy == SCHED_DEADLINE)
        return true;
    SchedAttr attr{};
    attr.size = sizeof attr;
    attr.sched_policy = policy < 0 ? SCHED_NORMAL : static_cast<uint32_t>(policy);
    attr.sched_flags = SCHED_FLAG_RESET_ON_FORK;
    attr.sched_nice = std::min(CurrentThreadNice(), work == FrameWork::Drawing ? kFrameWorkNice : kServingNice);
    if (syscall(SYS_sched_setattr, 0, &attr, 0) == 0)
        return true;
    if (whyNot != nullptr)
        *whyNot = std::strerror(errno);
    return false;
}

int CurrentThreadNice()
{
    errno = 0;
    return getpriority(PRIO_PROCESS, static_cast<id_t>(syscall(SYS_gettid)));
}

} // namespace Platform
