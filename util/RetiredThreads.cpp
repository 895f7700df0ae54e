/*
 * Keeps handed-over threads and their end flags in one process-wide list behind a mutex. Retire
 * adds one and then runs JoinEnded, which takes out every thread whose flag is set or null and
 * joins it; JoinAll takes out all of them. Each moves its entries out under the lock and joins
 * only after releasing it, so a slow join never blocks a hand-over.
 */
#include "util/RetiredThreads.h"

#include <mutex>
#include <utility>
#include <vector>

namespace Utility {

namespace {

struct Retired {
    std::thread thread;
    RetiredThreads::EndFlag ended;
};

// The lock guards the hand-over only: a join is done outside it.
struct RetiredList {
    std::mutex mutex;
    std::vector<Retired> threads;

    // The list's own destructor joins whatever is left at static destruction, since a std::thread
    // destroyed while still joinable calls std::terminate.
    ~RetiredList() { RetiredThreads::JoinAll(); }
};

RetiredList& List()
{
    static RetiredList list;
    return list;
}

} // namespace

void RetiredThreads::Retire(std::thread thread, EndFlag ended)
{
    if (!thread.joinable())
        return;
    {
        std::lock_guard<std::mutex> lock(List().mutex);
        List().threads.push_back({std::move(thread), std::move(ended)});
    }
    JoinEnded();
}

void RetiredThreads::JoinEnded()
{
    std::vector<Retired> ended;
    {
        std::lock_guard<std::mutex> lock(List().mutex);
        std::vector<Retired>& threads = List().threads;
        for (size_t i = 0; i < threads.size();) {
            if (threads[i].ended == nullptr || threads[i].ended->load(std::memory_order_acquire)) {
                ended.push_back(std::move(threads[i]));
                threads.erase(threads.begin() + static_cast<std::ptrdiff_t>(i));
            } else {
                ++i;
            }
        }
    }
    for (Retired& retired : ended)
        retired.thread.join();
}

void RetiredThreads::JoinAll()
{
    std::vector<Retired> all;
    {
        std::lock_guard<std::mutex> lock(List().mutex);
        all.swap(List().threads);
    }
    for (Retired& retired : all)
        retired.thread.join();
}

int RetiredThreads::Count()
{
    std::lock_guard<std::mutex> lock(List().mutex);
    return static_cast<int>(List().threads.size());
}

} // namespace Utility
