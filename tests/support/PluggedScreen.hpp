#pragma once

#include <QRect>
#include <QString>

class QPlatformScreen;

// A screen plugged into the running platform, as a display server reports a new monitor: the application
// gets screenAdded, and screenRemoved when it is unplugged (at the latest on destruction).
class PluggedScreen {
public:
    PluggedScreen(const QString &name, const QRect &geometry);
    ~PluggedScreen();
    PluggedScreen(const PluggedScreen &) = delete;
    PluggedScreen &operator=(const PluggedScreen &) = delete;

    void unplug();

private:
    QPlatformScreen *m_screen = nullptr;
};
