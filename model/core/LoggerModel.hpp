#pragma once

#include <QObject>
#include <QString>
#include <memory>
#include <string>

#include "framework/base/AbstractObject.hpp"
#include <vorlane/Enums.hpp>

class LoggerListener;
namespace vorlane {
class Config;
class LoggingService;
} // namespace vorlane

// Bridge between Qt's messages and the library's logging service. Lives on the library thread.
class LoggerModel : public QObject, public AbstractObject {
    Q_OBJECT
    TOLVAR_ABSTRACT_OBJECT(LoggerModel)
public:
    explicit LoggerModel(QObject *parent = nullptr);
    ~LoggerModel() override;

    // One-time set-up of the logging service and the log collection.
    void init();
    // Applies the stored log settings.
    void applyConfig(const std::shared_ptr<vorlane::Config> &config);

    void enable(bool status);
    void enableFullLogs(bool full);
    void enableVerbose(bool verbose);
    void enableQtOnly(bool qtOnly);
    [[nodiscard]] bool isVerbose() const;
    [[nodiscard]] bool isQtOnly() const;

    void onQtLog(QtMsgType type, const QString &message);
    void onLibraryLog(const std::shared_ptr<vorlane::LoggingService> &logService, const std::string &domain,
                      vorlane::LogLevel level, const std::string &message);

signals:
    void vorlaneLogReceived(const std::string &domain, vorlane::LogLevel level, const std::string &message);
    void verboseEnabledChanged();
    void qtOnlyEnabledChanged();

private:
    bool m_verbose = false;
    bool m_qtOnly = false;
    std::shared_ptr<LoggerListener> m_listener;
    std::shared_ptr<vorlane::LoggingService> m_logService;
};
