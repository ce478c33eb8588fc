// The sign-in start entry in the test's own configuration folder.
#include <QFile>
#include <QStandardPaths>
#include <QTest>

#include "support/TestRunner.hpp"
#include <desktop/AutoStart.hpp>

class TestAutoStart : public QObject {
    Q_OBJECT
private slots:
    void entryWrittenAndRemoved();
};

void TestAutoStart::entryWrittenAndRemoved() {
    const QString name = QStringLiteral("tolvar-test");
    const QString path = desktop::AutoStart::entryPath(name);
    QVERIFY(path.startsWith(QStandardPaths::writableLocation(QStandardPaths::ConfigLocation) + "/autostart/"));
    // Disabling an entry that does not exist succeeds too. It also clears one left by an earlier
    // run, so the test starts from a known state.
    QVERIFY(desktop::AutoStart::disable(name));
    QVERIFY(!desktop::AutoStart::isEnabled(name));

    // The path holds a space, a quote and a dollar sign, the characters that need care in an Exec
    // line.
    QVERIFY(desktop::AutoStart::enable(name, QStringLiteral("/opt/Zar nith/bin/tol\"var$")));
    QVERIFY(desktop::AutoStart::isEnabled(name));
    QFile file(path);
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QByteArray entry = file.readAll();
    QVERIFY(entry.startsWith("[Desktop Entry]\n"));
    // The path is one quoted argument, its quote and dollar escaped.
    QVERIFY2(entry.contains("\nExec=\"/opt/Zar nith/bin/tol\\\"var\\$\"\n"), entry.constData());

    // Disabling deletes the entry file; it does not just mark it as off.
    QVERIFY(desktop::AutoStart::disable(name));
    QVERIFY(!QFile::exists(path));
}

TOLVAR_TEST_GUILESS_MAIN(TestAutoStart)
#include "tst_AutoStart.moc"
