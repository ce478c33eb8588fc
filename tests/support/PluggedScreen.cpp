/*
 * Announces a minimal QPlatformScreen to Qt on construction and withdraws it on unplug() or
 * destruction, whichever comes first.
 */
#include "support/PluggedScreen.hpp"

#include <qpa/qplatformscreen.h>
#include <qpa/qwindowsysteminterface.h>

namespace {

class TestScreen : public QPlatformScreen {
public:
    TestScreen(QString name, const QRect &geometry)
        : m_name(std::move(name))
        , m_geometry(geometry) {}

    [[nodiscard]] QRect geometry() const override { return m_geometry; }
    // Matches Format_RGB32, which stores each pixel in 32 bits.
    [[nodiscard]] int depth() const override { return 32; }
    [[nodiscard]] QImage::Format format() const override { return QImage::Format_RGB32; }
    [[nodiscard]] QString name() const override { return m_name; }

private:
    QString m_name;
    QRect m_geometry;
};

} // namespace

PluggedScreen::PluggedScreen(const QString &name, const QRect &geometry)
    : m_screen(new TestScreen(name, geometry)) {
    QWindowSystemInterface::handleScreenAdded(m_screen);
}

PluggedScreen::~PluggedScreen() {
    unplug();
}

// Clearing the pointer while handing it over makes a second call do nothing, so the destructor may
// follow an explicit unplug().
void PluggedScreen::unplug() {
    // The window system deletes the screen.
    if (m_screen)
        QWindowSystemInterface::handleScreenRemoved(std::exchange(m_screen, nullptr));
}
