#pragma once

#include <QObject>
#include <QSharedPointer>
#include <QString>
#include <memory>

#include "framework/base/AbstractObject.hpp"
#include "framework/qml/VorlaneEnums.hpp"

namespace vorlane {
class ConferenceInfo;
}

// A meeting as QML sees it: a copy of the library's meeting information, living on the UI thread.
class ConferenceInfoCore : public QObject, public AbstractObject {
    Q_OBJECT
    TOLVAR_ABSTRACT_OBJECT(ConferenceInfoCore)
    Q_PROPERTY(VorlaneEnums::ConferenceInfoState state READ getState CONSTANT)
    Q_PROPERTY(QString address READ getAddress CONSTANT)
    Q_PROPERTY(QString subject READ getSubject CONSTANT)
    Q_PROPERTY(QString organizerAddress READ getOrganizerAddress CONSTANT)

public:
    // Built on the calling thread and moved to the UI thread.
    [[nodiscard]] static QSharedPointer<ConferenceInfoCore> create(const std::shared_ptr<vorlane::ConferenceInfo> &info);
    ~ConferenceInfoCore() override;

    [[nodiscard]] VorlaneEnums::ConferenceInfoState getState() const { return m_state; }
    [[nodiscard]] QString getAddress() const { return m_address; }
    [[nodiscard]] QString getSubject() const { return m_subject; }
    [[nodiscard]] QString getOrganizerAddress() const { return m_organizerAddress; }

private:
    explicit ConferenceInfoCore(const std::shared_ptr<vorlane::ConferenceInfo> &info);

    VorlaneEnums::ConferenceInfoState m_state = VorlaneEnums::ConferenceInfoState::New;
    QString m_address;
    QString m_subject;
    QString m_organizerAddress;
};
