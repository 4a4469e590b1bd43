/*
 * Turns the one-shot tryLock into a bounded wait by polling it every 2 ms.
 */
#include "jet/storage/database_lock.h"

#include <thread>

namespace jet::locks {

base::Status Acquire(File& file, std::uint64_t offset, LockKind kind, std::chrono::milliseconds patience) {
    const auto deadline = std::chrono::steady_clock::now() + patience;
    for (;;) {
        base::Status locked = file.tryLock(offset, kind);
        // Only Busy is worth another try. The deadline is checked after the attempt, so zero
        // patience still tries once.
        if (locked.code() != base::StatusCode::Busy || std::chrono::steady_clock::now() >= deadline) return locked;
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
}

}  // namespace jet::locks
