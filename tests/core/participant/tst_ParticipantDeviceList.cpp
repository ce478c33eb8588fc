#include <QAbstractItemModelTester>
#include <QSignalSpy>
#include <QTest>

#include "core/call/CallCore.hpp"
#include "core/call/CallGui.hpp"
#include "core/conference/ConferenceCore.hpp"
#include "core/participant/ParticipantDeviceCore.hpp"
#include "core/participant/ParticipantDeviceGui.hpp"
#include "core/participant/ParticipantDeviceList.hpp"
#include "core/participant/ParticipantDeviceProxy.hpp"
#include "framework/utils/Utils.hpp"
#include "support/LogCapture.hpp"
#include "support/MapListModelTester.hpp"
#include "support/TestRunner.hpp"
#include "support/core/CoreIterations.hpp"
#include "support/model/ConferencePeers.hpp"

#include <vorlane/Account.hpp>
#include <vorlane/AccountParams.hpp>
#include <vorlane/Address.hpp>
#include <vorlane/Call.hpp>
#include <vorlane/Conference.hpp>
#include <vorlane/ParticipantDevice.hpp>
#include <vorlane/Switchboard.hpp>

namespace {

constexpr const char *kDomain = "participant-devices.test";

QString userOf(const QString &address) {
    return address.section(QLatin1Char('@'), 0, 0).mid(4);
}

// The user names of the conference's devices in the library's order, e.g. "bob me carol".
QString users(const std::shared_ptr<vorlane::Conference> &conference) {
    QStringList names;
    for (const auto &device : conference->getParticipantDeviceList())
        names << userOf(Utils::fromCoreString(device->getAddress()->asStringUriOnly()));
    return names.join(QLatin1Char(' '));
}

// The same order with "me" moved last.
QString meLast(const QString &names) {
    QString padded = QLatin1Char(' ') + names + QLatin1Char(' ');
    return padded.replace(QStringLiteral(" me "), QStringLiteral(" ")).trimmed() + QStringLiteral(" me");
}

// The user names of the rows, in the model's order.
QString users(const QAbstractItemModel &model) {
    QStringList names;
    for (int row = 0; row < model.rowCount(); ++row) {
        auto *gui = model.data(model.index(row, 0), 0).value<ParticipantDeviceGui *>();
        names << (gui ? userOf(gui->getCore()->getAddress()) : QStringLiteral("?"));
        delete gui;
    }
    return names.join(QLatin1Char(' '));
}

} // namespace

class TestParticipantDeviceList : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();
    void followsTheConferenceOfTheCall();
    void orderKeepsTheListAndPutsMeLast_data();
    void orderKeepsTheListAndPutsMeLast();
    void rowsOutsideTheListAreInvalid();

private:
    std::unique_ptr<ConferencePeers> m_peers;
    std::shared_ptr<vorlane::Conference> m_hosted;
    QSharedPointer<CallCore> m_callCore;
};

void TestParticipantDeviceList::initTestCase() {
    m_peers = std::make_unique<ConferencePeers>(kDomain);
    QVERIFY(m_peers->isReady());
    vorlane::Switchboard::instance().addUser(kDomain, "dave", "secret");
    // Bob hosts; carol and this side join: three devices, this side's own among them.
    m_hosted = m_peers->host("Mosaic", true);
    QVERIFY(m_hosted);
    m_callCore = CallCore::create(m_peers->myCall());
    const auto conference = m_callCore->getConferenceCore();
    QVERIFY(conference);
    // Its object meets the conference's own reports, up to Created, before the tests count rows. The library
    // delivers them on a later turn; one that came before the object did (the conference was created on the turn
    // that delivered them) leaves nothing more to meet once the turns queued now have run.
    QSignalSpy states(conference.get(), &ConferenceCore::conferenceStateChanged);
    QVERIFY(flushIterations(*m_peers->fixture.core()));
    const bool metBefore =
        states.isEmpty() && m_peers->myCall()->getConference()->getState() == vorlane::ConferenceState::Created;
    QTRY_VERIFY(metBefore || (!states.isEmpty() && states.last().first().value<vorlane::ConferenceState>() ==
                                                       vorlane::ConferenceState::Created));
}

void TestParticipantDeviceList::cleanupTestCase() {
    m_callCore.reset();
    m_hosted.reset();
    m_peers.reset();
}

void TestParticipantDeviceList::followsTheConferenceOfTheCall() {
    LogCapture log;
    ParticipantDeviceProxy proxy;
    const auto list = proxy.getList();
    const auto proxyTester = handleListModelTester(&proxy);
    const auto listTester = handleListModelTester(list.get());
    proxy.setQmlName(QStringLiteral("G"));
    QVERIFY(!proxy.getMe());
    QSignalSpy me(&proxy, &ParticipantDeviceProxy::meChanged);
    QSignalSpy calls(&proxy, &ParticipantDeviceProxy::currentCallChanged);

    CallGui call(m_callCore);
    proxy.setCurrentCall(&call);
    QCOMPARE(proxy.getCurrentCall(), &call);
    QCOMPARE(calls.count(), 1);
    QVERIFY(log.count(QStringLiteral("[ParticipantDeviceProxy]: G Set current call")) == 1);
    QTRY_COMPARE(proxy.getCount(), 3);
    const QString order = users(m_peers->mine());
    QCOMPARE(users(*list), order);
    QCOMPARE(users(proxy), meLast(order));
    // Announced once the rows are in: row 0 of the list itself.
    QTRY_VERIFY(me.count() >= 1);
    std::unique_ptr<ParticipantDeviceGui> first(proxy.getMe());
    QCOMPARE(first->getCore(), list->getAt<ParticipantDeviceCore>(0).get());

    // A fourth device joins: one row appended, this side's own still last in the proxy.
    QSignalSpy inserted(list.get(), &QAbstractItemModel::rowsInserted);
    QSignalSpy reset(list.get(), &QAbstractItemModel::modelReset);
    QSignalSpy removed(list.get(), &QAbstractItemModel::rowsRemoved);
    RegisteredPeer dave;
    QVERIFY(dave.start("dave", kDomain));
    dave.answer = true;
    QCOMPARE(m_hosted->inviteParticipants({vorlane::Address::parse(dave.uri().toStdString())}, nullptr), 0);
    // Listed while called; the device that answers takes the called one's place.
    QTRY_COMPARE_WITH_TIMEOUT(proxy.getCount(), 4, 15000);
    QTRY_VERIFY_WITH_TIMEOUT(inserted.count() == 2 && list->getAt<ParticipantDeviceCore>(3)->getState() ==
                                                          VorlaneEnums::ParticipantDeviceState::Present,
                             15000);
    QCOMPARE(removed.count(), 1);
    QCOMPARE(proxy.getCount(), 4);
    QCOMPARE(reset.count(), 0);
    QCOMPARE(users(*list), order + QStringLiteral(" dave"));
    QCOMPARE(users(proxy), meLast(order + QStringLiteral(" dave")));
    // A join reported again for a device the list holds adds nothing.
    const auto conference = m_callCore->getConferenceCore();
    emit conference->participantDeviceAdded(m_peers->mine()->getParticipantDeviceList().back());
    QCoreApplication::processEvents();
    QCOMPARE(proxy.getCount(), 4);

    // Dave hangs up: his row goes.
    QVERIFY(dave.last());
    dave.last()->terminate();
    QTRY_COMPARE_WITH_TIMEOUT(proxy.getCount(), 3, 15000);
    QCOMPARE(removed.count(), 2);
    QCOMPARE(users(proxy), meLast(order));

    // A leave of a device the list never held changes nothing.
    log.clear();
    const auto ghost = std::make_shared<vorlane::ParticipantDevice>(
        vorlane::Address::parse(std::string("sip:ghost@") + kDomain), "ghost");
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("^\\[ParticipantDeviceList\\]: Unable to "
                                                                         "remove .* as it is not part of the list$")));
    emit conference->participantDeviceRemoved(ghost);
    QTRY_COMPARE(log.count(QStringLiteral("[ParticipantDeviceList] : remove a device")), 1);
    QCOMPARE(proxy.getCount(), 3);

    // Created again: every row rebuilt; any other state is only logged.
    log.clear();
    emit conference->conferenceStateChanged(vorlane::ConferenceState::TerminationPending);
    QCOMPARE(log.count(QStringLiteral("[ParticipantDeviceList] new state = 5")), 1);
    QCoreApplication::processEvents();
    QCOMPARE(reset.count(), 0);
    emit conference->conferenceStateChanged(vorlane::ConferenceState::Created);
    QTRY_COMPARE(reset.count(), 1);
    QCOMPARE(users(proxy), meLast(order));

    // A second handle of the same call keeps the rows.
    log.clear();
    CallGui again(m_callCore);
    proxy.setCurrentCall(&again);
    QCOMPARE(proxy.getCurrentCall(), &again);
    QCOMPARE(log.count(QStringLiteral("[ParticipantDeviceList]: Same call core")), 1);
    QCOMPARE(calls.count(), 2);
    // So does a proxy without call.
    proxy.setCurrentCall(nullptr);
    QCOMPARE(calls.count(), 3);
    QCoreApplication::processEvents();
    QCOMPARE(reset.count(), 1);
    QCOMPARE(proxy.getCount(), 3);

    // A call again, whose conference is the one shown: the rows stay.
    auto *collected = new CallGui(m_callCore);
    proxy.setCurrentCall(collected);
    QCoreApplication::processEvents();
    QCOMPARE(reset.count(), 1);
    QCOMPARE(proxy.getCount(), 3);
    // A handle the view's engine deleted is not read again.
    delete collected;
    QCOMPARE(proxy.getCurrentCall(), nullptr);
    log.clear();
    proxy.setCurrentCall(&call);
    QCOMPARE(log.count(QStringLiteral("[ParticipantDeviceList]: Same call core")), 1);
    QCOMPARE(proxy.getCount(), 3);
}

void TestParticipantDeviceList::orderKeepsTheListAndPutsMeLast_data() {
    QTest::addColumn<int>("meRow");
    QTest::newRow("nobody is me: the list's order") << -1;
    QTest::newRow("me first goes last") << 0;
    QTest::newRow("me in the middle goes last") << 1;
    QTest::newRow("me last stays last") << 2;
}

void TestParticipantDeviceList::orderKeepsTheListAndPutsMeLast() {
    QFETCH(int, meRow);
    // The others in the library's order, this side's own device put at the row under test or left out.
    QList<QSharedPointer<ParticipantDeviceCore>> devices;
    QSharedPointer<ParticipantDeviceCore> mine;
    QStringList others;
    for (const auto &device : m_peers->mine()->getParticipantDeviceList()) {
        auto core = ParticipantDeviceCore::create(device);
        if (core->getIsMe()) {
            mine = core;
            continue;
        }
        if (core->getAddress().contains(QStringLiteral("dave")))
            continue;
        devices << core;
        others << userOf(core->getAddress());
    }
    QVERIFY(mine && devices.size() == 2);
    if (meRow >= 0)
        devices.insert(meRow, mine);
    ParticipantDeviceProxy proxy;
    const auto tester = handleListModelTester(&proxy);
    proxy.getList()->setDevices(devices);
    QCOMPARE(users(proxy), meRow >= 0 ? meLast(others.join(QLatin1Char(' '))) : others.join(QLatin1Char(' ')));
}

void TestParticipantDeviceList::rowsOutsideTheListAreInvalid() {
    const auto list = ParticipantDeviceList::create();
    list->setDevices({ParticipantDeviceCore::create(m_peers->mine()->getParticipantDeviceList().front())});
    QVERIFY(!list->data(list->index(0), 1).isValid());
    QVERIFY(!list->data(list->index(0), Qt::UserRole + 1).isValid());
    QVERIFY(!list->data(list->index(1), 0).isValid());
    QVERIFY(!list->data(QModelIndex(), 0).isValid());
    std::unique_ptr<ParticipantDeviceGui> first(list->data(list->index(0), 0).value<ParticipantDeviceGui *>());
    std::unique_ptr<ParticipantDeviceGui> second(list->data(list->index(0), 0).value<ParticipantDeviceGui *>());
    QVERIFY(first && second && first.get() != second.get());
    QCOMPARE(first->getCore(), second->getCore());
    QCOMPARE(list->findDeviceByUniqueAddress(first->getCore()->getUniqueAddress()).get(), first->getCore());
    QVERIFY(!list->findDeviceByUniqueAddress(first->getCore()->getAddress() + QStringLiteral(";x=1")));
    list->setDevices({});
    QVERIFY(!list->getMe());
}

TOLVAR_TEST_GUILESS_MAIN(TestParticipantDeviceList)
#include "tst_ParticipantDeviceList.moc"
