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

namespace {

// Sets a variable for the scope, restoring (or removing) the earlier value after.
class ScopedVariable {
public:
    ScopedVariable(const char *name, const QByteArray &value)
        : m_name(name)
        , m_was(qEnvironmentVariableIsSet(name))
        , m_value(qgetenv(name)) {
        if (value.isNull())
            qunsetenv(name);
        else
            qputenv(name, value);
    }
    ~ScopedVariable() {
        if (m_was)
            qputenv(m_name, m_value);
        else
            qunsetenv(m_name);
    }
    ScopedVariable(const ScopedVariable &) = delete;
    ScopedVariable &operator=(const ScopedVariable &) = delete;

private:
    const char *m_name;
    bool m_was;
    QByteArray m_value;
};

const QString kKey = SingleApplication::keyFor({QStringLiteral("socket-path-test"), {}, {}, {}, {}, {}}, {});
// "/tolvar-<key>.socket"
const qsizetype kNameSize = 1 + 7 + kKey.size() + 7;

// The socket path a start with this runtime folder chooses.
QString socketPathWithRuntime(const QString &runtime) {
    const ScopedVariable variable("XDG_RUNTIME_DIR", QFile::encodeName(runtime));
    return SingleApplication::socketPathFor(kKey);
}

// A primary listens at `path` and a secondary's frame reaches it.
bool reachable(const QString &path, QString &error) {
    InstanceServer server;
    if (!server.listen(path)) {
        error = server.errorString();
        return false;
    }
    QSignalSpy received(&server, &InstanceServer::received);
    QLocalSocket client;
    client.connectToServer(path);
    if (!client.waitForConnected(5000)) {
        error = client.errorString();
        return false;
    }
    char length[4];
    qToBigEndian<quint32>(4, length);
    client.write(QByteArray(length, 4) + "show");
    const bool delivered = received.wait(5000) || !received.isEmpty();
    server.close();
    QFile::remove(path);
    if (!delivered)
        error = QStringLiteral("nothing received");
    return delivered;
}

} // namespace

// Where the instance socket lies when the runtime or temporary folder's path is too long for a local socket.
class TestInstanceSocketPath : public QObject {
    Q_OBJECT
private slots:
    void longTemporaryFolderGivesAShortSocket();
    void socketAroundTheLimitIsReachable_data();
    void socketAroundTheLimitIsReachable();
    void deepRuntimeFoldersKeepTheirOwnSockets();
};

void TestInstanceSocketPath::longTemporaryFolderGivesAShortSocket() {
    QTemporaryDir base;
    QString deep = base.path();
    while (deep.size() < 200)
        deep += QStringLiteral("/deeper-folder");
    QVERIFY(QDir().mkpath(deep));
    QString lock, path;
    {
        const ScopedVariable runtime("XDG_RUNTIME_DIR", QByteArray());
        const ScopedVariable temporary("TMPDIR", QFile::encodeName(deep));
        lock = SingleApplication::lockFilePathFor(kKey);
        path = SingleApplication::socketPathFor(kKey);
    }
    QVERIFY(lock.startsWith(deep));
    QVERIFY(!path.isEmpty());
    QVERIFY2(QFile::encodeName(path).size() <= 106, qPrintable(path));
    QCOMPARE(QFileInfo(QFileInfo(path).path()).permissions() & (QFile::ReadGroup | QFile::ReadOther), 0);
    QString error;
    QVERIFY2(reachable(path, error), qPrintable(error));
}

void TestInstanceSocketPath::socketAroundTheLimitIsReachable_data() {
    QTest::addColumn<int>("size");
    QTest::addColumn<bool>("inRuntimeFolder");
    // sockaddr_un holds 108 bytes; Qt keeps two for the zeros of Linux's abstract names, also for a path.
    QTest::newRow("105 bytes") << 105 << true;
    QTest::newRow("106 bytes") << 106 << true;
    QTest::newRow("107 bytes") << 107 << false;
    QTest::newRow("108 bytes") << 108 << false;
}

void TestInstanceSocketPath::socketAroundTheLimitIsReachable() {
    QFETCH(int, size);
    QFETCH(bool, inRuntimeFolder);
    QTemporaryDir base(QDir::tempPath() + QStringLiteral("/s-XXXXXX"));
    QVERIFY(base.isValid());
    // A runtime folder whose socket path in it has `size` bytes.
    const qsizetype padding = size - kNameSize - QFile::encodeName(base.path()).size() - 1;
    if (padding < 1)
        QSKIP("the temporary folder's path is too long for this case");
    const QString runtime = base.filePath(QString(padding, QLatin1Char('r')));
    QVERIFY(QDir().mkpath(runtime));
    QVERIFY(QFile::setPermissions(runtime, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
    QCOMPARE(QFile::encodeName(runtime + QStringLiteral("/tolvar-%1.socket").arg(kKey)).size(), size);

    const QString path = socketPathWithRuntime(runtime);
    QVERIFY(!path.isEmpty());
    QString error;
    QVERIFY2(reachable(path, error), qPrintable(path + QStringLiteral(": ") + error));
    QCOMPARE(path.startsWith(runtime + QLatin1Char('/')), inRuntimeFolder);
}

void TestInstanceSocketPath::deepRuntimeFoldersKeepTheirOwnSockets() {
    // Each deep runtime folder holds its own lock, so it keeps its own socket too: the primaries of two homes never
    // take each other's place, and a second start with the same folder finds its primary's socket.
    QTemporaryDir base;
    QStringList runtimes;
    for (const QString &name : {QStringLiteral("first"), QStringLiteral("second")}) {
        QString deep = base.filePath(name);
        while (deep.size() < 150)
            deep += QStringLiteral("/deeper-folder");
        QVERIFY(QDir().mkpath(deep));
        QVERIFY(QFile::setPermissions(deep, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
        runtimes << deep;
    }
    const QString first = socketPathWithRuntime(runtimes[0]);
    const QString second = socketPathWithRuntime(runtimes[1]);
    QVERIFY(!first.isEmpty() && !second.isEmpty());
    QVERIFY2(first != second, qPrintable(first));
    QCOMPARE(socketPathWithRuntime(runtimes[0]), first);
    QVERIFY2(QFile::encodeName(first).size() <= 106, qPrintable(first));
}

TOLVAR_TEST_MAIN(TestInstanceSocketPath)
#include "tst_InstanceSocketPath.moc"
