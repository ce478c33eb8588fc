#pragma once

#include <QObject>
#include <QString>
#include <memory>

#include "framework/AbstractObject.hpp"

namespace vorlane {
class Config;
}

// Typed access to the keys of the library's configuration file, on the library thread.
class SettingsModel : public QObject, public AbstractObject {
    Q_OBJECT
    TOLVAR_ABSTRACT_OBJECT(SettingsModel)
public:
    explicit SettingsModel(QObject *parent = nullptr);
    ~SettingsModel() override;

    static std::shared_ptr<SettingsModel> create();
    [[nodiscard]] static std::shared_ptr<SettingsModel> getInstance();

    [[nodiscard]] static bool clearLocalLdapFriendsUponStartup(const std::shared_ptr<vorlane::Config> &config);

    [[nodiscard]] QString getDownloadFolder() const;

signals:
    void downloadFolderChanged(QString folder);

private:
    std::shared_ptr<vorlane::Config> m_config;
};
