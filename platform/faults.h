#pragma once
// Injected file-system failures, for tests: every call of platform/file
// that changes the disk asks here first, and fails with the chosen errno
// when a fault is armed for it. Nothing is armed unless a test arms it, so
// the program's own runs never see one.
//
// Points are counted from the last arm() or count(): each write or
// positioned write, sync, open for writing (creating included), rename and
// unlink is one point. A fault is one of
//   - the Nth point (of one kind, or of any kind) fails, once;
//   - every write past a byte budget fails, the write that crosses it
//     writing only what fits (a full disk);
//   - each write moves at most a few bytes (short writes), or the Nth
//     point is interrupted (EINTR) — what a retrying caller must survive.
#include <cstddef>
#include <cstdint>
#include <optional>

namespace platform::faults {

enum class Op { Write, PositionedWrite, Sync, OpenForWriting, Rename, Unlink };

struct Plan {
    // The point that fails (1 = the first after arming), 0 for none.
    int64_t nth = 0;
    // Only points of this kind count towards nth; any kind when empty.
    std::optional<Op> kind;
    int error = 0;
    // Bytes that may still be written before every write fails with
    // budgetError; negative for no budget.
    int64_t byteBudget = -1;
    int budgetError = 28; // ENOSPC
    // Each write call moves at most this many bytes; 0 for no limit.
    size_t chunk = 0;
    // Every later point fails too once nth has failed (a disk that went away).
    bool sticky = false;
};

// Starts counting points afresh under the plan.
void arm(const Plan& plan);
// Counts points without failing any.
void count();
// No fault and no counting.
void disarm();
// Points reached since arm() or count(), of every kind or of one.
int64_t points();
int64_t points(Op kind);
// Injected failures so far.
int64_t injected();
// Bytes the writes were allowed to move so far.
int64_t bytesWritten();

// Called by platform/file before each point: 0 to go on, or the errno to
// fail with. For writes, `bytes` is how many are asked for and `allowed`
// is lowered to what may be written (a budget or a chunk).
int check(Op op, size_t bytes = 0, size_t* allowed = nullptr);

// Arms a plan for one scope.
class Scope {
public:
    explicit Scope(const Plan& plan) { arm(plan); }
    ~Scope() { disarm(); }
    Scope(const Scope&) = delete;
    Scope& operator=(const Scope&) = delete;
};

} // namespace platform::faults
