/*
 * Answers questions about X11 windows by blocking requests over a short-lived connection. Each
 * public call builds its own Display, gives an empty answer if that did not open, and closes the
 * connection on return, so calls share no state. A window id from list is what geometry and icon
 * expect, but the window may be gone by then; the server then sends no usable reply, and the code
 * treats that as nothing found.
 */
#include "desktop/DesktopWindows.hpp"

#include <cstdlib>
#include <cstring>
#include <memory>
#include <vector>
#include <xcb/xcb.h>

namespace desktop {

namespace {

// Longest property read, in 32-bit units: titles and icons stay well below.
constexpr uint32_t kMaxPropertyLength = 1u << 22;

// xcb allocates replies with malloc, so they are released with free. Pointers into a reply, such
// as a property's value, are valid only while its Reply lives.
template <typename T> using Reply = std::unique_ptr<T, decltype(&std::free)>;

template <typename T> Reply<T> reply(T *raw) {
    return Reply<T>(raw, &std::free);
}

class Display {
public:
    Display() {
        // With no DISPLAY nothing is connected and isOpen stays false.
        if (qEnvironmentVariableIsEmpty("DISPLAY"))
            return;
        int screenNumber = 0;
        m_connection = xcb_connect(nullptr, &screenNumber);
        // xcb_connect returns an object even when it fails, and that object must be disconnected
        // too.
        if (xcb_connection_has_error(m_connection)) {
            xcb_disconnect(m_connection);
            m_connection = nullptr;
            return;
        }
        xcb_screen_iterator_t it = xcb_setup_roots_iterator(xcb_get_setup(m_connection));
        // Steps to the screen that DISPLAY names: for number 1 the iterator advances once. If the
        // server has fewer screens, rem reaches 0, m_root stays unset and the display counts as
        // not open.
        for (int i = 0; it.rem && i < screenNumber; ++i)
            xcb_screen_next(&it);
        if (it.rem)
            m_root = it.data->root;
    }
    ~Display() {
        if (m_connection)
            xcb_disconnect(m_connection);
    }
    Display(const Display &) = delete;
    Display &operator=(const Display &) = delete;

    [[nodiscard]] bool isOpen() const { return m_connection && m_root != XCB_WINDOW_NONE; }
    [[nodiscard]] xcb_connection_t *connection() const { return m_connection; }
    [[nodiscard]] xcb_window_t root() const { return m_root; }

    // The 0 lets the server create a name it does not know yet, so XCB_ATOM_NONE comes back only
    // when the request failed.
    [[nodiscard]] xcb_atom_t atom(const char *name) const {
        auto answer = reply(xcb_intern_atom_reply(
            m_connection, xcb_intern_atom(m_connection, 0, uint16_t(std::strlen(name)), name), nullptr));
        return answer ? answer->atom : xcb_atom_t(XCB_ATOM_NONE);
    }

    // Accepts a value of any type, so callers must check format and type before reading it. A
    // property that is not set still gives a reply, with format 0; a null reply means the request
    // failed.
    [[nodiscard]] Reply<xcb_get_property_reply_t> property(xcb_window_t window, xcb_atom_t atom) const {
        return reply(xcb_get_property_reply(
            m_connection,
            xcb_get_property(m_connection, 0, window, atom, XCB_GET_PROPERTY_TYPE_ANY, 0, kMaxPropertyLength),
            nullptr));
    }

    [[nodiscard]] std::vector<xcb_window_t> children(xcb_window_t window) const {
        auto tree = reply(xcb_query_tree_reply(m_connection, xcb_query_tree(m_connection, window), nullptr));
        if (!tree)
            return {};
        const xcb_window_t *first = xcb_query_tree_children(tree.get());
        return {first, first + xcb_query_tree_children_length(tree.get())};
    }

    [[nodiscard]] bool isViewable(xcb_window_t window) const {
        auto attributes = reply(
            xcb_get_window_attributes_reply(m_connection, xcb_get_window_attributes(m_connection, window), nullptr));
        return attributes && attributes->map_state == XCB_MAP_STATE_VIEWABLE;
    }

private:
    xcb_connection_t *m_connection = nullptr;
    xcb_window_t m_root = XCB_WINDOW_NONE;
};

// X11 ids have 32 bits. Without the range check 0x100000005 would be cut to 5 and name a different
// window.
bool toWindow(quint64 id, xcb_window_t &window) {
    if (id == 0 || id > 0xFFFFFFFFu)
        return false;
    window = xcb_window_t(id);
    return true;
}

// _NET_WM_NAME in UTF-8, else WM_NAME (Latin-1 for STRING, the locale's encoding otherwise).
QString title(const Display &display, xcb_window_t window, xcb_atom_t netName, xcb_atom_t utf8) {
    if (auto name = display.property(window, netName); name && name->format == 8 && name->type == utf8) {
        const int length = xcb_get_property_value_length(name.get());
        if (length > 0)
            return QString::fromUtf8(static_cast<const char *>(xcb_get_property_value(name.get())), length);
    }
    if (auto name = display.property(window, XCB_ATOM_WM_NAME); name && name->format == 8) {
        const int length = xcb_get_property_value_length(name.get());
        const auto *bytes = static_cast<const char *>(xcb_get_property_value(name.get()));
        if (length > 0)
            return name->type == XCB_ATOM_STRING ? QString::fromLatin1(bytes, length)
                                                 : QString::fromLocal8Bit(bytes, length);
    }
    return {};
}

} // namespace

QList<DesktopWindow> DesktopWindows::list() {
    const Display display;
    if (!display.isOpen())
        return {};
    const xcb_atom_t netName = display.atom("_NET_WM_NAME");
    const xcb_atom_t utf8 = display.atom("UTF8_STRING");
    QList<DesktopWindow> windows;
    const std::vector<xcb_window_t> topLevel = display.children(display.root());
    // The server lists them bottom to top.
    for (auto it = topLevel.rbegin(); it != topLevel.rend(); ++it) {
        if (!display.isViewable(*it))
            continue;
        xcb_window_t window = *it;
        QString name = title(display, window, netName, utf8);
        // A window manager's frame carries no title: the program's window inside it does.
        if (name.isEmpty()) {
            // Only direct children are searched, and the first visible one with a title wins. Its
            // id replaces the frame's, so geometry later measures the program's window without the
            // frame.
            for (xcb_window_t child : display.children(window)) {
                if (display.isViewable(child)) {
                    name = title(display, child, netName, utf8);
                    if (!name.isEmpty()) {
                        window = child;
                        break;
                    }
                }
            }
        }
        if (!name.isEmpty())
            windows.append({name.left(kMaxTitleLength), quint64(window)});
    }
    return windows;
}

std::optional<QRect> DesktopWindows::geometry(quint64 id) {
    xcb_window_t window = XCB_WINDOW_NONE;
    const Display display;
    if (!toWindow(id, window) || !display.isOpen())
        return std::nullopt;
    xcb_connection_t *c = display.connection();
    auto size = reply(xcb_get_geometry_reply(c, xcb_get_geometry(c, window), nullptr));
    if (!size)
        return std::nullopt;
    // The position in the geometry reply is relative to the parent, which may be a frame.
    // Translating the window's corner (0, 0) to the root gives screen coordinates: a window at (2,
    // 20) in a frame at (100, 50), both without borders, yields (102, 70). The relative position
    // serves only if the translation fails.
    auto position =
        reply(xcb_translate_coordinates_reply(c, xcb_translate_coordinates(c, window, display.root(), 0, 0), nullptr));
    const QPoint origin = position ? QPoint(position->dst_x, position->dst_y) : QPoint(size->x, size->y);
    return QRect(origin, QSize(size->width, size->height));
}

QImage DesktopWindows::icon(quint64 id) {
    xcb_window_t window = XCB_WINDOW_NONE;
    const Display display;
    if (!toWindow(id, window) || !display.isOpen())
        return {};
    auto property = display.property(window, display.atom("_NET_WM_ICON"));
    if (!property || property->format != 32 || property->type != XCB_ATOM_CARDINAL)
        return {};
    // Pictures one after the other: width, height, then width × height ARGB values.
    const auto *data = static_cast<const uint32_t *>(xcb_get_property_value(property.get()));
    // The length is in bytes, while xcb hands out 32-bit items as uint32_t, hence the division by
    // 4.
    const size_t count = size_t(xcb_get_property_value_length(property.get())) / 4;
    const uint32_t *best = nullptr;
    uint64_t bestArea = 0;
    // Each round reads one picture's two size values and jumps over its pixels. With 16 × 16
    // followed by 48 × 48, the second starts at 2 + 256 = 258 and wins with an area of 2304. Of
    // equal areas the first is kept.
    for (size_t at = 0; at + 2 <= count;) {
        const uint64_t width = data[at];
        const uint64_t height = data[at + 1];
        const uint64_t area = width * height;
        // The loop condition guarantees at + 2 <= count, so the subtraction cannot wrap. A bad
        // size makes the position of the next picture unknown, so the walk ends there and keeps
        // the best one so far.
        if (width == 0 || height == 0 || width > 4096 || height > 4096 || area > count - at - 2)
            break;
        if (area > bestArea) {
            best = data + at;
            bestArea = area;
        }
        at += 2 + area;
    }
    if (!best)
        return {};
    const int width = int(best[0]);
    const int height = int(best[1]);
    QImage image(width, height, QImage::Format_ARGB32);
    // Copied row by row into the image's own memory, so the picture outlives the property reply.
    for (int y = 0; y < height; ++y)
        std::memcpy(image.scanLine(y), best + 2 + size_t(y) * size_t(width), size_t(width) * 4);
    return image;
}

} // namespace desktop
