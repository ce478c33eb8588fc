// Shows a window and announces the text of its command line through the accessibility helper once the platform's
// accessibility bridge is active, the window shows and a line on standard input says the listener sees the
// application; runs until it is stopped. Driven by hear-announcement.py.
#include <QAccessible>
#include <QGuiApplication>
#include <QQmlApplicationEngine>
#include <QQuickWindow>
#include <QSocketNotifier>
#include <functional>

#include <unistd.h>

#include "framework/qml/AccessibilityHelper.hpp"

namespace {
class ActivationObserver : public QAccessible::ActivationObserver {
public:
    explicit ActivationObserver(std::function<void()> changed)
        : m_changed(std::move(changed)) {}
    void accessibilityActiveChanged(bool) override { m_changed(); }

private:
    std::function<void()> m_changed;
};
} // namespace

int main(int argc, char **argv) {
    QGuiApplication app(argc, argv);
    const QStringList arguments = app.arguments();
    const QString text = arguments.value(1);
    const bool assertive = arguments.value(2) == QLatin1String("assertive");
    QQmlApplicationEngine engine;
    engine.loadData(QByteArrayLiteral("import QtQuick\nWindow { width: 200; height: 100; visible: true; title: "
                                      "\"announce probe\"\n Text { text: \"probe\" } }\n"));
    auto *window = qobject_cast<QQuickWindow *>(engine.rootObjects().value(0));
    if (!window)
        return 1;
    bool announced = false;
    bool listened = false;
    const auto announce = [&] {
        if (announced || !listened || !QAccessible::isActive() || !window->isExposed())
            return;
        announced = true;
        AccessibilityHelper::announceMessage(text, window, assertive);
    };
    ActivationObserver observer(announce);
    QAccessible::installActivationObserver(&observer);
    QObject::connect(window, &QQuickWindow::frameSwapped, &app, announce);
    QSocketNotifier listener(STDIN_FILENO, QSocketNotifier::Read);
    QObject::connect(&listener, &QSocketNotifier::activated, &app, [&] {
        char line[64];
        if (::read(STDIN_FILENO, line, sizeof line) <= 0)
            listener.setEnabled(false);
        listened = true;
        announce();
    });
    const int status = app.exec();
    QAccessible::removeActivationObserver(&observer);
    return status;
}
