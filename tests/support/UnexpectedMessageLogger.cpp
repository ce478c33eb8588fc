#include "support/UnexpectedMessageLogger.hpp"

#include <QTest>
#include <QtTest/private/qtestlog_p.h>

UnexpectedMessageLogger::UnexpectedMessageLogger()
    : QAbstractTestLogger(nullptr) {}

void UnexpectedMessageLogger::install() {
    QTestLog::addLogger(new UnexpectedMessageLogger());
}

void UnexpectedMessageLogger::addMessage(QtMsgType type, const QMessageLogContext &context, const QString &message) {
    if (type != QtCriticalMsg)
        return;
    // The thread checks report with a critical message; the work they report on goes on regardless.
    const bool threadCheck = message.startsWith(QLatin1String("[Thread] Not processing in"));
    const QString failure =
        (threadCheck ? QStringLiteral("Thread-check report: ") : QStringLiteral("Unexpected critical message: ")) +
        message;
    // Safe from any thread: a report from a worker thread fails the test function running now.
    QTest::qFail(qPrintable(failure), context.file, context.line);
}
