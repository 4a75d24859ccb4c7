/*
 * Runs posted jobs one at a time on a single SDL thread. post starts the thread when needed and
 * wakes it, drain sleeps until the queue is empty and no job runs, and stop joins the thread. The
 * loop in run holds lock_ except while a job or the idle work runs.
 */
#include "platform/job_thread.h"

#include <SDL.h>

namespace platform {

int JobThread::run(void* self) {
    JobThread& t = *static_cast<JobThread*>(self);
    t.lock_.lock();
    while (!t.quit_) {
        if (t.jobs_.empty()) {
            // Lets any drain caller check again now that the queue is empty.
            t.idle_.notify_all();
            std::chrono::milliseconds again{0};
            if (t.whileIdle_) {
                t.lock_.unlock();
                again = t.whileIdle_();
                t.lock_.lock();
                // A post or stop during the idle work found no waiter to wake, so the loop checks
                // again instead of sleeping.
                if (!t.jobs_.empty() || t.quit_) continue;
            }
            // A result of zero sleeps until the next post; one of 500 ms runs the idle work again
            // after that time.
            if (again.count() == 0) t.lock_.wait(t.wake_);
            else t.lock_.waitFor(t.wake_, again);
            continue;
        }
        std::function<void()> job = std::move(t.jobs_.front());
        t.jobs_.pop_front();
        // Keeps drain waiting while the job runs outside the lock.
        t.busy_ = true;
        t.lock_.unlock();
        job();
        t.lock_.lock();
        t.busy_ = false;
    }
    t.idle_.notify_all();
    t.lock_.unlock();
    return 0;
}

bool JobThread::start() {
    MutexLock g(lock_);
    if (thread_) return true;
    // Clears the quit flag left by an earlier stop, so a new thread keeps running.
    quit_ = false;
    thread_ = SDL_CreateThread(run, name_, this);
    return thread_ != nullptr;
}

bool JobThread::post(std::function<void()> job) {
    if (!start()) return false;
    {
        MutexLock g(lock_);
        jobs_.push_back(std::move(job));
    }
    wake_.notify_one();
    return true;
}

void JobThread::drain() {
    MutexLock g(lock_);
    if (!thread_) return;
    while (!jobs_.empty() || busy_) lock_.wait(idle_);
}

bool JobThread::drained() {
    MutexLock g(lock_);
    return !thread_ || (jobs_.empty() && !busy_);
}

void JobThread::stop() {
    SDL_Thread* thread;
    {
        MutexLock g(lock_);
        if (!thread_) return;
        quit_ = true;
        thread = thread_;
    }
    wake_.notify_all();
    SDL_WaitThread(thread, nullptr);
    MutexLock g(lock_);
    thread_ = nullptr;
    // Drops the jobs still queued when the thread ended.
    jobs_.clear();
}

}  // namespace platform
