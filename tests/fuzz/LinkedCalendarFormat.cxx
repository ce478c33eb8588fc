// The calendar module compiled into a fuzz target: its format without loading it.
#include "conference/CalendarFormat.hpp"
#include "core/ModuleLoader.hpp"

extern "C" void *vorlane_calendar_format(vorlane::ModuleLog log);

namespace vorlane {

CalendarFormat *CalendarFormat::get() {
    return static_cast<CalendarFormat *>(vorlane_calendar_format(nullptr));
}

} // namespace vorlane
