#pragma once

#include <mutex>

namespace vesmira {

// Guards the links between filters, the attachment of sources and the processing of a tick.
std::mutex &graphMutex();

} // namespace vesmira
