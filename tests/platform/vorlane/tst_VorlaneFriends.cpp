#include <QTest>

#include "support/TestRunner.hpp"
#include "support/VorlaneCallEvents.hpp"
#include "support/VorlanePeerPair.hpp"

#include <vorlane/Account.hpp>
#include <vorlane/AccountParams.hpp>
#include <vorlane/Address.hpp>
#include <vorlane/Call.hpp>
#include <vorlane/Core.hpp>
#include <vorlane/CoreListener.hpp>
#include <vorlane/Factory.hpp>
#include <vorlane/Friend.hpp>
#include <vorlane/FriendDevice.hpp>
#include <vorlane/FriendList.hpp>
#include <vorlane/FriendListener.hpp>
#include <vorlane/FriendPhoneNumber.hpp>
#include <vorlane/PresenceActivity.hpp>
#include <vorlane/PresenceModel.hpp>
#include <vorlane/Switchboard.hpp>
#include <vorlane/Vcard.hpp>

using vorlane::Address;

namespace {

// The SIP domain shared by the accounts registered in init() and the addresses that the two-core
// tests build.
constexpr const char *kDomain = "friends.test";

// Returns a list that is already named and registered with the core, so getFriendListByName()
// finds it and contacts added to it can be found through the core.
std::shared_ptr<vorlane::FriendList> addList(const std::shared_ptr<vorlane::Core> &core, const std::string &name) {
    auto list = core->createFriendList();
    list->setDisplayName(name);
    core->addFriendList(list);
    return list;
}

// The name is "Bob" whatever the address, so a test that finds a contact for alice has matched the
// address, not the name. The changes are enclosed between edit() and done(). The contact is in no
// list yet: the caller adds it.
std::shared_ptr<vorlane::Friend> makeFriend(const std::shared_ptr<vorlane::Core> &core, const std::string &address) {
    auto contact = core->createFriend();
    contact->edit();
    contact->setName("Bob");
    contact->setAddress(Address::parse(address));
    contact->done();
    return contact;
}

// Presence callbacks in order: "friend <user>" from the contact, "core <user>" from the core.
struct PresenceEvents : vorlane::FriendListener, vorlane::CoreListener {
    QStringList events;
    // Both callbacks read the contact's address without a null check, so this recorder fits
    // contacts that have one. Both write to one list, which keeps the order between the two kinds
    // of callback.
    void onPresenceReceived(const std::shared_ptr<vorlane::Friend> &f) override {
        events << "friend " + QString::fromStdString(f->getAddress()->getUsername());
    }
    void onNotifyPresenceReceived(const std::shared_ptr<vorlane::Core> &,
                                  const std::shared_ptr<vorlane::Friend> &f) override {
        events << "core " + QString::fromStdString(f->getAddress()->getUsername());
    }
};

// Alice and bob on the switchboard, bob in a friend list of alice; bob's core reports its calls.
struct ContactPair : VorlanePeerPair {
    std::shared_ptr<VorlaneCallEvents> bobEvents = std::make_shared<VorlaneCallEvents>();
    // Set by start() and null before that.
    std::shared_ptr<vorlane::Friend> contact;

    ContactPair()
        : VorlanePeerPair(kDomain) {}
    // The pair is started first, because the contact has to be created by alice's running core.
    // False means that the pair did not start or that the list refused the contact, so callers
    // wrap this in QVERIFY.
    bool start() {
        if (!VorlanePeerPair::start(nullptr, bobEvents))
            return false;
        contact = makeFriend(alice.core(), std::string("sip:bob@") + kDomain);
        return addList(alice.core(), "app_friends")->addFriend(contact) == vorlane::FriendList::Status::OK;
    }
};

} // namespace

class TestVorlaneFriends : public QObject {
    Q_OBJECT
private slots:
    void init();
    void addFriendAnswers();
    void findsByAddressAndNumber();
    void removalAndListRemoval();
    void vcardText();
    void survivesRestart();
    void presenceOfAnotherCore();
    void devicesMetDuringCalls();
    void deviceLevelsFollowZrtp();
    void deviceLevelSetByTheSwitchboard();
};

// Resets the shared switchboard first and then registers the users again, so every test starts
// from the same accounts and without presence or device levels left by an earlier one.
void TestVorlaneFriends::init() {
    auto &board = vorlane::Switchboard::instance();
    board.reset();
    for (const char *user : {"alice", "bob", "carol", "dave"})
        board.addUser(kDomain, user, "secret");
}

void TestVorlaneFriends::addFriendAnswers() {
    VorlanePeer peer;
    QVERIFY(peer.start());
    auto core = peer.core();
    auto list = addList(core, "app_friends");
    QCOMPARE(list->getType(), vorlane::FriendList::Type::Default);

    // A contact with neither address nor phone number is refused, and so is null. Both are
    // reported through the status.
    auto empty = core->createFriend();
    QVERIFY(list->addFriend(empty) != vorlane::FriendList::Status::OK);
    QVERIFY(list->addFriend(nullptr) != vorlane::FriendList::Status::OK);

    // A phone number alone is enough to be accepted, even without a SIP address or a name.
    auto withNumber = core->createFriend();
    withNumber->addPhoneNumber("+331234");
    QCOMPARE(list->addFriend(withNumber), vorlane::FriendList::Status::OK);
    QCOMPARE(list->getFriends().size(), size_t(1));
    QCOMPARE(list->getFriends().front(), withNumber);
    // Adding also links the contact back to its list and core.
    QCOMPARE(withNumber->getFriendList(), list);
    QCOMPARE(withNumber->getCore(), core);

    // A friend already in a list is refused by another.
    auto other = addList(core, "other");
    QVERIFY(other->addFriend(withNumber) != vorlane::FriendList::Status::OK);
    QCOMPARE(core->getFriendListByName("other"), other);
    // An unknown name gives null, not a new list.
    QVERIFY(!core->getFriendListByName("none"));
}

void TestVorlaneFriends::findsByAddressAndNumber() {
    VorlanePeer peer;
    QVERIFY(peer.start());
    auto core = peer.core();
    auto list = addList(core, "app_friends");
    auto alice = makeFriend(core, "sip:alice@x");
    alice->addPhoneNumberWithLabel(vorlane::Factory::get()->createFriendPhoneNumber("+3300", "Work"));
    QCOMPARE(list->addFriend(alice), vorlane::FriendList::Status::OK);

    // URI parameters such as the transport do not count when addresses are compared.
    QCOMPARE(core->findFriend(Address::parse("sip:alice@x;transport=tls")), alice);
    // The display name, the sips scheme and the case of the host are ignored as well, so this
    // still finds alice@x. The next line shows that a different host does not match.
    QCOMPARE(core->findFriend(Address::parse("\"Alice\" <sips:alice@X>")), alice);
    QVERIFY(!core->findFriend(Address::parse("sip:alice@y")));
    QCOMPARE(list->findFriendByAddress(Address::parse("sip:alice@x")), alice);
    QCOMPARE(list->findFriendByPhoneNumber("+3300"), alice);
    QVERIFY(!list->findFriendByPhoneNumber("+3301"));
    QCOMPARE(alice->getPhoneNumbersWithLabel().front()->getLabel(), std::string("Work"));
}

void TestVorlaneFriends::removalAndListRemoval() {
    VorlanePeer peer;
    QVERIFY(peer.start());
    auto core = peer.core();
    auto list = addList(core, "app_friends");
    auto alice = makeFriend(core, "sip:alice@x");
    auto bob = makeFriend(core, "sip:bob@x");
    QCOMPARE(list->addFriend(alice), vorlane::FriendList::Status::OK);
    QCOMPARE(list->addFriend(bob), vorlane::FriendList::Status::OK);

    // Removal starts from the contact, not from the list, and must undo both directions: the
    // contact loses its list, and neither the list nor the core's search finds it any more.
    alice->remove();
    QVERIFY(!alice->getFriendList());
    QCOMPARE(list->getFriends().size(), size_t(1));
    QVERIFY(!core->findFriend(Address::parse("sip:alice@x")));

    peer.clearEvents();
    // Takes the list away from the core while the test still holds a pointer to it, so the list
    // object itself lives on.
    core->removeFriendList(list);
    QVERIFY(!core->getFriendListByName("app_friends"));
    // The removed list keeps its friends readable.
    QCOMPARE(list->getFriends().size(), size_t(1));
    // The remaining contact is the one for bob@x, since alice was removed before.
    QCOMPARE(list->getFriends().front()->getName(), std::string("Bob"));
}

void TestVorlaneFriends::vcardText() {
    VorlanePeer peer;
    QVERIFY(peer.start());
    auto contact = makeFriend(peer.core(), "sip:bob@x");
    // A contact has no vCard until one is created, even if it already has a name and an address.
    QVERIFY(!contact->getVcard());
    QVERIFY(contact->createVcard("Bob B"));
    auto card = contact->getVcard();
    card->setGivenName("Bob");
    // The semicolon separates the parts of the N property, so it must be escaped in the text. The
    // comma in the organization is treated the same way.
    card->setFamilyName("B;x");
    card->setOrganization("Acme, Inc");
    // Number and address are added to the contact after the card was fetched, and still have to
    // appear in the text that this card produces.
    contact->addPhoneNumberWithLabel(vorlane::Factory::get()->createFriendPhoneNumber("+33", "Work"));
    contact->addAddressWithLabel(Address::parse("sip:bob@y"), "home");
    const QString text = QString::fromStdString(card->asVcard4String());
    // vCard lines end in CR LF, so the expected pieces include "\r\n". That also shows that
    // nothing follows the value on its line.
    QVERIFY(text.startsWith("BEGIN:VCARD\r\nVERSION:4.0\r\n"));
    QVERIFY(text.contains("FN:Bob B\r\n"));
    // The family name comes first, then the given name, followed by three empty parts: "B;x" and
    // "Bob" give "B\;x;Bob;;;".
    QVERIFY(text.contains("N:B\\;x;Bob;;;\r\n"));
    QVERIFY(text.contains("ORG:Acme\\, Inc\r\n"));
    // The address set by makeFriend() has no label and therefore no TYPE, unlike the "home"
    // address added above.
    QVERIFY(text.contains("IMPP:sip:bob@x\r\n"));
    QVERIFY(text.contains("IMPP;TYPE=\"home\":sip:bob@y\r\n"));
    QVERIFY(text.contains("TEL;TYPE=\"Work\":+33\r\n"));
    QVERIFY(text.endsWith("END:VCARD\r\n"));
    // Escaping belongs to the vCard text: the getter returns the organization with its plain
    // comma.
    QCOMPARE(contact->getOrganization(), std::string("Acme, Inc"));
}

void TestVorlaneFriends::survivesRestart() {
    QTemporaryDir dir;
    {
        // The first peer lives in this block, so it is gone before a second one opens the same
        // directory.
        VorlanePeer peer(dir.path());
        QVERIFY(peer.start());
        auto list = addList(peer.core(), "app_friends");
        auto contact = makeFriend(peer.core(), "sip:bob@x");
        QCOMPARE(list->addFriend(contact), vorlane::FriendList::Status::OK);
        // The contact is already in the list at this point, so these edits must reach the stored
        // copy and not just the object.
        contact->edit();
        contact->createVcard("Bob");
        contact->getVcard()->setJobTitle("Pilot");
        contact->setPhoto("image://avatar/bob.png");
        contact->addPhoneNumberWithLabel(vorlane::Factory::get()->createFriendPhoneNumber("+1", "Mobile"));
        contact->addPhoneNumberWithLabel(vorlane::Factory::get()->createFriendPhoneNumber("+2", ""));
        contact->addAddressWithLabel(Address::parse("sip:bob@work.example"), "work");
        contact->done();
        // Set after done(), outside an edit, and still expected after the restart.
        contact->setStarred(true);
        auto gone = makeFriend(peer.core(), "sip:gone@x");
        QCOMPARE(list->addFriend(gone), vorlane::FriendList::Status::OK);
        // This contact was added and then removed, so it must be gone from storage too. The check
        // for a single contact after the restart would otherwise find two.
        gone->remove();
        peer.core()->stop();
    }
    VorlanePeer peer(dir.path());
    QVERIFY(peer.start());
    auto list = peer.core()->getFriendListByName("app_friends");
    QVERIFY(list);
    QCOMPARE(list->getFriends().size(), size_t(1));
    auto contact = list->getFriends().front();
    QCOMPARE(contact->getName(), std::string("Bob"));
    // The main address stays the main one, although a second address was stored with it.
    QCOMPARE(contact->getAddress()->asStringUriOnly(), std::string("sip:bob@x"));
    QVERIFY(contact->getVcard());
    QCOMPARE(contact->getVcard()->getJobTitle(), std::string("Pilot"));
    QCOMPARE(contact->getPhoto(), std::string("image://avatar/bob.png"));
    QVERIFY(contact->getStarred());
    const auto numbers = contact->getPhoneNumbersWithLabel();
    QCOMPARE(numbers.size(), size_t(2));
    // The order of the numbers is kept: the labelled one was added first and comes back first.
    QCOMPARE(numbers.front()->getLabel(), std::string("Mobile"));
    QCOMPARE(numbers.back()->getLabel(), std::string());
    // Counts the main address together with the labelled one.
    QCOMPARE(contact->getAddresses().size(), size_t(2));
    QCOMPARE(contact->getAddressLabel(Address::parse("sip:bob@work.example")), std::string("work"));
    QCOMPARE(contact->getAddressLabel(Address::parse("sip:bob@x")), std::string());
    // Restored contacts belong to the new core, and its search finds them as it does fresh ones.
    QCOMPARE(contact->getCore(), peer.core());
    QCOMPARE(peer.core()->findFriend(Address::parse("sip:bob@x")), contact);
}

void TestVorlaneFriends::presenceOfAnotherCore() {
    VorlanePeerPair pair(kDomain);
    QVERIFY(pair.start());
    auto &alice = pair.alice;
    auto &bob = pair.bob;
    const auto bobAccount = pair.bobAccount;
    const auto both = [&](const std::function<bool()> &done) { return pair.both(done); };

    alice.core()->enableFriendListSubscription(true);
    auto list = addList(alice.core(), "app_friends");
    auto contact = makeFriend(alice.core(), std::string("sip:bob@") + kDomain);
    auto events = std::make_shared<PresenceEvents>();
    contact->addListener(events);
    alice.core()->addListener(events);
    QCOMPARE(list->addFriend(contact), vorlane::FriendList::Status::OK);
    QVERIFY(!contact->getPresenceModel());
    list->updateSubscriptions();

    auto params = bobAccount->getParams()->clone();
    params->enablePublish(true);
    bobAccount->setParams(params);
    auto busy = bob.core()->createPresenceModel();
    busy->setActivity(vorlane::PresenceActivity::Type::Busy, "");
    bobAccount->setPresenceModel(busy);
    QVERIFY(both([&] { return contact->getPresenceModel() != nullptr; }));
    QCOMPARE(contact->getPresenceModel()->getBasicStatus(), vorlane::PresenceBasicStatus::Open);
    QCOMPARE(contact->getPresenceModel()->getActivity()->getType(), vorlane::PresenceActivity::Type::Busy);
    QCOMPARE(events->events, QStringList({"friend bob", "core bob"}));

    // Without subscriptions nothing more arrives; with them again, the current presence does.
    list->enableSubscriptions(false);
    auto away = bob.core()->createPresenceModel();
    away->setActivity(vorlane::PresenceActivity::Type::Away, "");
    bobAccount->setPresenceModel(away);
    QVERIFY(both([&] {
        auto published = vorlane::Switchboard::instance().getPublishedPresence(std::string("sip:bob@") + kDomain);
        return published && published->getActivity() &&
               published->getActivity()->getType() == vorlane::PresenceActivity::Type::Away;
    }));
    // A notification would take one step of each core.
    for (int i = 0; i < 5; ++i) {
        alice.iterate();
        bob.iterate();
    }
    QCOMPARE(contact->getPresenceModel()->getActivity()->getType(), vorlane::PresenceActivity::Type::Busy);
    list->enableSubscriptions(true);
    QVERIFY(both([&] {
        return contact->getPresenceModel()->getActivity()->getType() == vorlane::PresenceActivity::Type::Away;
    }));
}

void TestVorlaneFriends::devicesMetDuringCalls() {
    ContactPair pair;
    QVERIFY(pair.start());
    const auto &bobEvents = pair.bobEvents;
    const auto contact = pair.contact;
    const auto both = [&](const std::function<bool()> &done) { return pair.both(done); };
    // The contact starts without devices: they are learned from calls, not from the address alone.
    QVERIFY(contact->getDevices().empty());
    QCOMPARE(contact->getSecurityLevel(), vorlane::SecurityLevel::None);

    auto outgoing =
        pair.alice.core()->inviteAddressWithParams(Address::parse(std::string("sip:bob@") + kDomain), nullptr);
    QVERIFY(outgoing);
    // The recorder's last call is set once the invitation has reached bob, so it must not be used
    // before this wait succeeds.
    QVERIFY(both([&] { return bobEvents->last != nullptr; }));
    QCOMPARE(bobEvents->last->accept(), 0);
    QVERIFY(both([&] { return outgoing->getState() == vorlane::CallState::StreamsRunning; }));
    outgoing->terminate();
    // The devices are read after the call has been released, so they must outlast it.
    QVERIFY(both([&] { return outgoing->getState() == vorlane::CallState::Released; }));

    const auto devices = contact->getDevices();
    QCOMPARE(devices.size(), size_t(1));
    const auto device = devices.front();
    QCOMPARE(device->getAddress()->getUsername(), std::string("bob"));
    // "gr" is the SIP URI parameter that tells apart the devices of one user. It has to be
    // present, since a plain sip:bob address would not identify a device.
    QVERIFY(!device->getAddress()->getUriParam("gr").empty());
    // With no better name known, the device shows its "gr" value.
    QCOMPARE(device->getDisplayName(), device->getAddress()->getUriParam("gr"));
    // Encryption was not requested for this call, so the device is known but has no security
    // level.
    QCOMPARE(device->getSecurityLevel(), vorlane::SecurityLevel::None);
    QCOMPARE(contact->getSecurityLevelForAddress(device->getAddress()), vorlane::SecurityLevel::None);
}

void TestVorlaneFriends::deviceLevelsFollowZrtp() {
    ContactPair pair;
    QVERIFY(pair.start());
    auto &alice = pair.alice;
    const auto &bobEvents = pair.bobEvents;
    const auto contact = pair.contact;
    const auto both = [&](const std::function<bool()> &done) { return pair.both(done); };
    // Set on alice's core alone. The calls below start from her side.
    alice.core()->setMediaEncryption(vorlane::MediaEncryption::ZRTP);
    const std::string aliceUri = std::string("sip:alice@") + kDomain, bobUri = std::string("sip:bob@") + kDomain;

    // One call each: encrypted, then a changed secret, then a verified token.
    auto call = [&](const std::function<void(const std::shared_ptr<vorlane::Call> &)> &during) {
        // Forgets the previous call, or the wait below would succeed at once and accept() would be
        // called on a call that has already ended. A failing check inside this lambda leaves the
        // lambda, not the test.
        bobEvents->last.reset();
        auto outgoing = alice.core()->inviteAddressWithParams(Address::parse(bobUri), nullptr);
        QVERIFY(outgoing);
        QVERIFY(both([&] { return bobEvents->last != nullptr; }));
        QCOMPARE(bobEvents->last->accept(), 0);
        QVERIFY(both([&] { return outgoing->getState() == vorlane::CallState::StreamsRunning; }));
        // Streams can be running before the ZRTP exchange is done, so the token is awaited
        // separately.
        QVERIFY(both([&] { return !outgoing->getLocalAuthenticationToken().empty(); }));
        // Runs while the call is up and its token is known, which is the moment a token can be
        // verified.
        during(outgoing);
        outgoing->terminate();
        QVERIFY(both([&] { return outgoing->getState() == vorlane::CallState::Released; }));
    };
    call([](const auto &) {});
    QCOMPARE(contact->getDevices().size(), size_t(1));
    QCOMPARE(contact->getSecurityLevel(), vorlane::SecurityLevel::EndToEndEncrypted);

    // Makes the next call from alice to bob look as if the remembered ZRTP secret had changed. The
    // level must then drop from EndToEndEncrypted to Unsafe.
    vorlane::Switchboard::instance().setZrtpCacheMismatch(aliceUri, bobUri, true);
    call([](const auto &) {});
    QCOMPARE(contact->getSecurityLevel(), vorlane::SecurityLevel::Unsafe);

    call([&](const std::shared_ptr<vorlane::Call> &outgoing) {
        // Alice has to select the token that bob's side shows, so it is read from bob's call and
        // checked on hers.
        const std::string token = bobEvents->last->getLocalAuthenticationToken();
        outgoing->checkAuthenticationTokenSelected(token);
        QVERIFY(both([&] { return outgoing->getAuthenticationTokenVerified(); }));
    });
    // Three calls to the same device leave one entry, whose level was updated each time.
    QCOMPARE(contact->getDevices().size(), size_t(1));
    // Verifying the token raises the level even though the previous call had left it at Unsafe.
    QCOMPARE(contact->getSecurityLevel(), vorlane::SecurityLevel::EndToEndEncryptedAndVerified);
    QCOMPARE(contact->getSecurityLevelForAddress(contact->getDevices().front()->getAddress()),
             vorlane::SecurityLevel::EndToEndEncryptedAndVerified);
}

void TestVorlaneFriends::deviceLevelSetByTheSwitchboard() {
    ContactPair pair;
    QVERIFY(pair.start());
    const auto contact = pair.contact;
    const auto both = [&](const std::function<bool()> &done) { return pair.both(done); };
    const std::string bobUri = std::string("sip:bob@") + kDomain;
    auto &board = vorlane::Switchboard::instance();

    // A device the core has not met becomes one of the contact's devices, at the level set.
    board.setDeviceSecurityLevel(bobUri, vorlane::SecurityLevel::EndToEndEncryptedAndVerified);
    // No call has been made here. The device appears through the switchboard's message alone,
    // which needs iterations to arrive.
    QVERIFY(both([&] { return contact->getDevices().size() == 1; }));
    QCOMPARE(contact->getSecurityLevel(), vorlane::SecurityLevel::EndToEndEncryptedAndVerified);
    // The device was set under the plain address without a "gr" parameter, so it is looked up
    // under that address too.
    QCOMPARE(contact->getSecurityLevelForAddress(Address::parse(bobUri)),
             vorlane::SecurityLevel::EndToEndEncryptedAndVerified);

    // Set again: the same device, lowered; an address without a contact changes nothing.
    board.setDeviceSecurityLevel(bobUri, vorlane::SecurityLevel::EndToEndEncrypted);
    // If this level were applied to the wrong contact, bob would read Unsafe instead of the
    // EndToEndEncrypted awaited below.
    board.setDeviceSecurityLevel(std::string("sip:nobody@") + kDomain, vorlane::SecurityLevel::Unsafe);
    QVERIFY(both([&] { return contact->getSecurityLevel() == vorlane::SecurityLevel::EndToEndEncrypted; }));
    // Setting a level for a known address updates the existing device and adds no second one.
    QCOMPARE(contact->getDevices().size(), size_t(1));
}

TOLVAR_TEST_GUILESS_MAIN(TestVorlaneFriends)
#include "tst_VorlaneFriends.moc"
