#pragma once

#include <QByteArray>
#include <QObject>

namespace desktop {

// Names every window of the program on X11 by the desktop entry ("WM_CLASS" instance and class), so that docks and
// window switchers tie it to its launcher and icon; Qt names the class after the application's name. Wayland takes
// the desktop entry's name as the application id by itself. Installed once on the application; UI thread.
class WindowClass : public QObject {
    Q_OBJECT
public:
    // The name is the desktop entry's name without ".desktop".
    static void install(QObject *application, const QString &name);

    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    WindowClass(QObject *parent, const QString &name);

    QByteArray m_value; // instance and class, each ended by a zero byte
};

} // namespace desktop
