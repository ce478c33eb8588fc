#include <QDir>
#include <QFileInfo>
#include <QLocalSocket>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QtEndian>

#include <singleapplication/InstanceServer.hpp>
#include <singleapplication/SingleApplication.hpp>

#include "support/TestRunner.hpp"

// Where the instance socket lies when the temporary folder's path is too long for a local socket.
class TestInstanceSocketPath : public QObject {
    Q_OBJECT
private slots:
    void longTemporaryFolderGivesAShortSocket();
};

void TestInstanceSocketPath::longTemporaryFolderGivesAShortSocket() {
    QTemporaryDir base;
    QString deep = base.path();
    while (deep.size() < 200)
        deep += QStringLiteral("/deeper-folder");
    QVERIFY(QDir().mkpath(deep));
    const QByteArray runtime = qgetenv("XDG_RUNTIME_DIR");
    const QByteArray temporary = qgetenv("TMPDIR");
    qunsetenv("XDG_RUNTIME_DIR");
    qputenv("TMPDIR", QFile::encodeName(deep));
    const QString key = SingleApplication::keyFor({QStringLiteral("socket-path-test"), {}, {}, {}, {}, {}}, {});
    const QString lock = SingleApplication::lockFilePathFor(key);
    const QString path = SingleApplication::socketPathFor(key);
    qputenv("XDG_RUNTIME_DIR", runtime);
    qputenv("TMPDIR", temporary);

    QVERIFY(lock.startsWith(deep));
    QVERIFY(!path.isEmpty());
    QVERIFY2(QFile::encodeName(path).size() <= 107, qPrintable(path));
    QCOMPARE(QFileInfo(QFileInfo(path).path()).permissions() & (QFile::ReadGroup | QFile::ReadOther), 0);
    // A primary listens there and a secondary reaches it.
    InstanceServer server;
    QVERIFY2(server.listen(path), qPrintable(server.errorString()));
    QSignalSpy received(&server, &InstanceServer::received);
    QLocalSocket client;
    client.connectToServer(path);
    QVERIFY(client.waitForConnected(5000));
    char length[4];
    qToBigEndian<quint32>(4, length);
    client.write(QByteArray(length, 4) + "show");
    QTRY_COMPARE(received.size(), 1);
    server.close();
    QFile::remove(path);
}

TOLVAR_TEST_MAIN(TestInstanceSocketPath)
#include "tst_InstanceSocketPath.moc"
