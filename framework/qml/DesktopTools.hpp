#pragma once

#include <QImage>
#include <QObject>
#include <QVariantList>

class QJSEngine;
class QQmlEngine;
class QWindow;
namespace desktop {
class ScreenSaverInhibitor;
} // namespace desktop

// QML singleton "DesktopToolsCpp": keeps the screen awake in full screen and in calls, lists the other
// programs' windows and captures them for screen sharing.
class DesktopTools : public QObject {
    Q_OBJECT
    Q_PROPERTY(
        bool screenSaverStatus READ getScreenSaverStatus WRITE setScreenSaverStatus NOTIFY screenSaverStatusChanged)
public:
    explicit DesktopTools(QObject *parent = nullptr);
    ~DesktopTools() override;
    // One per engine, owned by it.
    static DesktopTools *create(QQmlEngine *engine, QJSEngine *);

    // True while the screen saver and display sleep are allowed.
    [[nodiscard]] bool getScreenSaverStatus() const { return m_screenSaverStatus; }
    void setScreenSaverStatus(bool status);

    // Gives the window the shape of a rectangle with rounded corners of that radius (logical pixels; 0 takes the shape
    // away): the corners are no part of it, so the desktop shows there also where the window system draws no
    // transparency (no compositor, a window without per-pixel alpha), instead of the black of a transparent pixel.
    Q_INVOKABLE static void setRoundedShape(QWindow *window, qreal radius);
    // The visible top-level windows with a title: maps {"name", "windowId"}.
    [[nodiscard]] Q_INVOKABLE static QVariantList getWindowList();
    // A picture of the window's content; null (with a critical line) when it cannot be had. Any thread.
    [[nodiscard]] static QImage captureWindow(quint64 windowId);
    // The window's icon; null when it has none. Any thread.
    [[nodiscard]] static QImage getWindowIcon(quint64 windowId);

signals:
    void screenSaverStatusChanged(bool status);
    // Declared for the views; nothing emits them.
    void windowIdSelectionStarted();
    void windowIdSelectionEnded();

private:
    bool m_screenSaverStatus = true;
    desktop::ScreenSaverInhibitor *m_inhibitor = nullptr;
};
