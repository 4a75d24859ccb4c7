#include "platform/job_thread.h"

#include <SDL.h>

namespace platform {

int JobThread::run(void* self) {
    JobThread& t = *static_cast<JobThread*>(self);
    std::unique_lock<std::mutex> held(t.lock_);
    while (!t.quit_) {
        if (t.jobs_.empty()) {
            t.idle_.notify_all();
            std::chrono::milliseconds again{0};
            if (t.whileIdle_) {
                held.unlock();
                again = t.whileIdle_();
                held.lock();
                if (!t.jobs_.empty() || t.quit_) continue;
            }
            if (again.count() == 0) t.wake_.wait(held);
            else t.wake_.wait_for(held, again);
            continue;
        }
        std::function<void()> job = std::move(t.jobs_.front());
        t.jobs_.pop_front();
        t.busy_ = true;
        held.unlock();
        job();
        held.lock();
        t.busy_ = false;
    }
    t.idle_.notify_all();
    return 0;
}

bool JobThread::start() {
    std::lock_guard<std::mutex> g(lock_);
    if (thread_) return true;
    quit_ = false;
    thread_ = SDL_CreateThread(run, name_, this);
    return thread_ != nullptr;
}

bool JobThread::post(std::function<void()> job) {
    if (!start()) return false;
    {
        std::lock_guard<std::mutex> g(lock_);
        jobs_.push_back(std::move(job));
    }
    wake_.notify_one();
    return true;
}

void JobThread::drain() {
    std::unique_lock<std::mutex> held(lock_);
    if (!thread_) return;
    idle_.wait(held, [&] { return jobs_.empty() && !busy_; });
}

bool JobThread::drained() {
    std::lock_guard<std::mutex> g(lock_);
    return !thread_ || (jobs_.empty() && !busy_);
}

void JobThread::stop() {
    std::unique_lock<std::mutex> held(lock_);
    if (!thread_) return;
    quit_ = true;
    held.unlock();
    wake_.notify_all();
    SDL_WaitThread(thread_, nullptr);
    held.lock();
    thread_ = nullptr;
    jobs_.clear();
}

}  // namespace platform
