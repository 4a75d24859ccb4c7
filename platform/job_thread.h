#pragma once
// A thread that runs jobs in the order they were posted.
#include "platform/thread_annotations.h"

#include <chrono>
#include <condition_variable>
#include <deque>
#include <functional>

struct SDL_Thread;

namespace platform {

class JobThread {
public:
    // Run on the thread whenever its queue has been emptied; returns how
    // long to wait before it is run again, zero for not until the next job.
    using IdleWork = std::function<std::chrono::milliseconds()>;

    explicit JobThread(const char* name, IdleWork whileIdle = {}) : name_(name), whileIdle_(std::move(whileIdle)) {}
    JobThread(const JobThread&) = delete;
    JobThread& operator=(const JobThread&) = delete;

    // Queues the job, starting the thread if need be; false, with nothing
    // queued, when the thread cannot start: a job kept for a later thread
    // could outlive what it points to.
    bool post(std::function<void()> job) EXCLUDES(lock_);
    // Waits until the thread has run everything posted to it.
    void drain() EXCLUDES(lock_);
    bool drained() EXCLUDES(lock_);
    // Ends the thread after the job it runs; the jobs still queued are
    // dropped. The next post starts a new thread.
    void stop() EXCLUDES(lock_);

private:
    bool start() EXCLUDES(lock_);
    static int run(void* self);

    const char* const name_;
    const IdleWork whileIdle_;
    Mutex lock_;  // never held while a job runs
    std::condition_variable wake_;
    std::condition_variable idle_;
    std::deque<std::function<void()>> jobs_ GUARDED_BY(lock_);
    bool busy_ GUARDED_BY(lock_) = false;
    bool quit_ GUARDED_BY(lock_) = false;
    // An SDL thread: SDL frees what it keeps per thread (its error text)
    // when such a thread ends, but never for others.
    SDL_Thread* thread_ GUARDED_BY(lock_) = nullptr;
};

}  // namespace platform
