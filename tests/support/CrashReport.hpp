#pragma once

// A test process that crashes prints the backtraces of its threads (gdb attached to it) before it ends by the same
// signal: a rare crash says where it happened the first time it is seen. QtTest does this for its own test
// functions; the Qt Quick test runner does not.
namespace CrashReport {
void install();
} // namespace CrashReport
