#pragma once

#include <Qt>

// The application's active state as the window system reports it, delivered at once; works under
// the offscreen platform, which reports none by itself. False without a QGuiApplication.
bool setApplicationState(Qt::ApplicationState state);
