// The views' shadow and tint are drawn with shaders compiled with the application: drawing them loads no shader
// compiler into the process (Qt's runtime one and glslang are megabytes of code and heap).
#include <QFile>
#include <QQmlApplicationEngine>
#include <QQmlComponent>
#include <QQuickWindow>
#include <QTest>
#include <memory>

#include "support/TestRunner.hpp"
#include "support/quick/QmlTestSetup.hpp"

namespace {

// The shader compilers' libraries mapped into this process.
QStringList shaderCompilersLoaded() {
    QFile maps(QStringLiteral("/proc/self/maps"));
    if (!maps.open(QIODevice::ReadOnly))
        return {QStringLiteral("(no /proc/self/maps)")};
    QStringList found;
    for (const QByteArray &line : maps.readAll().split('\n')) {
        const QString path = QString::fromLocal8Bit(line.mid(line.indexOf('/')));
        if ((path.contains(QLatin1String("ShaderTools")) || path.contains(QLatin1String("glslang"))) &&
            !found.contains(path))
            found << path;
    }
    return found;
}

bool near(const QColor &actual, const QColor &expected) {
    return qAbs(actual.redF() - expected.redF()) < 0.08 && qAbs(actual.greenF() - expected.greenF()) < 0.08 &&
           qAbs(actual.blueF() - expected.blueF()) < 0.08;
}

} // namespace

class tst_DrawnEffects : public QObject {
    Q_OBJECT
private slots:
    void drawnWithoutAShaderCompiler();
};

void tst_DrawnEffects::drawnWithoutAShaderCompiler() {
    QCOMPARE(shaderCompilersLoaded(), QStringList());
    QQmlApplicationEngine engine;
    QmlTestSetup setup;
    setup.qmlEngineAvailable(&engine);
    QQmlComponent component(&engine);
    // A red card with a shadow 4 pixels below it, and a hidden black disc shown tinted blue.
    component.setData(R"(import QtQuick
import Vorlane
Window {
    width: 200
    height: 100
    visible: true
    color: "white"
    Rectangle { id: card; x: 20; y: 20; width: 60; height: 40; color: "red" }
    DropShadowEffect {
        anchors.fill: card
        source: card
        blur: 1
        verticalOffset: 4
        shadowOpacity: 0.5
    }
    Rectangle { id: disc; x: 120; y: 20; width: 40; height: 40; radius: 20; color: "black"; visible: false }
    TintEffect { anchors.fill: disc; source: disc; tintColor: "blue" }
}
)",
                      QUrl(QStringLiteral("qrc:/tests/DrawnEffects.qml")));
    std::unique_ptr<QQuickWindow> window(qobject_cast<QQuickWindow *>(component.create()));
    QVERIFY2(window, qPrintable(component.errorString()));
    QVERIFY(QTest::qWaitForWindowExposed(window.get()));
    const QImage frame = window->grabWindow();
    QVERIFY(near(frame.pixelColor(50, 40), Qt::red));
    QVERIFY(near(frame.pixelColor(50, 62), QColor::fromRgbF(0.5, 0.5, 0.5)));
    QVERIFY(near(frame.pixelColor(50, 70), Qt::white));
    QVERIFY(near(frame.pixelColor(140, 40), Qt::blue));
    QVERIFY(near(frame.pixelColor(121, 21), Qt::white));
    QCOMPARE(shaderCompilersLoaded(), QStringList());
}

TOLVAR_TEST_MAIN(tst_DrawnEffects)
#include "tst_DrawnEffects.moc"
