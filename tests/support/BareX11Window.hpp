#pragma once

#include <QtGlobal>

struct xcb_connection_t;

// A top-level window made on the X11 display named by DISPLAY over a connection of its own, without Qt:
// it has no title at all (Qt names an untitled window after the application). Mapped until destroyed.
class BareX11Window {
public:
    BareX11Window();
    ~BareX11Window();
    BareX11Window(const BareX11Window &) = delete;
    BareX11Window &operator=(const BareX11Window &) = delete;

    // 0 when there is no display.
    [[nodiscard]] quint64 id() const { return m_window; }
    // True once the server shows the window.
    [[nodiscard]] bool isViewable() const;

private:
    xcb_connection_t *m_connection = nullptr;
    quint32 m_window = 0;
};
