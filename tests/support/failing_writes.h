// Makes every atomic write of the process fail while it lives, as a failing disk would (even
// for root, whom a read-only folder does not stop): the rename over the target, or the sync of
// the temporary file, fails with EIO.
#pragma once

#include <cerrno>

#include "platform/engine/storage/atomic_file.h"

namespace support {

class FailingWrites {
public:
    enum class Step { Rename, Sync };
    explicit FailingWrites(Step step = Step::Rename) : previous_(engine::SetAtomicFileCalls(Calls(step))) {}
    ~FailingWrites() { engine::SetAtomicFileCalls(previous_); }
    FailingWrites(const FailingWrites&) = delete;
    FailingWrites& operator=(const FailingWrites&) = delete;

private:
    static engine::AtomicFileCalls Calls(Step step) {
        engine::AtomicFileCalls calls = engine::SystemAtomicFileCalls();
        if (step == Step::Rename) calls.rename = [](const char*, const char*) { return errno = EIO, -1; };
        else calls.sync = [](int) { return errno = EIO, -1; };
        return calls;
    }

    engine::AtomicFileCalls previous_;
};

}  // namespace support
