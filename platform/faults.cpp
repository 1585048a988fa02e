/*
 * Holds one process-wide State that arm() resets under a plan and check() advances at each point
 * while armed. check() counts every point overall and by kind, and fails the nth point of the
 * plan's kind, plus every later point when the plan is sticky. For writes it also trims the
 * allowed bytes by the chunk limit and the remaining budget.
 */
#include "platform/faults.h"

#include <algorithm>

namespace platform::faults {

namespace {

struct State {
    bool active = false;
    bool failing = false; // sticky plan, its point reached
    Plan plan;
    int64_t points = 0;
    int64_t kindPoints = 0;
    int64_t injected = 0;
    int64_t bytes = 0;
    int64_t byKind[6] = {};
} state;

bool isWrite(Op op) { return op == Op::Write || op == Op::PositionedWrite; }

} // namespace

void arm(const Plan& plan)
{
    state = State{};
    state.active = true;
    state.plan = plan;
}

void count() { arm(Plan{}); }

void disarm() { state = State{}; }

int64_t points() { return state.points; }

int64_t points(Op kind) { return state.byKind[static_cast<int>(kind)]; }

int64_t injected() { return state.injected; }

int64_t bytesWritten() { return state.bytes; }

int check(Op op, size_t bytes, size_t* allowed)
{
    if (!state.active)
        return 0;
    const Plan& plan = state.plan;
    ++state.points;
    ++state.byKind[static_cast<int>(op)];
    if (!plan.kind || *plan.kind == op)
        ++state.kindPoints;
    // kindPoints reaches nth only once, so a plan that is not sticky fails a single point; for
    // example, nth 2 of kind Sync fails the second sync, whatever writes come between.
    const bool due = plan.nth > 0 && (!plan.kind || *plan.kind == op) && state.kindPoints == plan.nth;
    if (due && plan.sticky)
        state.failing = true;
    if (due || state.failing) {
        ++state.injected;
        return plan.error;
    }
    if (!isWrite(op) || !allowed)
        return 0;
    size_t may = bytes;
    if (plan.chunk > 0)
        may = std::min(may, plan.chunk);
    if (plan.byteBudget >= 0) {
        // With a budget of 10 and 25 bytes asked, 10 go through and the budget drops to 0; the
        // next write that asks for any bytes is refused here.
        if (plan.byteBudget == 0 && bytes > 0) {
            ++state.injected;
            return plan.budgetError;
        }
        may = std::min(may, static_cast<size_t>(plan.byteBudget));
        state.plan.byteBudget -= static_cast<int64_t>(may);
    }
    *allowed = may;
    state.bytes += static_cast<int64_t>(may);
    return 0;
}

} // namespace platform::faults
