#pragma once

#include <QDateTime>
#include <QObject>
#include <QSharedPointer>
#include <QString>
#include <QStringList>
#include <QVariantList>
#include <memory>

#include "framework/base/AbstractObject.hpp"
#include "framework/qml/VorlaneEnums.hpp"

namespace vorlane {
class ConferenceInfo;
}
class ConferenceInfoModel;
class CoreModel;
class TimeZoneModel;
template <class A, class B> class SafeConnection;

// A meeting as QML sees it: its own copy of every field of a stored meeting record, or a new meeting for the
// form. Edits change only this copy; start, end and duration stay consistent with each other.
class ConferenceInfoCore : public QObject, public AbstractObject {
    Q_OBJECT
    TOLVAR_ABSTRACT_OBJECT(ConferenceInfoCore)
    Q_MOC_INCLUDE("core/timezone/TimeZoneModel.hpp")
    Q_PROPERTY(TimeZoneModel *timeZoneModel READ getTimeZoneModel WRITE setTimeZoneModel NOTIFY timeZoneModelChanged)
    Q_PROPERTY(QDateTime dateTime READ getDateTime WRITE setDateTime NOTIFY dateTimeChanged)
    Q_PROPERTY(QDateTime endDateTime READ getEndDateTime WRITE setEndDateTime NOTIFY endDateTimeChanged)
    Q_PROPERTY(QDateTime dateTimeUtc READ getDateTimeUtc NOTIFY dateTimeChanged)
    Q_PROPERTY(QString startEndDateString READ getStartEndDateString NOTIFY dateTimeChanged)
    Q_PROPERTY(int duration READ getDuration WRITE setDuration NOTIFY durationChanged)
    Q_PROPERTY(
        QString organizerAddress READ getOrganizerAddress WRITE setOrganizerAddress NOTIFY organizerAddressChanged)
    Q_PROPERTY(QString organizerName READ getOrganizerName WRITE setOrganizerName NOTIFY organizerNameChanged)
    Q_PROPERTY(QString subject READ getSubject WRITE setSubject NOTIFY subjectChanged)
    Q_PROPERTY(QString description READ getDescription WRITE setDescription NOTIFY descriptionChanged)
    Q_PROPERTY(QString uri READ getUri NOTIFY uriChanged)
    Q_PROPERTY(bool haveModel READ getHaveModel NOTIFY haveModelChanged)
    Q_PROPERTY(bool isScheduled READ getIsScheduled WRITE setIsScheduled NOTIFY isScheduledChanged)
    Q_PROPERTY(bool isEnded READ getIsEnded WRITE setIsEnded NOTIFY isEndedChanged)
    Q_PROPERTY(bool inviteEnabled READ getInviteEnabled WRITE enableInvite NOTIFY inviteEnabledChanged)
    Q_PROPERTY(int participantCount READ getParticipantCount NOTIFY participantsChanged)
    Q_PROPERTY(QVariantList participants READ getParticipants NOTIFY participantsChanged)
    Q_PROPERTY(VorlaneEnums::ConferenceInfoState state READ getState NOTIFY conferenceInfoStateChanged)
    Q_PROPERTY(VorlaneEnums::ConferenceSchedulerState schedulerState READ getSchedulerState NOTIFY
                   conferenceSchedulerStateChanged)

public:
    // A meeting object of the record (library thread), or a new meeting without record (UI thread). Moved to
    // the application's thread only when made on the library thread.
    [[nodiscard]] static QSharedPointer<ConferenceInfoCore>
    create(const std::shared_ptr<vorlane::ConferenceInfo> &info);
    explicit ConferenceInfoCore(const std::shared_ptr<vorlane::ConferenceInfo> &info, QObject *parent = nullptr);
    // The field values only: no model, no connections, no self-connections.
    ConferenceInfoCore(const ConferenceInfoCore &other);
    ~ConferenceInfoCore() override;

    // Wires the object to its model, or to the core model while it has none.
    void setSelf(const QSharedPointer<ConferenceInfoCore> &me);

    // Creates the meeting through a new scheduler, or updates the existing one, from the values as they are now.
    Q_INVOKABLE void save();
    // Reads the fields back from the stored record; nothing for a meeting that was never saved.
    Q_INVOKABLE void undo();
    // Library thread: the fields into the model, and back.
    void writeIntoModel(const std::shared_ptr<ConferenceInfoModel> &model);
    void writeFromModel(const std::shared_ptr<ConferenceInfoModel> &model);
    // Takes the editable fields of `other`; the end follows from the start and the duration.
    void reset(const ConferenceInfoCore &other);

    [[nodiscard]] TimeZoneModel *getTimeZoneModel() const { return m_timeZoneModel.get(); }
    // Keeps a model of its own for the given one's zone; nothing when both describe the same zone.
    void setTimeZoneModel(TimeZoneModel *model);
    [[nodiscard]] QDateTime getDateTime() const { return m_dateTime; }
    void setDateTime(const QDateTime &date);
    // The start plus the duration, whatever end was written last.
    [[nodiscard]] QDateTime getEndDateTime() const;
    void setEndDateTime(const QDateTime &date);
    [[nodiscard]] QDateTime getDateTimeUtc() const { return m_dateTimeUtc; }
    [[nodiscard]] QDateTime getEndDateTimeUtc() const { return m_dateTimeUtc.addSecs(qint64(m_duration) * 60); }
    [[nodiscard]] int getDuration() const { return m_duration; }
    void setDuration(int duration);
    [[nodiscard]] QString getOrganizerAddress() const { return m_organizerAddress; }
    void setOrganizerAddress(const QString &address);
    [[nodiscard]] QString getOrganizerName() const { return m_organizerName; }
    void setOrganizerName(const QString &name);
    [[nodiscard]] QString getSubject() const { return m_subject; }
    void setSubject(const QString &subject);
    [[nodiscard]] QString getDescription() const { return m_description; }
    void setDescription(const QString &description);
    [[nodiscard]] QString getUri() const { return m_uri; }
    [[nodiscard]] bool getHaveModel() const { return m_haveModel; }
    [[nodiscard]] bool getIsScheduled() const { return m_isScheduled; }
    void setIsScheduled(bool scheduled);
    [[nodiscard]] bool getIsEnded() const { return m_isEnded; }
    void setIsEnded(bool ended);
    [[nodiscard]] bool getInviteEnabled() const { return m_inviteEnabled; }
    void enableInvite(bool enable);
    [[nodiscard]] int getParticipantCount() const { return int(m_participants.size()); }
    [[nodiscard]] QVariantList getParticipants() const { return m_participants; }
    [[nodiscard]] VorlaneEnums::ConferenceInfoState getState() const { return m_state; }
    [[nodiscard]] VorlaneEnums::ConferenceSchedulerState getSchedulerState() const { return m_schedulerState; }
    [[nodiscard]] std::shared_ptr<ConferenceInfoModel> getModel() const { return m_model; }

    Q_INVOKABLE void addParticipant(const QString &address);
    Q_INVOKABLE void addParticipants(const QStringList &addresses);
    Q_INVOKABLE void removeParticipant(const QString &address);
    Q_INVOKABLE void removeParticipant(int index);
    Q_INVOKABLE [[nodiscard]] QString getParticipantAddressAt(int index) const;
    Q_INVOKABLE [[nodiscard]] int getParticipantIndex(const QString &address) const;
    Q_INVOKABLE void clearParticipants();
    Q_INVOKABLE void resetParticipants(const QStringList &addresses);
    // "Tue 5 Mar - 09h - 10h", or with the end's day when it falls on another one.
    Q_INVOKABLE [[nodiscard]] QString getStartEndDateString() const;
    // From 00:00 to 23:59 of the start's and the end's day.
    Q_INVOKABLE [[nodiscard]] bool isAllDayConf() const;
    // Writes "conference.ics" into the local data folder and lets the desktop open it.
    Q_INVOKABLE void exportConferenceToICS();

    virtual void onInvitationsSent();

signals:
    void dateTimeChanged();
    void endDateTimeChanged();
    void durationChanged();
    void organizerAddressChanged();
    void organizerNameChanged();
    void subjectChanged();
    void descriptionChanged();
    void participantsChanged();
    void uriChanged();
    void haveModelChanged();
    void isScheduledChanged();
    void isEndedChanged();
    void inviteEnabledChanged();
    void conferenceInfoStateChanged();
    void conferenceSchedulerStateChanged();
    void timeZoneModelChanged();
    void saveFailed();
    void dataSaved();
    void invitationsSent();
    void removed(ConferenceInfoCore *confInfo);
    void lCancelCreation();
    void lCancelConferenceInfo();
    void lDeleteConferenceInfo();

private:
    // Sets the start and its UTC copy.
    void setStart(const QDateTime &date);
    void makeSelfConnections();
    void setHaveModel(bool haveModel);
    void setUri(const QString &uri);
    void setParticipants(const QVariantList &participants);
    // Creation of a new meeting, posted to the library thread.
    void createMeeting(const QSharedPointer<ConferenceInfoCore> &snapshot);
    void updateMeeting(const QSharedPointer<ConferenceInfoCore> &snapshot);
    // Reads the fields back from the model and takes them (undo, and after an update).
    void refresh();
    void recomputeDuration();
    void setSchedulerState(VorlaneEnums::ConferenceSchedulerState state);
    void setState(VorlaneEnums::ConferenceInfoState state);

    QWeakPointer<ConferenceInfoCore> m_self;
    std::shared_ptr<ConferenceInfoModel> m_model;
    QSharedPointer<SafeConnection<ConferenceInfoCore, ConferenceInfoModel>> m_modelConnection;
    QSharedPointer<SafeConnection<ConferenceInfoCore, CoreModel>> m_coreModelConnection;
    QDateTime m_dateTime;
    QDateTime m_dateTimeUtc;
    QDateTime m_endDateTime;
    int m_duration = 60;
    QString m_organizerAddress;
    QString m_organizerName;
    QString m_subject;
    QString m_description;
    QString m_uri;
    QVariantList m_participants;
    QSharedPointer<TimeZoneModel> m_timeZoneModel;
    VorlaneEnums::ConferenceSchedulerState m_schedulerState = VorlaneEnums::ConferenceSchedulerState::Idle;
    VorlaneEnums::ConferenceInfoState m_state = VorlaneEnums::ConferenceInfoState::New;
    bool m_haveModel = false;
    bool m_isScheduled = true;
    bool m_isEnded = false;
    bool m_inviteEnabled = true;
};
