// The business service starts the TLS library only when a connection needs it: a client that is not signed in
// holds none of it (about 3 MB of its pages and heap).
#include <QFile>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>
#include <QWebSocket>

#include "service/TolvarService.hpp"
#include "support/TestRunner.hpp"

namespace {
// Qt loads its TLS back ends as the TLS library is first asked for, by a socket or any TLS configuration.
bool tlsStarted() {
    QFile maps(QStringLiteral("/proc/self/maps"));
    if (!maps.open(QIODevice::ReadOnly))
        return true;
    const QByteArray mapped = maps.readAll();
    return mapped.contains("libqopensslbackend") || mapped.contains("libqcertonlybackend");
}
} // namespace

class TestTlsOnFirstUse : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void signedOutServiceStartsNoTls();

private:
    QTemporaryDir m_settingsDir;
};

void TestTlsOnFirstUse::initTestCase() {
    QSettings::setDefaultFormat(QSettings::IniFormat);
    QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, m_settingsDir.path());
    QVERIFY(!tlsStarted());
}

void TestTlsOnFirstUse::signedOutServiceStartsNoTls() {
    {
        TolvarService service(TolvarServiceConfig(), nullptr);
        QCOMPARE(service.property("signedIn").toBool(), false);
        QVERIFY(!tlsStarted());
    }
    QVERIFY(!tlsStarted());
    // The probe sees the start: a web socket starts the library as it is made.
    const QWebSocket socket;
    QVERIFY(tlsStarted());
}

TOLVAR_TEST_MAIN(TestTlsOnFirstUse)
#include "tst_TlsOnFirstUse.moc"
