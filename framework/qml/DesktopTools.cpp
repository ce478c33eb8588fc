/*
 * Pairs a screen saver switch with window helpers. The switch keeps its state in the object and
 * passes it, inverted, to an inhibitor the object owns. The helpers are static and stateless: the
 * ids that getWindowList puts into its maps are the ones captureWindow and getWindowIcon take.
 */
#include "framework/qml/DesktopTools.hpp"

#include <QDebug>
#include <QGuiApplication>
#include <QPixmap>
#include <QQmlEngine>
#include <QRegion>
#include <QScreen>
#include <QWindow>

#include "desktop/DesktopWindows.hpp"
#include "desktop/ScreenSaverInhibitor.hpp"

DesktopTools::DesktopTools(QObject *parent)
    : QObject(parent)
    , m_inhibitor(new desktop::ScreenSaverInhibitor(QStringLiteral("Full screen or a call in progress"), this)) {}

DesktopTools::~DesktopTools() {
    // A hold still in place is dropped here, while the inhibitor exists: as a child it is deleted
    // by the QObject base, after this body.
    if (!m_screenSaverStatus)
        setScreenSaverStatus(true);
}

DesktopTools *DesktopTools::create(QQmlEngine *engine, QJSEngine *) {
    return new DesktopTools(engine);
}

void DesktopTools::setScreenSaverStatus(bool status) {
    if (status == m_screenSaverStatus)
        return;
    m_inhibitor->setHeld(!status);
    m_screenSaverStatus = status;
    // Emitted last, so that a handler reading the property finds the new status and the hold
    // already switched.
    emit screenSaverStatusChanged(status);
}

void DesktopTools::setRoundedShape(QWindow *window, qreal radius) {
    if (!window)
        return;
    const int width = window->width();
    const int height = window->height();
    // Half the shorter side caps the radius, so that the corners never overlap: 100 x 40 with
    // radius 30 gives r = 20.
    const int r = qMin(qRound(radius), qMin(width, height) / 2);
    if (r <= 0 || width <= 0 || height <= 0) {
        window->setMask(QRegion());
        return;
    }
    const int d = 2 * r;
    // Two crossing bars cover all but the four r x r corners, which the circles then round. For
    // 100 x 60 with r = 10 the bars are 100 x 40 at (0, 10) and 80 x 60 at (10, 0).
    QRegion shape(0, r, width, height - d);
    shape += QRegion(r, 0, width - d, height);
    shape += QRegion(0, 0, d, d, QRegion::Ellipse);
    shape += QRegion(width - d, 0, d, d, QRegion::Ellipse);
    shape += QRegion(0, height - d, d, d, QRegion::Ellipse);
    shape += QRegion(width - d, height - d, d, d, QRegion::Ellipse);
    window->setMask(shape);
}

QVariantList DesktopTools::getWindowList() {
    QVariantList windows;
    for (const desktop::DesktopWindow &window : desktop::DesktopWindows::list())
        windows.append(QVariantMap{{QStringLiteral("name"), window.title},
                                   {QStringLiteral("windowId"), QVariant::fromValue<quint64>(window.id)}});
    return windows;
}

QImage DesktopTools::captureWindow(quint64 windowId) {
    const std::optional<QRect> rectangle = desktop::DesktopWindows::geometry(windowId);
    if (!rectangle || rectangle->isEmpty()) {
        qCritical().noquote() << QStringLiteral("[DesktopTools] Cannot get window size");
        return {};
    }
    QScreen *screen = QGuiApplication::primaryScreen();
    if (!screen) {
        qCritical().noquote() << QStringLiteral("[DesktopTools] No screen to capture the window from.");
        return {};
    }
    QImage image = screen->grabWindow(WId(windowId)).toImage();
    if (image.isNull()) {
        qCritical().noquote() << QStringLiteral("[DesktopTools] The window could not be captured.");
        return {};
    }
    return image;
}

QImage DesktopTools::getWindowIcon(quint64 windowId) {
    return desktop::DesktopWindows::icon(windowId);
}
