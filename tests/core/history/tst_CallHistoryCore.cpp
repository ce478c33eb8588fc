/*
 * Builds single call logs in memory, turns each into a history entry with CallHistoryCore::create,
 * and checks what the entry reports and how it reacts to contact changes. No calls are placed: a
 * test sets a log's status, reason or conference data first and creates the entry afterwards,
 * because the entry copies values when it is made. initTestCase has to succeed before the rest,
 * since it starts the fixture's core and adds the own account "me" that one data row relies on.
 * The contact test emits friend signals on CoreModel by hand and waits for the entry to follow
 * them.
 */
#include <QSignalSpy>
#include <QTest>

#include "core/conference/ConferenceInfoCore.hpp"
#include "core/conference/ConferenceInfoGui.hpp"
#include "core/history/CallHistoryCore.hpp"
#include "core/history/CallHistoryGui.hpp"
#include "framework/utils/Utils.hpp"
#include "model/core/CoreModel.hpp"
#include "model/friend/FriendModel.hpp"
#include "model/history/CallHistoryModel.hpp"
#include "model/tool/ToolModel.hpp"
#include "support/TestRunner.hpp"
#include "support/model/CoreModelFixture.hpp"

#include <vorlane/Address.hpp>
#include <vorlane/CallLog.hpp>
#include <vorlane/ConferenceInfo.hpp>
#include <vorlane/Core.hpp>
#include <vorlane/Friend.hpp>
#include <vorlane/FriendList.hpp>
#include <vorlane/Switchboard.hpp>

namespace {

constexpr const char *kDomain = "entries.test";

// The remote text may carry a display name, as in "Zoe Z" followed by a bracketed address. The
// status follows the direction, Missed for incoming and Success for outgoing, so a test that needs
// another status sets it on the returned log before creating the entry.
std::shared_ptr<vorlane::CallLog> logFrom(const QString &remote, vorlane::CallDir dir = vorlane::CallDir::Incoming) {
    // Counts on through the whole run, giving entry-1, entry-2 and so on, so two logs never share
    // an identifier even across data rows.
    static int next = 0;
    auto log = std::make_shared<vorlane::CallLog>("entry-" + std::to_string(++next), dir,
                                                  vorlane::Address::parse(std::string("sip:me@") + kDomain),
                                                  vorlane::Address::parse(remote.toStdString()));
    log->setStatus(dir == vorlane::CallDir::Incoming ? vorlane::CallStatus::Missed : vorlane::CallStatus::Success);
    return log;
}

} // namespace

class TestCallHistoryCore : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void missedEntryNames_data();
    void missedEntryNames();
    void valuesOfTheLog();
    void reasonOfAnEndedCall_data();
    void reasonOfAnEndedCall();
    void conferenceEntries();
    void followsItsContact();
    void writingTheSameNameEmitsNothing();

private:
    std::unique_ptr<CoreModelFixture> m_fixture;
};

void TestCallHistoryCore::initTestCase() {
    vorlane::Switchboard::instance().reset();
    m_fixture = std::make_unique<CoreModelFixture>();
    QVERIFY(m_fixture->isReady());
    // An own account with a display name, not registered.
    QVERIFY(m_fixture->addAccount("me", kDomain, "", false, false, "Me Myself"));
}

// The rows walk through the sources of a name: the account's display name for an own address, the
// address's display name, its user name, and the whole address when there is no user name. The
// address column stays free of the display name in each case.
void TestCallHistoryCore::missedEntryNames_data() {
    QTest::addColumn<QString>("remote");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("address");
    QTest::newRow("no contact nor display name: the user name") << "sip:zed@entries.test"
                                                                << "zed"
                                                                << "sip:zed@entries.test";
    QTest::newRow("the address's display name") << "\"Zoe Z\" <sip:zoe@entries.test>"
                                                << "Zoe Z"
                                                << "sip:zoe@entries.test";
    QTest::newRow("no user name: the address") << "sip:entries.test"
                                               << "sip:entries.test"
                                               << "sip:entries.test";
    QTest::newRow("an own account: its display name") << "sip:me@entries.test"
                                                      << "Me Myself"
                                                      << "sip:me@entries.test";
}

void TestCallHistoryCore::missedEntryNames() {
    QFETCH(QString, remote);
    QFETCH(QString, name);
    QFETCH(QString, address);
    // The default direction is incoming, which is why Missed and not outgoing are expected below
    // for each row.
    auto entry = CallHistoryCore::create(logFrom(remote));
    QCOMPARE(entry->getDisplayName(), name);
    QCOMPARE(entry->getRemoteAddress(), address);
    QCOMPARE(entry->getStatus(), VorlaneEnums::CallStatus::Missed);
    QVERIFY(!entry->getIsOutgoing());
    QVERIFY(!entry->getIsConference());
    QVERIFY(!entry->getHasChat());
    QVERIFY(!entry->getConferenceInfo());
}

void TestCallHistoryCore::valuesOfTheLog() {
    auto log = logFrom(QStringLiteral("sip:yves@entries.test"), vorlane::CallDir::Outgoing);
    log->setStartDate(1767225600); // 2026-01-01 00:00:00 UTC
    log->setDuration(65);
    // Has to follow logFrom, which has already set Success for an outgoing log.
    log->setStatus(vorlane::CallStatus::DeclinedElsewhere);
    auto entry = CallHistoryCore::create(log);
    QCOMPARE(entry->getDate(), QDateTime::fromSecsSinceEpoch(1767225600));
    QCOMPARE(entry->getDuration(), 65);
    // Compared as a plain number, so renumbering the enum fails here even if its names stay the
    // same.
    QCOMPARE(int(entry->getStatus()), 6);
    QVERIFY(entry->getIsOutgoing());
    QCOMPARE(entry->getModel()->getCallLog(), log);
    QVERIFY(!entry->getModel()->getChatRoom());
    // A handle keeps its entry.
    CallHistoryGui gui(entry);
    QCOMPARE(gui.getCore(), entry.get());
    // The log changes later; the entry keeps what it read.
    log->setDuration(70);
    QCOMPARE(entry->getDuration(), 65);
}

// What the history says of why a call ended: an outgoing call names the called side's answer or the failure, a
// call hung up, moved on or received names none.
void TestCallHistoryCore::reasonOfAnEndedCall_data() {
    QTest::addColumn<bool>("outgoing");
    QTest::addColumn<int>("reason");
    QTest::addColumn<QString>("text");
    QTest::newRow("hung up") << true << int(vorlane::Reason::None) << QString();
    QTest::newRow("incomplete address") << true << int(vorlane::Reason::AddressIncomplete)
                                        << QStringLiteral("call_error_address_incomplete_toast");
    QTest::newRow("busy") << true << int(vorlane::Reason::Busy) << QStringLiteral("call_error_user_busy_toast");
    // Stands for reasons that have no message of their own: they fall back to the general failure
    // text instead of staying empty.
    QTest::newRow("failed without a text of its own")
        << true << int(vorlane::Reason::Unknown) << QStringLiteral("call_error_failed_toast");
    QTest::newRow("transferred") << true << int(vorlane::Reason::Transferred) << QString();
    QTest::newRow("redirected") << true << int(vorlane::Reason::MovedPermanently) << QString();
    // Here a reason is set, yet the text is empty because the call was incoming. The direction
    // decides before the reason does.
    QTest::newRow("incoming call declined here") << false << int(vorlane::Reason::Declined) << QString();
}

void TestCallHistoryCore::reasonOfAnEndedCall() {
    QFETCH(bool, outgoing);
    QFETCH(int, reason);
    QFETCH(QString, text);
    auto log = logFrom(QStringLiteral("sip:zoe@entries.test"),
                       outgoing ? vorlane::CallDir::Outgoing : vorlane::CallDir::Incoming);
    log->setStatus(outgoing ? vorlane::CallStatus::Aborted : vorlane::CallStatus::Declined);
    // The data column holds an int, so it is cast back to the library's enum here.
    log->setReason(vorlane::Reason(reason));
    auto entry = CallHistoryCore::create(log);
    // Without a translation the text is its identifier.
    QCOMPARE(entry->getReasonText(), text);
    QVERIFY(entry->showsLog(log));
    log->setReason(vorlane::Reason::NotAnswered);
    // The entry compares the log with the values it read at creation. In the "busy" row the log
    // has moved from Busy to NotAnswered, so showsLog turns false; a row that started with
    // NotAnswered would still match.
    QCOMPARE(entry->showsLog(log), reason == int(vorlane::Reason::NotAnswered));
}

void TestCallHistoryCore::conferenceEntries() {
    // This remote address must not show up in the entry: the URI of the conference information set
    // below takes its place, including the conf-id parameter.
    auto log = logFrom(QStringLiteral("sip:conference-focus@entries.test"), vorlane::CallDir::Outgoing);
    auto info = std::make_shared<vorlane::ConferenceInfo>();
    info->setUri(vorlane::Address::parse("sip:weekly@entries.test;conf-id=7"));
    // The markup in the subject must come through unchanged, neither escaped nor stripped, both as
    // display name and as subject.
    info->setSubject("Weekly <b>sync</b>");
    log->setConferenceInfo(info);
    auto entry = CallHistoryCore::create(log);
    QVERIFY(entry->getIsConference());
    QCOMPARE(entry->getDisplayName(), QStringLiteral("Weekly <b>sync</b>"));
    QCOMPARE(entry->getRemoteAddress(), QStringLiteral("sip:weekly@entries.test;conf-id=7"));
    QVERIFY(!entry->getHasChat());
    // Each call returns a new handle that the caller owns, hence the unique_ptr. The two handles
    // differ, but they lead to the same conference core.
    std::unique_ptr<ConferenceInfoGui> first(entry->getConferenceInfo());
    std::unique_ptr<ConferenceInfoGui> second(entry->getConferenceInfo());
    QVERIFY(first && second && first.get() != second.get());
    QCOMPARE(first->getCore(), second->getCore());
    QCOMPARE(first->getCore()->getSubject(), QStringLiteral("Weekly <b>sync</b>"));

    // A conference log without meeting information shows its remote address.
    auto bare = logFrom(QStringLiteral("\"Focus\" <sip:focus@entries.test>"), vorlane::CallDir::Outgoing);
    bare->setWasConference(true);
    auto bareEntry = CallHistoryCore::create(bare);
    QVERIFY(bareEntry->getIsConference());
    QCOMPARE(bareEntry->getRemoteAddress(), QStringLiteral("sip:focus@entries.test"));
    // The display name "Focus" is left out here, unlike for a plain call, where "Zoe Z" becomes
    // the entry's name.
    QCOMPARE(bareEntry->getDisplayName(), QStringLiteral("sip:focus@entries.test"));
    QVERIFY(!bareEntry->getConferenceInfo());
    QVERIFY(!bareEntry->getHasChat());
}

void TestCallHistoryCore::followsItsContact() {
    auto coreModel = CoreModel::getInstance();
    auto entry = CallHistoryCore::create(logFrom(QStringLiteral("sip:yan@entries.test")));
    QCOMPARE(entry->getDisplayName(), QStringLiteral("yan"));
    QVERIFY(!entry->property("hasContact").toBool());
    // Both spies are set before the first contact change and never cleared, so their counts add up
    // over the test: 1 after the contact is saved, 2 after the rename, 3 after the removal.
    QSignalSpy names(entry.get(), &CallHistoryCore::displayNameChanged);
    QSignalSpy updates(entry.get(), &CallHistoryCore::friendUpdated);
    auto list = ToolModel::getAppFriendList();
    QVERIFY(list);

    // A contact of another address changes nothing.
    auto other = m_fixture->core()->createFriend();
    other->setName("Someone Else");
    // Begins with the same letters as "yan", so matching by prefix instead of by whole address
    // would be noticed.
    other->addAddress(vorlane::Address::parse("sip:yannick@entries.test"));
    QCOMPARE(list->addFriend(other), vorlane::FriendList::Status::OK);
    emit coreModel->friendCreated(other);
    // Lets queued signals arrive before checking that nothing happened; without it the check could
    // pass merely because it ran too early.
    QCoreApplication::processEvents();
    QVERIFY(!entry->property("hasContact").toBool());

    // A contact saved for the address names the entry.
    auto contact = m_fixture->core()->createFriend();
    contact->setName("Yan Yellow");
    contact->addAddress(vorlane::Address::parse("sip:yan@entries.test"));
    QCOMPARE(list->addFriend(contact), vorlane::FriendList::Status::OK);
    emit coreModel->friendCreated(contact);
    QTRY_COMPARE(entry->getDisplayName(), QStringLiteral("Yan Yellow"));
    QTRY_COMPARE(updates.count(), 1);
    QCOMPARE(names.count(), 1);
    QVERIFY(entry->property("hasContact").toBool());
    // An entry made while the contact exists knows it from the start.
    QVERIFY(CallHistoryCore::create(logFrom(QStringLiteral("sip:yan@entries.test")))->property("hasContact").toBool());

    // Renamed: once; the same text again: nothing.
    contact->setName("Yan Young");
    emit coreModel->friendUpdated(contact);
    QTRY_COMPARE(entry->getDisplayName(), QStringLiteral("Yan Young"));
    QTRY_COMPARE(updates.count(), 2);
    QCOMPARE(names.count(), 2);
    emit coreModel->friendUpdated(contact);
    emit coreModel->friendUpdated(other);
    QCoreApplication::processEvents();
    QCOMPARE(names.count(), 2);
    QCOMPARE(updates.count(), 2);

    // Removed: the earlier name comes back.
    auto model = Utils::makeQObject_ptr<FriendModel>(contact);
    // No signal is emitted by hand this time: removing the friend through its model must be enough
    // for the entry to hear of it.
    model->remove();
    QTRY_COMPARE(entry->getDisplayName(), QStringLiteral("yan"));
    QTRY_COMPARE(updates.count(), 3);
    QCOMPARE(names.count(), 3);
    QVERIFY(!entry->property("hasContact").toBool());
    auto otherModel = Utils::makeQObject_ptr<FriendModel>(other);
    // Takes the unrelated friend out as well, so neither contact is left for the next test.
    otherModel->remove();
}

void TestCallHistoryCore::writingTheSameNameEmitsNothing() {
    auto entry = CallHistoryCore::create(logFrom(QStringLiteral("sip:xia@entries.test")));
    QSignalSpy names(entry.get(), &CallHistoryCore::displayNameChanged);
    // The entry is already called "xia" after the user name, so this write changes nothing and
    // must stay silent.
    entry->setProperty("displayName", QStringLiteral("xia"));
    QCOMPARE(names.count(), 0);
    // Differs from the current name only in letter case, which still counts as a change and is
    // signalled once.
    entry->setProperty("displayName", QStringLiteral("Xia"));
    QCOMPARE(names.count(), 1);
    QCOMPARE(entry->getDisplayName(), QStringLiteral("Xia"));
}

TOLVAR_TEST_MAIN(TestCallHistoryCore)
#include "tst_CallHistoryCore.moc"
