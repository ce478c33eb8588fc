// The reference of the start-up benchmark: a plain Qt Quick window of the main window's size, set up
// like the application (OpenGL, shared contexts, no swap interval), timed by the same probe. With
// --controls-and-effects it also shows what the Qt modules the views are made of cost alone: a few Qt Quick Controls
// and the compatibility effects' shadow and tint; --controls and --effects each of them alone. With --drawn it draws a
// line of text on a rounded, bordered rectangle, the least a client shows: an empty window runs no pipeline through
// the software renderer, whose compiler and first programs cost more than 20 MB on the first drawn item.
#include <QGuiApplication>
#include <QQmlApplicationEngine>
#include <QQuickWindow>
#include <QSurfaceFormat>

#include "app/event/FirstFrameProbe.hpp"

int main(int argc, char *argv[]) {
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    QSurfaceFormat format = QSurfaceFormat::defaultFormat();
    format.setSwapInterval(0);
    QSurfaceFormat::setDefaultFormat(format);
    QGuiApplication app(argc, argv);
    QQuickWindow::setGraphicsApi(QSGRendererInterface::OpenGL);
    QQmlApplicationEngine engine;
    QObject::connect(&engine, &QQmlApplicationEngine::objectCreated, &app,
                     [](QObject *object) { FirstFrameProbe::attach(qobject_cast<QQuickWindow *>(object)); });
    const QStringList arguments = app.arguments();
    const bool both = arguments.contains(QStringLiteral("--controls-and-effects"));
    const bool controls = both || arguments.contains(QStringLiteral("--controls"));
    const bool effects = both || arguments.contains(QStringLiteral("--effects"));
    const bool drawn = arguments.contains(QStringLiteral("--drawn"));
    QByteArray document = "import QtQuick\n";
    if (controls)
        document += "import QtQuick.Controls.Basic\n";
    if (effects)
        document += "import Qt5Compat.GraphicalEffects\n";
    document += controls ? "ApplicationWindow {\n" : "Window {\n";
    // --size WxH: the window's size (the main window's, for the memory probe), 1200x800 without.
    QSize size(1200, 800);
    if (const qsizetype at = arguments.indexOf(QStringLiteral("--size")); at >= 0 && at + 1 < arguments.size()) {
        const QStringList parts = arguments.at(at + 1).split(QLatin1Char('x'));
        if (parts.size() == 2 && parts.at(0).toInt() > 0 && parts.at(1).toInt() > 0)
            size = QSize(parts.at(0).toInt(), parts.at(1).toInt());
    }
    document += QStringLiteral("width: %1; height: %2; visible: true; color: \"#F4F6FC\"\n")
                    .arg(size.width())
                    .arg(size.height())
                    .toUtf8();
    if (controls || effects)
        document += "Rectangle { id: card; x: 100; y: 100; width: 400; height: 300; color: \"white\" }\n";
    if (drawn)
        document +=
            R"(Rectangle { x: 100; y: 100; width: 300; height: 40; radius: 8; color: "white"; border.color: "#C8CDD8"
Text { anchors.centerIn: parent; text: "Sign in"; font.pixelSize: 14 } }
)";
    if (effects)
        document += R"(DropShadow { anchors.fill: card; source: card; radius: 8; color: "#40000000" }
ColorOverlay { x: 600; y: 100; width: 24; height: 24; source: card; color: "red" }
)";
    if (controls)
        document += R"(Button { x: 150; y: 150; text: "Sign in" }
TextField { x: 150; y: 220; placeholderText: "E-mail" }
Popup { anchors.centerIn: parent }
)";
    engine.loadData(document + "}\n");
    return app.exec();
}
