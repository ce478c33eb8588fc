#pragma once

#include <QtTest/private/qabstracttestlogger_p.h>

// Fails the running test on a critical message that the test did not announce with
// QTest::ignoreMessage: a thread-check report or any other qCritical. QtTest hands its loggers only
// the messages it does not swallow as expected, so announced ones never reach this logger.
class UnexpectedMessageLogger : public QAbstractTestLogger {
public:
    UnexpectedMessageLogger();

    // Adds the logger to QtTest's loggers, which own it. Call it after QtTest has read its command
    // line (QTest::qInit, or once the Qt Quick Test engine is there); QtTest removes it when it stops
    // logging.
    static void install();

    void startLogging() override {}
    void stopLogging() override {}
    void enterTestFunction(const char *) override {}
    void leaveTestFunction() override {}
    void addIncident(IncidentTypes, const char *, const char *, int) override {}
    void addBenchmarkResult(const QBenchmarkResult &) override {}
    void addMessage(QtMsgType type, const QMessageLogContext &context, const QString &message) override;
    void addMessage(MessageTypes, const QString &, const char *, int) override {}
};
