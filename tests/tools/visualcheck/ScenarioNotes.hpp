#pragma once

#include <QString>

// One line on what a scenario pictures, printed by --list; empty for a scenario without one.
QString scenarioNote(const QString &name);
