#include "model/conference/ConferenceInfoModel.hpp"

#include <QDebug>

#include "framework/thread/Thread.hpp"
#include "framework/utils/Utils.hpp"
#include "model/conference/ConferenceSchedulerModel.hpp"
#include "model/core/CoreModel.hpp"
#include "model/tool/ToolModel.hpp"
#include <vorlane/Address.hpp>
#include <vorlane/ChatParams.hpp>
#include <vorlane/ConferenceParams.hpp>
#include <vorlane/Core.hpp>
#include <vorlane/ParticipantInfo.hpp>

namespace {

// Null when either the CoreModel or its core is absent, so callers have a single pointer to test.
std::shared_ptr<vorlane::Core> libraryCore() {
    const auto model = CoreModel::getInstance();
    return model ? model->getCore() : nullptr;
}

} // namespace

ConferenceInfoModel::ConferenceInfoModel(const std::shared_ptr<vorlane::ConferenceInfo> &conferenceInfo)
    : m_conferenceInfo(conferenceInfo) {
    checkLibraryThread(QStringLiteral("ConferenceInfoModel"));
}

ConferenceInfoModel::~ConferenceInfoModel() {
    checkLibraryThread(QStringLiteral("~") + nameOfClass());
    // The scheduler model is shared and may outlive this one, so it gets the same signal here as a
    // replaced one gets in setConferenceScheduler.
    if (m_conferenceSchedulerModel)
        emit m_conferenceSchedulerModel->removeListener();
}

QDateTime ConferenceInfoModel::getDateTime() const {
    checkLibraryThread(logFormat().arg(Q_FUNC_INFO));
    // The library counts seconds and Qt milliseconds: 1700000000 becomes 1700000000000. The cast
    // to 64 bits comes before the multiplication, which would overflow in 32 bits.
    return QDateTime::fromMSecsSinceEpoch(qint64(m_conferenceInfo->getDateTime()) * 1000);
}

int ConferenceInfoModel::getDuration() const {
    checkLibraryThread(logFormat().arg(Q_FUNC_INFO));
    return m_conferenceInfo->getDuration();
}

QString ConferenceInfoModel::getSubject() const {
    checkLibraryThread(logFormat().arg(Q_FUNC_INFO));
    return Utils::fromCoreString(m_conferenceInfo->getSubject());
}

QString ConferenceInfoModel::getDescription() const {
    checkLibraryThread(logFormat().arg(Q_FUNC_INFO));
    return Utils::fromCoreString(m_conferenceInfo->getDescription());
}

QString ConferenceInfoModel::getOrganizerName() const {
    // Read for every meeting of a rebuild: the caller's text is made only for the complaint.
    if (!isLibraryThread())
        checkLibraryThread(logFormat().arg(Q_FUNC_INFO));
    const auto organizer = m_conferenceInfo->getOrganizer();
    return organizer ? ToolModel::getDisplayName(organizer) : QString();
}

QString ConferenceInfoModel::getOrganizerAddress() const {
    const auto organizer = m_conferenceInfo->getOrganizer();
    return organizer ? Utils::fromCoreString(organizer->asStringUriOnly()) : QString();
}

std::list<std::shared_ptr<vorlane::ParticipantInfo>> ConferenceInfoModel::getParticipantInfos() const {
    checkLibraryThread(logFormat().arg(Q_FUNC_INFO));
    return m_conferenceInfo->getParticipantInfos();
}

vorlane::ConferenceInfo::State ConferenceInfoModel::getState() const {
    checkLibraryThread(logFormat().arg(Q_FUNC_INFO));
    return m_conferenceInfo->getState();
}

// The signal carries the date as given, so it can differ from what getDateTime returns afterwards:
// 10:00:00.750 is announced with its 750 ms but read back as 10:00:00.
void ConferenceInfoModel::setDateTime(const QDateTime &date) {
    m_conferenceInfo->setDateTime(date.isValid() ? time_t(date.toUTC().toMSecsSinceEpoch() / 1000) : time_t(-1));
    emit dateTimeChanged(date);
}

void ConferenceInfoModel::setDuration(int duration) {
    checkLibraryThread(logFormat().arg(Q_FUNC_INFO));
    m_conferenceInfo->setDuration(duration);
    emit durationChanged(duration);
}

void ConferenceInfoModel::setSubject(const QString &subject) {
    checkLibraryThread(logFormat().arg(Q_FUNC_INFO));
    m_conferenceInfo->setSubject(Utils::toCoreString(subject));
    emit subjectChanged(subject);
}

void ConferenceInfoModel::setDescription(const QString &description) {
    checkLibraryThread(logFormat().arg(Q_FUNC_INFO));
    m_conferenceInfo->setDescription(Utils::toCoreString(description));
    emit descriptionChanged(description);
}

void ConferenceInfoModel::setOrganizer(const QString &organizer) {
    checkLibraryThread(logFormat().arg(Q_FUNC_INFO));
    const auto address = ToolModel::interpretUrl(organizer);
    if (!address)
        return;
    // The record takes the interpreted address, while the signal passes on the text as typed; the
    // two can differ in form, so read getOrganizerAddress for the stored one.
    m_conferenceInfo->setOrganizer(address);
    emit organizerChanged(organizer);
}

void ConferenceInfoModel::setParticipantInfos(
    const std::list<std::shared_ptr<vorlane::ParticipantInfo>> &participantInfos) {
    checkLibraryThread(logFormat().arg(Q_FUNC_INFO));
    m_conferenceInfo->setParticipantInfos(participantInfos);
    emit participantsChanged();
}

// The flag is read when the scheduler reports Ready, so it must be switched off before then to
// hold the invitations back.
void ConferenceInfoModel::enableInvite(bool enable) {
    checkLibraryThread(logFormat().arg(Q_FUNC_INFO));
    if (m_inviteEnabled == enable)
        return;
    m_inviteEnabled = enable;
    emit inviteEnabledChanged(enable);
}

void ConferenceInfoModel::setConferenceScheduler(const std::shared_ptr<ConferenceSchedulerModel> &model) {
    checkLibraryThread(logFormat().arg(Q_FUNC_INFO));
    m_schedulerOnFirstUse = false;
    if (m_conferenceSchedulerModel == model)
        return;
    if (m_conferenceSchedulerModel) {
        disconnect(m_conferenceSchedulerModel.get(), &ConferenceSchedulerModel::stateChanged, this, nullptr);
        disconnect(m_conferenceSchedulerModel.get(), &ConferenceSchedulerModel::invitationsSent, this, nullptr);
        emit m_conferenceSchedulerModel->removeListener();
    }
    m_conferenceSchedulerModel = model;
    if (!model) {
        removeFromStore();
        emit conferenceInfoDeleted();
        return;
    }
    connect(
        model.get(), &ConferenceSchedulerModel::stateChanged, model.get(),
        [this](vorlane::ConferenceScheduler::State state) { onSchedulerStateChanged(state); }, Qt::DirectConnection);
    connect(model.get(), &ConferenceSchedulerModel::invitationsSent, this, &ConferenceInfoModel::invitationsSent);
    model->setSelf(model);
}

void ConferenceInfoModel::attachSchedulerOnFirstUse() {
    // Called for every meeting of a rebuild: the caller's text is made only for the complaint.
    if (!isLibraryThread())
        checkLibraryThread(logFormat().arg(Q_FUNC_INFO));
    if (!m_conferenceSchedulerModel)
        m_schedulerOnFirstUse = true;
}

void ConferenceInfoModel::attachSchedulerIfWanted() {
    if (!m_schedulerOnFirstUse)
        return;
    m_schedulerOnFirstUse = false;
    if (const auto core = libraryCore())
        setConferenceScheduler(Utils::makeQObject_ptr<ConferenceSchedulerModel>(
            core->createConferenceScheduler(core->getDefaultAccount())));
}

void ConferenceInfoModel::updateConferenceInfo() {
    checkLibraryThread(logFormat().arg(Q_FUNC_INFO));
    attachSchedulerIfWanted();
    if (m_conferenceSchedulerModel)
        m_conferenceSchedulerModel->setInfo(m_conferenceInfo);
}

void ConferenceInfoModel::cancelConference() {
    checkLibraryThread(logFormat().arg(Q_FUNC_INFO));
    attachSchedulerIfWanted();
    if (!m_conferenceSchedulerModel)
        return;
    m_conferenceSchedulerModel->cancelConference(m_conferenceInfo);
    emit conferenceInfoCanceled();
}

void ConferenceInfoModel::deleteConferenceInfo() {
    checkLibraryThread(logFormat().arg(Q_FUNC_INFO));
    removeFromStore();
    emit conferenceInfoDeleted();
}

// Leaves m_conferenceInfo in place, so the getters still have a record to read after the deletion.
// Does nothing without a core.
void ConferenceInfoModel::removeFromStore() {
    if (const auto core = libraryCore())
        core->deleteConferenceInformation(m_conferenceInfo);
}

// The order matters: the record is replaced first, so that receivers of schedulerStateChanged read
// the scheduler's values and not the ones sent to it. When the scheduler has no info the old
// record stays. Pointers handed out earlier by getConferenceInfo keep pointing to the replaced
// record.
void ConferenceInfoModel::onSchedulerStateChanged(vorlane::ConferenceScheduler::State state) {
    const auto scheduler = m_conferenceSchedulerModel ? m_conferenceSchedulerModel->getLibraryObject() : nullptr;
    if (const auto info = scheduler ? scheduler->getInfo() : nullptr)
        m_conferenceInfo = info->clone();
    if (state == vorlane::ConferenceScheduler::State::Ready && m_inviteEnabled)
        sendInvitations();
    emit schedulerStateChanged(state);
}

// Needs an attached scheduler model. The parameters describe the chat that carries the invitation,
// not the meeting: no group, no ephemeral messages, end-to-end security, and a fixed subject
// instead of the meeting's own.
void ConferenceInfoModel::sendInvitations() {
    const auto core = libraryCore();
    const auto scheduler = m_conferenceSchedulerModel->getLibraryObject();
    if (!core || !scheduler)
        return;
    auto params = core->createConferenceParams(nullptr);
    params->enableChat(true);
    params->enableGroup(false);
    // The invitations go out from the account that schedules the meeting, which need not be the
    // core's default one.
    params->setAccount(scheduler->getAccount());
    params->setSubject("Meeting invitation");
    const auto chatParams = params->getChatParams();
    if (!chatParams) {
        // The meeting stands; only its invitations are missing.
        qWarning().noquote() << logFormat().arg(QStringLiteral("No chat parameters: the invitations are not sent"));
        return;
    }
    chatParams->deactivateEphemeral();
    chatParams->setBackend(vorlane::ChatRoomBackend::ConferenceServer);
    params->setSecurityLevel(vorlane::ConferenceParams::SecurityLevel::EndToEnd);
    scheduler->sendInvitations(params);
}
