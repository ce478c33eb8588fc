/*
 * Fills a running application and the switchboard around it with the state that a JSON description
 * asks for. apply() hands each top-level key to its section method, which works on two sides: the
 * application's core, reached through LibraryThreadCalls, and one shared peer core driven from the
 * calling thread. Most effects travel between the two as messages, so the methods send something
 * and then poll with waitOnLibrary(), which turns both cores. A method that fails stores its
 * reason through fail() and returns false, which stops the seeding with the earlier parts still in
 * place.
 */
#include "support/model/StandInSeed.hpp"

#include <QDateTime>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLinearGradient>
#include <QPainter>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QThread>
#include <QUrl>

#include <algorithm>
#include <atomic>
#include <optional>

#include "framework/utils/Utils.hpp"
#include "model/core/CoreModel.hpp"
#include "model/setting/SettingsModel.hpp"
#include "model/tool/ToolModel.hpp"
#include "support/CallRecording.hpp"
#include "support/ConferenceDevices.hpp"
#include "support/SampleFiles.hpp"
#include "support/VorlanePeer.hpp"
#include "support/WavFile.hpp"
#include "support/model/FileContents.hpp"
#include "support/model/LibraryThreadCalls.hpp"

#include <vesmira/vsm.h>
#include <vorlane/Account.hpp>
#include <vorlane/AccountParams.hpp>
#include <vorlane/Address.hpp>
#include <vorlane/AuthInfo.hpp>
#include <vorlane/Call.hpp>
#include <vorlane/CallEnums.hpp>
#include <vorlane/CallLog.hpp>
#include <vorlane/CallParams.hpp>
#include <vorlane/ChatMessage.hpp>
#include <vorlane/ChatMessageReaction.hpp>
#include <vorlane/ChatParams.hpp>
#include <vorlane/ChatRoom.hpp>
#include <vorlane/Conference.hpp>
#include <vorlane/ConferenceInfo.hpp>
#include <vorlane/ConferenceParams.hpp>
#include <vorlane/Config.hpp>
#include <vorlane/Content.hpp>
#include <vorlane/Core.hpp>
#include <vorlane/CoreEnvironment.hpp>
#include <vorlane/EventLog.hpp>
#include <vorlane/Factory.hpp>
#include <vorlane/Friend.hpp>
#include <vorlane/FriendList.hpp>
#include <vorlane/FriendPhoneNumber.hpp>
#include <vorlane/Participant.hpp>
#include <vorlane/ParticipantInfo.hpp>
#include <vorlane/PresenceActivity.hpp>
#include <vorlane/PresenceModel.hpp>
#include <vorlane/SipMessage.hpp>
#include <vorlane/SipNetwork.hpp>
#include <vorlane/Switchboard.hpp>
#include <vorlane/TestChatRooms.hpp>
#include <vorlane/Vcard.hpp>

namespace {

// A domain nobody answers: its accounts stay in progress.
constexpr const char *kSilentDomain = "silent.tolvar.test";
// Long enough that a registration in progress outlives any check.
constexpr int kSilentTimeoutMs = 10 * 60 * 1000;
// Serves as the limit for nearly all waits here, not just registrations: messages, groups, calls,
// meetings and the speaker list use it too.
constexpr int kRegistrationWaitMs = 15000;

std::string core(const QString &text) {
    return text.toStdString();
}

// The one chat conference factory of a domain: the application's account and the peers' groups meet there.
std::string chatFactoryOf(const QString &domain) {
    return core(QStringLiteral("sip:conference-factory@") + domain);
}

// An unknown name gives an empty optional, so the caller can report the misspelt level instead of
// going on with a default one.
std::optional<vorlane::SecurityLevel> securityLevel(const QString &name) {
    static const std::map<QString, vorlane::SecurityLevel> levels{
        {QStringLiteral("Unsafe"), vorlane::SecurityLevel::Unsafe},
        {QStringLiteral("None"), vorlane::SecurityLevel::None},
        {QStringLiteral("EndToEndEncrypted"), vorlane::SecurityLevel::EndToEndEncrypted},
        {QStringLiteral("EndToEndEncryptedAndVerified"), vorlane::SecurityLevel::EndToEndEncryptedAndVerified},
        {QStringLiteral("PointToPointEncrypted"), vorlane::SecurityLevel::PointToPointEncrypted}};
    const auto found = levels.find(name);
    return found == levels.end() ? std::nullopt : std::optional(found->second);
}

} // namespace

StandInSeed::StandInSeed() = default;

StandInSeed::~StandInSeed() = default;

// Maps a key of the seed to the method that handles it. A new section needs an entry here, because
// apply() refuses a key that is missing from this table. The order of the entries has no effect on
// the order of the seeding, which apply() decides.
const std::map<QString, StandInSeed::Section> &StandInSeed::sections() {
    static const std::map<QString, Section> table{
        {QStringLiteral("users"), [](StandInSeed &seed, const QJsonValue &value) { return seed.seedUsers(value); }},
        {QStringLiteral("accounts"),
         [](StandInSeed &seed, const QJsonValue &value) { return seed.seedAccounts(value); }},
        {QStringLiteral("friends"), [](StandInSeed &seed, const QJsonValue &value) { return seed.seedFriends(value); }},
        {QStringLiteral("rooms"), [](StandInSeed &seed, const QJsonValue &value) { return seed.seedRooms(value); }},
        {QStringLiteral("groups"), [](StandInSeed &seed, const QJsonValue &value) { return seed.seedGroups(value); }},
        {QStringLiteral("callLogs"),
         [](StandInSeed &seed, const QJsonValue &value) { return seed.seedCallLogs(value); }},
        {QStringLiteral("meetings"),
         [](StandInSeed &seed, const QJsonValue &value) { return seed.seedMeetings(value); }},
        {QStringLiteral("recordings"),
         [](StandInSeed &seed, const QJsonValue &value) { return seed.seedRecordings(value); }}};
    return table;
}

// Relative picture paths in the seed are resolved against the folder of the seed file, which is
// why its absolute path goes along to apply().
bool StandInSeed::applyFile(const QString &path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return fail(QStringLiteral("Cannot read the seed %1").arg(path));
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(file.readAll(), &error);
    // A document that failed to parse is null and so no object either; this one test covers both
    // broken JSON and a valid document whose top level is an array.
    if (!document.isObject())
        return fail(QStringLiteral("The seed %1 is no JSON object: %2").arg(path, error.errorString()));
    return apply(document.object(), QFileInfo(path).absolutePath());
}

// Checks for a core, takes over the general settings, then runs the sections one by one and stops
// at the first that fails. Nothing is rolled back: what the earlier sections made stays in the
// application and on the switchboard.
bool StandInSeed::apply(const QJsonObject &seed, const QString &baseDir) {
    bool haveCore = false;
    // Asked through run(), since the core belongs to the library thread. The flag is read right
    // after the call, so the call has to be finished by then.
    LibraryThreadCalls::run([&haveCore] { haveCore = CoreModel::getInstance()->getCore() != nullptr; });
    if (!haveCore)
        return fail(QStringLiteral("No application core to seed"));
    m_baseDir = baseDir;
    // Without a "domain" key the value held so far is kept, so a second seed applied to the same
    // object goes on in the domain of the first.
    m_domain = seed.value(QStringLiteral("domain")).toString(m_domain);
    m_conversationsApart = seed.value(QStringLiteral("conversationsApart")).toBool();
    // Forgets the conversation of an earlier seed, so the first one of this seed does not move the
    // clock on its account.
    m_lastConversation.reset();
    vorlane::Switchboard::instance().addDomain(core(m_domain));
    // Users first: accounts and presences sign in as them.
    QStringList order{QStringLiteral("users")};
    // QJsonObject walks its keys in sorted order, whatever their order in the file. That puts
    // "accounts" ahead of "callLogs", "groups", "meetings" and "rooms", which need the default
    // account that it makes. A new section whose name sorts before "accounts" could not count on
    // an account being there.
    for (auto it = seed.begin(); it != seed.end(); ++it)
        if (it.key() != QLatin1String("users") && it.key() != QLatin1String("domain") &&
            it.key() != QLatin1String("conversationsApart"))
            order << it.key();
    for (const QString &key : order) {
        // The list starts with "users" whether or not the seed has that key; a seed without it
        // passes on to the next key here.
        if (!seed.contains(key))
            continue;
        // The two general settings were left out of the list above, so a key that is not found
        // here is a mistake in the seed and ends the seeding with its name in the message.
        const auto section = sections().find(key);
        if (section == sections().end())
            return fail(QStringLiteral("No seeding for the section \"%1\"").arg(key));
        if (!section->second(*this, seed.value(key)))
            return false;
    }
    // What changes a conversation after the seeding is dated after the last one seeded, not within its second.
    nextConversation();
    return true;
}

// One turn of the outside world: the peers' core and the repeated voice mail indications. Besides
// the waits here, whoever runs the application after the seeding has to go on calling it, or the
// peers stop answering and the indications stop. The peer core exists once a section has asked for
// a peer account, hence the test for null.
void StandInSeed::iterate() {
    if (m_peer)
        m_peer->iterate();
    // The first call sends at once, because the timer has not been started yet; later ones send
    // again when more than 1000 ms have passed. With calls every 2 ms that means one indication
    // per second for each account instead of hundreds.
    if (!m_voicemails.empty() && (!m_voicemailSent.isValid() || m_voicemailSent.hasExpired(1000))) {
        for (const auto &[uri, count] : m_voicemails)
            vorlane::Switchboard::instance().setMessageWaiting(uri, true, count);
        m_voicemailSent.start();
    }
}

// Returns false so that a caller can write "return fail(...)" in a bool method. Methods that
// return a pointer call it and then return null. A later reason replaces an earlier one.
bool StandInSeed::fail(const QString &reason) {
    m_error = reason;
    return false;
}

// Polls until done() holds or the time is over. done() runs inside withCore(), so it may read the
// application's core and its calls, rooms and accounts directly. eachTurn() runs on the calling
// thread before each look, which is the place for work on the peers' core such as accepting a
// call. With a timeout of 0 the loop is not entered and the result is false without done() being
// asked.
bool StandInSeed::waitOnLibrary(const std::function<bool()> &done, int timeoutMs,
                                const std::function<void()> &eachTurn) {
    QDeadlineTimer deadline(timeoutMs);
    while (!deadline.hasExpired()) {
        if (eachTurn)
            eachTurn();
        // What the peers sent leaves them before the application looks.
        iterate();
        bool ok = false;
        // The application's core handles what arrived now rather than at its next timed iteration.
        LibraryThreadCalls::withCore([&](const std::shared_ptr<vorlane::Core> &library) {
            library->iterate();
            ok = done();
        });
        if (ok)
            return true;
        // A second turn after the look carries what the application has just sent over to the
        // peers, so that their answer can be there on the next round.
        iterate();
        QThread::msleep(2);
    }
    return false;
}

// A value that is not an array becomes an empty one in toArray(), so it seeds nothing and still
// counts as success. The other sections read their arrays in the same way.
bool StandInSeed::seedUsers(const QJsonValue &value) {
    for (const QJsonValue &entry : value.toArray()) {
        const QJsonObject user = entry.toObject();
        vorlane::Switchboard::instance().addUser(core(m_domain), core(user.value(QStringLiteral("user")).toString()),
                                                 core(user.value(QStringLiteral("password")).toString()));
    }
    return true;
}

// Adds each account to the application's core and waits until it reaches the wanted state, before
// the next one is begun. "Ok" is the state when none is given. The order within an entry matters:
// the switchboard must know the user before the account registers, and the devices and voice mail
// come last because they belong to a user that is already set up.
bool StandInSeed::seedAccounts(const QJsonValue &value) {
    auto &board = vorlane::Switchboard::instance();
    for (const QJsonValue &entry : value.toArray()) {
        const QJsonObject description = entry.toObject();
        const QString user = description.value(QStringLiteral("user")).toString();
        const QString state = description.value(QStringLiteral("state")).toString(QStringLiteral("Ok"));
        const QString password = description.value(QStringLiteral("password")).toString(QStringLiteral("secret"));
        QString domain = m_domain;
        // An account in "Progress" lives in the silent domain instead of the seed's own, so its
        // request gets no answer and the long timeout keeps it from turning into a failure. The
        // timeout is given to the switchboard without a domain, so it is not limited to this
        // account.
        if (state == QLatin1String("Progress")) {
            domain = QLatin1String(kSilentDomain);
            board.setReachable(kSilentDomain, false);
            board.setRequestTimeoutMs(kSilentTimeoutMs);
        } else {
            // The switchboard learns the real password. For "Failed" the application signs in with
            // another one: "secret" is stored here while "secret-wrong" goes into the credentials
            // below. Adding the user is what makes the refusal one of the password and not of an
            // unknown user.
            board.addUser(core(m_domain), core(user), core(password));
        }
        const QString pictureUri = picture(description.value(QStringLiteral("picture")));
        const QString displayName = description.value(QStringLiteral("displayName")).toString();
        // A wrong password is refused with 403.
        const QString credential = state == QLatin1String("Failed") ? password + QStringLiteral("-wrong") : password;
        const bool registers = state != QLatin1String("None");
        const bool makeDefault = description.value(QStringLiteral("default")).toBool();
        std::shared_ptr<vorlane::Account> account;
        // The whole account is built in one visit to the library thread. The variables outside are
        // captured by reference, and "account" is the result: null afterwards means that the core
        // did not take it.
        LibraryThreadCalls::withCore([&](const std::shared_ptr<vorlane::Core> &library) {
            auto params = library->createAccountParams();
            auto identity = vorlane::Address::parse(core(QStringLiteral("sip:%1@%2").arg(user, domain)));
            if (!displayName.isEmpty())
                identity->setDisplayName(core(displayName));
            params->setIdentityAddress(identity);
            params->setServerAddress(vorlane::Address::parse(core(QStringLiteral("sip:") + domain)));
            // For the state "None" the account is added but does not register, and no wait follows
            // further down.
            params->enableRegister(registers);
            // Groups and meetings with a chat room need the domain's chat conference factory.
            if (description.value(QStringLiteral("conferenceFactory")).toBool()) {
                const std::string factory = chatFactoryOf(domain);
                vorlane::Switchboard::instance().addChatConferenceFactory(factory);
                params->setConferenceFactoryAddress(vorlane::Address::parse(factory));
            }
            // A published presence lets the application follow its contacts' presences.
            params->enablePublish(description.value(QStringLiteral("publish")).toBool(true));
            if (!pictureUri.isEmpty())
                params->setPictureUri(core(pictureUri));
            if (const QString voicemail = description.value(QStringLiteral("voicemailAddress")).toString();
                !voicemail.isEmpty())
                params->setVoicemailAddress(vorlane::Address::parse(core(voicemail)));
            // The credentials go to the core ahead of the account, so they are at hand when the
            // account is added and begins to register.
            library->addAuthInfo(
                vorlane::Factory::get()->createAuthInfo(core(user), "", core(credential), "", "", core(domain)));
            account = library->createAccount(params);
            // A result other than 0 is a refusal. The return leaves the lambda alone; the null
            // account is what tells the method to fail.
            if (library->addAccount(account) != 0) {
                account.reset();
                return;
            }
            if (makeDefault)
                library->setDefaultAccount(account);
            // A chosen presence and a note, read by the application when it lists the account.
            const QString presence = description.value(QStringLiteral("presence")).toString();
            const QString note = description.value(QStringLiteral("note")).toString();
            if (presence.isEmpty() && note.isEmpty())
                return;
            // A note without a presence is shown as "Online", but then "explicit_presence" is not
            // written, so the configuration does not claim that the user chose it. The note is
            // written in both cases, empty if there is none, and the presence model set on the
            // account carries the same two values as the configuration.
            const std::string section = ToolModel::getAccountConfigSection(account);
            const auto chosen =
                presence.isEmpty() ? VorlaneEnums::Presence::Online : VorlaneEnums::presenceFromString(presence);
            if (!presence.isEmpty())
                library->getConfig()->setString(section, "explicit_presence",
                                                core(VorlaneEnums::presenceToString(chosen)));
            library->getConfig()->setString(section, "presence_note", core(note));
            account->setPresenceModel(ToolModel::createPresenceModel(chosen, note));
        });
        if (!account)
            return fail(QStringLiteral("The account %1 could not be added").arg(user));
        // Builds the condition for waitOnLibrary() out of a wanted state. The account is captured
        // by value, so the returned function keeps it alive and does not depend on this loop's
        // variable.
        const auto reached = [account](vorlane::RegistrationState wanted) {
            return [account, wanted] { return account->getState() == wanted; };
        };
        // A state that none of the branches names, such as "None", is not waited for and passes as
        // reached.
        bool ok = true;
        if (state == QLatin1String("Ok") || state == QLatin1String("Cleared"))
            ok = waitOnLibrary(reached(vorlane::RegistrationState::Ok), kRegistrationWaitMs);
        else if (state == QLatin1String("Failed"))
            ok = waitOnLibrary(reached(vorlane::RegistrationState::Failed), kRegistrationWaitMs);
        else if (state == QLatin1String("Progress"))
            ok = waitOnLibrary(reached(vorlane::RegistrationState::Progress), kRegistrationWaitMs);
        // "Cleared" takes two steps, because it is the end of a registration that existed: the
        // account first gets to Ok above, then its parameters are cloned, registering is switched
        // off in the copy, and setting the copy makes the account unregister. Without the first
        // wait there might be nothing to clear yet.
        if (ok && state == QLatin1String("Cleared")) {
            LibraryThreadCalls::run([account] {
                auto params = account->getParams()->clone();
                params->enableRegister(false);
                account->setParams(params);
            });
            ok = waitOnLibrary(reached(vorlane::RegistrationState::Cleared), kRegistrationWaitMs);
        }
        if (!ok)
            return fail(QStringLiteral("The account %1 did not reach the state %2").arg(user, state));
        // Gets the real password, not the credential the application used, so the devices of an
        // account in the state "Failed" can still sign in.
        if (!seedDevices(user, password, description))
            return false;
        // The voice mail server's indication of that many new messages, sent again while the application runs: the
        // application lists its accounts, and listens to them, only after the seeding.
        if (const int waiting = description.value(QStringLiteral("voicemail")).toInt(); waiting > 0)
            m_voicemails.emplace_back(core(QStringLiteral("sip:%1@%2").arg(user, domain)), unsigned(waiting));
    }
    return true;
}

// Sets up what surrounds one account: the web service that knows its devices, if asked for, and
// one further core for each device, signed in as the same user. The same host name goes to the
// switchboard and into the application's configuration; if the two differed, the application's
// requests would not find the service.
bool StandInSeed::seedDevices(const QString &user, const QString &password, const QJsonObject &description) {
    if (description.value(QStringLiteral("accountService")).toBool()) {
        const std::string host = "subscribe." + core(m_domain);
        vorlane::Switchboard::instance().addAccountService(host, core(m_domain));
        LibraryThreadCalls::run([host] {
            CoreModel::getInstance()->getCore()->getConfig()->setString("account_creator", "url",
                                                                        "https://" + host + "/api/");
        });
    }
    // A device is written as name and version with a slash between them: "Desk/1.2" gives the user
    // agent name "Desk" and the version "1.2". Without a slash the version is empty, and whatever
    // follows a second slash is dropped.
    for (const QJsonValue &agent : description.value(QStringLiteral("devices")).toArray()) {
        const QStringList parts = agent.toString().split(QLatin1Char('/'));
        auto device = std::make_unique<VorlanePeer>();
        if (!device->start())
            return fail(QStringLiteral("A device of %1 did not start").arg(user));
        // Set before the account is added, since the registration that follows is what shows the
        // user agent to the switchboard.
        device->core()->setUserAgent(core(parts.value(0)), core(parts.value(1)));
        auto account = device->addAccount(core(user), core(m_domain), core(password));
        if (!device->iterateUntil([account] { return account->getState() == vorlane::RegistrationState::Ok; },
                                  kRegistrationWaitMs))
            return fail(QStringLiteral("The device %1 of %2 did not register").arg(agent.toString(), user));
        // The list keeps the core alive after this method; if it ended with the loop, the device
        // would go with it. A device that failed to register is not kept.
        m_devices.push_back(std::move(device));
    }
    return true;
}

bool StandInSeed::seedFriends(const QJsonValue &value) {
    // The application announces a friend list a moment after it was made, each member as a contact created then, and
    // a contact search open by then lists all of them: the seeding ends once the list it makes has been announced.
    auto announced = std::make_shared<std::atomic<bool>>(false);
    // Whether the list has to be made is found out here, ahead of the first use of
    // getAppFriendList() below. Asked later, the list would be found and the wait for its
    // announcement left out.
    bool makesList = false;
    QMetaObject::Connection announcement;
    LibraryThreadCalls::withCore([&](const std::shared_ptr<vorlane::Core> &library) {
        makesList = library->getFriendListByName("app_friends") == nullptr;
        if (makesList)
            announcement = QObject::connect(
                CoreModel::getInstance().get(), &CoreModel::friendListCreated,
                [announced](const std::shared_ptr<vorlane::Core> &, const std::shared_ptr<vorlane::FriendList> &list) {
                    if (list && list == ToolModel::getAppFriendList())
                        *announced = true;
                });
    });
    // Disconnects on every way out, including the early failures in the loop. If no connection was
    // made, the default one is disconnected, which does nothing. The flag is held by a shared
    // pointer that the handler copies, so a signal still being handled at that moment has a valid
    // flag to set.
    const auto detach = qScopeGuard([&announcement] { QObject::disconnect(announcement); });
    // Read from left to right: nothing to wait for, or announced within ten seconds, or the
    // failure, which sets the reason and makes the whole expression false.
    const auto announcedOrFail = [&] {
        return !makesList || waitOnLibrary([announced] { return announced->load(); }, 10000) ||
               fail(QStringLiteral("The application did not announce its friend list"));
    };
    for (const QJsonValue &entry : value.toArray()) {
        const QJsonObject description = entry.toObject();
        const QString name = description.value(QStringLiteral("name")).toString();
        const QString givenName = description.value(QStringLiteral("givenName")).toString();
        const QString familyName = description.value(QStringLiteral("familyName")).toString();
        const QString photo = picture(description.value(QStringLiteral("photo")));
        // An address alone, or {"address", "label"}.
        QStringList addresses;
        // Runs parallel to the list of addresses: both get one entry for each address, so one
        // index serves for both. For a plain string toObject() is empty and the label with it.
        QStringList addressLabels;
        for (const QJsonValue &address : description.value(QStringLiteral("addresses")).toArray()) {
            addresses << (address.isObject() ? address.toObject().value(QStringLiteral("address")).toString()
                                             : address.toString());
            addressLabels << address.toObject().value(QStringLiteral("label")).toString();
        }
        const QJsonArray phones = description.value(QStringLiteral("phones")).toArray();
        bool added = false;
        // The contact is filled between edit() and done() and goes into the list afterwards, so
        // the list receives it complete. An address that cannot be parsed is left out without
        // failing the friend.
        LibraryThreadCalls::withCore([&](const std::shared_ptr<vorlane::Core> &library) {
            auto contact = library->createFriend();
            contact->edit();
            contact->setName(core(name));
            contact->createVcard(core(name));
            if (auto vcard = contact->getVcard()) {
                vcard->setGivenName(core(givenName));
                vcard->setFamilyName(core(familyName));
                vcard->setOrganization(core(description.value(QStringLiteral("organization")).toString()));
                vcard->setJobTitle(core(description.value(QStringLiteral("job")).toString()));
            }
            for (qsizetype i = 0; i < addresses.size(); ++i)
                if (auto parsed = vorlane::Address::parse(core(addresses.at(i))))
                    contact->addAddressWithLabel(parsed, core(addressLabels.at(i)));
            for (const QJsonValue &phone : phones)
                contact->addPhoneNumberWithLabel(vorlane::Factory::get()->createFriendPhoneNumber(
                    core(phone.toObject().value(QStringLiteral("number")).toString()),
                    core(phone.toObject().value(QStringLiteral("label")).toString())));
            if (!photo.isEmpty())
                contact->setPhoto(core(photo));
            contact->setStarred(description.value(QStringLiteral("starred")).toBool());
            contact->done();
            // The signal is sent for a stored contact and not for a refused one, and from inside
            // this visit, so it leaves from the thread that the core's own events come from.
            added = ToolModel::getAppFriendList()->addFriend(contact) == vorlane::FriendListStatus::OK;
            if (added)
                emit CoreModel::getInstance()->friendCreated(contact);
        });
        if (!added)
            return fail(QStringLiteral("The friend %1 could not be stored").arg(name));
        // The security level belongs to a device address and is kept by the switchboard, not by
        // the contact. An unknown level ends the seeding, though the contact itself has been
        // stored by then.
        for (const QJsonValue &device : description.value(QStringLiteral("devices")).toArray()) {
            const QString level = device.toObject().value(QStringLiteral("level")).toString();
            const auto parsed = securityLevel(level);
            if (!parsed)
                return fail(QStringLiteral("No security level \"%1\"").arg(level));
            vorlane::Switchboard::instance().setDeviceSecurityLevel(
                core(device.toObject().value(QStringLiteral("address")).toString()), *parsed);
        }
        // Presence is published for the first address of the contact alone. A presence given to a
        // contact without addresses has nobody to publish it and is passed over.
        const QString presence = description.value(QStringLiteral("presence")).toString();
        if (!presence.isEmpty() && !addresses.isEmpty() &&
            !publishPresence(addresses.first(), presence, description.value(QStringLiteral("note")).toString()))
            return false;
    }
    // The presences reach the contacts that the application subscribes to.
    LibraryThreadCalls::run([] { ToolModel::getAppFriendList()->enableSubscriptions(true); });
    return announcedOrFail();
}

// Lets the peer behind an address publish its presence, as a real contact would. It does not wait
// for the application to see it; the turn at the end just sends the publication off.
bool StandInSeed::publishPresence(const QString &address, const QString &presence, const QString &note) {
    static const std::map<QString, std::optional<vorlane::PresenceActivity::Type>> activities{
        {QStringLiteral("Online"), std::nullopt},
        {QStringLiteral("Busy"), vorlane::PresenceActivity::Type::Busy},
        {QStringLiteral("DoNotDisturb"), vorlane::PresenceActivity::Type::Other},
        {QStringLiteral("Offline"), vorlane::PresenceActivity::Type::PermanentAbsence},
        {QStringLiteral("Away"), vorlane::PresenceActivity::Type::Away}};
    // Two kinds of nothing meet here: a name missing from the table is an error, while a name
    // found with an empty optional, as with "Online", is valid and means a presence without an
    // activity.
    const auto activity = activities.find(presence);
    if (activity == activities.end())
        return fail(QStringLiteral("No presence \"%1\"").arg(presence));
    auto account = peerAccount(address);
    if (!account)
        return false;
    // Publishing has to be switched on before the model is set, as this account is the plain one
    // that peerAccount() made. The parameters are changed on a clone and handed back as a whole.
    auto params = account->getParams()->clone();
    params->enablePublish(true);
    account->setParams(params);
    auto model = m_peer->core()->createPresenceModel();
    // The basic status is open for all five presences, so what tells them apart is the activity:
    // "Offline" is published as open with a permanent absence, "DoNotDisturb" as open with the
    // activity Other.
    model->setBasicStatus(vorlane::PresenceBasicStatus::Open);
    if (activity->second)
        model->setActivity(*activity->second, "");
    if (!note.isEmpty())
        model->addNote(core(note), "en");
    account->setPresenceModel(model);
    m_peer->iterate();
    return true;
}

// Gives the account of a simulated person on the shared peer core, and signs it in on first use.
// Null means failure, with the reason already set, so callers just return false. After a success
// the peer core exists, which the methods that use it without a test rely on.
std::shared_ptr<vorlane::Account> StandInSeed::peerAccount(const QString &address) {
    const auto parsed = vorlane::Address::parse(core(address));
    if (!parsed) {
        fail(QStringLiteral("No address \"%1\"").arg(address));
        return nullptr;
    }
    // The parsed address is printed again to get the key, so two spellings of one address that
    // print alike share an account instead of registering twice.
    const std::string key = parsed->asStringUriOnly();
    if (const auto found = m_peerAccounts.find(key); found != m_peerAccounts.end())
        return found->second;
    if (!m_peer) {
        m_peer = std::make_unique<VorlanePeer>();
        if (!m_peer->start()) {
            fail(QStringLiteral("The peer core did not start"));
            return nullptr;
        }
    }
    // The user is made on the switchboard with the same password that the account signs in with,
    // in the domain of the address, which need not be the domain of the seed.
    vorlane::Switchboard::instance().addUser(parsed->getDomain(), parsed->getUsername(), "secret");
    auto account = m_peer->addAccount(parsed->getUsername(), parsed->getDomain(), "secret");
    if (!account ||
        !m_peer->iterateUntil([&] { return account->getState() == vorlane::RegistrationState::Ok; }, 5000)) {
        fail(QStringLiteral("The peer %1 did not register").arg(address));
        return nullptr;
    }
    // Stored after the registration has succeeded, so an account found in the map is one that has
    // been registered.
    m_peerAccounts[key] = account;
    return account;
}

// The address is cloned inside the visit to the library thread, so callers hold a copy of their
// own on this thread. Without a default account the result is null and the reason is set; the
// sections for rooms, groups, call logs and stored meetings stop on that.
std::shared_ptr<const vorlane::Address> StandInSeed::applicationIdentity() {
    std::shared_ptr<const vorlane::Address> identity;
    LibraryThreadCalls::withCore([&identity](const std::shared_ptr<vorlane::Core> &library) {
        if (auto account = library->getDefaultAccount())
            identity = account->getParams()->getIdentityAddress()->clone();
    });
    if (!identity)
        fail(QStringLiteral("Rooms and calls need a default account of the application"));
    return identity;
}

// Works together with conversationSeeded(), which notes the time at the end of a conversation.
// Times count in whole seconds, so two conversations seeded quickly would share one and have no
// clear order by date.
void StandInSeed::nextConversation() {
    if (!m_conversationsApart || !m_lastConversation)
        return;
    // The chat's clock moves on to the second after the last conversation's instead of waiting for it.
    const std::time_t now = vorlane::TestChatRooms::clockNow();
    // With the last conversation at second 100 and the clock still at 100, it moves on by 100 + 1
    // - 100 = 1, to 101. With the clock at 102 already, nothing is done.
    if (now <= *m_lastConversation)
        vorlane::TestChatRooms::advanceClock(*m_lastConversation + 1 - now);
}

void StandInSeed::conversationSeeded() {
    if (m_conversationsApart)
        m_lastConversation = vorlane::TestChatRooms::clockNow();
}

// Opens one conversation per entry, sent by the peer and received by the application. All the
// texts are sent first and awaited together; the files follow one by one. A room made by the peer
// core is kept in "room", and for a phone with plain text that pointer stays null, which the files
// check later on.
bool StandInSeed::seedRooms(const QJsonValue &value) {
    const auto me = applicationIdentity();
    if (!me)
        return false;
    for (const QJsonValue &entry : value.toArray()) {
        nextConversation();
        const QString peer = entry.toObject().value(QStringLiteral("peer")).toString();
        const QJsonArray messages = entry.toObject().value(QStringLiteral("messages")).toArray();
        const auto peerAddress = vorlane::Address::parse(core(peer));
        // The number of history events that the application's room must hold. It begins with the
        // texts and grows with each file: two texts and one file give 2, then 3.
        int count = int(messages.size());
        std::shared_ptr<vorlane::ChatRoom> room;
        if (entry.toObject().value(QStringLiteral("plainText")).toBool()) {
            sendPlainText(peer, *me, messages);
        } else {
            auto account = peerAccount(peer);
            if (!account)
                return false;
            auto params = m_peer->core()->createConferenceParams(nullptr);
            params->enableChat(true);
            params->setAccount(account);
            room = m_peer->core()->createChatRoom(params, {me->clone()});
            if (!room)
                return fail(QStringLiteral("The peer %1 could not open a room").arg(peer));
            for (const QJsonValue &message : messages)
                room->createMessageFromUtf8(core(message.toString()))->send();
        }
        // Looks for the application's own room with this peer, since the peer's room object
        // belongs to another core. Having at least "count" events is enough, because the room may
        // hold others besides the messages. With no messages at all, the room itself still has to
        // turn up.
        const auto arrived = [&] {
            return waitOnLibrary(
                [peerAddress, count] {
                    for (const auto &received : CoreModel::getInstance()->getCore()->getChatRooms())
                        if (received->getPeerAddress() && received->getPeerAddress()->weakEqual(peerAddress) &&
                            received->getHistoryEventsSize() >= count)
                            return true;
                    return false;
                },
                kRegistrationWaitMs);
        };
        if (!arrived())
            return fail(QStringLiteral("The messages of %1 did not arrive").arg(peer));
        // The application's own settings of the conversation.
        const bool muted = entry.toObject().value(QStringLiteral("muted")).toBool();
        const int ephemeral = entry.toObject().value(QStringLiteral("ephemeral")).toInt();
        // Done after the messages have arrived, because the application's room does not exist
        // before. If a lifetime alone is given, muting is set too, to false.
        if (muted || ephemeral > 0)
            LibraryThreadCalls::withCore([&](const std::shared_ptr<vorlane::Core> &library) {
                for (const auto &mine : library->getChatRooms())
                    if (mine->getPeerAddress() && mine->getPeerAddress()->weakEqual(peerAddress)) {
                        mine->setMuted(muted);
                        if (ephemeral > 0)
                            mine->activateEphemeral(ephemeral, 0);
                    }
            });
        // Files one at a time: the application fetches each on arrival or leaves it on the server.
        for (const QJsonValue &value : entry.toObject().value(QStringLiteral("files")).toArray()) {
            // Files need the peer's chat room, which the plain text phone does not have.
            if (!room)
                return fail(QStringLiteral("A phone of plain text sends no files"));
            const QJsonObject file = value.toObject();
            const QString name = file.value(QStringLiteral("name")).toString();
            const QString path = m_files.filePath(name);
            if (!SampleFiles::write(
                    path, file.value(QStringLiteral("kind")).toString(), file.value(QStringLiteral("width")).toInt(),
                    file.value(QStringLiteral("height")).toInt(), file.value(QStringLiteral("extra")).toInt()))
                return fail(QStringLiteral("The file %1 could not be written").arg(name));
            // The limit is set before the file is sent, since the application decides on arrival.
            // It gets 0 for a file to be fetched and -1 for one to be left, and it is set anew for
            // each file, so a file without the key is fetched again after one that was not.
            const bool fetched = file.value(QStringLiteral("fetched")).toBool(true);
            LibraryThreadCalls::withCore([fetched](const std::shared_ptr<vorlane::Core> &library) {
                library->setMaxSizeForAutoDownloadIncomingFiles(fetched ? 0 : -1);
            });
            auto message = room->createEmptyMessage();
            message->addFileContent(FileContents::localFile(path));
            message->send();
            // arrived() sees this variable by reference and copies its value into the condition at
            // each call, so raising it here makes the next wait include this file.
            ++count;
            if (!arrived())
                return fail(QStringLiteral("The file %1 did not arrive").arg(name));
        }
        // Noted at the end, after the files, so the next conversation is dated after the last
        // event of this one and not after its first.
        conversationSeeded();
    }
    return true;
}

// Builds the requests by hand and puts them on the simulated network, so no peer account is
// registered for the sender. Nothing is awaited here; seedRooms() counts the arrivals.
void StandInSeed::sendPlainText(const QString &from, const vorlane::Address &to, const QJsonArray &texts) {
    // A phone on the switchboard that sends plain text (RFC 3428), no chat body of the library's own.
    struct Phone : vorlane::SipEndpoint {
        void receive(const vorlane::SipMessage &) override {}
    };
    // One endpoint under a fixed name serves all senders. It is static because the network may
    // hand it answers after this method has ended; receive() drops them.
    static const auto phone = std::make_shared<Phone>();
    static constexpr const char *kId = "plain-text-phone";
    auto network = vorlane::Switchboard::instance().network();
    network->attach(kId, phone);
    // Counts on over all calls, so that no two messages share a branch, a tag or a call id. The
    // first message gets the tag "phone1" and the call id "phone-1@" plus the domain. If the count
    // began again for the next sender, its messages could be taken for repetitions of earlier
    // ones.
    static int sent = 0;
    for (const QJsonValue &text : texts) {
        auto message = vorlane::SipMessage::request("MESSAGE", to.asStringUriOnly());
        ++sent;
        message.vias = {{kId, "z9hG4bKphone" + std::to_string(sent)}};
        message.from = "<" + core(from) + ">";
        message.fromTag = "phone" + std::to_string(sent);
        message.to = "<" + to.asStringUriOnly() + ">";
        message.callId = "phone-" + std::to_string(sent) + "@" + to.getDomain();
        message.cseq = 1;
        message.contentType = "text/plain; charset=UTF-8";
        message.body = core(text.toString());
        network->send(message);
    }
}

// Finds the room of one member by its subject, so groups in one seed need different subjects. "me"
// stands for the application. The other members share one core, which holds a room for each of
// them, and there the local address tells whose it is. The result is null while the member does
// not have the room.
std::shared_ptr<vorlane::ChatRoom> StandInSeed::groupRoom(const QString &address, const std::string &subject) {
    std::shared_ptr<vorlane::ChatRoom> found;
    if (address == QLatin1String("me")) {
        LibraryThreadCalls::withCore([&](const std::shared_ptr<vorlane::Core> &library) {
            for (const auto &room : library->getChatRooms())
                if (room->getSubject() == subject)
                    found = room;
        });
        return found;
    }
    const auto local = vorlane::Address::parse(core(address));
    for (const auto &room : m_peer->core()->getChatRooms())
        if (room->getSubject() == subject && room->getLocalAddress() && room->getLocalAddress()->weakEqual(local))
            found = room;
    return found;
}

// Makes a message without sending it. It has to run on the side that owns the room, which the
// caller arranges with onSide(). Null means failure with the reason set.
std::shared_ptr<vorlane::ChatMessage> StandInSeed::groupMessage(const std::shared_ptr<vorlane::ChatRoom> &room,
                                                                const QJsonObject &entry,
                                                                const std::string &previousId) {
    std::shared_ptr<vorlane::ChatMessage> previous;
    // The previous message is searched by its id in the sender's own room, because a reply or a
    // forward needs this room's copy and not the object of the member who wrote it. The id is
    // empty for the first message of a group, so nothing is searched then.
    if (!previousId.empty())
        for (const auto &event : room->getHistoryEvents(0))
            if (const auto message = event->getChatMessage(); message && message->getMessageId() == previousId)
                previous = message;
    std::shared_ptr<vorlane::ChatMessage> message;
    // A reply without a previous message falls through to an empty one and is sent as an ordinary
    // message. A forward returns at once: its content is that of the previous message, and a
    // voice, files or text given in the same entry are not added.
    if (entry.value(QStringLiteral("reply")).toBool() && previous)
        message = room->createReplyMessage(previous);
    else if (entry.value(QStringLiteral("forward")).toBool() && previous)
        return room->createForwardMessage(previous);
    else
        message = room->createEmptyMessage();
    if (!message) {
        fail(QStringLiteral("A message of the group could not be made"));
        return nullptr;
    }
    // The number is the length in milliseconds. It is used for the tone that is written and again
    // for the content, so the length shown fits the sound.
    if (const int voice = entry.value(QStringLiteral("voice")).toInt(); voice > 0) {
        const QString path = m_files.filePath(QStringLiteral("voice-%1.wav").arg(QString::fromStdString(previousId)));
        // Voice messages of one length hold the same tone: it is made once and copied.
        const auto made = m_voiceFiles.find(voice);
        const bool written = made != m_voiceFiles.end() ? QFile::copy(made->second, path)
                                                        : WavFile::writeSine(path, 48000, 1, voice, 0.5);
        if (!written) {
            fail(QStringLiteral("The voice message could not be written"));
            return nullptr;
        }
        m_voiceFiles.emplace(voice, path);
        auto content = FileContents::localFile(path);
        content->setVoiceRecording(voice);
        message->addFileContent(content);
    }
    for (const QJsonValue &value : entry.value(QStringLiteral("files")).toArray()) {
        const QJsonObject file = value.toObject();
        const QString path = m_files.filePath(file.value(QStringLiteral("name")).toString());
        if (!SampleFiles::write(
                path, file.value(QStringLiteral("kind")).toString(), file.value(QStringLiteral("width")).toInt(),
                file.value(QStringLiteral("height")).toInt(), file.value(QStringLiteral("extra")).toInt())) {
            fail(QStringLiteral("The file %1 could not be written").arg(path));
            return nullptr;
        }
        message->addFileContent(FileContents::localFile(path));
    }
    // The text comes after the voice and the files, so in a message with several contents it is
    // the last. An empty text adds no content.
    if (const QString text = entry.value(QStringLiteral("text")).toString(); !text.isEmpty())
        message->addUtf8TextContent(core(text));
    return message;
}

// Creates each group from the peers' side with the application as a participant, then plays the
// messages one after the other. Each message must have reached the application before the next is
// made, because replies, forwards, edits and reactions refer to messages by an id that has to be
// known.
bool StandInSeed::seedGroups(const QJsonValue &value) {
    const auto me = applicationIdentity();
    if (!me)
        return false;
    const std::string factory = chatFactoryOf(m_domain);
    vorlane::Switchboard::instance().addChatConferenceFactory(factory);
    LibraryThreadCalls::withCore(
        [](const std::shared_ptr<vorlane::Core> &library) { library->setMaxSizeForAutoDownloadIncomingFiles(0); });
    for (const QJsonValue &groupValue : value.toArray()) {
        nextConversation();
        const QJsonObject group = groupValue.toObject();
        const std::string subject = core(group.value(QStringLiteral("subject")).toString());
        const QString creator = group.value(QStringLiteral("creator")).toString();
        std::list<std::shared_ptr<vorlane::Address>> participants{me->clone()};
        // Each member is signed in before the group is created, so that there is somebody to
        // receive the invitation. The creator is not in this list of participants; it takes part
        // through the account set in the parameters.
        for (const QJsonValue &member : group.value(QStringLiteral("members")).toArray()) {
            if (!peerAccount(member.toString()))
                return false;
            participants.push_back(vorlane::Address::parse(core(member.toString())));
        }
        auto account = peerAccount(creator);
        if (!account)
            return false;
        // Accounts from peerAccount() have no conference factory. The creator gets the one that
        // was added to the switchboard above, as the group is created through it.
        auto accountParams = account->getParams()->clone();
        accountParams->setConferenceFactoryAddress(vorlane::Address::parse(factory));
        account->setParams(accountParams);
        auto params = m_peer->core()->createConferenceParams(nullptr);
        params->enableChat(true);
        params->enableGroup(true);
        params->setSubject(subject);
        params->setAccount(account);
        params->getChatParams()->setBackend(vorlane::ChatRoom::Backend::ConferenceServer);
        auto created = m_peer->core()->createChatRoom(params, participants);
        // The group counts as ready when the creator's room is created and the application and
        // each member have a room of their own with this subject. Asked earlier, groupRoom() would
        // give null for somebody who is to write a message.
        const auto everyoneHasIt = [&] {
            if (!created || created->getState() != vorlane::ChatRoom::State::Created ||
                !groupRoom(QStringLiteral("me"), subject))
                return false;
            for (const QJsonValue &member : group.value(QStringLiteral("members")).toArray())
                if (!groupRoom(member.toString(), subject))
                    return false;
            return true;
        };
        QDeadlineTimer deadline(kRegistrationWaitMs);
        // Polled here and not through waitOnLibrary(), because the condition reads the peers' core
        // on this thread and makes its own visits to the library thread for the application's
        // room.
        while (!everyoneHasIt() && !deadline.hasExpired()) {
            iterate();
            QThread::msleep(10);
        }
        // Asked once more after the loop, so a group that was finished in the last turn before the
        // deadline still passes.
        if (!everyoneHasIt())
            return fail(QStringLiteral("The group %1 was not created").arg(QString::fromStdString(subject)));
        // The creator's side gives the rights, and then the application's own view is awaited,
        // since the change has to travel there first. Messages that follow find the application as
        // an admin already.
        if (group.value(QStringLiteral("meAdmin")).toBool()) {
            for (const auto &participant : created->getParticipants())
                if (participant->getAddress()->weakEqual(me))
                    created->setParticipantAdminStatus(participant, true);
            const auto mine = groupRoom(QStringLiteral("me"), subject);
            if (!waitOnLibrary([mine] { return mine->getMe() && mine->getMe()->isAdmin(); }, kRegistrationWaitMs,
                               [this] { iterate(); }))
                return fail(QStringLiteral("The application was not made admin of the group"));
        }

        // What the application does runs on its library thread; the peers' core runs on this one.
        const auto onSide = [](const QString &who, const std::function<void()> &action) {
            if (who == QLatin1String("me"))
                LibraryThreadCalls::withCore([&](const std::shared_ptr<vorlane::Core> &) { action(); });
            else
                action();
        };
        std::string previousId;
        // The application's room may hold events before the first message, such as those of its
        // creation, so messages are counted on top of them. If it starts with 2 events, the first
        // message is awaited as the third.
        int count = groupRoom(QStringLiteral("me"), subject)->getHistoryEventsSize();
        for (const QJsonValue &messageValue : group.value(QStringLiteral("messages")).toArray()) {
            const QJsonObject entry = messageValue.toObject();
            const QString from = entry.value(QStringLiteral("from")).toString();
            // Looked up anew for each message, since each sender has its own room object. A name
            // that is not a member is reported here.
            auto room = groupRoom(from, subject);
            if (!room)
                return fail(QStringLiteral("%1 is not in the group").arg(from));
            std::shared_ptr<vorlane::ChatMessage> message;
            onSide(from, [&] {
                message = groupMessage(room, entry, previousId);
                if (message)
                    message->send();
            });
            if (!message)
                return false;
            // The application's room is the one that is awaited, even if the application wrote the
            // message itself; in that case its own history grows by it.
            const auto mine = groupRoom(QStringLiteral("me"), subject);
            ++count;
            if (!waitOnLibrary([mine, count] { return mine->getHistoryEventsSize() >= count; }, kRegistrationWaitMs))
                return fail(QStringLiteral("A message of the group did not arrive"));
            previousId = message->getMessageId();
            // Finds the object of the current message on another member's side. The ids agree
            // between the sides while the objects do not, and previousId is read at each call, so
            // it means the message sent last.
            const auto copyOf = [&](const QString &holder) -> std::shared_ptr<vorlane::ChatMessage> {
                const auto held = groupRoom(holder, subject);
                std::shared_ptr<vorlane::ChatMessage> found;
                onSide(holder, [&] {
                    for (const auto &event : held->getHistoryEvents(0))
                        if (const auto copy = event->getChatMessage(); copy && copy->getMessageId() == previousId)
                            found = copy;
                });
                return found;
            };
            if (const QString edit = entry.value(QStringLiteral("edit")).toString(); !edit.isEmpty()) {
                bool edited = false;
                // The edit is a message of its own that replaces the first, and it is made in the
                // same room and on the same side as the original, because only the author holds
                // that object.
                onSide(from, [&] {
                    if (auto replaces = room->createReplacesMessage(message)) {
                        replaces->addUtf8TextContent(core(edit));
                        replaces->send();
                        edited = true;
                    }
                });
                if (!edited)
                    return fail(QStringLiteral("A message of the group could not be edited"));
            }
            for (const QJsonValue &reactionValue : entry.value(QStringLiteral("reactions")).toArray()) {
                const QJsonObject reaction = reactionValue.toObject();
                const QString by = reaction.value(QStringLiteral("from")).toString();
                std::shared_ptr<vorlane::ChatMessage> copy;
                QDeadlineTimer wait(kRegistrationWaitMs);
                // The wait above was for the application alone, so another member may not have the
                // message yet. Both the search and the reaction need the copy of the one who
                // reacts, hence this loop, which turns the peers' core until the copy is there.
                while (!(copy = copyOf(by)) && !wait.hasExpired()) {
                    iterate();
                    QThread::msleep(10);
                }
                if (!copy)
                    return fail(QStringLiteral("%1 never got the message to react to").arg(by));
                const std::string emoji = core(reaction.value(QStringLiteral("emoji")).toString());
                onSide(by, [&] { copy->createReaction(emoji)->send(); });
            }
        }
        // The last edits and reactions reach the application: fifty turns of both sides.
        int turns = 0;
        // The condition counts its own calls and turns true at the fiftieth, so this is a fixed
        // number of turns and not a test for a result. It is not checked whether the last edits
        // and reactions came through.
        waitOnLibrary([&turns] { return ++turns >= 50; }, kRegistrationWaitMs);
        conversationSeeded();
    }
    return true;
}

// Handles two kinds of entry. One with a "status" is written straight into the history, with any
// date and duration; one with a "kind" is a real call made now between the application and a peer.
bool StandInSeed::seedCallLogs(const QJsonValue &value) {
    const auto me = applicationIdentity();
    if (!me)
        return false;
    // Stored logs first: each real call reloads the history, which then holds them too.
    QJsonArray stored;
    for (const QJsonValue &entry : value.toArray())
        if (entry.toObject().contains(QStringLiteral("status")))
            stored.append(entry);
    if (!stored.isEmpty() && !importCallLogs(stored, me))
        return false;
    for (const QJsonValue &entry : value.toArray()) {
        if (entry.toObject().contains(QStringLiteral("status")))
            continue;
        const QString peer = entry.toObject().value(QStringLiteral("peer")).toString();
        const QString kind = entry.toObject().value(QStringLiteral("kind")).toString();
        // Needed for outgoing calls too, though they do not use the account: the peer has to be
        // registered to be called, and acceptIncoming() needs the peers' core.
        auto account = peerAccount(peer);
        if (!account)
            return false;
        // Each branch gives true on failure. An unknown kind ends in fail(), which returns false,
        // and the negation turns that into a failure like the others.
        if (kind == QLatin1String("outgoing")   ? !outgoingCall(vorlane::Address::parse(core(peer)))
            : kind == QLatin1String("missed")   ? !incomingCall(account, me, false)
            : kind == QLatin1String("declined") ? !incomingCall(account, me, true)
                                                : !fail(QStringLiteral("No call kind \"%1\"").arg(kind)))
            return false;
    }
    return true;
}

bool StandInSeed::importCallLogs(const QJsonArray &entries, const std::shared_ptr<const vorlane::Address> &me) {
    static const QMap<QString, vorlane::CallStatus> statuses{
        {QStringLiteral("Success"), vorlane::CallStatus::Success},
        {QStringLiteral("Aborted"), vorlane::CallStatus::Aborted},
        {QStringLiteral("Missed"), vorlane::CallStatus::Missed},
        {QStringLiteral("Declined"), vorlane::CallStatus::Declined},
        {QStringLiteral("EarlyAborted"), vorlane::CallStatus::EarlyAborted},
        {QStringLiteral("AcceptedElsewhere"), vorlane::CallStatus::AcceptedElsewhere},
        {QStringLiteral("DeclinedElsewhere"), vorlane::CallStatus::DeclinedElsewhere}};
    std::list<std::shared_ptr<vorlane::CallLog>> logs;
    // Numbers the logs so that each gets its own call id: "seeded-0", "seeded-1" and so on.
    int next = 0;
    for (const QJsonValue &value : entries) {
        const QJsonObject entry = value.toObject();
        const QString status = entry.value(QStringLiteral("status")).toString();
        // Checked while the list is being built, so an unknown status ends the seeding before any
        // log of the list is imported.
        if (!statuses.contains(status))
            return fail(QStringLiteral("No call status \"%1\"").arg(status));
        // The date is counted back from today, so a seed does not age: with "daysAgo" 2 and "time"
        // 09:30 the call began the day before yesterday at half past nine. Without a readable time
        // it is noon, and without "daysAgo" it is today.
        const QTime time = QTime::fromString(entry.value(QStringLiteral("time")).toString(), QStringLiteral("hh:mm"));
        const QDateTime start(QDate::currentDate().addDays(-entry.value(QStringLiteral("daysAgo")).toInt()),
                              time.isValid() ? time : QTime(12, 0));
        const bool outgoing = entry.value(QStringLiteral("outgoing")).toBool();
        auto log = std::make_shared<vorlane::CallLog>(
            "seeded-" + std::to_string(next++), outgoing ? vorlane::CallDir::Outgoing : vorlane::CallDir::Incoming, me,
            vorlane::Address::parse(core(entry.value(QStringLiteral("peer")).toString())));
        log->setStartDate(time_t(start.toSecsSinceEpoch()));
        log->setDuration(entry.value(QStringLiteral("duration")).toInt());
        log->setStatus(statuses.value(status));
        // The library's reason number of a call that failed or was refused.
        log->setReason(vorlane::Reason(entry.value(QStringLiteral("reason")).toInt()));
        logs.push_back(log);
    }
    LibraryThreadCalls::withCore(
        [&logs](const std::shared_ptr<vorlane::Core> &library) { vorlane::importCallLogs(*library, logs); });
    return true;
}

// Makes the application call a peer, waits until the media runs, and hangs up from the
// application's side. The whole life of the call is awaited, so the next call does not begin
// beside a half-closed one.
bool StandInSeed::outgoingCall(const std::shared_ptr<const vorlane::Address> &peer) {
    std::shared_ptr<vorlane::Call> call;
    LibraryThreadCalls::withCore(
        [&](const std::shared_ptr<vorlane::Core> &library) { call = library->inviteAddressWithParams(peer, nullptr); });
    if (!call)
        return fail(QStringLiteral("The application could not call %1").arg(QString::fromStdString(peer->asString())));
    // The peer answers from within the wait: acceptIncoming() runs before each look, and so
    // catches the call in whichever turn it arrives.
    const bool running = waitOnLibrary([call] { return call->getState() == vorlane::CallState::StreamsRunning; },
                                       kRegistrationWaitMs, [this] { acceptIncoming(); });
    if (!running)
        return fail(QStringLiteral("The call to %1 was not answered").arg(QString::fromStdString(peer->asString())));
    LibraryThreadCalls::run([call] { call->terminate(); });
    // Waits for Released and not just for the end of the call, so the application is done with it
    // when the method returns.
    if (!waitOnLibrary([call] { return call->getState() == vorlane::CallState::Released; }, kRegistrationWaitMs))
        return fail(QStringLiteral("The call to %1 did not end").arg(QString::fromStdString(peer->asString())));
    return true;
}

// Made to be called in each turn of a wait. A call that has been accepted is no longer in the
// state tested here, so it is not accepted twice. Needs the peers' core, which the callers make
// sure of by calling peerAccount() first.
void StandInSeed::acceptIncoming() {
    for (const auto &incoming : m_peer->core()->getCalls())
        if (incoming->getState() == vorlane::CallState::IncomingReceived)
            incoming->accept();
}

// Writes meetings into the application's store without holding them, which allows dates in the
// past or the future and cancelled ones. The list is imported in one go after it has been built.
bool StandInSeed::storeMeetings(const QJsonArray &entries) {
    const auto me = applicationIdentity();
    if (!me)
        return false;
    std::list<std::shared_ptr<vorlane::ConferenceInfo>> infos;
    int number = 0;
    for (const QJsonValue &value : entries) {
        const QJsonObject meeting = value.toObject();
        // As with the stored calls, the day is relative to today: 1 is tomorrow, -1 was yesterday.
        // Without a readable time a meeting starts at ten.
        const QTime time = QTime::fromString(meeting.value(QStringLiteral("time")).toString(), QStringLiteral("hh:mm"));
        const QDateTime start(QDate::currentDate().addDays(meeting.value(QStringLiteral("daysFromNow")).toInt()),
                              time.isValid() ? time : QTime(10, 0));
        auto info = vorlane::Factory::get()->createConferenceInfo();
        info->setUri(vorlane::Address::parse("sip:seeded-meeting-" + std::to_string(++number) + "@" + core(m_domain)));
        const QString organizer = meeting.value(QStringLiteral("organizer")).toString();
        // A meeting without an organizer is the application's own; with another address there it
        // is one that the application was invited to.
        info->setOrganizer(organizer.isEmpty() ? me->clone() : vorlane::Address::parse(core(organizer)));
        info->setSubject(core(meeting.value(QStringLiteral("subject")).toString()));
        info->setDateTime(time_t(start.toSecsSinceEpoch()));
        info->setDuration(meeting.value(QStringLiteral("duration")).toInt(60));
        if (meeting.value(QStringLiteral("cancelled")).toBool())
            info->setState(vorlane::ConferenceInfo::State::Cancelled);
        std::list<std::shared_ptr<vorlane::ParticipantInfo>> participants;
        for (const QJsonValue &address : meeting.value(QStringLiteral("participants")).toArray())
            participants.push_back(
                vorlane::Factory::get()->createParticipantInfo(vorlane::Address::parse(core(address.toString()))));
        info->setParticipantInfos(participants);
        infos.push_back(info);
    }
    LibraryThreadCalls::withCore([&infos](const std::shared_ptr<vorlane::Core> &library) {
        vorlane::importConferenceInformation(*library, infos);
    });
    return true;
}

// Entries with "daysFromNow" are collected and stored at the end. The others are held for real:
// the application creates a conference, the peer joins, and the meeting is ended again.
bool StandInSeed::seedMeetings(const QJsonValue &value) {
    QJsonArray stored;
    for (const QJsonValue &entry : value.toArray()) {
        const QJsonObject meeting = entry.toObject();
        if (meeting.contains(QStringLiteral("daysFromNow"))) {
            stored << meeting;
            continue;
        }
        const QString subject = meeting.value(QStringLiteral("subject")).toString();
        const QString peer = meeting.value(QStringLiteral("peer")).toString();
        if (!peerAccount(peer))
            return false;
        std::shared_ptr<vorlane::Conference> conference;
        LibraryThreadCalls::withCore([&](const std::shared_ptr<vorlane::Core> &library) {
            auto params = library->createConferenceParams(nullptr);
            params->setSubject(core(subject));
            params->enableChat(meeting.value(QStringLiteral("chat")).toBool());
            conference = library->createConferenceWithParams(params);
            // A result other than 0 means that the invitation was not sent. The conference is
            // dropped then, so that one test for null below covers both a failed creation and a
            // failed invitation.
            if (conference && conference->inviteParticipants({vorlane::Address::parse(core(peer))}, nullptr) != 0)
                conference.reset();
        });
        if (!conference)
            return fail(QStringLiteral("The meeting %1 was not created").arg(subject));
        // The two devices are the application's own and that of the one peer, who joins because
        // its call is accepted in each turn. Ended before that, the meeting would have had no
        // second participant.
        if (!waitOnLibrary([conference] { return devicesTakingPart(*conference) == 2; }, kRegistrationWaitMs,
                           [this] { acceptIncoming(); }))
            return fail(QStringLiteral("%1 did not join the meeting %2").arg(peer, subject));
        LibraryThreadCalls::run([conference] { conference->terminate(); });
        // Waits for the application to have no calls left, so that the next meeting, or a call of
        // another section, starts from an idle core.
        if (!waitOnLibrary([] { return CoreModel::getInstance()->getCore()->getCalls().empty(); }, kRegistrationWaitMs))
            return fail(QStringLiteral("The meeting %1 did not end").arg(subject));
    }
    return stored.isEmpty() || storeMeetings(stored);
}

// Lets a peer call the application. With "decline" the application refuses the call; without it
// the peer hangs up while it rings, and the application has missed it. The peer's steps run on
// this thread and the application's on its library thread.
bool StandInSeed::incomingCall(const std::shared_ptr<vorlane::Account> &account,
                               const std::shared_ptr<const vorlane::Address> &me, bool decline) {
    auto params = m_peer->core()->createCallParams(nullptr);
    params->setAccount(account);
    auto call = m_peer->core()->inviteAddressWithParams(me, params);
    if (!call)
        return fail(QStringLiteral("The peer could not call the application"));
    const auto ringing = [] {
        for (const auto &incoming : CoreModel::getInstance()->getCore()->getCalls())
            if (incoming->getState() == vorlane::CallState::IncomingReceived)
                return true;
        return false;
    };
    // The call has to ring at the application before either side ends it. If the peer hung up
    // earlier, the application might not have noticed a call and would have none to log.
    if (!waitOnLibrary(ringing, kRegistrationWaitMs))
        return fail(QStringLiteral("The application got no call"));
    if (decline)
        LibraryThreadCalls::withCore([](const std::shared_ptr<vorlane::Core> &library) {
            for (const auto &incoming : library->getCalls())
                incoming->decline(vorlane::Reason::Declined);
        });
    else
        call->terminate();
    // An empty list of calls shows that the application has finished with it, whichever side ended
    // it.
    if (!waitOnLibrary([] { return CoreModel::getInstance()->getCore()->getCalls().empty(); }, kRegistrationWaitMs))
        return fail(QStringLiteral("The incoming call did not end"));
    return true;
}

// Gives a reference to an avatar, from a path in the seed or from two colours that are painted
// into a picture. Any other value, a missing one included, gives an empty string, which callers
// take as no picture.
QString StandInSeed::picture(const QJsonValue &value) {
    QString path;
    if (value.isString()) {
        // An absolute path is used as it stands; a relative one starts from the folder that
        // applyFile() or apply() was given.
        path = QDir(m_baseDir).absoluteFilePath(value.toString());
    } else if (value.isObject()) {
        const QJsonArray colors = value.toObject().value(QStringLiteral("colors")).toArray();
        QImage image(256, 256, QImage::Format_ARGB32);
        QLinearGradient gradient(0, 0, 256, 256);
        // A missing colour falls back to the one named here, as at() past the end of the array
        // gives an undefined value and toString() then its default. So an empty object is enough
        // to get a picture.
        gradient.setColorAt(0, QColor(colors.at(0).toString(QStringLiteral("#4E6074"))));
        gradient.setColorAt(1, QColor(colors.at(1).toString(QStringLiteral("#DFECF2"))));
        QPainter painter(&image);
        painter.fillRect(image.rect(), gradient);
        // A head and shoulders, so the picture reads as a photo.
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(Qt::NoPen);
        painter.setBrush(QColor(255, 255, 255, 170));
        painter.drawEllipse(QPointF(128, 104), 46, 50);
        painter.drawEllipse(QPointF(128, 250), 92, 80);
        // The painter has to be finished with the image before it is saved.
        painter.end();
        // The folder and the counter are static, so the files outlast this object and each picture
        // of the process gets its own name. The folder is removed when the program ends.
        static QTemporaryDir pictures;
        static int count = 0;
        path = pictures.filePath(QStringLiteral("seed-%1.png").arg(++count));
        if (!image.save(path))
            return QString();
    } else {
        return QString();
    }
    return Utils::createAvatar(QUrl::fromLocalFile(path));
}

// Writes the recordings into a folder of its own, points the application to it, and gives the
// application a speaker to play them on. An invalid temporary folder ends it before anything is
// written.
bool StandInSeed::seedRecordings(const QJsonValue &value) {
    if (!m_recordings.isValid())
        return fail(QStringLiteral("No folder for the recordings"));
    const QString folder = m_recordings.path();
    const int year = QDate::currentDate().year();
    for (const QJsonValue &entryValue : value.toArray()) {
        const QJsonObject entry = entryValue.toObject();
        // The placeholder is replaced by the current year less "yearsAgo", so a name with 1 there
        // belongs to last year whenever the seed is applied.
        const QString file = entry.value(QStringLiteral("file"))
                                 .toString()
                                 .replace(QStringLiteral("{year}"),
                                          QString::number(year - entry.value(QStringLiteral("yearsAgo")).toInt()));
        const int ms = entry.value(QStringLiteral("ms")).toInt(1000);
        // A slash would lead out of the folder or into one that does not exist, so such a name is
        // refused, and an empty one as well.
        if (file.isEmpty() || file.contains(QLatin1Char('/')))
            return fail(QStringLiteral("A recording needs a plain file name"));
        const QString path = QDir(folder).filePath(file);
        // The ending of the name decides: one in ".wav", in capitals or not, is a plain tone of
        // the given length, and any other is made by CallRecording, where "video" has a meaning.
        const bool written = file.endsWith(QLatin1String(".wav"), Qt::CaseInsensitive)
                                 ? WavFile::writeSine(path, 48000, 1, ms, 0.5)
                                 : CallRecording::record(path, ms, entry.value(QStringLiteral("video")).toBool());
        if (!written)
            return fail(QStringLiteral("Cannot write the recording %1").arg(file));
    }
    // A virtual speaker plays them, chosen once the settings list it.
    static constexpr const char *kSpeaker = "test:speaker";
    // Inside this function "core" is the library's core and hides the helper of that name, which
    // is why the folder is converted with toStdString().
    LibraryThreadCalls::withCore([folder](const std::shared_ptr<vorlane::Core> &core) {
        core->getConfig()->setString("ui", "saved_calls_folder", folder.toStdString());
        auto *cards = vsm_factory_get_snd_card_manager(core->getVsmFactory());
        // The card is added if it is not there yet, so a second seeding in the same process does
        // not add it twice.
        if (!vsm_snd_card_manager_get_card(cards, kSpeaker)) {
            static_cast<void>(core->getExtendedAudioDevices());
            vsm_snd_card_manager_add_test_card(cards, kSpeaker, "Speaker", VSM_SND_CARD_CAP_PLAYBACK, 48000, 1, 0.f);
        }
    });
    const auto listed = [] {
        const QVariantList devices = SettingsModel::getInstance()->getPlaybackDevices();
        return std::any_of(devices.begin(), devices.end(), [](const QVariant &device) {
            return device.toMap().value(QStringLiteral("id")).toString() == QLatin1String(kSpeaker);
        });
    };
    // The card is known to the sound library at once, but the settings have a list of their own,
    // and the speaker can be chosen once it appears there.
    if (!waitOnLibrary(listed, kRegistrationWaitMs))
        return fail(QStringLiteral("The virtual speaker was not listed"));
    LibraryThreadCalls::run([] {
        SettingsModel::getInstance()->setPlaybackDevice({{QStringLiteral("id"), QString::fromLatin1(kSpeaker)}});
    });
    return true;
}
