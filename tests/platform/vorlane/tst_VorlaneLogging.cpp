#include <QDir>
#include <QFile>
#include <QHttpServer>
#include <QHttpServerResponse>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>
#include <mutex>
#include <thread>

#include <vorlane/Core.hpp>
#include <vorlane/CoreListener.hpp>
#include <vorlane/Factory.hpp>
#include <vorlane/LoggingService.hpp>

#include "support/TestRunner.hpp"

namespace {

struct Line {
    std::string domain;
    vorlane::LogLevel level;
    std::string message;
    std::thread::id thread;
};

class RecordingListener : public vorlane::LoggingServiceListener {
public:
    void onLogMessageWritten(const std::shared_ptr<vorlane::LoggingService> &, const std::string &domain,
                             vorlane::LogLevel level, const std::string &message) override {
        std::lock_guard lock(mutex);
        lines.push_back({domain, level, message, std::this_thread::get_id()});
    }
    std::vector<Line> take() {
        std::lock_guard lock(mutex);
        return std::exchange(lines, {});
    }
    std::mutex mutex;
    std::vector<Line> lines;
};

class UploadListener : public vorlane::CoreListener {
public:
    void onLogCollectionUploadStateChanged(const std::shared_ptr<vorlane::Core> &,
                                           vorlane::Core::LogCollectionUploadState state,
                                           const std::string &info) override {
        states.push_back(state);
        infos.push_back(info);
    }
    void onLogCollectionUploadProgressIndication(const std::shared_ptr<vorlane::Core> &, size_t offset,
                                                 size_t total) override {
        lastProgress = {offset, total};
    }
    std::vector<vorlane::Core::LogCollectionUploadState> states;
    std::vector<std::string> infos;
    std::pair<size_t, size_t> lastProgress{0, 0};
};

QByteArray readFile(const QString &path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

} // namespace

class TestVorlaneLogging : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void filesRollOverAtMaximumSize();
    void disabledCollectionWritesNothing();
    void resetDeletesOnlyCollectedFiles();
    void levelDropsLowerLines_data();
    void levelDropsLowerLines();
    void listenerRunsOnWritingThread();
    void upload_data();
    void upload();

private:
    std::unique_ptr<QTemporaryDir> m_dir;
    std::shared_ptr<vorlane::LoggingService> m_service;
    std::shared_ptr<RecordingListener> m_listener;
};

void TestVorlaneLogging::init() {
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY(m_dir->isValid());
    m_service = vorlane::LoggingService::get();
    m_service->setDomain("app");
    m_service->setLogLevel(vorlane::LogLevel::Debug);
    m_listener = std::make_shared<RecordingListener>();
    m_service->addListener(m_listener);
    vorlane::Core::setLogCollectionPath(m_dir->filePath(QStringLiteral("logs")).toStdString());
    vorlane::Core::setLogCollectionPrefix("tolvar");
    vorlane::Core::setLogCollectionMaxFileSize(52428800);
    vorlane::Core::enableLogCollection(vorlane::LogCollectionState::Enabled);
}

void TestVorlaneLogging::cleanup() {
    m_service->removeListener(m_listener);
    vorlane::Core::enableLogCollection(vorlane::LogCollectionState::Disabled);
}

void TestVorlaneLogging::filesRollOverAtMaximumSize() {
    QCOMPARE(vorlane::LoggingService::get(), m_service);
    vorlane::Core::setLogCollectionMaxFileSize(300);
    for (int i = 0; i < 12; ++i)
        m_service->message("line " + std::to_string(i) + " " + std::string(40, 'x'));
    m_service->warning(std::string(500, 'L'));

    const QDir logs(m_dir->filePath(QStringLiteral("logs")));
    const QStringList names = logs.entryList(QDir::Files, QDir::Name);
    QVERIFY2(names.size() >= 3, qPrintable(names.join(u',')));
    for (const QString &name : names)
        QVERIFY2(QRegularExpression(QStringLiteral("^tolvar\\d+\\.log$")).match(name).hasMatch(), qPrintable(name));

    // The current file holds only the long line, whole; the next one the latest short lines, within the size.
    const QByteArray current = readFile(logs.filePath(QStringLiteral("tolvar1.log")));
    QVERIFY(current.contains(" [app] WARNING " + QByteArray(500, 'L') + "\n"));
    QCOMPARE(current.count('\n'), 1);
    const QByteArray previous = readFile(logs.filePath(QStringLiteral("tolvar2.log")));
    QVERIFY(previous.size() <= 300);
    QVERIFY(previous.contains("] MESSAGE line 11 "));
    QVERIFY(
        QRegularExpression(QStringLiteral("^\\d{4}-\\d\\d-\\d\\d \\d\\d:\\d\\d:\\d\\d:\\d{3} \\[app\\] MESSAGE line"))
            .match(QString::fromUtf8(previous))
            .hasMatch());

    // Older files beyond the kept count are dropped.
    for (int i = 0; i < 40; ++i)
        m_service->message(std::string(250, 'y'));
    QCOMPARE(logs.entryList(QDir::Files).size(), 5);
}

void TestVorlaneLogging::disabledCollectionWritesNothing() {
    vorlane::Core::enableLogCollection(vorlane::LogCollectionState::Disabled);
    m_service->message("not collected");
    QVERIFY(QDir(m_dir->filePath(QStringLiteral("logs"))).entryList(QDir::Files).isEmpty());
    QCOMPARE(m_listener->take().size(), size_t(1));

    vorlane::Core::enableLogCollection(vorlane::LogCollectionState::Enabled);
    const QString moved = m_dir->filePath(QStringLiteral("elsewhere"));
    vorlane::Core::setLogCollectionPath(moved.toStdString());
    QCOMPARE(vorlane::Core::getLogCollectionPath(), moved.toStdString());
    m_service->message("collected");
    QVERIFY(readFile(moved + QStringLiteral("/tolvar1.log")).contains("collected"));
}

void TestVorlaneLogging::resetDeletesOnlyCollectedFiles() {
    m_service->message("first");
    const QString logs = m_dir->filePath(QStringLiteral("logs"));
    for (const char *name : {"other.log", "tolvarx.log", "tolvar1.log.bak"}) {
        QFile file(logs + u'/' + QLatin1String(name));
        QVERIFY(file.open(QIODevice::WriteOnly));
    }
    vorlane::Core::resetLogCollection();
    QCOMPARE(
        QDir(logs).entryList(QDir::Files, QDir::Name),
        QStringList({QStringLiteral("other.log"), QStringLiteral("tolvar1.log.bak"), QStringLiteral("tolvarx.log")}));
    m_service->message("after reset");
    QCOMPARE(readFile(logs + QStringLiteral("/tolvar1.log")).count('\n'), 1);
}

void TestVorlaneLogging::levelDropsLowerLines_data() {
    QTest::addColumn<int>("threshold");
    QTest::addColumn<QStringList>("expected");
    QTest::newRow("debug keeps every line")
        << int(vorlane::LogLevel::Debug) << QStringList({"DEBUG d", "MESSAGE m", "WARNING w", "ERROR e", "FATAL f"});
    QTest::newRow("message drops debug lines")
        << int(vorlane::LogLevel::Message) << QStringList({"MESSAGE m", "WARNING w", "ERROR e", "FATAL f"});
}

void TestVorlaneLogging::levelDropsLowerLines() {
    QFETCH(int, threshold);
    QFETCH(QStringList, expected);
    m_service->setLogLevel(vorlane::LogLevel(threshold));
    m_service->setDomain("app");
    m_service->debug("d");
    m_service->message("m");
    m_service->warning("w");
    m_service->error("e");
    m_service->fatal("f");

    const auto lines = m_listener->take();
    QCOMPARE(int(lines.size()), expected.size());
    for (const auto &line : lines)
        QCOMPARE(line.domain, std::string("app"));
    const QString file = QString::fromUtf8(readFile(m_dir->filePath(QStringLiteral("logs/tolvar1.log"))));
    for (const QString &entry : expected)
        QVERIFY2(file.contains(QStringLiteral("[app] ") + entry + u'\n'), qPrintable(entry));
    QCOMPARE(file.count(u'\n'), expected.size());
}

void TestVorlaneLogging::listenerRunsOnWritingThread() {
    std::thread::id workerId;
    QScopedPointer<QThread> worker(QThread::create([&] {
        workerId = std::this_thread::get_id();
        m_service->log("vorlane", vorlane::LogLevel::Warning, "from worker");
    }));
    worker->start();
    QVERIFY(worker->wait(5000));
    auto lines = m_listener->take();
    QCOMPARE(lines.size(), size_t(1));
    QCOMPARE(lines[0].domain, std::string("vorlane"));
    QCOMPARE(lines[0].level, vorlane::LogLevel::Warning);
    QCOMPARE(lines[0].thread, workerId);

    m_service->removeListener(m_listener);
    m_service->message("after removal");
    QVERIFY(m_listener->take().empty());
}

void TestVorlaneLogging::upload_data() {
    QTest::addColumn<QString>("path");
    QTest::addColumn<int>("finalState");
    QTest::addColumn<QString>("info");
    QTest::newRow("no upload address is not delivered")
        << QString() << 2 << QStringLiteral("No upload server configured");
    QTest::newRow("server answers the file address")
        << QStringLiteral("/upload") << 1 << QStringLiteral("/files/1.log");
    QTest::newRow("server failure is not delivered") << QStringLiteral("/broken") << 2 << QStringLiteral("(HTTP 500)");
}

void TestVorlaneLogging::upload() {
    QFETCH(QString, path);
    QFETCH(int, finalState);
    QFETCH(QString, info);

    QByteArray received;
    QHttpServer server;
    server.route(QStringLiteral("/upload"), QHttpServerRequest::Method::Post, [&](const QHttpServerRequest &request) {
        received = request.body();
        return QHttpServerResponse(QByteArrayLiteral("text/plain"), QByteArrayLiteral("http://127.0.0.1/files/1.log"));
    });
    server.route(QStringLiteral("/broken"), QHttpServerRequest::Method::Post,
                 [] { return QHttpServerResponse(QHttpServerResponse::StatusCode::InternalServerError); });
    const quint16 port = server.listen(QHostAddress::LocalHost);
    QVERIFY(port);

    m_service->message("collected before upload");
    auto core =
        vorlane::Factory::get()->createCore(m_dir->filePath(QStringLiteral("vorlanerc")).toStdString(), "", nullptr);
    auto listener = std::make_shared<UploadListener>();
    core->addListener(listener);
    // Credentials in the address never reach a log line.
    const QString url =
        path.isEmpty() ? QString() : QStringLiteral("http://user:secret@127.0.0.1:%1%2").arg(port).arg(path);
    core->setLogCollectionUploadServerUrl(url.toStdString());
    QCOMPARE(core->getLogCollectionUploadServerUrl(), url.toStdString());
    core->uploadLogCollection();
    QVERIFY(listener->states.empty());

    QTRY_VERIFY((core->iterate(), !listener->states.empty() && int(listener->states.back()) != 0));
    QCOMPARE(int(listener->states.back()), finalState);
    QVERIFY2(QString::fromStdString(listener->infos.back()).contains(info), listener->infos.back().c_str());
    if (!path.isEmpty()) {
        QCOMPARE(int(listener->states.front()), 0);
        for (const auto &line : m_listener->take())
            QVERIFY2(line.message.find("secret") == std::string::npos, line.message.c_str());
    }
    if (finalState == 1) {
        QVERIFY(received.contains("[app] MESSAGE collected before upload"));
        QCOMPARE(listener->lastProgress.second, size_t(received.size()));
    }
}

TOLVAR_TEST_GUILESS_MAIN(TestVorlaneLogging)
#include "tst_VorlaneLogging.moc"
