#pragma once

#include <QDateTime>
#include <QObject>
#include <QString>
#include <list>
#include <memory>

#include "framework/base/AbstractObject.hpp"
#include <vorlane/ConferenceInfo.hpp>
#include <vorlane/ConferenceScheduler.hpp>

namespace vorlane {
class Address;
class ParticipantInfo;
} // namespace vorlane
class ConferenceSchedulerModel;

// Library-thread model of one meeting record: reads and writes its fields, schedules it through the attached
// scheduler model, sends the chat invitations once the meeting is placed, cancels or deletes it.
class ConferenceInfoModel : public QObject, public AbstractObject {
    Q_OBJECT
    TOLVAR_ABSTRACT_OBJECT(ConferenceInfoModel)
public:
    explicit ConferenceInfoModel(const std::shared_ptr<vorlane::ConferenceInfo> &conferenceInfo);
    ~ConferenceInfoModel() override;

    [[nodiscard]] QDateTime getDateTime() const;
    [[nodiscard]] int getDuration() const;
    [[nodiscard]] QString getSubject() const;
    [[nodiscard]] QString getDescription() const;
    [[nodiscard]] QString getOrganizerName() const;
    [[nodiscard]] QString getOrganizerAddress() const;
    [[nodiscard]] std::list<std::shared_ptr<vorlane::ParticipantInfo>> getParticipantInfos() const;
    [[nodiscard]] vorlane::ConferenceInfo::State getState() const;
    [[nodiscard]] std::shared_ptr<vorlane::ConferenceInfo> getConferenceInfo() const { return m_conferenceInfo; }
    [[nodiscard]] std::shared_ptr<ConferenceSchedulerModel> getConferenceSchedulerModel() const {
        return m_conferenceSchedulerModel;
    }
    // Attached, or to be made on first use.
    [[nodiscard]] bool hasConferenceScheduler() const { return m_conferenceSchedulerModel || m_schedulerOnFirstUse; }
    [[nodiscard]] bool isInviteEnabled() const { return m_inviteEnabled; }

    // Whole seconds: the milliseconds are cut off; an invalid date is stored as -1.
    void setDateTime(const QDateTime &date);
    void setDuration(int duration);
    void setSubject(const QString &subject);
    void setDescription(const QString &description);
    // Nothing changes for a text that is no address.
    void setOrganizer(const QString &organizer);
    void setParticipantInfos(const std::list<std::shared_ptr<vorlane::ParticipantInfo>> &participantInfos);
    void enableInvite(bool enable);

    // Attaching none removes the meeting from the library's store.
    void setConferenceScheduler(const std::shared_ptr<ConferenceSchedulerModel> &model);
    // A scheduler of the default account is attached when the meeting is first updated or cancelled: a list of
    // thousands of stored meetings, which only shows them, makes none.
    void attachSchedulerOnFirstUse();
    void updateConferenceInfo();
    void cancelConference();
    void deleteConferenceInfo();

signals:
    void dateTimeChanged(QDateTime date);
    void durationChanged(int duration);
    void organizerChanged(QString organizer);
    void subjectChanged(QString subject);
    void descriptionChanged(QString description);
    void participantsChanged();
    void conferenceInfoDeleted();
    void conferenceInfoCanceled();
    void schedulerStateChanged(vorlane::ConferenceScheduler::State state);
    void infoStateChanged(vorlane::ConferenceInfo::State state);
    void invitationsSent(std::list<std::shared_ptr<vorlane::Address>> failedInvitations);
    void inviteEnabledChanged(bool enable);

private:
    void onSchedulerStateChanged(vorlane::ConferenceScheduler::State state);
    void sendInvitations();
    void removeFromStore();
    void attachSchedulerIfWanted();

    std::shared_ptr<vorlane::ConferenceInfo> m_conferenceInfo;
    std::shared_ptr<ConferenceSchedulerModel> m_conferenceSchedulerModel;
    bool m_inviteEnabled = true;
    bool m_schedulerOnFirstUse = false;
};
