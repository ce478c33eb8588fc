#pragma once

#include <QImage>
#include <QString>
#include <QStringList>

class QQuickWindow;

// What the visual checks share: QML warnings make a run fail, and a window is grabbed once its pictures
// have loaded, checked for content and written as PNG.
class VisualCheck {
public:
    // Starts recording QML warnings (warnings raised from a QML or script file, and console warnings).
    static void watchQmlWarnings();
    [[nodiscard]] static QStringList qmlWarnings();

    // Waits until the window is exposed, none of its images is still loading and its gallery page, when it has a
    // `ready` property, is ready; false on time-out.
    static bool waitUntilSettled(QQuickWindow *window, int timeoutMs = 15000);
    // A grab of the window's content; a null image when it cannot be grabbed.
    [[nodiscard]] static QImage grab(QQuickWindow *window);
    // True when the picture shows more than one plain colour.
    [[nodiscard]] static bool hasContent(const QImage &image);
    // Grabs, checks and writes `path`; prints the reason and returns false on failure.
    static bool grabTo(QQuickWindow *window, const QString &path);
    // Writes the picture as PNG at zlib's fastest level, its pixels as Qt's own writer stores them; false when it
    // cannot be written.
    static bool writePng(const QImage &image, const QString &path);
    // A further picture's path beside `screenshot`: its base name followed by `suffix`.
    [[nodiscard]] static QString sibling(const QString &screenshot, const QString &suffix);
};
