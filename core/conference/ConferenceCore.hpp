#pragma once

#include <QObject>
#include <QSharedPointer>
#include <QString>
#include <memory>

#include "framework/base/AbstractObject.hpp"

namespace vorlane {
class Conference;
} // namespace vorlane
class ParticipantCore;
class ParticipantGui;
Q_MOC_INCLUDE("core/participant/ParticipantGui.hpp")

// UI-thread object of the audio/video conference a call belongs to: its subject, whether it records and
// the local participant.
class ConferenceCore : public QObject, public AbstractObject {
    Q_OBJECT
    TOLVAR_ABSTRACT_OBJECT(ConferenceCore)
    Q_PROPERTY(QString subject READ getSubject WRITE setSubject NOTIFY subjectChanged)
    Q_PROPERTY(bool isRecording READ getIsRecording WRITE setIsRecording NOTIFY isRecordingChanged)
    Q_PROPERTY(ParticipantGui *me READ getMeGui CONSTANT)

public:
    // Library thread; the object is moved to the UI thread.
    [[nodiscard]] static QSharedPointer<ConferenceCore> create(const std::shared_ptr<vorlane::Conference> &conference);
    explicit ConferenceCore(const std::shared_ptr<vorlane::Conference> &conference);
    ~ConferenceCore() override;

    // The local participant; null when the conference has none.
    [[nodiscard]] QSharedPointer<ParticipantCore> getMeCore() const { return m_me; }
    // A new handle of the local participant, or null.
    [[nodiscard]] ParticipantGui *getMeGui() const;

    [[nodiscard]] QString getSubject() const { return m_subject; }
    void setSubject(const QString &subject);
    [[nodiscard]] bool getIsRecording() const { return m_isRecording; }
    void setIsRecording(bool recording);

signals:
    void subjectChanged();
    void isRecordingChanged();

private:
    QString m_subject;
    bool m_isRecording = false;
    QSharedPointer<ParticipantCore> m_me;
};
