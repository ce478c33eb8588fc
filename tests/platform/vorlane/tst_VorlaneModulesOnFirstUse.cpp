// The libraries of SIP messages, calls, a call's ICE and pictures, directory searches and calendar invitations are
// mapped only once one is needed: a core on the real network without an account holds none of them, a registered one
// without a call only the SIP stack, a call without ICE no ICE library, a call without pictures no picture codec.
#include <QFile>
#include <QTest>

#include "conference/MeetingCalendar.hpp"
#include "core/ModuleLoader.hpp"
#include "friend/LdapSearch.hpp"
#include "support/TestRunner.hpp"
#include "support/TestWait.hpp"
#include "support/VorlaneRealNetwork.hpp"

#include <vorlane/Call.hpp>
#include <vorlane/CallParams.hpp>
#include <vorlane/CallStats.hpp>
#include <vorlane/ConferenceInfo.hpp>
#include <vorlane/LdapParams.hpp>
#include <vorlane/NatPolicy.hpp>
#include <vorlane/PayloadType.hpp>

#include <algorithm>

namespace {

QByteArray mapped() {
    QFile maps(QStringLiteral("/proc/self/maps"));
    return maps.open(QIODevice::ReadOnly) ? maps.readAll() : QByteArray("unreadable");
}

// The mapped files among `names`. (libsrtp2 is left out: the tests' own SRTP peer links it; libopus too: the media
// library's sound files map it.)
QString mappedOf(const QStringList &names) {
    const QByteArray maps = mapped();
    QStringList found;
    for (const QString &name : names)
        if (maps.contains(name.toLatin1()))
            found << name;
    return found.join(QLatin1Char(' '));
}

using real_sip::FastStatistics;
using real_sip::RealPeer;
using real_sip::TwoPeers;

const QStringList kWireLibraries{"libvorlane_wire.so", "libsofia-sip-ua.so", "libssl.so", "libcrypto.so"};
const QStringList kMediaLibraries{"libvorlane_media.so", "libspeexdsp.so"};
const QStringList kIceLibraries{"libvorlane_ice.so", "libnice.so", "libgnutls.so", "libgupnp-igd"};
const QStringList kVideoLibraries{"libvorlane_video.so", "libvpx.so", "libopenh264.so"};
const QStringList kDirectoryLibraries{"libvorlane_directory.so", "libldap", "liblber"};
const QStringList kCalendarLibraries{"libvorlane_calendar.so", "libical.so", "libicalss.so"};

} // namespace

class TestVorlaneModulesOnFirstUse : public QObject {
    Q_OBJECT
private slots:
    void aCoreMapsNoSipStackUntilItsFirstMessage();
    void registeredCoresMapNoneUntilACall();
    void aSearchMapsTheDirectoryModule();
    void anInvitationMapsTheCalendarModule();
    void aModuleThatIsNotThereFailsWithItsError();
};

void TestVorlaneModulesOnFirstUse::aCoreMapsNoSipStackUntilItsFirstMessage() {
    QCOMPARE(mappedOf(kWireLibraries), QString());
    KamailioServer server;
    server.addUser(QStringLiteral("alice"), QStringLiteral("secret"));
    QVERIFY(real_sip::startServer(server));
    RealPeer alice;
    QVERIFY(alice.start());
    QCOMPARE(mappedOf(kWireLibraries), QString());
    // The registrar's answers are the first messages read: the wire module comes with them.
    const auto account = alice.addAccount("alice", server.serverUri(), "secret");
    QVERIFY(account);
    QVERIFY(alice.registered(account));
    QCOMPARE(mappedOf(kWireLibraries), kWireLibraries.join(QLatin1Char(' ')));
}

void TestVorlaneModulesOnFirstUse::registeredCoresMapNoneUntilACall() {
    const QStringList all =
        kMediaLibraries + kIceLibraries + kVideoLibraries + kDirectoryLibraries + kCalendarLibraries;
    QCOMPARE(mappedOf(all), QString());
    const FastStatistics fast;
    TwoPeers peers;
    QVERIFY(peers.start());
    // As the application starts: the downloaded codecs rescanned, the codec lists read. H.264 is named by the media
    // module's presence, without loading it.
    peers.alice.core()->reloadVsmPlugins("");
    QVERIFY(std::ranges::any_of(peers.alice.core()->getVideoPayloadTypes(),
                                [](const auto &payload) { return payload->getMimeType() == "H264"; }));
    QVERIFY(!peers.bob.core()->getAudioPayloadTypes().empty());
    QCOMPARE(mappedOf(all), QString());
    // A call loads the media module, and with it its libraries.
    auto call = peers.callAnswered();
    QVERIFY(call);
    QVERIFY(peers.both([&] {
        const auto stats = call->getStats(vorlane::StreamType::Audio);
        return stats && stats->getReceivedPackets() > 5;
    }));
    QCOMPARE(mappedOf(kMediaLibraries), kMediaLibraries.join(QLatin1Char(' ')));
    // A call without ICE or pictures maps neither ICE's libraries nor the picture codecs: they come with the first
    // call whose account uses ICE, and with the first video stream.
    QCOMPARE(mappedOf(kIceLibraries + kVideoLibraries + kDirectoryLibraries + kCalendarLibraries), QString());
    QCOMPARE(call->terminate(), 0);
    QVERIFY(peers.both([&] { return call->getState() == vorlane::Call::State::Released; }));
    // Alice's account uses ICE (host candidates only): her next call gathers them, which maps the ICE module.
    auto params = peers.accountOfAlice->getParams()->clone();
    auto policy = peers.alice.core()->createNatPolicy();
    policy->enableIce(true);
    params->setNatPolicy(policy);
    peers.accountOfAlice->setParams(params);
    peers.bob.watch->incoming = nullptr;
    call = peers.callAnswered();
    QVERIFY(call);
    QCOMPARE(mappedOf(kIceLibraries), kIceLibraries.join(QLatin1Char(' ')));
    QCOMPARE(mappedOf(kVideoLibraries), QString());
    QCOMPARE(call->terminate(), 0);
    QVERIFY(peers.both([&] { return call->getState() == vorlane::Call::State::Released; }));
    // A call with pictures maps them.
    const auto calls = peers.videoCallAnswered();
    const auto &outgoing = calls.first;
    const auto &incoming = calls.second;
    QVERIFY(outgoing && incoming);
    QVERIFY(peers.both([&] {
        return outgoing->getState() == vorlane::Call::State::StreamsRunning &&
               incoming->getCurrentParams()->getReceivedVideoDefinition();
    }));
    QCOMPARE(mappedOf(kVideoLibraries), kVideoLibraries.join(QLatin1Char(' ')));
    QCOMPARE(outgoing->terminate(), 0);
}

void TestVorlaneModulesOnFirstUse::aSearchMapsTheDirectoryModule() {
    QCOMPARE(mappedOf(kDirectoryLibraries), QString());
    // A port nothing listens on: the search ends with libldap's error, the module loaded for it.
    vorlane::LdapParams params;
    params.setServer("ldap://127.0.0.1:1");
    params.setTimeout(1);
    const auto search = vorlane::LdapSearch::start(params, "alice", "");
    QVERIFY(TestWait::until([&] { return search->done(); }, 10000));
    QVERIFY2(search->error().find("Can't contact LDAP server") != std::string::npos, search->error().c_str());
    QCOMPARE(mappedOf(kDirectoryLibraries), kDirectoryLibraries.join(QLatin1Char(' ')));
}

void TestVorlaneModulesOnFirstUse::anInvitationMapsTheCalendarModule() {
    QCOMPARE(mappedOf(kCalendarLibraries), QString());
    const auto info = vorlane::meetingCalendar::parse("BEGIN:VCALENDAR\r\nBEGIN:VEVENT\r\nSUMMARY:Stand-up\r\n"
                                                      "DTSTART:20300101T100000Z\r\nURL:sip:room@example.org\r\n"
                                                      "END:VEVENT\r\nEND:VCALENDAR\r\n",
                                                      nullptr);
    QVERIFY(info);
    QCOMPARE(info->getSubject(), std::string("Stand-up"));
    QCOMPARE(info->getDateTime(), time_t(1893492000));
    QCOMPARE(mappedOf(kCalendarLibraries), kCalendarLibraries.join(QLatin1Char(' ')));
}

void TestVorlaneModulesOnFirstUse::aModuleThatIsNotThereFailsWithItsError() {
    vorlane::ModuleLoader absent("absent", "vorlane_absent_entry");
    QVERIFY(!absent.isPresent());
    QVERIFY(absent.error().empty());
    QVERIFY(!absent.get<void>());
    QVERIFY(!absent.isLoaded());
    QVERIFY(absent.wasAsked());
    QVERIFY2(absent.error().find("libvorlane_absent.so is in none of") != std::string::npos, absent.error().c_str());
    // A module without the entry asked for loads but is no use.
    vorlane::ModuleLoader wrongEntry("calendar", "vorlane_absent_entry");
    QVERIFY(wrongEntry.isPresent());
    QVERIFY(!wrongEntry.get<void>());
    QVERIFY2(wrongEntry.error().find("has no usable vorlane_absent_entry") != std::string::npos,
             wrongEntry.error().c_str());
}

TOLVAR_TEST_GUILESS_MAIN(TestVorlaneModulesOnFirstUse)
#include "tst_VorlaneModulesOnFirstUse.moc"
