/*
 * Checks the short text ToolModel gives for a message, first from contents built by hand and then
 * from messages sent and retracted between two peers, and also how calendar content is parsed into
 * conference information. The helpers build text, calendar and file contents, so the content tests
 * need no second peer. initTestCase() installs the English translation, because the expected texts
 * are compared in their translated form, and registers the account me. retractedMessage() uses
 * that account to chat with alice.
 */
#include <QDateTime>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <QTimeZone>
#include <QTranslator>

#include "model/tool/ToolModel.hpp"
#include "support/TestRunner.hpp"
#include "support/VorlanePeer.hpp"
#include "support/model/CoreModelFixture.hpp"
#include <vorlane/Account.hpp>
#include <vorlane/Address.hpp>
#include <vorlane/ChatMessage.hpp>
#include <vorlane/ChatRoom.hpp>
#include <vorlane/ConferenceInfo.hpp>
#include <vorlane/Content.hpp>
#include <vorlane/Core.hpp>
#include <vorlane/Factory.hpp>
#include <vorlane/Switchboard.hpp>

namespace {
constexpr const char *kDomain = "lines.test";

using Contents = std::list<std::shared_ptr<vorlane::Content>>;

std::shared_ptr<vorlane::Content> text(const std::string &body) {
    auto content = std::make_shared<vorlane::Content>();
    content->setType("text");
    content->setSubtype("plain");
    content->setUtf8Text(body);
    return content;
}

std::shared_ptr<vorlane::Content> calendar(const std::string &body) {
    auto content = std::make_shared<vorlane::Content>();
    content->setType("text");
    content->setSubtype("calendar");
    content->setUtf8Text(body);
    return content;
}

// Builds a calendar with a single event. The extra text is placed directly before END:VEVENT, so
// it has to be empty or consist of whole lines that each end in CRLF. The comma in the summary is
// escaped as iCalendar demands, and a parser has to return it as "Weekly, team".
std::string calendarEvent(const std::string &method, const std::string &extra) {
    return "BEGIN:VCALENDAR\r\nVERSION:2.0\r\nMETHOD:" + method +
           "\r\nBEGIN:VEVENT\r\nORGANIZER;CN=Bob:sip:bob@lines.test\r\nSUMMARY:Weekly\\, team\r\n"
           "DTSTART:20261214T090000Z\r\nDURATION:PT1H30M\r\nX-CONFURI:sip:conf-1@lines.test\r\n" +
           extra + "END:VEVENT\r\nEND:VCALENDAR\r\n";
}
} // namespace

class TestToolModelMessageText : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void contentText_data();
    void contentText();
    void singleContent();
    void conferenceInfoFromCalendar();
    void retractedMessage();

private:
    std::shared_ptr<vorlane::Content> file(const std::string &name);

    // A member because installTranslator() does not take ownership; the translator has to outlive
    // the tests that compare translated texts.
    QTranslator m_translator;
    // Holds the files written by file() and removes them when the test object is destroyed.
    QTemporaryDir m_files;
    std::unique_ptr<CoreModelFixture> m_fixture;
    std::shared_ptr<vorlane::Account> m_me;
};

void TestToolModelMessageText::initTestCase() {
    QVERIFY(m_translator.load(QStringLiteral(":/data/languages/en.qm")));
    QCoreApplication::installTranslator(&m_translator);
    auto &board = vorlane::Switchboard::instance();
    board.reset();
    for (const char *user : {"me", "alice"})
        board.addUser(kDomain, user, "secret");
    m_fixture = std::make_unique<CoreModelFixture>();
    QVERIFY(m_fixture->isReady());
    m_me = m_fixture->addAccount("me", kDomain, "secret");
    QTRY_COMPARE(m_me->getState(), vorlane::RegistrationState::Ok);
}

// Writes a small file first, so that the path stored in the content really exists. Returns null if
// the file cannot be written; the same name used again overwrites the earlier file.
std::shared_ptr<vorlane::Content> TestToolModelMessageText::file(const std::string &name) {
    const QString path = m_files.filePath(QString::fromStdString(name));
    QFile out(path);
    if (!out.open(QIODevice::WriteOnly))
        return nullptr;
    out.write("data");
    out.close();
    auto content = std::make_shared<vorlane::Content>();
    content->setType("application");
    content->setSubtype("octet-stream");
    content->setName(name);
    content->setFilePath(path.toStdString());
    return content;
}

void TestToolModelMessageText::contentText_data() {
    // The number only selects a case of the switch in contentText(). A new row needs a case there,
    // as an unlisted number ends up in the default branch together with row 7.
    QTest::addColumn<int>("kind");
    QTest::addColumn<QString>("expected");
    QTest::newRow("first non-empty text") << 0 << "hello";
    QTest::newRow("voice recording") << 1 << "Voice recording (01:05)";
    QTest::newRow("file names") << 2 << "a.pdf, b.png";
    QTest::newRow("meeting invitation") << 3 << "Meeting invitation";
    QTest::newRow("meeting modification") << 4 << "Meeting modification";
    QTest::newRow("meeting cancellation") << 5 << "Meeting cancellation";
    QTest::newRow("multipart parts") << 6 << "inside";
    QTest::newRow("nothing usable") << 7 << "";
}

void TestToolModelMessageText::contentText() {
    QFETCH(int, kind);
    QFETCH(QString, expected);
    Contents contents;
    switch (kind) {
    // Text wins over the file name in front of it, the empty text is skipped, and of the two that
    // remain the first one counts.
    case 0: contents = {file("a.pdf"), text(""), text("hello"), text("later")}; break;
    case 1: {
        auto voice = file("voice.wav");
        // 65000 milliseconds are one minute and five seconds, shown as 01:05. The recording is
        // described as such instead of by its file name, and it also wins over the text behind it.
        voice->setVoiceRecording(65000);
        contents = {voice, text("after")};
        break;
    }
    // Without any text the file names are used, joined by a comma and a space in the order of the
    // contents.
    case 2: contents = {file("a.pdf"), file("b.png")}; break;
    // A REQUEST with sequence 0 is a new invitation. The next case differs only in its sequence of
    // 2, which makes it a modification.
    case 3: contents = {calendar(calendarEvent("REQUEST", "SEQUENCE:0\r\n"))}; break;
    case 4: contents = {calendar(calendarEvent("REQUEST", "SEQUENCE:2\r\n"))}; break;
    case 5: contents = {calendar(calendarEvent("CANCEL", "STATUS:CANCELLED\r\n"))}; break;
    // The parts follow the same rule as the top level: the empty one is skipped and "inside" is
    // taken, ahead of the file name before the multipart and the text after it.
    case 6: {
        auto multipart = std::make_shared<vorlane::Content>();
        multipart->setType("multipart");
        multipart->setSubtype("mixed");
        multipart->addPart(text(""));
        multipart->addPart(text("inside"));
        contents = {file("a.pdf"), multipart, text("outside")};
        break;
    }
    // A calendar without an event gives no text, and neither does an empty text content, so the
    // result is empty.
    default: contents = {text(""), calendar("BEGIN:VCALENDAR\r\nEND:VCALENDAR\r\n")}; break;
    }
    QCOMPARE(ToolModel::getMessageFromContent(contents), expected);
}

void TestToolModelMessageText::singleContent() {
    QCOMPARE(ToolModel::getMessageFromContent(text("")), QString());
    QCOMPARE(ToolModel::getMessageFromContent(file("c.txt")), QStringLiteral("c.txt"));
    // The CANCEL method alone is enough, without the STATUS line that the table's cancellation
    // carries.
    QCOMPARE(ToolModel::getMessageFromContent(calendar(calendarEvent("CANCEL", ""))), QStringLiteral("Meeting cancellation"));
    // A null content is accepted and gives an empty text.
    QCOMPARE(ToolModel::getMessageFromContent(std::shared_ptr<vorlane::Content>()), QString());
}

void TestToolModelMessageText::conferenceInfoFromCalendar() {
    const auto factory = vorlane::Factory::get();
    // Sequence 1 already counts as an update, so the line between a new and a changed meeting lies
    // directly above 0.
    const auto info = factory->createConferenceInfoFromIcalendarContent(calendar(calendarEvent("REQUEST", "SEQUENCE:1\r\n")));
    QVERIFY(info);
    QCOMPARE(info->getState(), vorlane::ConferenceInfo::State::Updated);
    QCOMPARE(info->getSubject(), std::string("Weekly, team"));
    QCOMPARE(info->getOrganizer()->asStringUriOnly(), std::string("sip:bob@lines.test"));
    QCOMPARE(info->getUri()->asStringUriOnly(), std::string("sip:conf-1@lines.test"));
    // The Z at the end of DTSTART marks UTC, so the expected time is built in UTC too and does not
    // depend on the machine's time zone.
    QCOMPARE(qint64(info->getDateTime()), QDateTime(QDate(2026, 12, 14), QTime(9, 0), QTimeZone::utc()).toSecsSinceEpoch());
    // The duration is in minutes: PT1H30M is 60 + 30 = 90.
    QCOMPARE(info->getDuration(), 90);
    // Plain text with a bare event in it is not taken for a calendar, and a null content gives no
    // information either.
    QVERIFY(!factory->createConferenceInfoFromIcalendarContent(text("BEGIN:VEVENT\r\nEND:VEVENT\r\n")));
    QVERIFY(!factory->createConferenceInfoFromIcalendarContent(nullptr));
}

void TestToolModelMessageText::retractedMessage() {
    VorlanePeer alice;
    QVERIFY(alice.start());
    // Declared after the peer, so it is destroyed before the peer whose core it was given.
    PeerIterator iterator(alice.core());
    auto account = alice.addAccount("alice", kDomain, "secret");
    QTRY_COMPARE(account->getState(), vorlane::RegistrationState::Ok);

    const auto room = ToolModel::createChat(vorlane::Address::parse(std::string("sip:alice@") + kDomain));
    QVERIFY(room);
    auto mine = room->createMessageFromUtf8("mine");
    mine->send();
    QCOMPARE(ToolModel::getMessageFromMessage(mine), QStringLiteral("mine"));
    // A message need not be retractable right after sending, so this is awaited before the
    // retraction.
    QTRY_VERIFY(mine->isRetractable());
    room->retractMessage(mine);
    // For the user's own message the text changes as soon as it is retracted locally, with no
    // waiting, and it is worded differently from that of a received one.
    QCOMPARE(ToolModel::getMessageFromMessage(mine), QStringLiteral("<i>You have deleted this message</i>"));

    std::shared_ptr<vorlane::ChatRoom> aliceRoom;
    // The assignment is repeated with each poll: it gives null until alice's core has a room for
    // the incoming message, and then the first room.
    QTRY_VERIFY((aliceRoom = alice.core()->getChatRooms().empty() ? nullptr : alice.core()->getChatRooms().front()));
    auto theirs = aliceRoom->createMessageFromUtf8("theirs");
    theirs->send();
    std::shared_ptr<vorlane::ChatMessage> received;
    // The last message in the history is at first still the user's own retracted one. Asking for
    // one that is not outgoing keeps the loop waiting until alice's message has arrived.
    QTRY_VERIFY((received = room->getLastMessageInHistory()) && !received->isOutgoing());
    QCOMPARE(ToolModel::getMessageFromMessage(received), QStringLiteral("theirs"));
    QTRY_VERIFY(theirs->isRetractable());
    aliceRoom->retractMessage(theirs);
    // The retraction is made on alice's side and has to travel to this core, so the received copy
    // is polled before its text is compared.
    QTRY_VERIFY(received->isRetracted());
    QCOMPARE(ToolModel::getMessageFromMessage(received), QStringLiteral("<i>This message has been deleted</i>"));
}

TOLVAR_TEST_GUILESS_MAIN(TestToolModelMessageText)
#include "tst_ToolModelMessageText.moc"
