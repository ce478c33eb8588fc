#include <QSignalSpy>
#include <QTest>

#include "framework/utils/Utils.hpp"
#include "model/conference/ConferenceInfoModel.hpp"
#include "model/conference/ConferenceSchedulerModel.hpp"
#include "model/core/CoreModel.hpp"
#include "support/TestRunner.hpp"
#include "support/model/CoreModelFixture.hpp"
#include "support/model/RegisteredPeer.hpp"

#include <vorlane/Account.hpp>
#include <vorlane/AccountParams.hpp>
#include <vorlane/Address.hpp>
#include <vorlane/ChatMessage.hpp>
#include <vorlane/ChatParams.hpp>
#include <vorlane/ChatRoom.hpp>
#include <vorlane/ConferenceInfo.hpp>
#include <vorlane/ConferenceParams.hpp>
#include <vorlane/Config.hpp>
#include <vorlane/Core.hpp>
#include <vorlane/CoreListener.hpp>
#include <vorlane/Factory.hpp>
#include <vorlane/ParticipantInfo.hpp>
#include <vorlane/Switchboard.hpp>

using SchedulerState = vorlane::ConferenceScheduler::State;

namespace {

constexpr const char *kDomain = "meeting-model.test";

std::string uri(const char *user) {
    return std::string("sip:") + user + "@" + kDomain;
}

// Calendar invitations that reached a peer.
struct Invitations : vorlane::CoreListener {
    // Runs up over a whole test and is not reset in between, so readyReports() expects 1 after the
    // first scheduling and 2 after the update. init() supplies a new listener, which starts at 0
    // again.
    int count = 0;
    void onConferenceInfoReceived(const std::shared_ptr<vorlane::Core> &,
                                  const std::shared_ptr<const vorlane::ConferenceInfo> &) override {
        ++count;
    }
};

} // namespace

// These let QVariant carry the types, which is how QSignalSpy keeps signal arguments and how
// value<T>() gets them back. The macro specializes a template and therefore has to stand outside
// any namespace.
Q_DECLARE_METATYPE(vorlane::ConferenceScheduler::State)
Q_DECLARE_METATYPE(std::list<std::shared_ptr<vorlane::Address>>)
Q_DECLARE_METATYPE(std::shared_ptr<vorlane::Core>)
Q_DECLARE_METATYPE(std::shared_ptr<const vorlane::ConferenceInfo>)

class TestConferenceInfoModel : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();
    void setDateTime_data();
    void setDateTime();
    void fieldsWithoutOrganizer();
    void attachingSchedulers();
    void schedulerOnFirstUse_data();
    void schedulerOnFirstUse();
    void readyReports_data();
    void readyReports();
    void receivedInvitationReachesTheCoreModel();

private:
    // A model over a new meeting organized by "me" with bob invited, its scheduler attached.
    std::shared_ptr<ConferenceInfoModel> scheduledModel();

    std::unique_ptr<CoreModelFixture> m_me;
    std::unique_ptr<RegisteredPeer> m_bob;
    std::shared_ptr<Invitations> m_invitations;
    std::shared_ptr<vorlane::Account> m_account;
};

void TestConferenceInfoModel::initTestCase() {
    qRegisterMetaType<vorlane::ConferenceScheduler::State>();
    qRegisterMetaType<std::list<std::shared_ptr<vorlane::Address>>>();
    qRegisterMetaType<std::shared_ptr<vorlane::Core>>();
    qRegisterMetaType<std::shared_ptr<const vorlane::ConferenceInfo>>();
}

// The order matters: the board must know the users and factories before a core tries to register
// or schedule. A failed check returns from init() at once, and Qt Test then leaves the test
// function out.
void TestConferenceInfoModel::init() {
    auto &board = vorlane::Switchboard::instance();
    board.reset();
    board.setRequestTimeoutMs(500);
    for (const char *user : {"me", "bob"})
        board.addUser(kDomain, user, "secret");
    board.addChatConferenceFactory(uri("conference-factory"));
    QVERIFY(board.addAudioVideoConferenceFactory(uri("videoconference-factory")));
    m_me = std::make_unique<CoreModelFixture>();
    QVERIFY(m_me->isReady());
    m_account = m_me->addAccount("me", kDomain, "secret");
    // Account parameters are changed on a clone; the change takes effect when setParams() accepts
    // it and returns 0.
    auto params = m_account->getParams()->clone();
    params->setConferenceFactoryAddress(vorlane::Address::parse(uri("conference-factory")));
    params->setAudioVideoConferenceFactoryAddress(vorlane::Address::parse(uri("videoconference-factory")));
    QCOMPARE(m_account->setParams(params), 0);
    m_me->core()->setDefaultAccount(m_account);
    m_bob = std::make_unique<RegisteredPeer>();
    QVERIFY(m_bob->start("bob", kDomain));
    m_invitations = std::make_shared<Invitations>();
    m_bob->core.core()->addListener(m_invitations);
    QTRY_COMPARE_WITH_TIMEOUT(m_account->getState(), vorlane::RegistrationState::Ok, 20000);
}

void TestConferenceInfoModel::cleanup() {
    m_bob.reset();
    m_me.reset();
}

// Fills the record before the model wraps it, sets the rest through the model and attaches the
// scheduler last. Nothing is allocated yet: a caller still has time to set enableInvite() and
// attach spies before updateConferenceInfo() starts the work.
std::shared_ptr<ConferenceInfoModel> TestConferenceInfoModel::scheduledModel() {
    auto record = vorlane::Factory::get()->createConferenceInfo();
    record->setOrganizer(vorlane::Address::parse(uri("me")));
    record->setParticipantInfos({vorlane::Factory::get()->createParticipantInfo(vorlane::Address::parse(uri("bob")))});
    auto model = Utils::makeQObject_ptr<ConferenceInfoModel>(record);
    model->setSubject(QStringLiteral("Planning"));
    model->setDuration(30);
    model->setDateTime(QDateTime::currentDateTime().addDays(1));
    auto scheduler = Utils::makeQObject_ptr<ConferenceSchedulerModel>(
        m_me->core()->createConferenceScheduler(m_me->core()->getDefaultAccount()));
    model->setConferenceScheduler(scheduler);
    return model;
}

void TestConferenceInfoModel::setDateTime_data() {
    QTest::addColumn<QDateTime>("date");
    QTest::addColumn<qint64>("stored");
    // The date is local time, 10:00:00.999. toSecsSinceEpoch() drops the 999 ms, so the stored
    // value stands for 10:00:00 and not for 10:00:01, which rounding would give.
    const QDateTime ten(QDate(2030, 6, 1), QTime(10, 0, 0, 999));
    QTest::newRow("milliseconds cut off") << ten << ten.toUTC().toSecsSinceEpoch();
    // The cast is needed because a value streamed into a row must have exactly the column's type.
    QTest::newRow("invalid date stored as -1") << QDateTime() << qint64(-1);
}

void TestConferenceInfoModel::setDateTime() {
    QFETCH(QDateTime, date);
    QFETCH(qint64, stored);
    auto model = Utils::makeQObject_ptr<ConferenceInfoModel>(vorlane::Factory::get()->createConferenceInfo());
    QSignalSpy changes(model.get(), &ConferenceInfoModel::dateTimeChanged);
    model->setDateTime(date);
    QCOMPARE(qint64(model->getConferenceInfo()->getDateTime()), stored);
    QCOMPARE(changes.count(), 1);
    // The signal carries the date as it was passed in: in the first row it still has the 999 ms
    // that the record has lost.
    QCOMPARE(changes.first().first().toDateTime(), date);
}

void TestConferenceInfoModel::fieldsWithoutOrganizer() {
    auto model = Utils::makeQObject_ptr<ConferenceInfoModel>(vorlane::Factory::get()->createConferenceInfo());
    QCOMPARE(model->getOrganizerName(), QString());
    QCOMPARE(model->getOrganizerAddress(), QString());
    QSignalSpy organizer(model.get(), &ConferenceInfoModel::organizerChanged);
    model->setOrganizer(QStringLiteral("sip:"));
    QCOMPARE(organizer.count(), 0);
    QSignalSpy canceled(model.get(), &ConferenceInfoModel::conferenceInfoCanceled);
    model->cancelConference();
    QCOMPARE(canceled.count(), 0);
    auto scheduler = Utils::makeQObject_ptr<ConferenceSchedulerModel>(
        m_me->core()->createConferenceScheduler(m_me->core()->getDefaultAccount()));
    QCOMPARE(scheduler->getUri(), QString());
    QSignalSpy invites(model.get(), &ConferenceInfoModel::inviteEnabledChanged);
    // Inviting is on from the start, so the first call changes nothing and only the second one
    // emits: one signal for two calls.
    model->enableInvite(true);
    model->enableInvite(false);
    QCOMPARE(invites.count(), 1);
}

void TestConferenceInfoModel::attachingSchedulers() {
    auto model = scheduledModel();
    QSignalSpy deleted(model.get(), &ConferenceInfoModel::conferenceInfoDeleted);
    QSignalSpy states(model.get(), &ConferenceInfoModel::schedulerStateChanged);
    auto attached = model->getConferenceSchedulerModel();
    // Attaching the scheduler that is already attached must not count as a replacement, because
    // letting a scheduler go deletes its meeting, as the null case below shows.
    model->setConferenceScheduler(attached);
    QCOMPARE(model->getConferenceSchedulerModel(), attached);
    QCOMPARE(deleted.count(), 0);

    model->enableInvite(false);
    model->updateConferenceInfo();
    QTRY_COMPARE_WITH_TIMEOUT(states.count(), 2, 20000);
    const auto stored = m_me->core()->findConferenceInformationFromUri(model->getConferenceInfo()->getUri());
    QVERIFY(stored);
    QVERIFY(!attached->getUri().isEmpty());
    // The model works on a clone of the scheduler's record.
    QVERIFY(model->getConferenceInfo() != stored);

    // Detaching removes the meeting from the core's storage. The record in stored is still held
    // here, so its URI can serve for the lookup that has to come back empty.
    model->setConferenceScheduler(nullptr);
    QCOMPARE(deleted.count(), 1);
    QVERIFY(!m_me->core()->findConferenceInformationFromUri(stored->getUri()));
    // With no scheduler left there is nothing to delete, so the count stays at 1.
    model->setConferenceScheduler(nullptr);
    QCOMPARE(deleted.count(), 1);
}

void TestConferenceInfoModel::schedulerOnFirstUse_data() {
    QTest::addColumn<bool>("cancel");
    QTest::newRow("updated") << false;
    QTest::newRow("cancelled") << true;
}

// A listed meeting has no scheduler until it is updated or cancelled; then it gets the default account's.
void TestConferenceInfoModel::schedulerOnFirstUse() {
    QFETCH(bool, cancel);
    auto model = scheduledModel();
    model->enableInvite(false);
    model->updateConferenceInfo();
    QSignalSpy placed(model.get(), &ConferenceInfoModel::schedulerStateChanged);
    QTRY_COMPARE_WITH_TIMEOUT(placed.count(), 2, 20000);
    const auto stored = m_me->core()->findConferenceInformationFromUri(model->getConferenceInfo()->getUri());
    QVERIFY(stored);

    auto listed = Utils::makeQObject_ptr<ConferenceInfoModel>(stored->clone());
    QVERIFY(!listed->hasConferenceScheduler());
    listed->attachSchedulerOnFirstUse();
    QVERIFY(listed->hasConferenceScheduler());
    QVERIFY(!listed->getConferenceSchedulerModel());
    QSignalSpy states(listed.get(), &ConferenceInfoModel::schedulerStateChanged);
    QSignalSpy canceled(listed.get(), &ConferenceInfoModel::conferenceInfoCanceled);
    listed->enableInvite(false);
    if (cancel)
        listed->cancelConference();
    else
        listed->updateConferenceInfo();
    const auto scheduler = listed->getConferenceSchedulerModel();
    QVERIFY(scheduler);
    QCOMPARE(scheduler->getLibraryObject()->getAccount(), m_account);
    QCOMPARE(canceled.count(), cancel ? 1 : 0);
    QTRY_VERIFY_WITH_TIMEOUT(
        !states.isEmpty() && states.last().first().value<SchedulerState>() == SchedulerState::Ready, 20000);
    if (cancel)
        QTRY_COMPARE_WITH_TIMEOUT(m_me->core()->findConferenceInformationFromUri(stored->getUri())->getState(),
                                  vorlane::ConferenceInfo::State::Cancelled, 20000);
    // Attaching one, or none, ends the wait for the first use.
    listed->attachSchedulerOnFirstUse();
    QCOMPARE(listed->getConferenceSchedulerModel(), scheduler);
    listed->setConferenceScheduler(nullptr);
    QVERIFY(!listed->hasConferenceScheduler());
}

void TestConferenceInfoModel::readyReports_data() {
    QTest::addColumn<bool>("invite");
    QTest::addColumn<bool>("chat");
    QTest::addColumn<int>("invitations");
    // An invitation goes out when both switches are on; either one off is enough to leave bob with
    // 0.
    QTest::newRow("invitations on") << true << true << 1;
    QTest::newRow("invitations off") << false << true << 0;
    QTest::newRow("no chat parameters") << true << false << 0;
}

void TestConferenceInfoModel::readyReports() {
    QFETCH(bool, invite);
    QFETCH(bool, chat);
    QFETCH(int, invitations);
    m_me->core()->getConfig()->setBool("misc", "chat_enabled", chat);
    auto model = scheduledModel();
    model->enableInvite(invite);
    QSignalSpy states(model.get(), &ConferenceInfoModel::schedulerStateChanged);
    QSignalSpy sent(model.get(), &ConferenceInfoModel::invitationsSent);
    model->updateConferenceInfo();
    QTRY_COMPARE_WITH_TIMEOUT(states.count(), 2, 20000);
    QCOMPARE(states.at(0).first().value<SchedulerState>(), SchedulerState::AllocationPending);
    QCOMPARE(states.at(1).first().value<SchedulerState>(), SchedulerState::Ready);
    QCOMPARE(model->getState(), vorlane::ConferenceInfo::State::New);
    QVERIFY(model->getConferenceInfo()->getUri());
    if (invitations > 0) {
        QTRY_COMPARE_WITH_TIMEOUT(m_invitations->count, invitations, 20000);
        QTRY_COMPARE_WITH_TIMEOUT(sent.count(), 1, 20000);
        // The list is empty although bob got his invitation, so it does not name the people
        // reached.
        QVERIFY(sent.first().first().value<std::list<std::shared_ptr<vorlane::Address>>>().empty());

        // Every Ready report invites again: an update reaches bob too.
        model->setSubject(QStringLiteral("Planning, moved"));
        model->updateConferenceInfo();
        // The spy keeps counting: two reports from the first run plus Updating and Ready make 4,
        // and the update begins at index 2.
        QTRY_COMPARE_WITH_TIMEOUT(states.count(), 4, 20000);
        QCOMPARE(states.at(2).first().value<SchedulerState>(), SchedulerState::Updating);
        QCOMPARE(model->getState(), vorlane::ConferenceInfo::State::Updated);
        QTRY_COMPARE_WITH_TIMEOUT(m_invitations->count, 2, 20000);
    } else {
        // Invitations open their chat rooms within the Ready report: none means none was sent.
        QVERIFY(m_me->core()->getChatRooms().empty());
        QCOMPARE(sent.count(), 0);
    }
}

void TestConferenceInfoModel::receivedInvitationReachesTheCoreModel() {
    // Bob organizes and invites me; my core model announces what my core stored.
    auto params = m_bob->account->getParams()->clone();
    // init() gave the factories to the "me" account alone; as organizer, bob needs them on his own
    // account.
    params->setConferenceFactoryAddress(vorlane::Address::parse(uri("conference-factory")));
    params->setAudioVideoConferenceFactoryAddress(vorlane::Address::parse(uri("videoconference-factory")));
    QCOMPARE(m_bob->account->setParams(params), 0);
    QSignalSpy received(m_me->model().get(), &CoreModel::conferenceInfoReceived);
    auto record = vorlane::Factory::get()->createConferenceInfo();
    record->setOrganizer(vorlane::Address::parse(uri("bob")));
    record->setSubject("From bob");
    record->setParticipantInfos({vorlane::Factory::get()->createParticipantInfo(vorlane::Address::parse(uri("me")))});
    auto scheduler = m_bob->core.core()->createConferenceScheduler(m_bob->account);
    scheduler->setInfo(record);
    // Invitations have to wait for Ready, because the meeting gets its URI during the allocation.
    QTRY_VERIFY_WITH_TIMEOUT(scheduler->getState() == SchedulerState::Ready, 20000);
    auto invitation = m_bob->core.core()->createConferenceParams(nullptr);
    invitation->enableChat(true);
    invitation->setAccount(m_bob->account);
    invitation->getChatParams()->setBackend(vorlane::ChatRoomBackend::ConferenceServer);
    scheduler->sendInvitations(invitation);
    QTRY_COMPARE_WITH_TIMEOUT(received.count(), 1, 20000);
    const auto info = received.first().at(1).value<std::shared_ptr<const vorlane::ConferenceInfo>>();
    QVERIFY(info);
    QCOMPARE(info->getSubject(), std::string("From bob"));
    QCOMPARE(m_account->getConferenceInformationList().size(), size_t(1));
}

TOLVAR_TEST_GUILESS_MAIN(TestConferenceInfoModel)
#include "tst_ConferenceInfoModel.moc"
