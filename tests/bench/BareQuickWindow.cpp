// The reference of the start-up benchmark: a plain Qt Quick window of the main window's size, set up
// like the application (OpenGL, shared contexts, no swap interval), timed by the same probe.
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
    engine.loadData("import QtQuick\nWindow { width: 1200; height: 800; visible: true; color: \"#F4F6FC\" }");
    return app.exec();
}
