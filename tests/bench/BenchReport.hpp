#pragma once

#include <cstdio>
#include <cstring>

// One line for each measured figure, in the form scripts/bench-all.sh collects into the performance table:
//   bench <name>: <figure> = <value> <unit> (target <op> <value>): pass | over
// Returns whether the figure meets its target.
inline bool benchFigure(const char *bench, const char *figure, double value, const char *unit, const char *op,
                        double target) {
    const bool atMost = std::strcmp(op, "<=") == 0;
    const bool pass = atMost ? value <= target : value >= target;
    std::printf("bench %s: %s = %.2f %s (target %s %g): %s\n", bench, figure, value, unit, op, target,
                pass ? "pass" : "over");
    std::fflush(stdout);
    return pass;
}

// A figure measured for understanding, without a target of its own.
inline void benchNote(const char *bench, const char *figure, double value, const char *unit) {
    std::printf("bench %s: %s = %.2f %s (no target): info\n", bench, figure, value, unit);
    std::fflush(stdout);
}
