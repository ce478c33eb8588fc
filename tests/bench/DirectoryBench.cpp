// Reading the directory's lists as the views do, over a large account loaded through the fake's
// messaging socket; run by hand, not by ctest.
#include <QJsonArray>
#include <QJsonObject>
#include <QSettings>
#include <QTest>

#include "service/TolvarService.hpp"
#include "support/TestRunner.hpp"
#include "support/business/ServiceBench.hpp"

// Times reads of the room and user lists from one signed-in service. initTestCase() fills the fake
// with both lists, signs in, hides two rooms and forces a reconnect; the two read benchmarks then
// query the service it leaves behind. They only read, so either can run alone, but both rely on
// the row counts that the setup waited for.
class DirectoryBench : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();
    void readRooms();
    void readUsers();

private:
    std::unique_ptr<ServiceBench> m_bench;
    std::unique_ptr<TolvarService> m_service;
};

void DirectoryBench::initTestCase() {
    m_bench = std::make_unique<ServiceBench>();
    QVERIFY(m_bench->isReady());
    QJsonArray rooms;
    // The type alternates, unread runs through 0, 1 and 2, and the day stays within 01 to 28: i =
    // 27 gives 2026-12-28 and i = 28 wraps to 2026-12-01.
    for (int i = 1; i <= 5000; ++i)
        rooms.append(
            QJsonObject{{"id", i},
                        {"name", QStringLiteral("Room %1").arg(i)},
                        {"users", QJsonArray{17, i + 100}},
                        {"roomType", i % 2},
                        {"latest", QStringLiteral("2026-12-%1T08:00:00.000Z").arg(1 + i % 28, 2, 10, QChar('0'))},
                        {"lastMsg", QStringLiteral("Message %1").arg(i)},
                        {"unreadCount", i % 3}});
    QJsonArray users;
    // Every 50th user has the role "system", which makes 40 of 2000. All 2000 are stored, but the
    // "users" property leaves those 40 out, hence the 1960 in readUsers().
    for (int i = 1; i <= 2000; ++i)
        users.append(QJsonObject{{"id", i + 100},
                                 {"name", QStringLiteral("Teammate %1").arg(i)},
                                 {"role", i % 50 == 0 ? "system" : "agent"},
                                 {"category", "staff"},
                                 {"canJoinGroups", true},
                                 {"avatar", QStringLiteral("https://chat.zarnith.example/a/%1.png").arg(i)}});
    m_bench->fake().messaging().setResult(QStringLiteral("getAllRooms"), rooms);
    m_bench->fake().messaging().setResult(QStringLiteral("getAllUsers"), users);
    m_service = m_bench->makeService();
    QVERIFY(ServiceBench::signInDemo(*m_service));
    QTRY_COMPARE_WITH_TIMEOUT(m_service->property("rooms").toList().size(), 5000, 30000);
    QTRY_COMPARE_WITH_TIMEOUT(m_service->storedUsers().size(), 2000, 30000);
    // Some rooms are hidden, so the read filters every row.
    QSettings().setValue(m_service->chatSettingsPrefix() + "hiddenConversations", QStringList{"team:7", "team:8"});
    m_bench->fake().chatApi().visibility().setHidden("team", {"7", "8"});
    m_bench->fake().messaging().drop();
    // The drop has to be seen before the reconnect is awaited, or the second wait could pass at
    // once on the old connection. The count of 4998 then shows that both hidden rooms are gone.
    QTRY_VERIFY_WITH_TIMEOUT(!m_service->isConnected(), 30000);
    QTRY_VERIFY_WITH_TIMEOUT(m_service->isConnected(), 30000);
    QTRY_COMPARE_WITH_TIMEOUT(m_service->property("rooms").toList().size(), 4998, 30000);
}

void DirectoryBench::cleanupTestCase() {
    m_service.reset();
}

void DirectoryBench::readRooms() {
    QVariantList rooms;
    QBENCHMARK {
        rooms = m_service->property("rooms").toList();
    }
    QCOMPARE(rooms.size(), 4998);
}

void DirectoryBench::readUsers() {
    QVariantList users;
    QBENCHMARK {
        users = m_service->property("users").toList();
    }
    QCOMPARE(users.size(), 1960);
}

TOLVAR_TEST_MAIN(DirectoryBench)
#include "DirectoryBench.moc"
