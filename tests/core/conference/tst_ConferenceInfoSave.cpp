#include <QLocale>
#include <QSignalSpy>
#include <QTest>
#include <QTimeZone>

#include "core/conference/ConferenceInfoCore.hpp"
#include "core/conference/ConferenceInfoGui.hpp"
#include "core/timezone/TimeZoneModel.hpp"
#include "model/conference/ConferenceInfoModel.hpp"
#include "model/core/CoreModel.hpp"
#include "support/TestRunner.hpp"
#include "support/model/LibraryThreadFixture.hpp"
#include "support/model/MeetingAccount.hpp"
#include "support/model/PopupWindowContext.hpp"
#include <vorlane/Account.hpp>
#include <vorlane/Address.hpp>
#include <vorlane/ConferenceInfo.hpp>
#include <vorlane/Core.hpp>
#include <vorlane/ParticipantInfo.hpp>

#include <atomic>

namespace {

// Signal names of a meeting object, in the order they arrive. The handlers share the list: a function that the
// library thread posted to the meeting (a late report of its scheduler, such as the one after the cancellation) keeps
// the meeting, and runs in the fixture's tear-down, once the test function's own variables are gone.
std::shared_ptr<QStringList> recordOrder(ConferenceInfoCore *meeting) {
    auto order = std::make_shared<QStringList>();
    QObject::connect(meeting, &ConferenceInfoCore::haveModelChanged, meeting, [order] { *order << "haveModel"; });
    QObject::connect(meeting, &ConferenceInfoCore::dataSaved, meeting, [order] { *order << "dataSaved"; });
    QObject::connect(meeting, &ConferenceInfoCore::conferenceSchedulerStateChanged, meeting, [order, meeting] {
        *order << QStringLiteral("scheduler %1").arg(int(meeting->getSchedulerState()));
    });
    QObject::connect(meeting, &ConferenceInfoCore::subjectChanged, meeting, [order] { *order << "subject"; });
    return order;
}

// Counts the meetings the core model announces to the meeting list.
std::shared_ptr<std::atomic<int>> countAnnouncements(const LibraryThreadFixture &library) {
    // The lambda holds its own reference, so the counter outlives this function and stays valid as
    // long as the connection does. It is atomic because the increment runs in the core model's
    // context while the test reads the value from its own thread.
    auto announced = std::make_shared<std::atomic<int>>(0);
    library.run([&] {
        QObject::connect(CoreModel::getInstance().get(), &CoreModel::conferenceInfoReceived,
                         CoreModel::getInstance().get(), [announced] { ++*announced; });
    });
    return announced;
}

// Looks the meeting up in the library afresh by its URI instead of returning the object the model
// holds, so a null result also serves as proof that the record was deleted. A meeting without a
// model or without a URI gives null as well.
std::shared_ptr<vorlane::ConferenceInfo> storedRecord(const LibraryThreadFixture &library,
                                                      ConferenceInfoCore *meeting) {
    std::shared_ptr<vorlane::ConferenceInfo> record;
    // The lambda writes the local variable by reference, so this relies on run() returning after
    // the lambda has finished.
    library.run([&] {
        const auto uri = meeting->getModel() ? meeting->getModel()->getConferenceInfo()->getUri() : nullptr;
        record = uri ? library.core()->findConferenceInformationFromUri(uri) : nullptr;
    });
    return record;
}

// Local time, computed once at start-up: the tests compare with the same instant even if midnight
// passes during the run.
const QDateTime kTomorrowTen(QDate::currentDate().addDays(1), QTime(10, 0));

} // namespace

// Each slot puts the library, the account and then the gui on its stack, so the meeting is
// destroyed first and the library last. Keep that order in new slots.
class TestConferenceInfoSave : public QObject {
    Q_OBJECT
private slots:
    // Fixes the default locale before the first meeting object exists, so locale-dependent text
    // does not vary with the machine.
    void initTestCase() { QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates)); }
    void creationRefusedWhileRegistering();
    void createUndoUpdateCancelAndDelete();
    void invitationsFollowTheFlag_data();
    void invitationsFollowTheFlag();
    void cancelCreation();
};

void TestConferenceInfoSave::creationRefusedWhileRegistering() {
    LibraryThreadFixture library;
    QVERIFY(library.isReady());
    MeetingAccount me(library, "meeting-registering.test", false);
    // The save has to fall in the time when registration has begun but is not complete; Progress
    // marks that point.
    QVERIFY(me.waitFor(vorlane::RegistrationState::Progress));
    MainWindowPopupContext context;
    ConferenceInfoGui gui;
    ConferenceInfoCore *meeting = gui.getCore();
    QSignalSpy failed(meeting, &ConferenceInfoCore::saveFailed);
    QSignalSpy saved(meeting, &ConferenceInfoCore::dataSaved);
    meeting->setSubject(QStringLiteral("Never placed"));
    meeting->save();
    QTRY_COMPARE_WITH_TIMEOUT(failed.count(), 1, 20000);
    QTRY_COMPARE_WITH_TIMEOUT(context.window.popups.size(), 1, 20000);
    // The expected text is made of translation keys, because this test installs no translator.
    QCOMPARE(context.window.popups.first(),
             QStringLiteral("failure information_popup_error_title: information_popup_disconnected_account_message"));
    // Flushed before the negative checks: a zero read straight after the failure would say nothing
    // about work still queued.
    library.flush();
    QVERIFY(!meeting->getHaveModel());
    QCOMPARE(saved.count(), 0);
    // Starts as true, so the check below fails if the lambda does not run.
    bool listed = true;
    library.run([&] { listed = !me.account()->getConferenceInformationList().empty(); });
    QVERIFY(!listed);
}

void TestConferenceInfoSave::createUndoUpdateCancelAndDelete() {
    LibraryThreadFixture library;
    QVERIFY(library.isReady());
    MeetingAccount me(library, "meeting-save.test");
    QVERIFY(me.waitRegistered());
    const auto announced = countAnnouncements(library);

    ConferenceInfoGui gui;
    ConferenceInfoCore *meeting = gui.getCore();
    QTRY_VERIFY_WITH_TIMEOUT(!meeting->getOrganizerAddress().isEmpty(), 20000);
    meeting->setSubject(QStringLiteral("Planning"));
    meeting->setDescription(QStringLiteral("Agenda"));
    meeting->setDateTime(kTomorrowTen);
    meeting->setDuration(30);
    meeting->enableInvite(false);
    meeting->addParticipant(QString::fromStdString(me.address("bob")));
    meeting->addParticipant(QStringLiteral("not an address <"));
    const auto order = recordOrder(meeting);

    // Creation: what save() writes is fixed when it is called.
    meeting->save();
    meeting->setSubject(QStringLiteral("Changed at once"));
    QTRY_COMPARE_WITH_TIMEOUT(meeting->getSchedulerState(), VorlaneEnums::ConferenceSchedulerState::Ready, 20000);
    QCOMPARE(*order, (QStringList{"subject", "haveModel", "dataSaved", "scheduler 2", "scheduler 3"}));
    QVERIFY(meeting->getHaveModel());
    QCOMPARE(meeting->getState(), VorlaneEnums::ConferenceInfoState::New);
    QTRY_COMPARE_WITH_TIMEOUT(announced->load(), 1, 20000);
    const auto record = storedRecord(library, meeting);
    QVERIFY(record);
    library.run([&] {
        QCOMPARE(record->getSubject(), std::string("Planning"));
        QCOMPARE(record->getDescription(), std::string("Agenda"));
        QCOMPARE(record->getDuration(), 30);
        QCOMPARE(qint64(record->getDateTime()), kTomorrowTen.toSecsSinceEpoch());
        QVERIFY(record->getOrganizer()->weakEqual(vorlane::Address::parse(me.address())));
        QVERIFY(record->getCapability(vorlane::StreamType::Text));
        QCOMPARE(record->getSecurityLevel(), vorlane::ConferenceSecurityLevel::PointToPoint);
        // The text that is no address was left out.
        QCOMPARE(record->getParticipantInfos().size(), std::size_t(1));
    });

    // Undo reads the saved fields back, every participant a listener, the zone the system's.
    const QTimeZone other(QTimeZone::systemTimeZone().id() == "Asia/Kolkata" ? "Europe/Paris" : "Asia/Kolkata");
    TimeZoneModel otherZone(other);
    meeting->setTimeZoneModel(&otherZone);
    meeting->setDuration(45);
    meeting->resetParticipants({QStringLiteral("sip:carol@meeting-save.test")});
    meeting->undo();
    QTRY_COMPARE_WITH_TIMEOUT(meeting->getSubject(), QStringLiteral("Planning"), 20000);
    QCOMPARE(meeting->getDuration(), 30);
    QCOMPARE(meeting->getDateTime(), kTomorrowTen);
    QCOMPARE(meeting->getDescription(), QStringLiteral("Agenda"));
    QCOMPARE(meeting->getParticipants(),
             (QVariantList{QVariantMap{{"address", QString::fromStdString(me.address("bob"))}, {"role", 1}}}));
    QCOMPARE(meeting->getTimeZoneModel()->getTimeZone(), QTimeZone::systemTimeZone());
    QVERIFY(!meeting->getInviteEnabled());

    // An update: dataSaved comes before the refreshed fields; Ready after it announces nothing.
    order->clear();
    meeting->setSubject(QStringLiteral("Renamed"));
    meeting->save();
    QTRY_COMPARE_WITH_TIMEOUT(order->count(QStringLiteral("scheduler 3")), 1, 20000);
    QCOMPARE(order->mid(0, 2), (QStringList{"subject", "dataSaved"}));
    QVERIFY(order->contains(QStringLiteral("scheduler 4")));
    QCOMPARE(meeting->getState(), VorlaneEnums::ConferenceInfoState::Updated);
    const auto updated = storedRecord(library, meeting);
    QVERIFY(updated);
    std::string subject;
    library.run([&] { subject = updated->getSubject(); });
    QCOMPARE(subject, std::string("Renamed"));
    library.flush();
    QCOMPARE(announced->load(), 1);

    // Cancel and delete by the organizer.
    QSignalSpy removed(meeting, &ConferenceInfoCore::removed);
    emit meeting->lCancelConferenceInfo();
    emit meeting->lDeleteConferenceInfo();
    QTRY_COMPARE_WITH_TIMEOUT(removed.count(), 1, 20000);
    QCOMPARE(removed.first().first().value<ConferenceInfoCore *>(), meeting);
    QVERIFY(!storedRecord(library, meeting));
    library.flush();
    QCOMPARE(removed.count(), 1);
}

void TestConferenceInfoSave::invitationsFollowTheFlag_data() {
    QTest::addColumn<bool>("invite");
    QTest::newRow("invitations on") << true;
    QTest::newRow("invitations off") << false;
}

void TestConferenceInfoSave::invitationsFollowTheFlag() {
    QFETCH(bool, invite);
    LibraryThreadFixture library;
    QVERIFY(library.isReady());
    MeetingAccount me(library, "meeting-invite.test");
    QVERIFY(me.waitRegistered());
    ConferenceInfoGui gui;
    ConferenceInfoCore *meeting = gui.getCore();
    meeting->setSubject(QStringLiteral("Invitations"));
    meeting->addParticipant(QString::fromStdString(me.address("bob")));
    meeting->enableInvite(invite);
    auto sent = std::make_shared<std::atomic<int>>(0);
    // The model exists from here on, before its scheduler starts.
    connect(meeting, &ConferenceInfoCore::haveModelChanged, this, [meeting, sent] {
        // Connected as soon as the model exists, so an early signal is not missed. The direct
        // connection counts in the emitting thread, hence the atomic counter, and it ends with the
        // model, which is its context object.
        connect(
            meeting->getModel().get(), &ConferenceInfoModel::invitationsSent, meeting->getModel().get(),
            [sent] { ++*sent; }, Qt::DirectConnection);
    });
    meeting->save();
    QTRY_COMPARE_WITH_TIMEOUT(meeting->getSchedulerState(), VorlaneEnums::ConferenceSchedulerState::Ready, 20000);
    // An expected invitation can be waited for, a missing one cannot. Both rows therefore end in
    // the flush and the exact count, which would also show a second sending.
    if (invite)
        QTRY_COMPARE_WITH_TIMEOUT(sent->load(), 1, 20000);
    library.flush();
    QCOMPARE(sent->load(), invite ? 1 : 0);
}

void TestConferenceInfoSave::cancelCreation() {
    LibraryThreadFixture library;
    QVERIFY(library.isReady());
    MeetingAccount me(library, "meeting-cancel.test");
    QVERIFY(me.waitRegistered());
    ConferenceInfoGui gui;
    ConferenceInfoCore *meeting = gui.getCore();
    meeting->setSubject(QStringLiteral("Abandoned"));
    meeting->enableInvite(false);
    QSignalSpy removed(meeting, &ConferenceInfoCore::removed);
    QSignalSpy saved(meeting, &ConferenceInfoCore::dataSaved);
    meeting->save();
    // Before the handlers are in place the request has no effect.
    emit meeting->lCancelCreation();
    QTRY_COMPARE_WITH_TIMEOUT(saved.count(), 1, 20000);
    QCOMPARE(removed.count(), 0);
    // The meeting the scheduler placed is the one the cancellation removes.
    QTRY_COMPARE_WITH_TIMEOUT(meeting->getSchedulerState(), VorlaneEnums::ConferenceSchedulerState::Ready, 20000);
    emit meeting->lCancelCreation();
    QTRY_COMPARE_WITH_TIMEOUT(removed.count(), 1, 20000);
    library.flush();
    QCOMPARE(removed.count(), 1);
    bool listed = true;
    library.run([&] { listed = !me.account()->getConferenceInformationList().empty(); });
    QVERIFY(!listed);
}

TOLVAR_TEST_MAIN(TestConferenceInfoSave)
#include "tst_ConferenceInfoSave.moc"
