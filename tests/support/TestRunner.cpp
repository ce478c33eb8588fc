#include "support/TestRunner.hpp"

#include <QFileInfo>
#include <QReadWriteLock>
#include <QStringList>
#include <cstdio>
#include <memory>
#include <vector>
#ifdef QT_WIDGETS_LIB
#include <QApplication>
#else
#include <QGuiApplication>
#endif

#include "support/TestHome.hpp"
#include "support/UnexpectedMessageLogger.hpp"

namespace {

std::vector<TestRunner::Entry> &entries() {
    static std::vector<TestRunner::Entry> list;
    return list;
}

QString fileName(const TestRunner::Entry &entry) {
    return QFileInfo(QString::fromUtf8(entry.file)).completeBaseName();
}

const TestRunner::Entry *find(const QString &name) {
    for (const TestRunner::Entry &entry : entries())
        if (name == QLatin1String(entry.className) || name == fileName(entry))
            return &entry;
    return nullptr;
}

// QtTest's message handler is called under a read lock: the end of the run takes the write lock and turns the
// messages back to the handler before it, so that no other thread (the application's library core, say) is still
// writing through QtTest's loggers when QtTest deletes them.
QReadWriteLock g_handlerLock(QReadWriteLock::Recursive);
QtMessageHandler g_testHandler = nullptr;
QtMessageHandler g_handlerBefore = nullptr;

void guardedMessage(QtMsgType type, const QMessageLogContext &context, const QString &message) {
    const QReadLocker lock(&g_handlerLock);
    if (const QtMessageHandler handler = g_testHandler ? g_testHandler : g_handlerBefore)
        handler(type, context, message);
    else
        std::fprintf(stderr, "%s\n", qPrintable(qFormatLogMessage(type, context, message)));
}

int usage(const char *program) {
    QStringList names;
    for (const TestRunner::Entry &entry : entries())
        names << fileName(entry);
    names.sort();
    std::fprintf(stderr, "Usage: %s <test> [QtTest options]\nTests: %s\n", program, qPrintable(names.join(u' ')));
    return 2;
}

std::unique_ptr<QCoreApplication> makeApplication(TestRunner::Application kind, int &argc, char **argv) {
    if (kind == TestRunner::Application::Core)
        return std::make_unique<QCoreApplication>(argc, argv);
#ifdef QT_WIDGETS_LIB
    auto app = std::make_unique<QApplication>(argc, argv);
#else
    auto app = std::make_unique<QGuiApplication>(argc, argv);
#endif
    app->setAttribute(Qt::AA_Use96Dpi, true);
    return app;
}

} // namespace

bool TestRunner::add(const Entry &entry) {
    entries().push_back(entry);
    return true;
}

int TestRunner::main(int argc, char **argv) {
    if (argc < 2)
        return usage(argv[0]);
    const Entry *entry = find(QString::fromLocal8Bit(argv[1]));
    if (!entry)
        return usage(argv[0]);
    if (TestHome::isolate().isEmpty())
        return 1;
    // The application's library core iterates every 5 ms instead of every 20 while it has work: a request between
    // the cores of a test takes a few steps, each of which waited for the next iteration.
    if (qEnvironmentVariableIsEmpty("TOLVAR_ITERATION_MS"))
        qputenv("TOLVAR_ITERATION_MS", "5");

    // The test sees its own options only, behind the program name.
    std::vector<char *> arguments{argv[0]};
    arguments.insert(arguments.end(), argv + 2, argv + argc);
    int count = int(arguments.size());
    arguments.push_back(nullptr);

    // The application's own names: settings and standard locations are where the application keeps them.
    QCoreApplication::setApplicationName(QStringLiteral("tolvar"));
    QCoreApplication::setOrganizationDomain(QStringLiteral("tolvar"));
    entry->initMain();
    const std::unique_ptr<QCoreApplication> app = makeApplication(entry->application, count, arguments.data());
    QTest::setMainSourcePath(entry->file);
    const std::unique_ptr<QObject> test(entry->create());
    return exec(test.get(), count, arguments.data());
}

int TestRunner::exec(QObject *test, int argc, char **argv) {
    g_handlerBefore = qInstallMessageHandler(nullptr);
    qInstallMessageHandler(g_handlerBefore);
    QTest::qInit(test, argc, argv);
    UnexpectedMessageLogger::install();
    g_testHandler = qInstallMessageHandler(&guardedMessage);
    const int result = QTest::qRun();
    {
        const QWriteLocker lock(&g_handlerLock);
        g_testHandler = nullptr;
    }
    // QtTest's clean-up puts the handler before it back in place of the guard.
    QTest::qCleanup();
    return result;
}
