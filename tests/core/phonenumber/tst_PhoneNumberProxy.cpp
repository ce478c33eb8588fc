/*
 * Compares the rows that PhoneNumberProxy shows, in order, with the country names expected for its
 * full list, for filter texts and for calling codes. The rows may arrive after the proxy is built,
 * so each test first waits until its count equals the number of plans read from the library in
 * initTestCase. Filtering and lookup run from data tables, and shownCountries turns the current
 * rows into names that the expected values are checked against.
 */
#include <QAbstractItemModelTester>
#include <QTest>

#include "core/phonenumber/PhoneNumber.hpp"
#include "core/phonenumber/PhoneNumberProxy.hpp"
#include "support/TestRunner.hpp"
#include "support/model/CoreModelFixture.hpp"

#include <vorlane/DialPlan.hpp>

namespace {

// A row without a PhoneNumber adds an empty string instead of being skipped, so a position in the
// result is also a row of the proxy. The lookup test relies on this when it turns a country into
// an expected row.
QStringList shownCountries(const PhoneNumberProxy &proxy) {
    QStringList out;
    for (int row = 0; row < proxy.rowCount(); ++row) {
        auto *number = proxy.getAt(row).value<PhoneNumber *>();
        out << (number ? number->getCountry() : QString());
    }
    return out;
}

} // namespace

class TestPhoneNumberProxy : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void loadsEveryPlanSortedByCountry();
    void filter_data();
    void filter();
    void findIndexByCountryCallingCode_data();
    void findIndexByCountryCallingCode();

private:
    std::unique_ptr<CoreModelFixture> m_fixture;
    // Number of rows an unfiltered proxy must reach; the tests wait for it before they filter or
    // search.
    int m_planCount = 0;
};

void TestPhoneNumberProxy::initTestCase() {
    m_fixture = std::make_unique<CoreModelFixture>();
    QVERIFY(m_fixture->isReady());
    m_planCount = int(vorlane::DialPlan::all().size());
    // With an empty plan list the waits for the count would succeed at once and prove nothing.
    QVERIFY(m_planCount > 10);
}

void TestPhoneNumberProxy::loadsEveryPlanSortedByCountry() {
    PhoneNumberProxy proxy;
    QAbstractItemModelTester tester(&proxy, QAbstractItemModelTester::FailureReportingMode::Warning);
    QTRY_COMPARE(proxy.getCount(), m_planCount);
    const QStringList countries = shownCountries(proxy);
    QStringList sorted = countries;
    // QString's operator< compares code units without regard to the locale, so the proxy has to
    // order its names the same way.
    std::sort(sorted.begin(), sorted.end());
    QCOMPARE(countries, sorted);
    auto *france = proxy.getAt(int(countries.indexOf(QStringLiteral("France")))).value<PhoneNumber *>();
    QVERIFY(france);
    QCOMPARE(france->property("countryCallingCode").toString(), QStringLiteral("33"));
    QCOMPARE(france->property("isoCountryCode").toString(), QStringLiteral("FR"));
    QCOMPARE(france->property("internationalCallPrefix").toString(), QStringLiteral("00"));
    QCOMPARE(france->property("nationalNumberLength").toInt(), 9);
    QVERIFY(!france->property("flag").toString().isEmpty());
}

void TestPhoneNumberProxy::filter_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<QStringList>("countries");
    // The digits may stand anywhere in the code: 213, 212 and 216 begin with 21, while Senegal's
    // 221 holds it at the end.
    QTest::newRow("calling code digits") << "21" << QStringList{"Algeria", "Morocco", "Senegal", "Tunisia"};
    // Matches inside a name as well as at its start, whatever the case: alGERia, GERmany, niGERia.
    QTest::newRow("lower-case country name") << "ger" << QStringList{"Algeria", "Germany", "Nigeria"};
    QTest::newRow("several words") << "united"
                                   << QStringList{"United Arab Emirates", "United Kingdom", "United States"};
    // As regular expressions, "+" and "(" alone are invalid and "." would match any name, so an
    // empty result shows that the text is searched for as it stands.
    QTest::newRow("plus sign is literal") << "+" << QStringList{};
    QTest::newRow("parenthesis is literal") << "(" << QStringList{};
    QTest::newRow("dot is literal") << "." << QStringList{};
}

void TestPhoneNumberProxy::filter() {
    QFETCH(QString, text);
    QFETCH(QStringList, countries);
    PhoneNumberProxy proxy;
    QAbstractItemModelTester tester(&proxy, QAbstractItemModelTester::FailureReportingMode::Warning);
    QTRY_COMPARE(proxy.getCount(), m_planCount);
    proxy.setFilterText(text);
    QCOMPARE(shownCountries(proxy), countries);
    // Applied after the text filter, so this also shows that a filter can be lifted again. Unlike
    // the signs above, "*" is not taken literally.
    for (const QString &every : {QStringLiteral("*"), QString()}) {
        proxy.setFilterText(every);
        QCOMPARE(proxy.getCount(), m_planCount);
    }
}

void TestPhoneNumberProxy::findIndexByCountryCallingCode_data() {
    QTest::addColumn<QString>("filter");
    QTest::addColumn<QString>("code");
    QTest::addColumn<QString>("country");
    // "1" is Canada's and the United States': the first in the library's order wins, not the first by name.
    QTest::newRow("shared code") << ""
                                 << "1"
                                 << "United States";
    QTest::newRow("one plan") << ""
                              << "33"
                              << "France";
    QTest::newRow("row of the filtered list") << "fr"
                                              << "33"
                                              << "France";
    // Canada has the code 1 too and is shown, but the lookup settles on the United States, which
    // the filter hides, so the answer is -1 rather than Canada's row.
    QTest::newRow("first match filtered out") << "canada"
                                              << "1"
                                              << "";
    QTest::newRow("unknown code") << ""
                                  << "999"
                                  << "";
    QTest::newRow("empty code") << ""
                                << ""
                                << "";
    // The filter accepts part of a code, the lookup does not: 3 must not find 33.
    QTest::newRow("no partial match") << ""
                                      << "3"
                                      << "";
}

void TestPhoneNumberProxy::findIndexByCountryCallingCode() {
    QFETCH(QString, filter);
    QFETCH(QString, code);
    QFETCH(QString, country);
    PhoneNumberProxy proxy;
    QTRY_COMPARE(proxy.getCount(), m_planCount);
    proxy.setFilterText(filter);
    const int row = proxy.findIndexByCountryCallingCode(code);
    // An empty country in the table stands for "not found". Otherwise the row is worked out from
    // the filtered names, so it need not be written into the table.
    QCOMPARE(row, country.isEmpty() ? -1 : int(shownCountries(proxy).indexOf(country)));
}

TOLVAR_TEST_GUILESS_MAIN(TestPhoneNumberProxy)
#include "tst_PhoneNumberProxy.moc"
