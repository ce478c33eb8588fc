/*
 * One static loader, made on the first call, serves the later ones too.
 */
#include "conference/CalendarFormat.hpp"

#include "core/ModuleLoader.hpp"

namespace vorlane {

CalendarFormat *CalendarFormat::get() {
    static ModuleLoader module("calendar", "vorlane_calendar_format");
    return module.get<CalendarFormat>();
}

} // namespace vorlane
