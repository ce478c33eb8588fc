#pragma once

namespace vorlane {

// Datagrams read from one socket in one wake at most: under a flood a socket never runs dry, and the thread's other
// work (timers, sends, the owner's requests) must still get its turn. The socket wakes the thread again while
// datagrams wait.
inline constexpr int kDatagramsPerWake = 64;

} // namespace vorlane
