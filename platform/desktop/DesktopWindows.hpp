#pragma once

#include <QImage>
#include <QList>
#include <QRect>
#include <QString>
#include <optional>

namespace desktop {

// A top-level window of the desktop, as listed for screen sharing.
struct DesktopWindow {
    QString title;
    quint64 id = 0;
};

// The other programs' windows: the top-level windows of the X11 display named by DISPLAY, read over a
// connection of their own (callable from any thread). Without a display every answer is empty.
class DesktopWindows {
public:
    // Longest title kept; longer ones are cut.
    static constexpr int kMaxTitleLength = 1023;

    // The visible top-level windows with a title, topmost first; the program's own are included.
    [[nodiscard]] static QList<DesktopWindow> list();
    // The window's rectangle in screen coordinates; empty when there is no such window.
    [[nodiscard]] static std::optional<QRect> geometry(quint64 id);
    // The largest picture of the window's icon; null when it has none.
    [[nodiscard]] static QImage icon(quint64 id);
};

} // namespace desktop
