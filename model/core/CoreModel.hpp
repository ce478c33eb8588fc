#pragma once

#include <QMap>
#include <QObject>
#include <QString>
#include <memory>

#include "framework/AbstractObject.hpp"
#include "framework/Listener.hpp"
#include <vorlane/Core.hpp>
#include <vorlane/CoreListener.hpp>

class LoggerModel;
class QThread;
class QTimer;

// Owner of the library core on the library thread; re-emits the core's callbacks as signals.
class CoreModel : public ::Listener<vorlane::Core, vorlane::CoreListener>,
                  public vorlane::CoreListener,
                  public AbstractObject {
    Q_OBJECT
    TOLVAR_ABSTRACT_OBJECT(CoreModel)
public:
    CoreModel(const QString &configPath, QThread *parent);
    ~CoreModel() override;

    static std::shared_ptr<CoreModel> create(const QString &configPath, QThread *parent);
    [[nodiscard]] static std::shared_ptr<CoreModel> getInstance();

    [[nodiscard]] std::shared_ptr<vorlane::Core> getCore();
    [[nodiscard]] std::shared_ptr<LoggerModel> getLogger();

    void start();
    [[nodiscard]] bool isStarted() const;
    void setDownloadPath();

    [[nodiscard]] vorlane::ConfiguringState getConfiguringState() const;
    [[nodiscard]] QString getConfiguringMessage() const;

signals:
    void globalStateChanged(const std::shared_ptr<vorlane::Core> &core, vorlane::GlobalState state,
                            const std::string &message);
    void configuringStatus(const std::shared_ptr<vorlane::Core> &core, vorlane::ConfiguringState status,
                           const std::string &message);
    void magicSearchResultReceived(QString filter);
    // Log upload and default account, followed by the settings object.
    void logCollectionUploadStateChanged(const std::shared_ptr<vorlane::Core> &core,
                                         vorlane::Core::LogCollectionUploadState state, const std::string &info);
    void defaultAccountChanged(const std::shared_ptr<vorlane::Core> &core,
                               const std::shared_ptr<vorlane::Account> &account);
    void audioDevicesListUpdated(const std::shared_ptr<vorlane::Core> &core);
    void audioDeviceChanged(const std::shared_ptr<vorlane::Core> &core,
                            const std::shared_ptr<vorlane::AudioDevice> &device);

protected:
    void onGlobalStateChanged(const std::shared_ptr<vorlane::Core> &core, vorlane::GlobalState state,
                              const std::string &message) override;
    void onConfiguringStatus(const std::shared_ptr<vorlane::Core> &core, vorlane::ConfiguringState status,
                             const std::string &message) override;
    void onLogCollectionUploadStateChanged(const std::shared_ptr<vorlane::Core> &core,
                                           vorlane::Core::LogCollectionUploadState state,
                                           const std::string &info) override;
    void onDefaultAccountChanged(const std::shared_ptr<vorlane::Core> &core,
                                 const std::shared_ptr<vorlane::Account> &account) override;
    void onAudioDevicesListUpdated(const std::shared_ptr<vorlane::Core> &core) override;
    void onAudioDeviceChanged(const std::shared_ptr<vorlane::Core> &core,
                              const std::shared_ptr<vorlane::AudioDevice> &device) override;

private:
    void setFactoryPaths();
    void setPathsAfterStart();

    vorlane::ConfiguringState m_lastConfiguringStatus = vorlane::ConfiguringState::Skipped;
    QString m_lastConfiguringMessage;
    std::shared_ptr<vorlane::Core> m_core;
    std::shared_ptr<LoggerModel> m_logger;
    QString m_configPath;
    QTimer *m_iterateTimer = nullptr;
    bool m_started = false;
};
