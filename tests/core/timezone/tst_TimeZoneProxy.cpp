/*
 * Checks the list of time zones and the proxy over it. The list starts empty and gets its rows
 * later, so the tests that read rows first run the event loop until some have arrived. The helpers
 * then reach the zone objects through the model role, for the list and the proxy alike, and the
 * order, texts and lookups are compared with the zones' own offsets and countries.
 */
#include <QAbstractItemModelTester>
#include <QSignalSpy>
#include <QTest>
#include <QThreadPool>

#include "core/timezone/TimeZoneList.hpp"
#include "core/timezone/TimeZoneModel.hpp"
#include "core/timezone/TimeZoneProxy.hpp"
#include "support/TestRunner.hpp"

namespace {

TimeZoneModel *zoneAt(const QAbstractItemModel &model, int row) {
    return model.data(model.index(row, 0), TimeZoneList::TimeZoneModelRole).value<TimeZoneModel *>();
}

// Searches from the top and gives -1 when no row has the id. The zone pointer is used unchecked,
// so each row must hold one.
int rowOf(const QAbstractItemModel &model, const QByteArray &id) {
    for (int row = 0; row < model.rowCount(); ++row)
        if (zoneAt(model, row)->getTimeZone().id() == id)
            return row;
    return -1;
}

} // namespace

class TestTimeZoneProxy : public QObject {
    Q_OBJECT
private slots:
    void listedOrderedAndShown();
    void texts_data();
    void texts();
    void getIndex();
    void proxyGoneBeforeItsList();
};

void TestTimeZoneProxy::listedOrderedAndShown() {
    auto list = TimeZoneList::create();
    // Attached while the list is still empty, so the tester also follows the rows as they come in
    // and reports a broken model signal as a test failure.
    QAbstractItemModelTester tester(list.get(), QAbstractItemModelTester::FailureReportingMode::QtTest);
    QCOMPARE(list->rowCount(), 0);
    QTRY_VERIFY_WITH_TIMEOUT(list->rowCount() > 100, 30000);
    // INT_MIN lets the first row pass whatever its offset. Countries are compared only between
    // neighbours with equal hours, because the alphabet starts again with each new hour.
    int previousHours = INT_MIN;
    QString previousCountry;
    for (int row = 0; row < list->rowCount(); ++row) {
        const auto *zone = zoneAt(*list, row);
        QVERIFY(zone);
        QVERIFY(zone->getCountryName().toUpper() != QLatin1String("DEFAULT"));
        QVERIFY(zone->getTimeZone().territory() != QLocale::AnyTerritory);
        const int hours = TimeZoneList::wholeHours(zone->getStandardTimeOffset());
        QVERIFY2(hours >= previousHours, qPrintable(zone->getTimeZone().id()));
        if (hours == previousHours)
            QVERIFY2(!(zone->getCountryName() < previousCountry), qPrintable(zone->getCountryName()));
        previousHours = hours;
        previousCountry = zone->getCountryName();
    }
    // The row's model is one object, the display role its text.
    QCOMPARE(zoneAt(*list, 0), zoneAt(*list, 0));
    QCOMPARE(list->data(list->index(0, 0), 0).toString(), TimeZoneList::displayText(*zoneAt(*list, 0)));
    // The row count is one past the last row, where the list has to give an empty variant.
    QCOMPARE(list->data(list->index(list->rowCount(), 0), 0), QVariant());
    QCOMPARE(list->roleNames().value(1), QByteArray("$timeZoneModel"));
}

void TestTimeZoneProxy::texts_data() {
    QTest::addColumn<QByteArray>("id");
    QTest::addColumn<QString>("prefix");
    // The minutes are cut towards zero: -3:30 becomes -03:00, where rounding down would give
    // -04:00.
    QTest::newRow("-3:30 reads -03:00") << QByteArray("America/St_Johns") << QStringLiteral("(GMT-03:00) Canada");
    QTest::newRow("+5:45 reads +05:00") << QByteArray("Asia/Kathmandu") << QStringLiteral("(GMT+05:00) Nepal");
    QTest::newRow("+10") << QByteArray("Australia/Brisbane") << QStringLiteral("(GMT+10:00) Australia");
    QTest::newRow("0") << QByteArray("Africa/Abidjan") << QStringLiteral("(GMT+00:00) Ivory Coast");
}

void TestTimeZoneProxy::texts() {
    QFETCH(QByteArray, id);
    QFETCH(QString, prefix);
    // Built from the id and not taken from the list, so the text is checked before any list
    // exists.
    TimeZoneModel zone{QTimeZone(id)};
    QVERIFY2(TimeZoneList::displayText(zone).startsWith(prefix), qPrintable(TimeZoneList::displayText(zone)));
    auto list = TimeZoneList::create();
    QTRY_VERIFY_WITH_TIMEOUT(list->rowCount() > 0, 30000);
    const int row = rowOf(*list, id);
    QVERIFY(row >= 0);
    // Sorted among the zones of its whole hours.
    const int hours = TimeZoneList::wholeHours(zone.getStandardTimeOffset());
    // The first row has no neighbour above and the last none below. For Kathmandu the hours are 5,
    // so the row above may have at most 5 and the row below at least 5.
    if (row > 0)
        QVERIFY(TimeZoneList::wholeHours(zoneAt(*list, row - 1)->getStandardTimeOffset()) <= hours);
    if (row + 1 < list->rowCount())
        QVERIFY(TimeZoneList::wholeHours(zoneAt(*list, row + 1)->getStandardTimeOffset()) >= hours);
}

void TestTimeZoneProxy::getIndex() {
    TimeZoneProxy proxy;
    // Asked without a zone and before the event loop has run, the proxy answers -1.
    QCOMPARE(proxy.getIndex(), -1);
    QTRY_VERIFY_WITH_TIMEOUT(proxy.getCount() > 0, 30000);

    TimeZoneModel listed{QTimeZone("Asia/Kathmandu")};
    const int row = proxy.getIndex(&listed);
    QCOMPARE(zoneAt(proxy, row)->getTimeZone().id(), QByteArray("Asia/Kathmandu"));
    // A zone of no territory: the first row with its standard offset.
    TimeZoneModel offsetOnly{QTimeZone(5 * 3600 + 45 * 60)};
    // 5 * 3600 + 45 * 60 is 20700 seconds, the standard offset of Asia/Kathmandu, so the search by
    // offset ends on the row found by id.
    QCOMPARE(proxy.getIndex(&offsetOnly), row);
    TimeZoneModel nowhere{QTimeZone(13 * 3600 + 45 * 60)};
    QVERIFY(nowhere.getTimeZone().isValid());
    // +13:45 is a valid offset but no zone's standard one; Pacific/Chatham reaches it only in
    // summer time. Without a match the index falls back to 0.
    QCOMPARE(proxy.getIndex(&nowhere), 0);
    const int system = proxy.getDefaultIndex();
    QVERIFY(system >= 0);
    // Offsets are compared and not ids, since a system zone without a territory, such as UTC, can
    // be matched by its offset alone.
    QCOMPARE(zoneAt(proxy, system)->getStandardTimeOffset(),
             QTimeZone::systemTimeZone().standardTimeOffset(QDateTime::currentDateTime()));
}

void TestTimeZoneProxy::proxyGoneBeforeItsList() {
    // The building task finds its list gone and hands nothing over.
    for (int i = 0; i < 4; ++i)
        delete new TimeZoneProxy();
    // The order matters: the pool's tasks must end first, then processEvents() delivers what they
    // posted, and the last call carries out deferred deletes, which processEvents() may leave
    // waiting.
    QVERIFY(QThreadPool::globalInstance()->waitForDone(30000));
    QCoreApplication::processEvents();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

TOLVAR_TEST_GUILESS_MAIN(TestTimeZoneProxy)
#include "tst_TimeZoneProxy.moc"
