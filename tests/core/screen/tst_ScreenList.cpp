// The offered screens under the offscreen platform configured with three screens.
#include "support/MapListModelTester.hpp"
#include <QGuiApplication>
#include <QScreen>
#include <QSignalSpy>
#include <QTest>

#include "core/screen/ScreenList.hpp"
#include "core/screen/ScreenProxy.hpp"
#include "support/PluggedScreen.hpp"
#include "support/TestBuildPaths.hpp"
#include "support/TestRunner.hpp"

namespace {

// Role 0 holds the whole entry as one map. A value that is no map converts to an empty one, so
// later key lookups give invalid values instead of failing here.
QVariantMap entryAt(const QAbstractItemModel &model, int row) {
    return model.data(model.index(row, 0), 0).toMap();
}

// Read afresh from Qt on each call, so the result follows screens being plugged in and out. Its
// order is the order the model is expected to show.
QStringList screenNames() {
    QStringList names;
    for (const QScreen *screen : QGuiApplication::screens())
        names << screen->name();
    return names;
}

QStringList entryNames(const QAbstractItemModel &model) {
    QStringList names;
    for (int row = 0; row < model.rowCount(); ++row)
        names << entryAt(model, row).value(QStringLiteral("name")).toString();
    return names;
}

QVariantMap screenEntry(const QString &name, qint64 index) {
    return {{QStringLiteral("name"), name}, {QStringLiteral("screenIndex"), index}};
}

// Has no screenIndex key, which is what makes the proxy's ordering treat it as 0.
QVariantMap windowEntry(const QString &name, quint64 id) {
    return {{QStringLiteral("name"), name}, {QStringLiteral("windowId"), id}};
}

} // namespace

// Each case builds its own list or proxy. What they share is the application's set of screens, so
// a case that adds one must take it away again before it ends.
class TestScreenList : public QObject {
    Q_OBJECT
public:
    // Qt picks its platform plugin while the application object is constructed, so both variables
    // must be set before that. The function is static because it needs no test object.
    static void initMain() {
        qputenv("QT_QPA_PLATFORM", "offscreen:configfile=" TOLVAR_TEST_DATA_DIR "/screen/three-screens.json");
        // No X display: the window list is empty.
        qunsetenv("DISPLAY");
    }

private slots:
    void initTestCase();
    void screensFillAtOnce();
    void windowsWaitForUpdate();
    void modeChangesOnlyOnADifferentMode();
    void screenPluggedOrUnpluggedRebuilds();
    void listModelRoles();
    void proxyOrdersByScreenIndex_data();
    void proxyOrdersByScreenIndex();
};

void TestScreenList::initTestCase() {
    // The cases below hard-code three rows. If the configuration did not load, the run stops here
    // rather than in each of them.
    QCOMPARE(QGuiApplication::screens().size(), 3);
}

void TestScreenList::screensFillAtOnce() {
    ScreenProxy proxy;
    const auto tester = mapListModelTester(&proxy);
    QCOMPARE(proxy.getMode(), ScreenList::WINDOWS);
    QCOMPARE(proxy.rowCount(), 0);
    // No event loop runs between this call and the next check, so the rows must be filled in
    // synchronously.
    proxy.setMode(ScreenList::SCREENS);
    QCOMPARE(proxy.rowCount(), 3);
    QCOMPARE(entryNames(proxy), screenNames());
    for (int row = 0; row < 3; ++row) {
        const QVariant index = entryAt(proxy, row).value(QStringLiteral("screenIndex"));
        // The type is checked separately because toLongLong() would also accept an int or a
        // numeric string.
        QCOMPARE(index.userType(), QMetaType::LongLong);
        QCOMPARE(index.toLongLong(), row);
    }
}

void TestScreenList::windowsWaitForUpdate() {
    ScreenList list;
    const auto tester = mapListModelTester(&list);
    QSignalSpy reset(&list, &QAbstractItemModel::modelReset);
    QCOMPARE(list.getMode(), ScreenList::WINDOWS);
    QCOMPARE(list.rowCount(), 0);
    QCOMPARE(reset.count(), 0);
    list.update();
    // The list is empty before and after, so the reset signal is the only evidence that the update
    // ran.
    QCOMPARE(reset.count(), 1);
    QCOMPARE(list.rowCount(), 0);

    // Back from the screens, the windows of the moment replace them.
    list.setMode(ScreenList::SCREENS);
    QCOMPARE(list.rowCount(), 3);
    list.setMode(ScreenList::WINDOWS);
    QCOMPARE(list.rowCount(), 0);
}

void TestScreenList::modeChangesOnlyOnADifferentMode() {
    ScreenProxy proxy;
    QSignalSpy proxyMode(&proxy, &ScreenProxy::modeChanged);
    auto *list = proxy.findChild<ScreenList *>();
    QVERIFY(list);
    QSignalSpy listMode(list, &ScreenList::modeChanged);
    // setProperty() returns true even if the value stays the same, so the signal count below shows
    // whether anything changed.
    QVERIFY(proxy.setProperty("mode", QVariant::fromValue(ScreenList::WINDOWS)));
    QCOMPARE(listMode.count(), 0);
    QCOMPARE(proxy.rowCount(), 0);
    QVERIFY(proxy.setProperty("mode", QVariant::fromValue(ScreenList::SCREENS)));
    QCOMPARE(listMode.count(), 1);
    // Bindings to the proxy's mode follow.
    QCOMPARE(proxyMode.count(), 1);
    QCOMPARE(proxy.property("mode").value<ScreenList::Mode>(), ScreenList::SCREENS);
    QCOMPARE(proxy.rowCount(), 3);
}

void TestScreenList::screenPluggedOrUnpluggedRebuilds() {
    ScreenProxy proxy;
    const auto tester = mapListModelTester(&proxy);
    proxy.setMode(ScreenList::SCREENS);
    // Taken before plugging, to prove that the original names and order come back.
    const QStringList before = screenNames();
    {
        // The screen lasts as long as this block: leaving it destroys the object and unplugs the
        // screen.
        PluggedScreen plugged(QStringLiteral("Projector"), QRect(5000, 0, 1024, 768));
        QCOMPARE(proxy.rowCount(), 4);
        QCOMPARE(entryNames(proxy), screenNames());
        QCOMPARE(entryNames(proxy).last(), QStringLiteral("Projector"));
        // The indexes 0 to 2 are taken, so the screen added last gets 3.
        QCOMPARE(entryAt(proxy, 3).value(QStringLiteral("screenIndex")).toLongLong(), 3);
    }
    QCOMPARE(proxy.rowCount(), 3);
    QCOMPARE(entryNames(proxy), before);
}

void TestScreenList::listModelRoles() {
    ScreenList list;
    const auto tester = mapListModelTester(&list);
    QCOMPARE(list.roleNames(), (QHash<int, QByteArray>{{0, "$modelData"}}));
    list.setMode(ScreenList::SCREENS);
    const QModelIndex first = list.index(0, 0);
    QCOMPARE(first.data(0).userType(), QMetaType::QVariantMap);
    QCOMPARE(first.data(0).toMap(), screenEntry(QGuiApplication::screens().first()->name(), 0));
    for (int role : {int(Qt::EditRole), int(Qt::ToolTipRole), int(Qt::UserRole), int(Qt::UserRole) + 1})
        QVERIFY2(!first.data(role).isValid(), qPrintable(QString::number(role)));
    // Three rows end at index 2, so row 3 is the first one out of range.
    QVERIFY(!list.index(3, 0).isValid());
}

void TestScreenList::proxyOrdersByScreenIndex_data() {
    QTest::addColumn<QList<QVariantMap>>("entries");
    QTest::addColumn<QStringList>("order");
    QTest::newRow("screens by index") << QList<QVariantMap>{screenEntry("c", 2), screenEntry("a", 0),
                                                            screenEntry("b", 1)}
                                      << QStringList{"a", "b", "c"};
    // All three keys count as 0, so they tie and the source order z, x, y must survive, not an
    // order by name or id.
    QTest::newRow("windows keep the list's order")
        << QList<QVariantMap>{windowEntry("z", 9), windowEntry("x", 3), windowEntry("y", 5)}
        << QStringList{"z", "x", "y"};
    // The keys are 1, 0 and -1, which sort to minus, window, one.
    QTest::newRow("an entry without index counts as 0")
        << QList<QVariantMap>{screenEntry("one", 1), windowEntry("window", 7), screenEntry("minus", -1)}
        << QStringList{"minus", "window", "one"};
}

void TestScreenList::proxyOrdersByScreenIndex() {
    QFETCH(QList<QVariantMap>, entries);
    QFETCH(QStringList, order);
    ScreenList list;
    // Attached while the list is still empty, so the order must come from reacting to the reset
    // below. The list is declared first and thus outlives the proxy that reads it.
    ScreenProxy::SortFilterList sorted(&list);
    const auto tester = mapListModelTester(&sorted);
    list.resetData(entries);
    QCOMPARE(entryNames(sorted), order);
}

TOLVAR_TEST_MAIN(TestScreenList)
#include "tst_ScreenList.moc"
