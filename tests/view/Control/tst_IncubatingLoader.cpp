// What a window closed while its loader still built leaves behind: every item of an IncubatingLoader's unfinished
// build goes with it, where a plain Loader of Qt 6.4 leaves the items built so far alive, unparented and in no window.
#include <QQmlApplicationEngine>
#include <QQmlComponent>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTest>
#include <memory>

#include "support/TestRunner.hpp"
#include "support/TestWait.hpp"
#include "support/quick/ObjectCensus.hpp"
#include "support/quick/QmlTestSetup.hpp"

namespace {

// A window whose loader builds `content` over many frames.
QByteArray windowSource(const QByteArray &loader, const QByteArray &content) {
    return "import QtQuick\nimport Vorlane\nWindow {\n    id: window\n    width: 100\n    height: 100\n"
           "    property alias loader: loader\n    property int rowsMade: 0\n    " +
           loader +
           " {\n        id: loader\n        asynchronous: true\n        anchors.fill: parent\n"
           "        sourceComponent: Component {\n            Item {\n" +
           content + "\n            }\n        }\n    }\n}\n";
}

// Many items built as part of the loaded item itself.
QByteArray inlineItems() {
    QByteArray items;
    for (int i = 0; i < 20000; ++i)
        items += "                Rectangle { width: 2; height: 2 }\n";
    return items;
}

// A few items, then the rows of a long list, each incubated on its own.
QByteArray repeatedItems() {
    return "                Rectangle { width: 4; height: 4 }\n"
           "                Repeater {\n"
           "                    model: 100000\n"
           "                    onItemAdded: window.rowsMade++\n"
           "                    Rectangle { width: 2; height: 2 }\n"
           "                }\n";
}

} // namespace

class tst_IncubatingLoader : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();
    void closedMidBuild_data();
    void closedMidBuild();

private:
    std::unique_ptr<ObjectCensus> m_census;
    std::unique_ptr<QQmlApplicationEngine> m_engine;
    // Drives the engine's incubation for the whole test, as the main window does in the application.
    QQuickWindow *m_keeper = nullptr;
};

void tst_IncubatingLoader::initTestCase() {
    m_census = std::make_unique<ObjectCensus>();
    m_engine = std::make_unique<QQmlApplicationEngine>();
    QmlTestSetup setup;
    setup.qmlEngineAvailable(m_engine.get());
    QQmlComponent keeper(m_engine.get());
    keeper.setData("import QtQuick\nWindow { width: 10; height: 10; visible: true }", QUrl("qrc:/tests/Keeper.qml"));
    m_keeper = qobject_cast<QQuickWindow *>(keeper.create());
    QVERIFY2(m_keeper, qPrintable(keeper.errorString()));
    m_engine->setIncubationController(m_keeper->incubationController());
    QVERIFY(QTest::qWaitForWindowExposed(m_keeper));
}

void tst_IncubatingLoader::cleanupTestCase() {
    delete m_keeper;
    m_engine.reset();
    m_census.reset();
}

void tst_IncubatingLoader::closedMidBuild_data() {
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<bool>("deletedLater");
    // A plain Loader left the inline items built so far after every round, and a row of the list after one round in
    // three or four.
    QTest::addColumn<int>("rounds");
    // The rows of the list made before the window goes: its rows are being built then.
    QTest::addColumn<int>("rowsFirst");
    QTest::newRow("inline items deleted") << inlineItems() << false << 5 << 0;
    QTest::newRow("inline items closed then deleted later") << inlineItems() << true << 5 << 0;
    QTest::newRow("list rows deleted") << repeatedItems() << false << 20 << 20;
    QTest::newRow("list rows closed then deleted later") << repeatedItems() << true << 20 << 20;
}

// Each round closes the window as soon as the build is under way; how much a plain Loader leaves depends on how far
// its build had got, so the rounds are several.
void tst_IncubatingLoader::closedMidBuild() {
    QFETCH(QByteArray, content);
    QFETCH(bool, deletedLater);
    QFETCH(int, rounds);
    QFETCH(int, rowsFirst);
    QQmlComponent component(m_engine.get());
    component.setData(windowSource("IncubatingLoader", content), QUrl("qrc:/tests/LoaderWindow.qml"));
    QVERIFY2(component.isReady(), qPrintable(component.errorString()));
    const auto settle = [] {
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QCoreApplication::processEvents();
    };
    settle();
    const int before = m_census->quickItems();
    const int beforeOutside = m_census->quickItems(true);
    for (int round = 0; round < rounds; ++round) {
        QObject *window = component.create();
        QVERIFY2(window, qPrintable(component.errorString()));
        auto *loader = window->property("loader").value<QObject *>();
        QVERIFY(loader);
        const int objectsAtStart = m_census->objects();
        const auto underWay = [&] {
            return loader->property("status").toInt() == 2 && m_census->objects() > objectsAtStart + 30 &&
                   window->property("rowsMade").toInt() >= rowsFirst;
        };
        QVERIFY2(TestWait::until(underWay, 15000), "the build is under way");
        if (deletedLater) {
            QMetaObject::invokeMethod(window, "close");
            window->deleteLater();
        } else {
            delete window;
        }
        settle();
    }
    // A build deleted with its window goes at once: nothing is waited for.
    settle();
    QCOMPARE(m_census->quickItems(true), beforeOutside);
    QCOMPARE(m_census->quickItems(), before);
}

TOLVAR_TEST_MAIN(tst_IncubatingLoader)
#include "tst_IncubatingLoader.moc"
