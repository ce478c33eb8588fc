#include "core/conference/ConferenceInfoCore.hpp"

#include <QCoreApplication>
#include <QDebug>
#include <QDesktopServices>
#include <QLocale>
#include <QPointer>
#include <QQmlEngine>
#include <QTimeZone>
#include <QUrl>

#include "core/conference/ConferenceCalendarExport.hpp"
#include "core/timezone/SystemZoneScope.hpp"
#include "core/timezone/TimeZoneModel.hpp"
#include "framework/base/SharedDeletion.hpp"
#include "framework/file/Paths.hpp"
#include "framework/thread/SafeConnection.hpp"
#include "framework/thread/Thread.hpp"
#include "framework/time/WallClock.hpp"
#include "framework/utils/Utils.hpp"
#include "model/conference/ConferenceInfoModel.hpp"
#include "model/conference/ConferenceSchedulerModel.hpp"
#include "model/core/CoreModel.hpp"
#include "model/setting/SettingsModel.hpp"
#include "model/tool/ToolModel.hpp"
#include <vorlane/Account.hpp>
#include <vorlane/Address.hpp>
#include <vorlane/ConferenceInfo.hpp>
#include <vorlane/Core.hpp>
#include <vorlane/Factory.hpp>
#include <vorlane/ParticipantInfo.hpp>

namespace {

const QString kAddressKey = QStringLiteral("address");
const QString kRoleKey = QStringLiteral("role");

// The entry format of the participant list; the lookups below find a participant by the address
// key, so both sides must use the same one.
QVariantMap participantMap(const QString &address, int role) {
    return {{kAddressKey, address}, {kRoleKey, role}};
}

// A missing address gives an empty string, which callers treat as unknown.
QString uriOf(const std::shared_ptr<const vorlane::Address> &address) {
    return address ? Utils::fromCoreString(address->asStringUriOnly()) : QString();
}

// Deletion goes through deleteSharedLater, as for the other shared objects here.
QSharedPointer<TimeZoneModel> timeZoneModelOf(const QTimeZone &zone) {
    return QSharedPointer<TimeZoneModel>(new TimeZoneModel(zone), &deleteSharedLater);
}

// The duration is in minutes, widened before the multiplication so that it cannot overflow an int.
// The comparison is strict: a 60-minute meeting from 10:00 UTC has not ended at 11:00:00 but has a
// second later.
bool endedBefore(const QDateTime &start, int duration, const QDateTime &nowUtc) {
    return start.toUTC().addSecs(qint64(duration) * 60) < nowUtc;
}

// The same for a start already in UTC: no conversion from local time.
bool endedBeforeUtc(const QDateTime &startUtc, int duration, const QDateTime &nowUtc) {
    return startUtc.addSecs(qint64(duration) * 60) < nowUtc;
}

} // namespace

QSharedPointer<ConferenceInfoCore> ConferenceInfoCore::create(const std::shared_ptr<vorlane::ConferenceInfo> &info) {
    QSharedPointer<ConferenceInfoCore> core(new ConferenceInfoCore(info), &deleteSharedLater);
    // setSelf() needs the shared pointer, so the links can be made only after construction.
    core->setSelf(core);
    // A new meeting is made on the UI thread and is already in the right place; one read from the
    // library has to move.
    if (isLibraryThread())
        if (QCoreApplication *app = QCoreApplication::instance())
            core->moveToThread(app->thread());
    return core;
}

ConferenceInfoCore::ConferenceInfoCore(const std::shared_ptr<vorlane::ConferenceInfo> &info, QObject *parent)
    : QObject(parent)
    , m_timeZoneModel(timeZoneModelOf(SystemZoneScope::zone())) {
    QQmlEngine::setObjectOwnership(this, QQmlEngine::CppOwnership);
    makeSelfConnections();
    if (!info) {
        // A new meeting: it starts now and lasts an hour; the organizer is the default account.
        setStart(WallClock::now());
        m_endDateTime = m_dateTime.addSecs(3600);
        const auto coreModel = CoreModel::getInstance();
        if (!coreModel)
            return;
        QPointer<ConferenceInfoCore> guard(this);
        QMetaObject::invokeMethod(coreModel.get(), [guard, model = coreModel.get()] {
            const auto core = model->getCore();
            const auto account = core ? core->getDefaultAccount() : nullptr;
            const auto contact = account ? account->getContactAddress() : nullptr;
            if (!contact)
                return;
            auto clean = contact->clone();
            clean->clean();
            const QString address = uriOf(clean);
            QMetaObject::invokeMethod(QCoreApplication::instance(), [guard, address] {
                if (guard)
                    guard->setOrganizerAddress(address);
            });
        });
        return;
    }
    checkLibraryThread(QStringLiteral("ConferenceInfoCore"));
    m_model = Utils::makeQObject_ptr<ConferenceInfoModel>(info);
    m_haveModel = true;
    const auto coreModel = CoreModel::getInstance();
    if (coreModel && coreModel->getCore())
        m_model->attachSchedulerOnFirstUse();
    const auto uri = info->getUri();
    m_uri = uri && uri->isValid() && !uri->getDomain().empty() ? uriOf(uri) : QString();
    // From the epoch both ways: no local-time conversion for the UTC copy.
    m_dateTimeUtc = QDateTime::fromMSecsSinceEpoch(qint64(info->getDateTime()) * 1000, QTimeZone::utc());
    m_dateTime = m_dateTimeUtc.toLocalTime();
    m_duration = info->getDuration();
    m_endDateTime = m_dateTime.addSecs(qint64(m_duration) * 60);
    m_isScheduled = m_dateTime.isValid();
    m_organizerAddress = uriOf(info->getOrganizer());
    m_organizerName = m_model->getOrganizerName();
    m_subject = Utils::fromCoreString(info->getSubject());
    m_description = Utils::fromCoreString(info->getDescription());
    m_isEnded = endedBeforeUtc(m_dateTimeUtc, m_duration, WallClock::nowUtc());
    for (const auto &participant : info->getParticipantInfos())
        if (participant)
            m_participants.append(participantMap(uriOf(participant->getAddress()), int(participant->getRole())));
    m_state = VorlaneEnums::ConferenceInfoState(int(info->getState()));
}

// Copies the values for use as a snapshot. The model, the connections and the self reference are
// left out, and makeSelfConnections() is not called, so changing a copy neither recomputes other
// fields nor reaches the library. The time zone object is shared with the source.
ConferenceInfoCore::ConferenceInfoCore(const ConferenceInfoCore &other)
    : QObject(nullptr)
    , AbstractObject()
    , m_dateTime(other.m_dateTime)
    , m_dateTimeUtc(other.m_dateTimeUtc)
    , m_endDateTime(other.m_endDateTime)
    , m_duration(other.m_duration)
    , m_organizerAddress(other.m_organizerAddress)
    , m_organizerName(other.m_organizerName)
    , m_subject(other.m_subject)
    , m_description(other.m_description)
    , m_uri(other.m_uri)
    , m_participants(other.m_participants)
    , m_timeZoneModel(other.m_timeZoneModel)
    , m_state(other.m_state)
    , m_haveModel(other.m_haveModel)
    , m_isScheduled(other.m_isScheduled)
    , m_isEnded(other.m_isEnded)
    , m_inviteEnabled(other.m_inviteEnabled) {
    QQmlEngine::setObjectOwnership(this, QQmlEngine::CppOwnership);
}

ConferenceInfoCore::~ConferenceInfoCore() {
    checkMainThread(QStringLiteral("~") + nameOfClass());
}

// Keeps start, end and duration consistent. With a start of 10:00:00 and a duration of 60, an end
// of 11:30:40 gives a duration of 90, and that change puts the end back to 11:30:00. The loop
// stops there, because the next recomputation gives 90 again and recomputeDuration() does not emit
// for an equal value.
void ConferenceInfoCore::makeSelfConnections() {
    connect(this, &ConferenceInfoCore::dateTimeChanged, this, [this] {
        // Moving the start keeps the end and changes the length: 10:00 to 11:00 with the start
        // moved to 10:15 leaves 45 minutes.
        recomputeDuration();
        setIsScheduled(m_dateTime.isValid());
    });
    connect(this, &ConferenceInfoCore::endDateTimeChanged, this, &ConferenceInfoCore::recomputeDuration);
    connect(this, &ConferenceInfoCore::durationChanged, this, [this] {
        // There is no end to derive without a valid start.
        if (!m_dateTime.isValid())
            return;
        const QDateTime end = m_dateTime.addSecs(qint64(m_duration) * 60);
        if (end == m_endDateTime)
            return;
        m_endDateTime = end;
        emit endDateTimeChanged();
    });
}

// Works from the stored end, not from getEndDateTime(), which is itself derived from the duration.
// Without a valid start the duration becomes 60 minutes.
void ConferenceInfoCore::recomputeDuration() {
    // Truncated toward zero: an end 90 s before the start gives -1.
    const int duration = m_dateTime.isValid() ? int(double(m_dateTime.secsTo(m_endDateTime)) / 60.0) : 60;
    if (duration == m_duration)
        return;
    m_duration = duration;
    emit durationChanged();
}

// Runs a second time when createMeeting() has given the object a model; that call replaces the
// link to the core with handlers on the new model.
void ConferenceInfoCore::setSelf(const QSharedPointer<ConferenceInfoCore> &me) {
    if (!me)
        return;
    // Kept as a weak reference, so the object does not keep itself alive.
    m_self = me;
    if (!m_model) {
        // A new meeting needs a way to the library thread before it has a model; createMeeting()
        // uses this link.
        if (const auto coreModel = CoreModel::getInstance())
            m_coreModelConnection = SafeConnection<ConferenceInfoCore, CoreModel>::create(me, coreModel);
        return;
    }
    m_modelConnection = SafeConnection<ConferenceInfoCore, ConferenceInfoModel>::create(me, m_model);
    auto link = m_modelConnection;
    link->connectModelSignal(&ConferenceInfoModel::dateTimeChanged, [this](const QDateTime &date) {
        m_modelConnection->runOnCoreSide([this, date] {
            // Stored first, because the ended flag is worked out from the new start and from the
            // duration that the change of start may have recomputed.
            setDateTime(date);
            setIsEnded(endedBefore(m_dateTime, m_duration, WallClock::nowUtc()));
        });
    });
    link->connectModelSignal(&ConferenceInfoModel::durationChanged, [this](int duration) {
        m_modelConnection->runOnCoreSide([this, duration] {
            setDuration(duration);
            setIsEnded(endedBefore(m_dateTime, m_duration, WallClock::nowUtc()));
        });
    });
    link->connectCoreSignal(&ConferenceInfoCore::lCancelConferenceInfo, [this] {
        // Copied on this side so that the library side does not read a field the UI may be
        // changing.
        const QString organizer = m_organizerAddress;
        m_modelConnection->runOnModelSide([this, organizer] {
            // The meeting is cancelled only when the organizer is the local user; for anyone else
            // the request does nothing.
            if (ToolModel::isMe(organizer))
                m_model->cancelConference();
        });
    });
    link->connectCoreSignal(&ConferenceInfoCore::lCancelCreation, [this] {
        // A model without a scheduler no longer takes the update path in save().
        m_modelConnection->runOnModelSide([this] { m_model->setConferenceScheduler(nullptr); });
    });
    link->connectCoreSignal(&ConferenceInfoCore::lDeleteConferenceInfo,
                            [this] { m_modelConnection->runOnModelSide([this] { m_model->deleteConferenceInfo(); }); });
    link->connectModelSignal(&ConferenceInfoModel::conferenceInfoDeleted,
                             [this] { m_modelConnection->runOnCoreSide([this] { emit removed(this); }); });
    link->connectModelSignal(
        &ConferenceInfoModel::schedulerStateChanged, [this](vorlane::ConferenceScheduler::State state) {
            const auto infoState = m_model->getState();
            // A meeting that has become ready and is still new is announced through the same
            // signal as a received one, so that listeners of the core learn about it.
            if (state == vorlane::ConferenceScheduler::State::Ready && infoState == vorlane::ConferenceInfo::State::New)
                if (const auto coreModel = CoreModel::getInstance())
                    emit coreModel->conferenceInfoReceived(coreModel->getCore(), m_model->getConferenceInfo());
            const auto scheduler = VorlaneEnums::ConferenceSchedulerState(int(state));
            const auto info = VorlaneEnums::ConferenceInfoState(int(infoState));
            // A meeting made here learns its address once scheduled: lists find it by that address.
            QString uri;
            // Stays empty in other scheduler states or without a valid address, and an empty value
            // leaves the stored address alone below.
            if (state == vorlane::ConferenceScheduler::State::Ready)
                if (const auto conferenceInfo = m_model->getConferenceInfo())
                    if (const auto address = conferenceInfo->getUri(); address && address->isValid())
                        uri = uriOf(address);
            m_modelConnection->runOnCoreSide([this, scheduler, info, uri] {
                // The address is set before the two states, so a receiver of their signals already
                // finds it.
                if (!uri.isEmpty())
                    setUri(uri);
                setSchedulerState(scheduler);
                setState(info);
            });
        });
}

void ConferenceInfoCore::save() {
    checkMainThread(nameOfClass() + QStringLiteral("::save()"));
    // Edits made once save() returned are not part of this save.
    QSharedPointer<ConferenceInfoCore> snapshot(new ConferenceInfoCore(*this), &deleteSharedLater);
    if (m_model && m_modelConnection && m_model->hasConferenceScheduler())
        updateMeeting(snapshot);
    else
        createMeeting(snapshot);
}

void ConferenceInfoCore::updateMeeting(const QSharedPointer<ConferenceInfoCore> &snapshot) {
    // The handler holds its own reference, because setSelf() can replace m_modelConnection while
    // the work is under way.
    auto link = m_modelConnection;
    link->runOnModelSide([this, link, snapshot] {
        checkLibraryThread(nameOfClass() + QStringLiteral("::save()"));
        // The values have to be in the model before the update is requested, since the update
        // sends what the model holds.
        snapshot->writeIntoModel(m_model);
        m_model->updateConferenceInfo();
        link->runOnCoreSide([this] {
            // refresh() makes its own trip to the library side and back, so dataSaved does not
            // wait for the reloaded values.
            if (m_model)
                refresh();
            emit dataSaved();
        });
    });
}

// Creation alternates between the threads. The library side checks the account and prepares the
// meeting, the UI side stores the model, the library side writes the snapshot, the UI side
// connects the handlers, and the library side finally starts the scheduler. Each step is posted by
// an earlier one, which fixes the order.
void ConferenceInfoCore::createMeeting(const QSharedPointer<ConferenceInfoCore> &snapshot) {
    auto link = m_coreModelConnection;
    if (!link)
        return;
    // Read before leaving the UI thread, like the snapshot.
    const QString uri = m_uri;
    link->runOnModelSide([this, link, snapshot, uri] {
        const auto coreModel = CoreModel::getInstance();
        const auto core = coreModel ? coreModel->getCore() : nullptr;
        const auto account = core ? core->getDefaultAccount() : nullptr;
        // A meeting can be scheduled only through a registered account. Otherwise the user is
        // told, saveFailed is emitted and no model is created, so a later save() starts over.
        if (!account || account->getState() != vorlane::RegistrationState::Ok) {
            Utils::showInformationPopup(tr("information_popup_error_title"),
                                        tr("information_popup_disconnected_account_message"), false);
            link->runOnCoreSide([this] { emit saveFailed(); });
            return;
        }
        // If the meeting has an address the core already knows, that record is reused; otherwise a
        // fresh one is made.
        const auto address = uri.isEmpty() ? nullptr : ToolModel::interpretUrl(uri);
        auto info = address ? core->findConferenceInformationFromUri(address) : nullptr;
        if (!info)
            info = vorlane::Factory::get()->createConferenceInfo();
        QString contactUri;
        if (const auto contact = account->getContactAddress()) {
            contactUri = uriOf(contact);
            // A reused record keeps the organizer it has.
            if (!info->getOrganizer()) {
                auto clean = contact->clone();
                clean->clean();
                info->setOrganizer(clean);
            }
        } else {
            qCritical().noquote() << logFormat().arg(QStringLiteral("No contact address"));
        }
        info->setCapability(vorlane::StreamType::Text, true);
        // Without settings the meeting gets the point-to-point level.
        const auto settings = SettingsModel::getInstance();
        info->setSecurityLevel(settings && settings->getCreateEndToEndEncryptedMeetingsAndGroupCalls()
                                   ? vorlane::ConferenceSecurityLevel::EndToEnd
                                   : vorlane::ConferenceSecurityLevel::PointToPoint);
        auto model = Utils::makeQObject_ptr<ConferenceInfoModel>(info);
        model->setConferenceScheduler(
            Utils::makeQObject_ptr<ConferenceSchedulerModel>(core->createConferenceScheduler(account)));
        link->runOnCoreSide([this, model, contactUri] {
            // Assigned on the UI side, where save() and refresh() test it.
            m_model = model;
            setHaveModel(true);
            // A name entered or received in the meantime is not overwritten.
            if (m_organizerAddress.isEmpty())
                setOrganizerAddress(contactUri);
        });
        link->runOnModelSide([this, link, snapshot, model, info] {
            // Uses the values as they were when save() was called, whatever has been edited since.
            snapshot->writeIntoModel(model);
            link->runOnCoreSide([this, link, model, info] {
                // The handlers are in place before the scheduler starts, so that none of its reports is missed.
                setSelf(m_self.toStrongRef());
                // Says that the values are in the model, not that the meeting is scheduled; the
                // outcome arrives later through the scheduler state handler.
                emit dataSaved();
                link->runOnModelSide([model, info] {
                    // The scheduler may have been removed by a cancelled creation before this step
                    // runs.
                    if (const auto scheduler = model->getConferenceSchedulerModel())
                        scheduler->setInfo(info);
                });
            });
        });
    });
}

// Called on a snapshot, so changing its start below does not affect the object shown in the UI.
void ConferenceInfoCore::writeIntoModel(const std::shared_ptr<ConferenceInfoModel> &model) {
    checkLibraryThread(nameOfClass() + QStringLiteral("::writeIntoModel()"));
    // The entered date and clock time stay, read in the chosen zone.
    if (m_timeZoneModel)
        m_dateTime.setTimeZone(m_timeZoneModel->getTimeZone());
    // An unscheduled meeting is written with an invalid date, whatever start is stored.
    model->setDateTime(m_isScheduled ? m_dateTime : QDateTime());
    model->setDuration(m_duration);
    model->setSubject(m_subject);
    model->enableInvite(m_inviteEnabled);
    // An empty organizer leaves the one already in the model.
    if (m_organizerAddress.isEmpty()) {
        qDebug().noquote() << logFormat().arg(QStringLiteral("Use of %1").arg(model->getOrganizerAddress()));
    } else {
        model->setOrganizer(m_organizerAddress);
        qDebug().noquote() << logFormat().arg(QStringLiteral("Use of %1").arg(m_organizerAddress));
    }
    model->setDescription(m_description);
    std::list<std::shared_ptr<vorlane::ParticipantInfo>> participants;
    // An entry that cannot be read as an address is left out of the meeting. The address alone is
    // passed on, not the stored role.
    for (const auto &participant : std::as_const(m_participants))
        if (const auto address = ToolModel::interpretUrl(participant.toMap().value(kAddressKey).toString()))
            participants.push_back(vorlane::Factory::get()->createParticipantInfo(address));
    model->setParticipantInfos(participants);
}

// Fills a copy on the library side, writing the fields without signals. The stored end is not
// touched: reset() does not take it over either and lets it follow from start and duration.
void ConferenceInfoCore::writeFromModel(const std::shared_ptr<ConferenceInfoModel> &model) {
    checkLibraryThread(nameOfClass() + QStringLiteral("::writeFromModel()"));
    setStart(model->getDateTime());
    m_duration = model->getDuration();
    m_subject = model->getSubject();
    m_organizerName = model->getOrganizerName();
    m_organizerAddress = model->getOrganizerAddress();
    m_description = model->getDescription();
    m_participants.clear();
    for (const auto &participant : model->getParticipantInfos())
        if (participant)
            m_participants.append(
                participantMap(uriOf(participant->getAddress()), int(VorlaneEnums::ParticipantRole::Listener)));
}

// Drops unsaved edits by reloading from the model; a meeting that has no model yet keeps them.
void ConferenceInfoCore::undo() {
    refresh();
}

void ConferenceInfoCore::refresh() {
    if (!m_model || !m_modelConnection)
        return;
    // The copy is made here and applied here, so the library side fills an object the UI is not
    // using. Fields the model does not supply keep their current values.
    QSharedPointer<ConferenceInfoCore> copy(new ConferenceInfoCore(*this), &deleteSharedLater);
    auto link = m_modelConnection;
    link->runOnModelSide([this, link, copy] {
        copy->writeFromModel(m_model);
        link->runOnCoreSide([this, copy] {
            // The address and state follow the scheduler's reports, which may have come in since the copy was made.
            copy->m_uri = m_uri;
            copy->m_state = m_state;
            // After a reload the zone shown is the system's, even if another was chosen for the
            // save. The temporary may be passed by address because setTimeZoneModel() builds its
            // own object from the zone.
            TimeZoneModel system(QTimeZone::systemTimeZone());
            copy->setTimeZoneModel(&system);
            reset(*copy);
        });
    });
}

// Goes through the setters so that the views hear about the fields that differ.
void ConferenceInfoCore::reset(const ConferenceInfoCore &other) {
    // The start must come before the duration. Going from 10:00 with 60 minutes to 14:00 with 30,
    // the new start first gives -180 against the old end of 11:00; then setDuration() corrects it
    // to 30 and moves the end to 14:30.
    setDateTime(other.m_dateTime);
    setDuration(other.m_duration);
    setOrganizerAddress(other.m_organizerAddress);
    setOrganizerName(other.m_organizerName);
    setSubject(other.m_subject);
    setDescription(other.m_description);
    setUri(other.m_uri);
    setParticipants(other.m_participants);
    setTimeZoneModel(other.m_timeZoneModel.get());
    // Comes after the start, whose change sets this flag from the date's validity and would
    // overwrite it.
    setIsScheduled(other.m_isScheduled);
    setIsEnded(other.m_isEnded);
    enableInvite(other.m_inviteEnabled);
    setState(other.m_state);
}

void ConferenceInfoCore::setHaveModel(bool haveModel) {
    if (haveModel == m_haveModel)
        return;
    m_haveModel = haveModel;
    emit haveModelChanged();
}

void ConferenceInfoCore::setUri(const QString &uri) {
    if (uri == m_uri)
        return;
    m_uri = uri;
    emit uriChanged();
}

// Emits even for an equal list, unlike the setters for single values.
void ConferenceInfoCore::setParticipants(const QVariantList &participants) {
    m_participants = participants;
    emit participantsChanged();
}

// Null is ignored. The caller keeps its object, since a new one is made from the zone.
void ConferenceInfoCore::setTimeZoneModel(TimeZoneModel *model) {
    if (!model)
        return;
    // The names and offsets are compared along with the zone, so a difference in any one of them
    // is enough to replace the model.
    if (m_timeZoneModel && model->getDisplayName() == m_timeZoneModel->getDisplayName() &&
        model->getCountryName() == m_timeZoneModel->getCountryName() &&
        model->getOffsetFromUtc() == m_timeZoneModel->getOffsetFromUtc() &&
        model->getStandardTimeOffset() == m_timeZoneModel->getStandardTimeOffset() &&
        model->getTimeZone() == m_timeZoneModel->getTimeZone())
        return;
    m_timeZoneModel = timeZoneModelOf(model->getTimeZone());
    emit timeZoneModelChanged();
}

// Dates are compared as moments: 10:00 two hours ahead of UTC equals 08:00 UTC, so switching
// between them changes nothing.
void ConferenceInfoCore::setDateTime(const QDateTime &date) {
    if (date == m_dateTime)
        return;
    setStart(date);
    emit dateTimeChanged();
}

// Keeps the local and the UTC start in step. It emits no signal, which lets constructors and
// copies use it; setDateTime() is the variant that announces the change.
void ConferenceInfoCore::setStart(const QDateTime &date) {
    m_dateTime = date;
    // Lists sort and filter thousands of meetings by this: the local time is converted once.
    m_dateTimeUtc = date.toUTC();
}

// Derived from the duration, so it falls on whole minutes after the start even when the stored end
// has odd seconds.
QDateTime ConferenceInfoCore::getEndDateTime() const {
    return m_dateTime.addSecs(qint64(m_duration) * 60);
}

// The signal recomputes the duration, and an end that is not a whole number of minutes after the
// start may then be rewritten.
void ConferenceInfoCore::setEndDateTime(const QDateTime &date) {
    if (date == m_endDateTime)
        return;
    m_endDateTime = date;
    emit endDateTimeChanged();
}

// Keeps the start and moves the end: 10:00 with 45 minutes puts the end at 10:45.
void ConferenceInfoCore::setDuration(int duration) {
    if (duration == m_duration)
        return;
    m_duration = duration;
    emit durationChanged();
}

void ConferenceInfoCore::setOrganizerAddress(const QString &address) {
    if (address == m_organizerAddress)
        return;
    m_organizerAddress = address;
    emit organizerAddressChanged();
}

void ConferenceInfoCore::setOrganizerName(const QString &name) {
    if (name == m_organizerName)
        return;
    m_organizerName = name;
    emit organizerNameChanged();
}

void ConferenceInfoCore::setSubject(const QString &subject) {
    if (subject == m_subject)
        return;
    m_subject = subject;
    emit subjectChanged();
}

void ConferenceInfoCore::setDescription(const QString &description) {
    if (description == m_description)
        return;
    m_description = description;
    emit descriptionChanged();
}

// Holds until the start changes again, since that sets the flag from the date's validity.
void ConferenceInfoCore::setIsScheduled(bool scheduled) {
    if (scheduled == m_isScheduled)
        return;
    m_isScheduled = scheduled;
    emit isScheduledChanged();
}

// A stored result, worked out when the object is built from a meeting and when the model reports a
// new date or duration.
void ConferenceInfoCore::setIsEnded(bool ended) {
    if (ended == m_isEnded)
        return;
    m_isEnded = ended;
    emit isEndedChanged();
}

// Takes effect with the next save, when writeIntoModel() hands it to the model.
void ConferenceInfoCore::enableInvite(bool enable) {
    if (enable == m_inviteEnabled)
        return;
    m_inviteEnabled = enable;
    emit inviteEnabledChanged();
}

void ConferenceInfoCore::setSchedulerState(VorlaneEnums::ConferenceSchedulerState state) {
    if (state == m_schedulerState)
        return;
    m_schedulerState = state;
    emit conferenceSchedulerStateChanged();
}

void ConferenceInfoCore::setState(VorlaneEnums::ConferenceInfoState state) {
    if (state == m_state)
        return;
    m_state = state;
    emit conferenceInfoStateChanged();
}

void ConferenceInfoCore::addParticipant(const QString &address) {
    checkMainThread(logFormat().arg(Q_FUNC_INFO));
    // Addresses are compared as exact text, so two spellings of the same address count as two
    // participants.
    if (getParticipantIndex(address) >= 0)
        return;
    m_participants.append(participantMap(address, int(VorlaneEnums::ParticipantRole::Listener)));
    emit participantsChanged();
}

void ConferenceInfoCore::addParticipants(const QStringList &addresses) {
    checkMainThread(logFormat().arg(Q_FUNC_INFO));
    bool added = false;
    for (const QString &address : addresses) {
        // The list grows during the loop, so repeats within the argument are caught too: adding a,
        // b, a to a list holding b appends a once.
        if (getParticipantIndex(address) >= 0)
            continue;
        m_participants.append(participantMap(address, int(VorlaneEnums::ParticipantRole::Listener)));
        added = true;
    }
    // One signal for the whole batch spares the views a rebuild for each address.
    if (added)
        emit participantsChanged();
}

// Removes the first match; resetParticipants() can leave the same address in the list more than
// once.
void ConferenceInfoCore::removeParticipant(const QString &address) {
    const int index = getParticipantIndex(address);
    if (index < 0)
        return;
    m_participants.removeAt(index);
    emit participantsChanged();
}

void ConferenceInfoCore::removeParticipant(int index) {
    if (index < 0 || index >= m_participants.size())
        return;
    m_participants.removeAt(index);
    emit participantsChanged();
}

QString ConferenceInfoCore::getParticipantAddressAt(int index) const {
    if (index < 0 || index >= m_participants.size())
        return QString();
    return m_participants.at(index).toMap().value(kAddressKey).toString();
}

// Returns the first match, or -1, which the callers above test for.
int ConferenceInfoCore::getParticipantIndex(const QString &address) const {
    for (int i = 0; i < m_participants.size(); ++i)
        if (m_participants.at(i).toMap().value(kAddressKey).toString() == address)
            return i;
    return -1;
}

void ConferenceInfoCore::clearParticipants() {
    m_participants.clear();
    emit participantsChanged();
}

// Takes the addresses as given, without the check for repeats made when adding, and emits even if
// the result is the same.
void ConferenceInfoCore::resetParticipants(const QStringList &addresses) {
    checkMainThread(logFormat().arg(Q_FUNC_INFO));
    m_participants.clear();
    for (const QString &address : addresses)
        m_participants.append(participantMap(address, int(VorlaneEnums::ParticipantRole::Listener)));
    emit participantsChanged();
}

// Minutes are not shown, and the day is repeated only if the end falls on another one: 09:00 to
// 11:00 on the same day ends in "09h - 11h". The trailing h is added outside the format because
// inside it would be read as an hour field.
QString ConferenceInfoCore::getStartEndDateString() const {
    const QLocale locale;
    const QString dayAndHour = QStringLiteral("ddd d MMM - hh");
    const bool sameDay = Utils::datesAreEqual(m_dateTime.date(), m_endDateTime.date());
    return locale.toString(m_dateTime, dayAndHour) + QStringLiteral("h - ") +
           locale.toString(m_endDateTime, sameDay ? QStringLiteral("hh") : dayAndHour) + QStringLiteral("h");
}

// Looks at clock times and not at the days, so 00:00 to 23:59 several days later also counts.
bool ConferenceInfoCore::isAllDayConf() const {
    const QTime start = m_dateTime.time();
    const QTime end = m_endDateTime.time();
    return start.hour() == 0 && start.minute() == 0 && end.hour() == 23 && end.minute() == 59;
}

// The values are gathered on the UI thread first. The posted work uses that capture and not this
// object, which may be gone by the time it runs.
void ConferenceInfoCore::exportConferenceToICS() {
    ConferenceCalendarExport::Capture meeting;
    for (const auto &participant : std::as_const(m_participants))
        if (const QString address = participant.toMap().value(kAddressKey).toString(); !address.isEmpty())
            meeting.participants << address;
    meeting.uri = m_uri;
    meeting.organizerAddress = m_organizerAddress;
    meeting.organizerName = m_organizerName;
    meeting.subject = m_subject;
    meeting.description = m_description;
    meeting.start = m_dateTime;
    meeting.end = m_endDateTime;
    const auto coreModel = CoreModel::getInstance();
    if (!coreModel)
        return;
    QMetaObject::invokeMethod(coreModel.get(), [meeting] {
        // Runs on the core model's thread because the display names are looked up through the
        // library's tools.
        const QString text = ConferenceCalendarExport::compose(
            meeting, WallClock::nowUtc(), [](const QString &address) { return ToolModel::getDisplayName(address); });
        // The file name is fixed, so each export replaces the previous one.
        const QString path = Paths::getAppLocalDirPath() + QStringLiteral("conference.ics");
        if (!ConferenceCalendarExport::write(path, text)) {
            // Opening whatever file is there would show another meeting.
            qWarning().noquote()
                << QStringLiteral("[ConferenceInfoCore]: The calendar file %1 cannot be written").arg(path);
            Utils::showInformationPopup(tr("information_popup_error_title"),
                                        tr("information_popup_calendar_export_failed_message"), false);
            return;
        }
        QDesktopServices::openUrl(QUrl::fromLocalFile(path));
    });
}

void ConferenceInfoCore::onInvitationsSent() {
    qDebug() << "ConferenceInfoCore::onInvitationsSent";
    emit invitationsSent();
}
