/*
 * Carries log lines both ways between Qt and the library's logging service. A Qt message arrives
 * queued from QtLogger, is written to the service under the domain "app" and comes back through
 * the listener, where that domain stops it. A library line goes on to QtLogger only while verbose
 * is on and Qt-only is off. init has to run first, as it fetches the service; applyConfig then
 * replaces the provisional folder and level with the configured ones.
 */
#include "model/core/LoggerModel.hpp"

#include <QLoggingCategory>

#include "framework/file/Paths.hpp"
#include "framework/log/QtLogger.hpp"
#include "framework/thread/Thread.hpp"
#include "framework/utils/Utils.hpp"
#include "model/core/LoggerListener.hpp"
#include <vorlane/Config.hpp>
#include <vorlane/Core.hpp>
#include <vorlane/LoggingService.hpp>

namespace {
// Given to the service and tested again in onLibraryLog: both must use the same value, or the
// program's own lines would travel back to QtLogger.
constexpr const char *kAppDomain = "app";
constexpr const char *kUiSection = "ui";
constexpr const char *kLogPrefix = "tolvar";
// 50 * 1024 * 1024, that is 50 MiB.
constexpr size_t kMaxLogFileSize = 52428800;

// The default folder serves twice: as the result without a config, and as the fallback for a
// config that has no "logs_folder" entry.
QString logsFolder(const std::shared_ptr<vorlane::Config> &config) {
    const QString folder = Paths::getLogsDirPath();
    return config ? Utils::fromCoreString(config->getString(kUiSection, "logs_folder", Utils::toCoreString(folder)))
                  : folder;
}

bool fullLogsEnabled(const std::shared_ptr<vorlane::Config> &config) {
    return config && config->getBool(kUiSection, "full_logs_enabled", false);
}
} // namespace

LoggerModel::LoggerModel(QObject *parent)
    : QObject(parent) {
    QtLogger *logger = QtLogger::getInstance();
    // Queued, so the thread that logs does not run the handler itself: it runs in the event loop
    // of the thread the model lives on, also after the model has moved.
    connect(logger, &QtLogger::qtLogReceived, this, &LoggerModel::onQtLog, Qt::QueuedConnection);
    connect(logger, &QtLogger::requestVerboseEnabled, this, &LoggerModel::enableVerbose, Qt::QueuedConnection);
    connect(logger, &QtLogger::requestQtOnlyEnabled, this, &LoggerModel::enableQtOnly, Qt::QueuedConnection);
    connect(this, &LoggerModel::vorlaneLogReceived, logger, &QtLogger::onVorlaneLogReceived, Qt::QueuedConnection);
}

LoggerModel::~LoggerModel() {
    // Detach first, so that no line reaches the listener once the model is gone.
    if (auto service = vorlane::LoggingService::get())
        service->removeListener(m_listener);
    m_listener.reset();
    m_logService.reset();
}

void LoggerModel::init() {
    // Runs on the UI thread while the core model is built, before it moves to the library thread.
    QLoggingCategory::setFilterRules(QStringLiteral("qt.qml.connections.warning=false"));
    m_listener = std::make_shared<LoggerListener>();
    // With the default connection type Qt compares the logging thread with the model's thread at
    // each emission, and calls the slot directly only if they are the same.
    connect(m_listener.get(), &LoggerListener::logReceived, this, &LoggerModel::onLibraryLog);
    m_logService = vorlane::LoggingService::get();
    if (m_logService) {
        m_logService->setDomain(kAppDomain);
        // Holds for the lines written before applyConfig; without a stored "full_logs_enabled" the
        // level then changes to Message.
        m_logService->setLogLevel(vorlane::LogLevel::Debug);
        m_logService->addListener(m_listener);
        m_logService->enableStackTraceDumps(true);
    }
    vorlane::Core::setLogCollectionPath(Utils::toCoreString(Paths::getLogsDirPath()));
    vorlane::Core::setLogCollectionPrefix(kLogPrefix);
    vorlane::Core::setLogCollectionMaxFileSize(kMaxLogFileSize);
    vorlane::Core::enableLogCollection(vorlane::LogCollectionState::Enabled);
}

void LoggerModel::applyConfig(const std::shared_ptr<vorlane::Config> &config) {
    checkLibraryThread(logFormat().arg(QLatin1String(Q_FUNC_INFO)));
    vorlane::Core::setLogCollectionPath(Utils::toCoreString(logsFolder(config)));
    enableFullLogs(fullLogsEnabled(config));
    // The stored "logs_enabled" flag only takes effect when changed during the run.
    vorlane::Core::enableLogCollection(vorlane::LogCollectionState::Enabled);
}

void LoggerModel::enable(bool status) {
    checkLibraryThread(logFormat().arg(QLatin1String(Q_FUNC_INFO)));
    vorlane::Core::enableLogCollection(status ? vorlane::LogCollectionState::Enabled
                                              : vorlane::LogCollectionState::Disabled);
}

void LoggerModel::enableFullLogs(bool full) {
    checkLibraryThread(logFormat().arg(QLatin1String(Q_FUNC_INFO)));
    // Without a service, as before init, the choice is dropped and not remembered.
    if (m_logService)
        m_logService->setLogLevel(full ? vorlane::LogLevel::Debug : vorlane::LogLevel::Message);
}

void LoggerModel::enableVerbose(bool verbose) {
    checkLibraryThread(logFormat().arg(QLatin1String(Q_FUNC_INFO)));
    // Signals are kept for real changes: as the flag starts as false, a first call with false
    // emits nothing.
    if (m_verbose == verbose)
        return;
    m_verbose = verbose;
    emit verboseEnabledChanged();
}

void LoggerModel::enableQtOnly(bool qtOnly) {
    checkLibraryThread(logFormat().arg(QLatin1String(Q_FUNC_INFO)));
    if (m_qtOnly == qtOnly)
        return;
    m_qtOnly = qtOnly;
    // The program's lines keep the domain "app" either way, so they are never printed twice.
    if (m_logService)
        m_logService->setDomain(kAppDomain);
    emit qtOnlyEnabledChanged();
}

bool LoggerModel::isVerbose() const {
    return m_verbose;
}
bool LoggerModel::isQtOnly() const {
    return m_qtOnly;
}

// onQtLog and onLibraryLog run for every line: a thread report from here would log, and feed itself.
void LoggerModel::onQtLog(QtMsgType type, const QString &message) {
    // Qt messages that arrive before init has fetched the service are dropped, not stored for
    // later.
    if (!m_logService)
        return;
    const std::string text = Utils::toCoreString(message);
    switch (type) {
    case QtDebugMsg:
        m_logService->debug(text);
        break;
    case QtWarningMsg:
        m_logService->warning(text);
        break;
    case QtCriticalMsg:
        m_logService->error(text);
        break;
    case QtFatalMsg:
        m_logService->fatal(text);
        break;
    case QtInfoMsg:
        m_logService->message(text);
        break;
    }
}

// With verbose on and Qt-only off, a line of a domain other than "app" is passed on; switching
// Qt-only on stops it, although verbose keeps its value.
void LoggerModel::onLibraryLog(const std::shared_ptr<vorlane::LoggingService> &, const std::string &domain,
                               vorlane::LogLevel level, const std::string &message) {
    // Lines of "app" are the program's own; they already passed the console printer as Qt messages.
    if (domain != kAppDomain && m_verbose && !m_qtOnly)
        emit vorlaneLogReceived(domain, level, message);
}
