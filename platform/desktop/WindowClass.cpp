/*
 * Filters the application's events and, on the xcb platform, writes WM_CLASS on a window as soon
 * as its native surface is created, while letting every event pass on.
 */
#include "desktop/WindowClass.hpp"

#include <QGuiApplication>
#include <QPlatformSurfaceEvent>
#include <QWindow>
#include <QtGui/qguiapplication_platform.h>
#include <xcb/xcb.h>

namespace desktop {

// For the name "abc" this makes the eight bytes abc, zero, abc, zero. The size sent later counts
// both zeros, as the property needs them to tell the two strings apart.
WindowClass::WindowClass(QObject *parent, const QString &name)
    : QObject(parent)
    , m_value(name.toUtf8() + '\0' + name.toUtf8() + '\0') {}

void WindowClass::install(QObject *application, const QString &name) {
    if (QGuiApplication::platformName() != QLatin1String("xcb") || name.isEmpty())
        return;
    application->installEventFilter(new WindowClass(application, name));
}

bool WindowClass::eventFilter(QObject *watched, QEvent *event) {
    // Sent once the native window exists, before it is mapped: the window manager reads the class at mapping.
    if (event->type() != QEvent::PlatformSurface ||
        static_cast<QPlatformSurfaceEvent *>(event)->surfaceEventType() != QPlatformSurfaceEvent::SurfaceCreated)
        return false;
    auto *window = qobject_cast<QWindow *>(watched);
    auto *x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    if (!window || !x11 || !x11->connection())
        return false;
    xcb_connection_t *connection = x11->connection();
    xcb_change_property(connection, XCB_PROP_MODE_REPLACE, xcb_window_t(window->winId()), XCB_ATOM_WM_CLASS,
                        XCB_ATOM_STRING, 8, uint32_t(m_value.size()), m_value.constData());
    // xcb only queues the request, so the flush sends it now rather than with some later traffic.
    xcb_flush(connection);
    return false;
}

} // namespace desktop
