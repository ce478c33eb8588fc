/*
 * Checks the values and signals of participant objects, some built from the participants of one
 * hosted conference and some from no participant at all. The conference is set up once and shared
 * by the tests through m_peers. Contacts go into the application's friend list and are announced
 * through CoreModel, and the participant objects answer by changing their display names. Contacts
 * must be removed before the peers, whose core they were created in, are released.
 */
#include <QElapsedTimer>
#include <QScopeGuard>
#include <QSignalSpy>
#include <QTest>

#include "core/participant/ParticipantCore.hpp"
#include "core/participant/ParticipantGui.hpp"
#include "framework/utils/Utils.hpp"
#include "model/core/CoreModel.hpp"
#include "model/friend/FriendModel.hpp"
#include "model/participant/ParticipantModel.hpp"
#include "model/tool/ToolModel.hpp"
#include "support/TestRunner.hpp"
#include "support/model/ConferencePeers.hpp"

#include <vorlane/Account.hpp>
#include <vorlane/AccountParams.hpp>
#include <vorlane/Address.hpp>
#include <vorlane/Conference.hpp>
#include <vorlane/Core.hpp>
#include <vorlane/Friend.hpp>
#include <vorlane/FriendList.hpp>
#include <vorlane/Participant.hpp>
#include <vorlane/ParticipantDevice.hpp>

namespace {

// The conference peers are created under this domain, so the addresses written out in the tests
// have to use it to match them.
constexpr const char *kDomain = "participants.test";

// Returns the first participant whose user name matches, or null when there is none. This side's
// own participant is taken from getMe() instead.
std::shared_ptr<vorlane::Participant> participantOf(const std::shared_ptr<vorlane::Conference> &conference,
                                                    const char *user) {
    for (const auto &participant : conference->getParticipantList())
        if (participant->getAddress()->getUsername() == user)
            return participant;
    return nullptr;
}

} // namespace

class TestParticipantCore : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();
    void builtFromTheParticipant();
    void renamedByItsContact();
    void invitationTimer();
    void ownAddressMakesItMe();
    void handles();

private:
    std::shared_ptr<vorlane::Friend> addContact(const char *name, const std::string &address);

    std::unique_ptr<ConferencePeers> m_peers;
    // The contacts made by addContact(), kept here so that cleanupTestCase() can remove them even
    // when a test stopped halfway.
    std::vector<std::shared_ptr<vorlane::Friend>> m_contacts;
};

void TestParticipantCore::initTestCase() {
    m_peers = std::make_unique<ConferencePeers>(kDomain);
    QVERIFY(m_peers->isReady());
    QVERIFY(m_peers->host("Roll call", true));
}

void TestParticipantCore::cleanupTestCase() {
    for (const auto &contact : m_contacts)
        Utils::makeQObject_ptr<FriendModel>(contact)->remove();
    m_peers.reset();
}

// Name and address are set before the contact joins the list, so whoever hears of it finds it
// complete. Null means the list refused it, and then nothing is kept or announced.
std::shared_ptr<vorlane::Friend> TestParticipantCore::addContact(const char *name, const std::string &address) {
    auto contact = m_peers->fixture.core()->createFriend();
    contact->setName(name);
    contact->addAddress(vorlane::Address::parse(address));
    if (ToolModel::getAppFriendList()->addFriend(contact) != vorlane::FriendList::Status::OK)
        return nullptr;
    m_contacts.push_back(contact);
    // Sent by hand: this is the signal that makes the participant objects look for their names
    // again.
    emit CoreModel::getInstance()->friendCreated(contact);
    return contact;
}

void TestParticipantCore::builtFromTheParticipant() {
    const auto mine = m_peers->mine();
    const auto bob = ParticipantCore::create(participantOf(mine, "bob"));
    QCOMPARE(bob->getSipAddress(), QStringLiteral("sip:bob@%1").arg(QLatin1String(kDomain)));
    QCOMPARE(bob->getUsername(), QStringLiteral("bob"));
    // No display name on the address and no contact: the tool model's name.
    QCOMPARE(bob->getDisplayName(), QStringLiteral("bob"));
    QVERIFY(bob->getIsAdmin());
    QVERIFY(!bob->getIsMe());
    QVERIFY(!bob->getFocus());
    QCOMPARE(bob->getSecurityLevel(), VorlaneEnums::SecurityLevel::None);
    const auto created = participantOf(mine, "bob")->getCreationTime();
    // The library gives seconds since the epoch. Comparing two QDateTime values compares the
    // moment and not the time zone, which is why the time spec is checked separately.
    QCOMPARE(bob->getCreationTime(), QDateTime::fromSecsSinceEpoch(qint64(created)));
    QCOMPARE(bob->getCreationTime().timeSpec(), Qt::LocalTime);
    const auto device = participantOf(mine, "bob")->getDevices().front();
    QCOMPARE(bob->getDeviceCount(), 1);
    QCOMPARE(bob->getDevices(),
             (QVariantList{QVariantMap{{"name", Utils::fromCoreString(device->getName())},
                                       {"address", Utils::fromCoreString(device->getAddress()->asStringUriOnly())}}}));

    const auto carol = ParticipantCore::create(participantOf(mine, "carol"));
    QVERIFY(!carol->getIsAdmin());
    const auto me = ParticipantCore::create(mine->getMe());
    QVERIFY(me->getIsMe());

    // Writing the current value says nothing.
    QSignalSpy address(bob.get(), &ParticipantCore::sipAddressChanged);
    QSignalSpy name(bob.get(), &ParticipantCore::displayNameChanged);
    QSignalSpy user(bob.get(), &ParticipantCore::usernameChanged);
    QSignalSpy admin(bob.get(), &ParticipantCore::isAdminChanged);
    bob->setSipAddress(bob->getSipAddress());
    bob->setDisplayName(QStringLiteral("bob"));
    bob->setUsername(QStringLiteral("bob"));
    bob->setIsAdmin(true);
    // Counts cannot be negative, so a sum of zero means that none of the four signals was sent.
    // The real change below shows that the admin spy does hear its signal.
    QCOMPARE(address.count() + name.count() + user.count() + admin.count(), 0);
    bob->setIsAdmin(false);
    QCOMPARE(admin.count(), 1);
}

// The counts run on through the test, 1, 2, 3, so each step has to bring exactly one
// displayNameChanged; a second signal for the same change would fail the next comparison.
void TestParticipantCore::renamedByItsContact() {
    const auto carol = ParticipantCore::create(participantOf(m_peers->mine(), "carol"));
    const auto empty = ParticipantCore::create(nullptr);
    QSignalSpy names(carol.get(), &ParticipantCore::displayNameChanged);
    QSignalSpy emptyNames(empty.get(), &ParticipantCore::displayNameChanged);

    // A contact of another address changes nothing.
    QVERIFY(addContact("Someone Else", std::string("sip:caroline@") + kDomain));
    QCoreApplication::processEvents();
    QCOMPARE(names.count(), 0);

    // A contact with her address, written with a port, names her: after the contact, its address has no name.
    const auto contact = addContact("Carol Crane", std::string("sip:carol@") + kDomain + ":5060");
    QVERIFY(contact);
    QTRY_COMPARE(carol->getDisplayName(), QStringLiteral("Carol Crane"));
    QCOMPARE(names.count(), 1);
    // Changed: the contact's address with a display name of its own wins.
    contact->removeAddress(vorlane::Address::parse(std::string("sip:carol@") + kDomain + ":5060"));
    // The contact is still called Carol Crane; only its address now carries "Caro", so the result
    // tells which of the two names comes first.
    contact->addAddress(vorlane::Address::parse(std::string("\"Caro\" <sip:carol@") + kDomain + ">"));
    emit CoreModel::getInstance()->friendUpdated(contact);
    QTRY_COMPARE(carol->getDisplayName(), QStringLiteral("Caro"));
    QCOMPARE(names.count(), 2);

    // Removed: the name the tool model gives again.
    Utils::makeQObject_ptr<FriendModel>(contact)->remove();
    QTRY_COMPARE(carol->getDisplayName(), QStringLiteral("carol"));
    QCOMPARE(names.count(), 3);
    // An object without participant has nothing to compare.
    QCOMPARE(emptyNames.count(), 0);
    QVERIFY(empty->getDisplayName().isEmpty());
}

void TestParticipantCore::invitationTimer() {
    // Seconds of a tenth of one: the count is still what the timer waits for.
    ParticipantCore::setInvitationSecond(std::chrono::milliseconds(100));
    const auto productSecond = qScopeGuard([] { ParticipantCore::setInvitationSecond(std::chrono::seconds(1)); });
    const auto core = ParticipantCore::create(nullptr);
    QSignalSpy timeouts(core.get(), &ParticipantCore::invitationTimeout);
    QElapsedTimer elapsed;
    elapsed.start();
    emit core->lStartInvitation(2);
    QTRY_COMPARE_WITH_TIMEOUT(timeouts.count(), 1, 15000);
    // Two seconds of 100 ms make 200 ms. The bound of 190 leaves 5 percent for a timer that fires
    // slightly early, as Qt's coarse timers may; there is no tight upper bound, so a slow machine
    // still passes.
    QVERIFY2(elapsed.elapsed() >= 190, qPrintable(QString::number(elapsed.elapsed())));
    QCOMPARE(timeouts.first().first().value<ParticipantCore *>(), core.get());

    // Two requests, two timeouts; due at once.
    emit core->lStartInvitation(0);
    emit core->lStartInvitation(0);
    // The count goes from 1 to 3: a second request neither replaces the first nor is merged with
    // it.
    QTRY_COMPARE_WITH_TIMEOUT(timeouts.count(), 3, 15000);

    // A deleted object's timer never fires: a live one started after it fires first.
    auto gone = ParticipantCore::create(nullptr);
    QSignalSpy goneTimeouts(gone.get(), &ParticipantCore::invitationTimeout);
    emit gone->lStartInvitation(1);
    // Turns null when the object is destroyed. Waiting for that covers a deletion that is carried
    // out later from the event loop.
    QPointer<ParticipantCore> watched(gone.get());
    gone.reset();
    QTRY_VERIFY(!watched);
    // As long as the deleted object's timer but started after it, so once this one has fired the
    // other would have been due. The spy keeps its count although its object is gone.
    emit core->lStartInvitation(1);
    QTRY_COMPARE_WITH_TIMEOUT(timeouts.count(), 4, 15000);
    QCOMPARE(goneTimeouts.count(), 0);
}

void TestParticipantCore::ownAddressMakesItMe() {
    const auto core = ParticipantCore::create(nullptr);
    QVERIFY(!core->getIsMe());
    QVERIFY(!core->getIsAdmin());
    QCOMPARE(core->getSecurityLevel(), VorlaneEnums::SecurityLevel::None);
    QSignalSpy isMe(core.get(), &ParticipantCore::isMeChanged);
    // A participant of the same conference but not an account of this side, so the flag must not
    // move.
    core->setSipAddress(QStringLiteral("sip:carol@%1").arg(QLatin1String(kDomain)));
    QCoreApplication::processEvents();
    QCOMPARE(isMe.count(), 0);
    // The identity of this side's account, the address that has to turn the flag on.
    core->setSipAddress(Utils::fromCoreString(m_peers->me->getParams()->getIdentityAddress()->asStringUriOnly()));
    QTRY_VERIFY(core->getIsMe());
    QCOMPARE(isMe.count(), 1);
}

void TestParticipantCore::handles() {
    // From QML: a handle with an empty participant object of its own.
    std::unique_ptr<ParticipantGui> created(new ParticipantGui());
    QVERIFY(created->getCore());
    QVERIFY(created->getCore()->getSipAddress().isEmpty());
    // Even without a participant there is a model behind the object; only its address is missing.
    QVERIFY(!created->getCore()->getModel()->getAddress());
    const auto core = ParticipantCore::create(m_peers->mine()->getMe());
    // Two handles on one object: each unique_ptr deletes its handle, while both return the same
    // core.
    std::unique_ptr<ParticipantGui> first(new ParticipantGui(core)), second(new ParticipantGui(core));
    QCOMPARE(first->getCore(), second->getCore());
}

TOLVAR_TEST_GUILESS_MAIN(TestParticipantCore)
#include "tst_ParticipantCore.moc"
