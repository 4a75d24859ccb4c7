#pragma once
// Which lock guards what, written where clang's thread-safety analysis
// (-Wthread-safety) checks it; to other compilers the marks are nothing.
#include <chrono>
#include <condition_variable>
#include <mutex>

#if defined(__clang__)
#define THREAD_ANNOTATION(x) __attribute__((x))
#else
#define THREAD_ANNOTATION(x)
#endif

#define CAPABILITY(x) THREAD_ANNOTATION(capability(x))
#define SCOPED_CAPABILITY THREAD_ANNOTATION(scoped_lockable)
#define GUARDED_BY(x) THREAD_ANNOTATION(guarded_by(x))
#define REQUIRES(...) THREAD_ANNOTATION(requires_capability(__VA_ARGS__))
#define ACQUIRE(...) THREAD_ANNOTATION(acquire_capability(__VA_ARGS__))
#define RELEASE(...) THREAD_ANNOTATION(release_capability(__VA_ARGS__))
#define EXCLUDES(...) THREAD_ANNOTATION(locks_excluded(__VA_ARGS__))
#define ASSERT_CAPABILITY(x) THREAD_ANNOTATION(assert_capability(x))

namespace platform {

// A std::mutex the analysis sees (the standard library's is not marked).
class CAPABILITY("mutex") Mutex {
public:
    void lock() ACQUIRE() { m_.lock(); }
    void unlock() RELEASE() { m_.unlock(); }
    // Waits for cv; the mutex is let go meanwhile and held again on return.
    void wait(std::condition_variable& cv) REQUIRES(this) {
        std::unique_lock<std::mutex> held(m_, std::adopt_lock);
        cv.wait(held);
        held.release();
    }
    void waitFor(std::condition_variable& cv, std::chrono::milliseconds most) REQUIRES(this) {
        std::unique_lock<std::mutex> held(m_, std::adopt_lock);
        cv.wait_for(held, most);
        held.release();
    }

private:
    std::mutex m_;
};

// Holds a Mutex for its scope.
class SCOPED_CAPABILITY MutexLock {
public:
    explicit MutexLock(Mutex& m) ACQUIRE(m) : m_(m) { m_.lock(); }
    ~MutexLock() RELEASE() { m_.unlock(); }
    MutexLock(const MutexLock&) = delete;
    MutexLock& operator=(const MutexLock&) = delete;

private:
    Mutex& m_;
};

// What one thread alone touches is GUARDED_BY its role; a function marked
// ASSERT_CAPABILITY(role) says that the code calling it runs on that thread.
// Nothing is checked at run time.
class CAPABILITY("role") ThreadRole {};

}  // namespace platform
