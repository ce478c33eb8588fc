/*
 * Wraps library events in event cores and checks the text, flags, id and timestamp that come out.
 * A table sends hand-made events through a one-to-one room and a group room, since the same event
 * can be handled in one and not in the other. Events that carry a message or a call log are tested
 * apart, because they expose a further object and take their id from it. The two rooms are created
 * once, shared by the tests and released before the fixture that holds their core.
 */
#include <QSignalSpy>
#include <QTest>
#include <QTranslator>

#include "core/chat/ChatMessageContentCore.hpp"
#include "core/chat/ChatMessageCore.hpp"
#include "core/chat/ChatMessageGui.hpp"
#include "core/chat/EventLogCore.hpp"
#include "core/history/CallHistoryCore.hpp"
#include "support/TestRunner.hpp"
#include "support/model/CoreModelFixture.hpp"
#include <vorlane/Account.hpp>
#include <vorlane/AccountParams.hpp>
#include <vorlane/Address.hpp>
#include <vorlane/CallLog.hpp>
#include <vorlane/ChatMessage.hpp>
#include <vorlane/ChatParams.hpp>
#include <vorlane/ChatRoom.hpp>
#include <vorlane/ConferenceParams.hpp>
#include <vorlane/Core.hpp>
#include <vorlane/EventLog.hpp>
#include <vorlane/Switchboard.hpp>
#include <vorlane/TestEvents.hpp>

using Type = vorlane::EventLogType;

namespace {

// The table and callLogEvent() also spell this domain out in their addresses, so a change here has
// to be made there too.
constexpr const char *kDomain = "events.test";
// Seconds since the epoch. The number is also part of the expected id of events without a message
// or a call log.
constexpr time_t kCreated = 1700000000;

// Empty text becomes a null address, so table rows without a participant or faulty device leave
// that field unset instead of parsing an empty string.
std::shared_ptr<const vorlane::Address> addressOf(const QString &text) {
    return text.isEmpty() ? nullptr : vorlane::Address::parse(text.toStdString());
}

} // namespace

// History events of a one-to-one room and of a group room of the application's core.
class TestEventLogCore : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();
    void eventTexts_data();
    void eventTexts();
    void messageEvent();
    void callLogEvent();

private:
    QTranslator m_translator;
    // Members are destroyed in reverse order, so the rooms declared below are released before the
    // fixture even without cleanupTestCase().
    std::unique_ptr<CoreModelFixture> m_fixture;
    std::shared_ptr<vorlane::ChatRoom> m_oneToOne, m_group;
};

void TestEventLogCore::initTestCase() {
    QVERIFY(m_translator.load(QStringLiteral(":/data/languages/en.qm")));
    QCoreApplication::installTranslator(&m_translator);
    auto &board = vorlane::Switchboard::instance();
    // The switchboard is one shared instance, so it is cleared before the factory is registered on
    // it and before the fixture starts a core.
    board.reset();
    board.addChatConferenceFactory(std::string("sip:conference-factory@") + kDomain);
    m_fixture = std::make_unique<CoreModelFixture>();
    QVERIFY(m_fixture->isReady());
    auto account = m_fixture->addAccount("me", kDomain, "", false, false);
    QVERIFY(account);
    // The parameters are changed on a clone and take effect through setParams(). The factory
    // address is the one registered on the board above, and it is in place before the group room
    // is requested.
    auto accountParams = account->getParams()->clone();
    accountParams->setConferenceFactoryAddress(
        vorlane::Address::parse(std::string("sip:conference-factory@") + kDomain));
    account->setParams(accountParams);
    auto core = m_fixture->core();
    auto params = core->createConferenceParams(nullptr);
    params->enableChat(true);
    params->setAccount(account);
    m_oneToOne = core->createChatRoom(params, {vorlane::Address::parse(std::string("sip:zoe@") + kDomain)});
    // Differs from the one-to-one request by the group flag, the subject and the server backend,
    // with the same single participant. It is therefore not the number of members that makes it a
    // group room.
    auto groupParams = core->createConferenceParams(nullptr);
    groupParams->enableChat(true);
    groupParams->enableGroup(true);
    groupParams->setSubject("Team");
    groupParams->setAccount(account);
    groupParams->getChatParams()->setBackend(vorlane::ChatRoom::Backend::ConferenceServer);
    m_group = core->createChatRoom(groupParams, {vorlane::Address::parse(std::string("sip:zoe@") + kDomain)});
    QVERIFY(m_oneToOne && m_group);
    // The table relies on this difference: if both rooms had the same capability, its last two
    // columns would test the same case twice.
    QVERIFY(!m_oneToOne->hasCapability(int(vorlane::ChatRoomCapabilities::Conference)));
    QVERIFY(m_group->hasCapability(int(vorlane::ChatRoomCapabilities::Conference)));
}

void TestEventLogCore::cleanupTestCase() {
    m_oneToOne.reset();
    m_group.reset();
    m_fixture.reset();
}

// The number in a row's name is the event type passed to the library. The columns up to the
// lifetime describe the event, the later ones what the core must report for it.
void TestEventLogCore::eventTexts_data() {
    QTest::addColumn<int>("type");
    QTest::addColumn<QString>("participant");
    QTest::addColumn<QString>("subject");
    QTest::addColumn<int>("security");
    QTest::addColumn<QString>("faulty");
    QTest::addColumn<int>("lifetime");
    QTest::addColumn<QString>("details");
    QTest::addColumn<bool>("important");
    QTest::addColumn<bool>("ephemeral");
    // Shown in a one-to-one room, then in a group room.
    QTest::addColumn<bool>("handledOneToOne");
    QTest::addColumn<bool>("handledGroup");

    // Carries a display name, a user name and a transport parameter at once, so an expected "Zoe
    // Z" shows that the display name wins and that nothing else of the address gets into the text.
    const QString zoe = QStringLiteral("\"Zoe Z\" <sip:zoe@events.test;transport=tcp>");
    // The user's own joining and leaving are handled in the group room only, unlike the events
    // about other participants further down.
    QTest::newRow("1 joined") << 1 << ""
                              << "" << 0 << "" << 0 << "You have joined the group" << false << false << false << true;
    QTest::newRow("2 left") << 2 << ""
                            << "" << 0 << "" << 0 << "You have left the group" << true << false << false << true;
    QTest::newRow("3 call started") << 3 << ""
                                    << "" << 0 << "" << 0 << "" << false << false << false << false;
    QTest::newRow("4 call ended") << 4 << ""
                                  << "" << 0 << "" << 0 << "" << false << false << false << false;
    // The type of a message event but with no message attached: it must give an empty text and no
    // message handle rather than fail.
    QTest::newRow("5 message without message") << 5 << ""
                                               << "" << 0 << "" << 0 << "" << false << false << false << false;
    QTest::newRow("6 participant added") << 6 << zoe << "" << 0 << "" << 0 << "Zoe Z has joined" << false << false
                                         << true << true;
    // Removal is important, as leaving is in row 2, whereas joining and the two admin changes are
    // not.
    QTest::newRow("7 participant removed")
        << 7 << zoe << "" << 0 << "" << 0 << "Zoe Z is no longer in the conversation" << true << false << true << true;
    QTest::newRow("8 admin granted") << 8 << zoe << "" << 0 << "" << 0 << "Zoe Z is now an admin" << false << false
                                     << true << true;
    QTest::newRow("9 admin withdrawn") << 9 << zoe << "" << 0 << "" << 0 << "Zoe Z is no longer an admin" << false
                                       << false << true << true;
    // A participant alone does not make an event worth showing: device events have an address but
    // no text, and are handled in neither room.
    QTest::newRow("10 device added") << 10 << zoe << "" << 0 << "" << 0 << "" << false << false << false << false;
    QTest::newRow("11 device removed") << 11 << zoe << "" << 0 << "" << 0 << "" << false << false << false << false;
    QTest::newRow("12 subject, kept as plain text")
        << 12 << ""
        << "Plans <b>& more</b>" << 0 << "" << 0 << "New subject: Plans <b>& more</b>" << false << false << true
        << true;
    // Both a participant and a faulty device are given, and the device is named. Its address has
    // no display name, so the user part "laptop" is used.
    QTest::newRow("13 degraded by a device") << 13 << zoe << "" << 1 << "sip:laptop@events.test" << 0
                                             << "Security level degraded by laptop" << true << false << true << true;
    // Without a faulty device the text falls back to the participant.
    QTest::newRow("13 degraded by a participant")
        << 13 << zoe << "" << 1 << "" << 0 << "Security level degraded by Zoe Z" << true << false << true << true;
    // With nobody to name the text is empty, yet the event stays important and handled. Neither
    // flag may be derived from the text.
    QTest::newRow("13 degraded, no address") << 13 << ""
                                             << "" << 1 << "" << 0 << "" << true << false << true << true;
    // The same event type as above with another security value: it loses its text, its importance
    // and its handling.
    QTest::newRow("13 other security event")
        << 13 << zoe << "" << 3 << "" << 0 << "" << false << false << false << false;
    // A lifetime of 0 still gives a text and still counts as ephemeral, but the event is handled
    // in neither room.
    QTest::newRow("14 lifetime 0") << 14 << ""
                                   << "" << 0 << "" << 0 << "Ephemeral messages updated\nExpiration : 0 seconds"
                                   << false << true << false << false;
    // 86400 seconds are 24 * 60 * 60, so the text says 1 day; the 60 seconds of the next row
    // become 1 minute.
    QTest::newRow("14 lifetime one day") << 14 << ""
                                         << "" << 0 << "" << 86400 << "Ephemeral messages updated\nExpiration : 1 day"
                                         << false << true << true << true;
    QTest::newRow("15 enabled") << 15 << ""
                                << "" << 0 << "" << 60 << "Ephemeral messages enabled\nExpiration : 1 minute" << false
                                << true << true << true;
    // Handled although its lifetime is 0, unlike the update to 0 above, and its text has no
    // expiration line.
    QTest::newRow("16 disabled") << 16 << ""
                                 << "" << 0 << "" << 0 << "Ephemeral messages disabled" << true << true << true << true;
    QTest::newRow("18 media changed") << 18 << ""
                                      << "" << 0 << "" << 0 << "" << false << false << false << false;
    QTest::newRow("23 device media") << 23 << zoe << "" << 0 << "" << 0 << "" << false << false << false << false;
}

void TestEventLogCore::eventTexts() {
    QFETCH(int, type);
    QFETCH(QString, participant);
    QFETCH(QString, subject);
    QFETCH(int, security);
    QFETCH(QString, faulty);
    QFETCH(int, lifetime);
    QFETCH(QString, details);
    QFETCH(bool, important);
    QFETCH(bool, ephemeral);
    QFETCH(bool, handledOneToOne);
    QFETCH(bool, handledGroup);
    vorlane::TestEvents::Values values;
    values.type = Type(type);
    values.creationTime = kCreated;
    values.participant = addressOf(participant);
    values.subject = subject.toStdString();
    values.securityType = vorlane::SecurityEventType(security);
    values.faultyDevice = addressOf(faulty);
    values.ephemeralLifetime = lifetime;
    const auto event = vorlane::TestEvents::make(values);
    // The type's key in the enum, which the id joins with the creation time: the key followed by
    // 1700000000.
    const QString typeName = QString::fromLatin1(QMetaEnum::fromType<VorlaneEnums::EventLogType>().valueToKey(type));
    // One event is wrapped once for each room, and only the handled flag may differ between the
    // two. A failing comparison leaves the function, so the group room is not reached when the
    // one-to-one room fails.
    for (const auto &[room, handled] : {std::pair{m_oneToOne, handledOneToOne}, std::pair{m_group, handledGroup}}) {
        const auto core = EventLogCore::create(event, room);
        QCOMPARE(core->getType(), VorlaneEnums::EventLogType(type));
        QCOMPARE(core->isHandled(), handled);
        // The static check answers without a core and has to agree with the flag of the core built
        // from the same event and room.
        QCOMPARE(EventLogCore::isEventHandled(event, room), handled);
        QCOMPARE(core->getEventDetails(), details);
        QCOMPARE(core->isImportant(), important);
        QCOMPARE(core->isEphemeralRelated(), ephemeral);
        QCOMPARE(core->getId(), typeName + QString::number(kCreated));
        QCOMPARE(core->getTimestamp(), QDateTime::fromSecsSinceEpoch(kCreated));
        // No message or call log was put into the values, so neither object may be offered, not
        // even for the message and call types.
        QVERIFY(!core->getChatMessageGui());
        QVERIFY(!core->getCallHistoryCorePointer());
    }
}

void TestEventLogCore::messageEvent() {
    auto message = m_oneToOne->createMessageFromUtf8("<i>x</i>");
    message->send();
    const auto event = message->getEventLog();
    QVERIFY(event);
    // With a time of 0 the timestamp comparison below would pass for a message that was never
    // dated.
    QVERIFY(message->getTime() != 0);
    const auto core = EventLogCore::create(event, m_oneToOne);
    // Message events are not "handled" and have no details: that flag and text serve the other
    // events, while a message is reached through its handle.
    QVERIFY(!core->isHandled());
    QVERIFY(core->getEventDetails().isEmpty());
    // The id is the message's own, not the type and time used for the events of the table.
    QCOMPARE(core->getId(), QString::fromStdString(message->getMessageId()));
    QCOMPARE(core->getTimestamp(), QDateTime::fromSecsSinceEpoch(qint64(message->getTime())));
    // Each call returns a new handle that the caller has to delete, hence the unique_ptr. Both
    // handles lead to the same message core.
    std::unique_ptr<ChatMessageGui> first(core->getChatMessageGui());
    std::unique_ptr<ChatMessageGui> second(core->getChatMessageGui());
    QVERIFY(first && second && first != second);
    QCOMPARE(first->getCore(), second->getCore());
    QCOMPARE(first->getCore()->getText(), QStringLiteral("<i>x</i>"));
    // The content shows the text as written, never as markup.
    const auto content = first->getCore()->getChatMessageContentList().first();
    QCOMPARE(content->getUtf8Text(), QStringLiteral("<i>x</i>"));
    // U+2063, the invisible separator, is removed first, so that only the visible characters have
    // to match the escaped text.
    QVERIFY(content->getRichFormatText().remove(QChar(0x2063)).contains(QStringLiteral("&lt;i&gt;x&lt;/i&gt;")));
    QVERIFY(!content->getRichFormatText().contains(QStringLiteral("<i>")));
    QVERIFY(content->getRichFormatText().startsWith(QStringLiteral("<p style='white-space: pre-wrap;'>")));
    QVERIFY(!EventLogCore::isEventHandled(event, m_oneToOne));

    // The searched part is bolded as the text writes it.
    auto hello = m_oneToOne->createMessageFromUtf8("Hello world");
    const auto helloCore = ChatMessageCore::create(hello);
    const auto helloContent = helloCore->getChatMessageContentList().first();
    QSignalSpy rich(helloContent.get(), &ChatMessageContentCore::richFormatTextChanged);
    // The search is in lower case and the text has "Hello": the match ignores case, and the bold
    // part keeps the text's own spelling.
    helloContent->setSearchedTextPart(QStringLiteral("hello"));
    QTRY_COMPARE(rich.count(), 1);
    QVERIFY(helloContent->getRichFormatText().contains(QStringLiteral("<b>Hello</b> world")));
    // The same search again must not rebuild the text. Events are processed before counting so
    // that a queued signal would be noticed.
    helloContent->setSearchedTextPart(QStringLiteral("hello"));
    QCoreApplication::processEvents();
    QCOMPARE(rich.count(), 1);
}

void TestEventLogCore::callLogEvent() {
    auto log = std::make_shared<vorlane::CallLog>("call-7", vorlane::CallDir::Outgoing,
                                                  vorlane::Address::parse(std::string("sip:me@") + kDomain),
                                                  vorlane::Address::parse(std::string("sip:zoe@") + kDomain));
    vorlane::TestEvents::Values values;
    // A call event with a log attached. The table has the same type without one, where no call
    // history core may appear.
    values.type = Type::ConferenceCallEnded;
    values.creationTime = kCreated;
    values.callLog = log;
    const auto core = EventLogCore::create(vorlane::TestEvents::make(values), m_oneToOne);
    QVERIFY(core->getCallHistoryCorePointer());
    // The call is outgoing, from "me" to "zoe", so the remote side is the callee.
    QCOMPARE(core->getCallHistoryCorePointer()->getRemoteAddress(), QStringLiteral("sip:zoe@events.test"));
    QVERIFY(!core->getChatMessageGui());
    QVERIFY(!core->isHandled());
    // The call log's id is used although a creation time is set as well.
    QCOMPARE(core->getId(), QStringLiteral("call-7"));
}

TOLVAR_TEST_GUILESS_MAIN(TestEventLogCore)
#include "tst_EventLogCore.moc"
