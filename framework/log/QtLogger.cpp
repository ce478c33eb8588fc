#include "framework/log/QtLogger.hpp"
#include "framework/log/LogText.hpp"

#include <QApplication>
#include <QDateTime>
#include <QMessageBox>
#include <QMetaMethod>
#include <cstdio>
#include <exception>

#include <vorlane/LoggingService.hpp>

#include "framework/qml/VorlaneEnums.hpp"

namespace {

// Log lines go to standard error: standard output is the program's answer alone (--help, --version).
const char *levelWord(vorlane::LogLevel level) {
    switch (level) {
    case vorlane::LogLevel::Debug:
        return "DEBUG";
    case vorlane::LogLevel::Trace:
        return "TRACE";
    case vorlane::LogLevel::Message:
        return "MESSAGE";
    case vorlane::LogLevel::Warning:
        return "WARNING";
    case vorlane::LogLevel::Error:
        return "ERROR";
    case vorlane::LogLevel::Fatal:
        return "FATAL";
    }
    return "";
}

// Without --verbose the terminal shows what a user should see: warnings and worse.
bool shownOnTerminal(QtMsgType type, bool verbose) {
    return verbose || type == QtWarningMsg || type == QtCriticalMsg || type == QtFatalMsg;
}

// Lines logged before the log file's writer listens, handed to it when it does.
constexpr qsizetype kMaxEarlyLines = 2000;

// Set while a thread is inside the handler: a message raised by the handler itself is only printed.
thread_local bool t_handling = false;

// Constructed during static initialisation, so the handler is in place before main() runs.
[[maybe_unused]] QtLogger *const g_logger = QtLogger::getInstance();

} // namespace

QtLogger::QtLogger(QObject *parent)
    : QObject(parent) {
    qInstallMessageHandler(&QtLogger::onQtMessage);
}

QtLogger::~QtLogger() {
    qInstallMessageHandler(nullptr);
}

QtLogger *QtLogger::getInstance() {
    static QtLogger instance;
    return &instance;
}

void QtLogger::enableVerbose(bool verbose) {
    QtLogger *logger = getInstance();
    logger->m_verbose = verbose;
    emit logger->requestVerboseEnabled(verbose);
}

void QtLogger::enableQtOnly(bool qtOnly) {
    emit getInstance()->requestQtOnlyEnabled(qtOnly);
}

void QtLogger::onQtMessage(QtMsgType type, const QMessageLogContext &, const QString &text) {
    // Every message is one bounded line, whatever outside text it carries.
    const QString message = LogText::escaped(text);
    QtLogger *logger = getInstance();
    QString output;
    if (t_handling) {
        printLog(&output, QStringLiteral("app"), VorlaneEnums::logLevelForLibrary(type), message.toUtf8());
        return;
    }
    t_handling = true;
    const bool listened = logger->isSignalConnected(QMetaMethod::fromSignal(&QtLogger::qtLogReceived));
    // Qt ends the process when the handler returns: a fatal message is always shown and written now,
    // since the queued hand-over to the logger model would never run.
    const bool fatal = type == QtFatalMsg;
    if (shownOnTerminal(type, logger->m_verbose))
        printLog(&output, QStringLiteral("app"), VorlaneEnums::logLevelForLibrary(type), message.toUtf8());
    if (fatal && listened) {
        if (auto service = vorlane::LoggingService::get())
            service->fatal(message.toStdString());
    }
    if (listened || !logger->keepEarly(type, message))
        emit logger->qtLogReceived(type, message);
    t_handling = false;
}

bool QtLogger::keepEarly(QtMsgType type, const QString &message) {
    const std::lock_guard lock(m_earlyMutex);
    if (m_earlyHandedOver)
        return false;
    if (m_early.size() < kMaxEarlyLines)
        m_early.append({type, message});
    return true;
}

void QtLogger::connectNotify(const QMetaMethod &signal) {
    if (signal != QMetaMethod::fromSignal(&QtLogger::qtLogReceived))
        return;
    QList<EarlyLine> early;
    {
        const std::lock_guard lock(m_earlyMutex);
        if (m_earlyHandedOver)
            return;
        m_earlyHandedOver = true;
        early.swap(m_early);
    }
    for (const EarlyLine &line : std::as_const(early))
        emit qtLogReceived(line.type, line.message);
}

void QtLogger::onVorlaneLogReceived(const std::string &domain, vorlane::LogLevel level, const std::string &message) {
    QString output;
    printLog(&output, QString::fromStdString(domain), level,
             LogText::withoutPasswords(QString::fromStdString(message)).toUtf8());
    if (level != vorlane::LogLevel::Fatal)
        return;
    const auto stop = [output] {
        // A message box needs the widget application; without one the process still ends.
        if (qobject_cast<QApplication *>(QCoreApplication::instance()))
            QMessageBox::critical(nullptr, QStringLiteral("tolvar will crash"), output, QMessageBox::Ok);
        std::terminate();
    };
    if (!QCoreApplication::instance())
        stop();
    QMetaObject::invokeMethod(QCoreApplication::instance(), stop, Qt::AutoConnection);
}

void QtLogger::printLog(QString *output, const QString &domain, vorlane::LogLevel level, const QByteArray &message) {
    *output = QString::fromUtf8(message);
    // One multi-argument substitution, so that a domain or text holding "%n" is never substituted again.
    const QString line =
        QStringLiteral("%1 %2 %3[%4]%1 %5 %6\n")
            .arg(QString(), QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd hh:mm:ss:zzz")), QString(),
                 domain, QLatin1String(levelWord(level)), *output);
    std::fprintf(stderr, "%s", line.toLocal8Bit().constData());
    std::fflush(stderr);
}
