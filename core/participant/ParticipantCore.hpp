#pragma once

#include <QObject>
#include <QSharedPointer>
#include <QString>
#include <memory>

#include "framework/base/AbstractObject.hpp"
#include "framework/qml/VorlaneEnums.hpp"

namespace vorlane {
class Participant;
} // namespace vorlane
class ParticipantModel;

// UI-thread object of one conference participant: its address, security level and admin right.
class ParticipantCore : public QObject, public AbstractObject {
    Q_OBJECT
    TOLVAR_ABSTRACT_OBJECT(ParticipantCore)
    Q_PROPERTY(QString sipAddress READ getSipAddress CONSTANT)
    Q_PROPERTY(VorlaneEnums::SecurityLevel securityLevel READ getSecurityLevel NOTIFY securityLevelChanged)
    Q_PROPERTY(bool isAdmin READ getIsAdmin NOTIFY isAdminChanged)

public:
    // Library thread; the object is moved to the UI thread. An empty participant gives empty values.
    [[nodiscard]] static QSharedPointer<ParticipantCore>
    create(const std::shared_ptr<vorlane::Participant> &participant);
    explicit ParticipantCore(const std::shared_ptr<vorlane::Participant> &participant);
    ~ParticipantCore() override;

    [[nodiscard]] QString getSipAddress() const { return m_sipAddress; }
    [[nodiscard]] VorlaneEnums::SecurityLevel getSecurityLevel() const { return m_securityLevel; }
    [[nodiscard]] bool getIsAdmin() const { return m_isAdmin; }
    // The library-thread model; null for an empty participant.
    [[nodiscard]] std::shared_ptr<ParticipantModel> getModel() const { return m_model; }

signals:
    void securityLevelChanged();
    void isAdminChanged();

private:
    QString m_sipAddress;
    VorlaneEnums::SecurityLevel m_securityLevel = VorlaneEnums::SecurityLevel::None;
    bool m_isAdmin = false;
    std::shared_ptr<ParticipantModel> m_model;
};
