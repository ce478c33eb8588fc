// The messaging page over the business singleton signed in to the fake with 500 rooms, 300 teammates and a room
// of 2 000 messages; run by hand, not by ctest:
//   QT_QPA_PLATFORM=offscreen build/tests/bench_messaging_page
// Reports the page's own work (processor time of the UI thread) for a new room list, a change of the service with
// the group and forward dialogs closed and open, a message filter and one read-mark tick, and whether the page's
// timers stop while it is hidden.
#include <QJsonArray>
#include <QJsonObject>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QSignalSpy>
#include <QTest>
#include <algorithm>
#include <functional>
#include <memory>

#include "BenchClock.hpp"
#include "BenchReport.hpp"
#include "app/qml/QmlModules.hpp"
#include "framework/provider/ImageProvider.hpp"
#include "framework/qml/VorlaneEnums.hpp"
#include "service/TolvarService.hpp"
#include "support/TestRunner.hpp"
#include "support/business/MessagingPageSeed.hpp"
#include "support/business/MessagingProbe.hpp"
#include "support/business/ServiceBench.hpp"

namespace {
constexpr int kRooms = 500;
constexpr int kUsers = 300;
constexpr int kMessages = 2000;
constexpr int kRuns = 20;
const QString kRoom = QStringLiteral("1000");

constexpr const char *kWindow = R"(
import QtQuick
import QtQuick.Window
import Vorlane

Window {
    property alias page: page
    width: 1400
    height: 900
    visible: true

    TolvarMessagingPage {
        id: page
        anchors.fill: parent
    }
}
)";

// Newest first; `bumped` moves room `bumped` to the top with a new last message.
QJsonArray rooms(int bumped = -1) {
    QJsonArray list;
    for (int i = 0; i < kRooms; ++i)
        list.append(
            QJsonObject{{"id", 1000 + i},
                        {"groupName", QStringLiteral("Room %1").arg(i)},
                        {"users", QJsonArray{17, 2000 + i % kUsers, 2000 + (i + 1) % kUsers}},
                        {"roomType", 1},
                        {"latest", i == bumped ? timeOf(40000) : timeOf(kRooms - i)},
                        {"lastMsg", i == bumped ? QStringLiteral("Moved up") : QStringLiteral("Message %1").arg(i)},
                        {"unread", i % 7}});
    return list;
}

QJsonArray users() {
    QJsonArray list;
    for (int i = 0; i < kUsers; ++i)
        list.append(QJsonObject{{"id", 2000 + i},
                                {"name", QStringLiteral("Teammate %1").arg(i, 3, 10, QLatin1Char('0'))},
                                {"role", "agent"},
                                {"canJoinGroups", true}});
    return list;
}

QJsonArray history() {
    QJsonArray rows;
    for (int i = kMessages - 1; i >= 0; --i)
        rows.append(MessagingPageSeed::teamRow(kRoom, QStringLiteral("m%1").arg(i), i % 3 == 0 ? 17 : 2000,
                                               QStringLiteral("Update %1 about the harbour office").arg(i), timeOf(i)));
    return rows;
}

double median(QList<double> values) {
    std::sort(values.begin(), values.end());
    return values.at(values.size() / 2);
}

double worst(const QList<double> &values) {
    return *std::max_element(values.begin(), values.end());
}
} // namespace

class MessagingPageBench : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();
    void roomListChange();
    void roomListFromServer();
    void dialogsOpenDuringChange();
    void filterAndReadMarks();
    void hiddenPageRunsNoTimer();

private:
    [[nodiscard]] QQuickItem *page() const { return m_window->property("page").value<QQuickItem *>(); }
    // A `changed` of the service with nothing new, then a teammate's presence pushed by the server and applied
    // (the fake's share of the work included), each `kRuns` times.
    void serviceChanges(const char *state);

    std::unique_ptr<ServiceBench> m_bench;
    std::unique_ptr<QQmlEngine> m_engine;
    std::unique_ptr<QObject> m_window;
    TolvarService *m_service = nullptr;
};

void MessagingPageBench::initTestCase() {
    QQuickWindow::setGraphicsApi(QSGRendererInterface::Software);
    m_bench = std::make_unique<ServiceBench>();
    QVERIFY(m_bench->isReady());
    BusinessFakeMessaging &messaging = m_bench->fake().messaging();
    messaging.setResult(QStringLiteral("getAllRooms"), rooms());
    messaging.setResult(QStringLiteral("getAllUsers"), users());
    messaging.history().setHistory(QStringLiteral("team"), kRoom, history());
    TolvarService::setQmlConfig(m_bench->fake().config());

    QmlModules::link();
    VorlaneEnums::registerMetaTypes();
    m_engine = std::make_unique<QQmlEngine>();
    m_engine->addImportPath(QStringLiteral("qrc:/qt/qml"));
    m_engine->addImageProvider(QLatin1String(ImageProvider::ProviderId), new ImageProvider());
    // The module registers its types once a component imports it.
    QQmlComponent importer(m_engine.get());
    importer.setData("import Vorlane\nimport QtQml\nQtObject {}", QUrl(QStringLiteral("qrc:/bench/Import.qml")));
    std::unique_ptr<QObject> imported(importer.create());
    QVERIFY2(imported, qPrintable(importer.errorString()));
    m_service = m_engine->singletonInstance<TolvarService *>(qmlTypeId("Vorlane", 1, 0, "Tolvar"));
    QVERIFY(m_service);
    QQmlComponent component(m_engine.get());
    component.setData(kWindow, QUrl(QStringLiteral("qrc:/bench/MessagingPage.qml")));
    m_window.reset(component.create());
    QVERIFY2(m_window, qPrintable(component.errorString()));
    QVERIFY(QTest::qWaitForWindowExposed(qobject_cast<QWindow *>(m_window.get())));
    QVERIFY(ServiceBench::signInDemo(*m_service));
    QVERIFY(ServiceBench::waitDirectory(*m_service));
    QTRY_COMPARE_WITH_TIMEOUT(m_service->property("rooms").toList().size(), kRooms, 30000);
    QTRY_COMPARE_WITH_TIMEOUT(m_service->property("users").toList().size(), kUsers, 30000);
}

void MessagingPageBench::cleanupTestCase() {
    m_window.reset();
    m_engine.reset();
    m_bench.reset();
}

// A new room list applied by the page: the model's diff with the rows' bindings when one room moves to the top
// with a new last message, then a `changed` of the service that leaves its lists as they are (the polish of the
// sidebar's column and the frame are not counted).
void MessagingPageBench::roomListChange() {
    auto *rows = m_service->property("roomModel").value<QObject *>();
    QVERIFY(rows);
    const QVariantList current = m_service->property("rooms").toList();
    QList<double> moves;
    QList<double> changes;
    for (int run = 0; run < kRuns; ++run) {
        // Each run starts from the service's list, as the page shows it.
        rows->setProperty("rows", current);
        QVariantList moved = current;
        QVariantMap room = moved.takeAt(kRooms - 1 - run).toMap();
        room.insert(QStringLiteral("lastMsg"), QStringLiteral("Moved up %1").arg(run));
        moved.prepend(room);
        qint64 start = threadNanoseconds();
        rows->setProperty("rows", moved);
        moves.append(double(threadNanoseconds() - start) / 1e6);
        start = threadNanoseconds();
        QMetaObject::invokeMethod(m_service, "changed");
        changes.append(double(threadNanoseconds() - start) / 1e6);
    }
    QList<double> sums;
    for (int run = 0; run < kRuns; ++run)
        sums.append(moves.at(run) + changes.at(run));
    qInfo("%d rooms, %d teammates: one room to the top median %.2f ms (max %.2f); a change of the service median "
          "%.2f ms (max %.2f); both median %.2f ms, max %.2f ms",
          kRooms, kUsers, median(moves), worst(moves), median(changes), worst(changes), median(sums), worst(sums));
    benchNote("messaging_page", "one room to the top, median", median(moves), "ms");
    benchNote("messaging_page", "one room to the top and a change of the service, median", median(sums), "ms");
}

// A room list from the server with one room moved to the top, through a refresh of the service: the whole share of
// the UI thread (the replies read, the service's lists, the page's models and bindings) with the fake's.
void MessagingPageBench::roomListFromServer() {
    QList<double> refreshes;
    for (int run = 0; run < kRuns; ++run) {
        const int bumped = kRooms - 1 - run;
        m_bench->fake().messaging().setResult(QStringLiteral("getAllRooms"), rooms(bumped));
        QSignalSpy roomsChanged(m_service, &TolvarService::roomsChanged);
        const qint64 start = threadNanoseconds();
        m_service->refresh();
        QVERIFY(roomsChanged.wait(30000));
        QVERIFY(MessagingProbe::settle(*m_service));
        refreshes.append(double(threadNanoseconds() - start) / 1e6);
        QCOMPARE(m_service->property("rooms").toList().first().toMap().value(QStringLiteral("id")).toInt(),
                 1000 + bumped);
    }
    m_bench->fake().messaging().setResult(QStringLiteral("getAllRooms"), rooms());
    qInfo("%d rooms, %d teammates: a refresh that moves one room to the top median %.2f ms (max %.2f)", kRooms,
          kUsers, median(refreshes), worst(refreshes));
    benchNote("messaging_page", "a refresh that moves one room to the top, median", median(refreshes), "ms");
}

void MessagingPageBench::serviceChanges(const char *state) {
    QList<double> bare;
    QList<double> presence;
    int changes = 0;
    const QMetaObject::Connection counter =
        QObject::connect(m_service, &TolvarService::changed, m_service, [&changes] { ++changes; });
    for (int run = 0; run < kRuns; ++run) {
        qint64 start = threadNanoseconds();
        QMetaObject::invokeMethod(m_service, "changed");
        bare.append(double(threadNanoseconds() - start) / 1e6);

        const int before = changes;
        const QJsonObject record{{"user", 2000 + run}, {"stat", run % 2 == 0 ? 2 : 1}, {"seen", timeOf(60000 + run)}};
        start = threadNanoseconds();
        m_bench->fake().messaging().notify(QStringLiteral("updatePresence"),
                                           QJsonArray{QJsonValue(QJsonArray{record})});
        QTRY_VERIFY_WITH_TIMEOUT(changes > before, 30000);
        presence.append(double(threadNanoseconds() - start) / 1e6);
        const QVariantList users = m_service->property("users").toList();
        const auto user = std::find_if(users.cbegin(), users.cend(), [run](const QVariant &row) {
            return row.toMap().value(QStringLiteral("id")).toString() == QString::number(2000 + run);
        });
        QVERIFY(user != users.cend());
        QCOMPARE(user->toMap().value(QStringLiteral("presence")).toString(), run % 2 == 0 ? "online" : "offline");
    }
    QObject::disconnect(counter);
    qInfo("%s: a change of the service median %.2f ms (max %.2f); a teammate's presence median %.2f ms (max %.2f)",
          state, median(bare), worst(bare), median(presence), worst(presence));
    benchNote("messaging_page",
              qPrintable(QStringLiteral("%1: a change of the service, median").arg(QLatin1String(state))), median(bare),
              "ms");
    benchNote("messaging_page",
              qPrintable(QStringLiteral("%1: a teammate's presence, median").arg(QLatin1String(state))),
              median(presence), "ms");
}

// The group and forward dialogs read the directory and the rooms while they show: a change of the service then
// costs their lists too.
void MessagingPageBench::dialogsOpenDuringChange() {
    auto *group = page()->findChild<QObject *>(QStringLiteral("tolvarGroupDialog"));
    auto *forward = page()->findChild<QObject *>(QStringLiteral("tolvarForwardDialog"));
    QVERIFY(group && forward);
    serviceChanges("dialogs closed");
    QCOMPARE(page()->property("sms").toBool(), false);
    for (QObject *dialog : {group, forward}) {
        QMetaObject::invokeMethod(dialog, "open");
        QTRY_VERIFY_WITH_TIMEOUT(dialog->property("opened").toBool(), 30000);
    }
    QTRY_COMPARE_WITH_TIMEOUT(group->property("filteredPeople").toList().size(), kUsers, 30000);
    QTRY_COMPARE_WITH_TIMEOUT(forward->property("rows").toList().size(), kRooms, 30000);
    serviceChanges("group and forward dialogs open");
    for (QObject *dialog : {group, forward}) {
        QMetaObject::invokeMethod(dialog, "close");
        QTRY_VERIFY_WITH_TIMEOUT(!dialog->property("visible").toBool(), 30000);
    }
}

void MessagingPageBench::filterAndReadMarks() {
    m_service->setConversationVisible(true);
    QVERIFY(MessagingProbe::openLoaded(*m_service, kRoom, false));
    QTRY_COMPARE_WITH_TIMEOUT(m_service->property("messages").toList().size(), kMessages, 30000);
    auto *list = page()->findChild<QQuickItem *>(QStringLiteral("tolvarMessages"));
    auto *search = page()->findChild<QObject *>(QStringLiteral("tolvarMessageSearch"));
    QVERIFY(list && search);
    QTRY_VERIFY_WITH_TIMEOUT(list->isVisible() && list->property("count").toInt() == kMessages, 30000);

    // The filter as the model applies it, then the list's layout of the rows it now shows (delegates made and
    // placed), which otherwise waits for the next polish.
    QList<double> filters;
    QList<double> filterLayouts;
    QList<double> clears;
    QList<double> clearLayouts;
    const auto timed = [list](const std::function<void()> &change, QList<double> &model, QList<double> &laidOut) {
        const qint64 start = threadNanoseconds();
        change();
        const qint64 applied = threadNanoseconds();
        QMetaObject::invokeMethod(list, "forceLayout");
        const qint64 end = threadNanoseconds();
        model.append(double(applied - start) / 1e6);
        laidOut.append(double(end - applied) / 1e6);
    };
    for (int run = 0; run < kRuns; ++run) {
        timed([search, run] { search->setProperty("text", QStringLiteral("update 1%1").arg(run % 10)); }, filters,
              filterLayouts);
        QCOMPARE(list->property("count").toInt(), 111);
        timed([search] { search->setProperty("text", QString()); }, clears, clearLayouts);
        QCOMPARE(list->property("count").toInt(), kMessages);
    }
    qInfo("%d messages: filter median %.2f ms, max %.2f ms; back to all median %.2f ms, max %.2f ms", kMessages,
          median(filters), worst(filters), median(clears), worst(clears));
    benchNote("messaging_page", "message filter, median", median(filters), "ms");
    qInfo("%d messages, the list's layout after it: filter median %.2f ms, max %.2f ms; back to all median %.2f ms, "
          "max %.2f ms",
          kMessages, median(filterLayouts), worst(filterLayouts), median(clearLayouts), worst(clearLayouts));

    QTRY_VERIFY_WITH_TIMEOUT(list->property("atYEnd").toBool(), 15000);
    QList<double> ticks;
    for (int run = 0; run < kRuns; ++run) {
        const qint64 start = threadNanoseconds();
        QMetaObject::invokeMethod(page(), "markDisplayed");
        ticks.append(double(threadNanoseconds() - start) / 1e6);
    }
    qInfo("%d messages: one read-mark tick median %.2f ms, max %.2f ms", kMessages, median(ticks), worst(ticks));
    benchNote("messaging_page", "one read-mark tick, median", median(ticks), "ms");
}

void MessagingPageBench::hiddenPageRunsNoTimer() {
    page()->setVisible(false);
    for (const char *name : {"tolvarPresenceClock", "tolvarReadMarks"}) {
        auto *timer = page()->findChild<QObject *>(QLatin1String(name));
        QVERIFY(timer);
        QVERIFY2(!timer->property("running").toBool(), name);
    }
    qInfo("hidden page: presence clock and read marks stopped");
    page()->setVisible(true);
}

TOLVAR_TEST_MAIN(MessagingPageBench)
#include "MessagingPageBench.moc"
