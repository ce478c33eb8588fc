/*
 * Checks that the application's enums line up with the library's, and that enum values turn into
 * text, lists and library values as expected. The static_asserts run at compile time, so a shifted
 * value stops the build before a test can start. Most slots come in pairs: the _data function
 * fills a table, and the slot of the same name then runs once for each row. Tests that read
 * translated texts first call useLanguage, which swaps the one translator held by the object, so
 * they don't depend on what an earlier slot loaded. The last tests read the address pattern and
 * two properties of Constants.
 */
#include <QTest>
#include <QTranslator>

#include "framework/Constants.hpp"
#include "framework/EnumsToString.hpp"
#include "framework/VorlaneEnums.hpp"
#include "support/TestRunner.hpp"
#include <vorlane/AccountEnums.hpp>
#include <vorlane/CallEnums.hpp>
#include <vorlane/ChatEnums.hpp>
#include <vorlane/FriendEnums.hpp>

using namespace VorlaneEnums;

// The application's enums convert to the library's by value.
static_assert(int(CallState::EarlyUpdating) == int(vorlane::CallState::EarlyUpdating));
// One enumerator stands in for each enum. Where values are implicit, each is one more than its
// predecessor, so an entry inserted above the compared one on one side alone shifts it and fails
// here. Enumerators that aren't named in these lines aren't compared.
static_assert(int(CallStatus::DeclinedElsewhere) == int(vorlane::CallStatus::DeclinedElsewhere));
static_assert(int(SecurityLevel::None) == int(vorlane::SecurityLevel::None));
static_assert(int(RegistrationState::Refreshing) == int(vorlane::RegistrationState::Refreshing));
static_assert(int(TransportType::Dtls) == int(vorlane::TransportType::Dtls));
// The two sides spell this enumerator differently, so only the number ties them together. The same
// holds for the file transfer state below.
static_assert(int(MediaEncryption::Zrtp) == int(vorlane::MediaEncryption::ZRTP));
static_assert(int(EventLogType::ConferenceParticipantDeviceMediaAvailabilityChanged) ==
              int(vorlane::EventLogType::ConferenceParticipantDeviceMediaAvailabilityChanged));
static_assert(int(ChatMessageState::StateFileTransferCancelling) ==
              int(vorlane::ChatMessageState::FileTransferCancelling));
static_assert(int(MagicSearchSource::All) == int(vorlane::MagicSearchSource::All));
static_assert(int(AccountManagerServicesRequestType::DeleteAccountAsAdmin) ==
              int(vorlane::AccountManagerServicesRequestType::DeleteAccountAsAdmin));

class TestVorlaneEnums : public QObject {
    Q_OBJECT
private slots:
    void transportFromText_data();
    void transportFromText();
    void transportToText_data();
    void transportToText();
    void presenceText_data();
    void presenceText();
    void conferenceLayouts();
    void mediaEncryptions();
    void logLevels_data();
    void logLevels();
    void translatedTexts_data();
    void translatedTexts();
    void uriPattern_data();
    void uriPattern();
    void reactionsAreRebuiltEqual();

private:
    // Loads the compiled catalogue of `language`; the translator stays installed until the next call.
    bool useLanguage(const QString &language) {
        // Removing comes first, so a failed load leaves no translator installed and a test can't
        // go on with the texts of the previous language. On the first call nothing is installed
        // yet, and the removal just returns false.
        QCoreApplication::removeTranslator(&m_translator);
        if (!m_translator.load(QStringLiteral(":/data/languages/%1.qm").arg(language)))
            return false;
        return QCoreApplication::installTranslator(&m_translator);
    }
    // Has to outlive useLanguage, because the application keeps only a pointer to an installed
    // translator and doesn't own it.
    QTranslator m_translator;
};

// In each recognised row the current value differs from the expected one, so a function that
// merely handed back its fallback would fail. In the two unknown rows both are the same, because
// there the fallback is the right answer.
void TestVorlaneEnums::transportFromText_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<TransportType>("current");
    QTest::addColumn<TransportType>("expected");
    QTest::addColumn<bool>("known");
    QTest::newRow("lower-case tls") << "tls" << TransportType::Udp << TransportType::Tls << true;
    QTest::newRow("mixed-case dtls") << "Dtls" << TransportType::Udp << TransportType::Dtls << true;
    QTest::newRow("tcp") << "TCP" << TransportType::Tls << TransportType::Tcp << true;
    QTest::newRow("udp over another value") << "udp" << TransportType::Tls << TransportType::Udp << true;
    QTest::newRow("unknown word keeps the current value")
        << "sctp" << TransportType::Tls << TransportType::Tls << false;
    QTest::newRow("empty text keeps the current value") << "" << TransportType::Tcp << TransportType::Tcp << false;
}

void TestVorlaneEnums::transportFromText() {
    QFETCH(QString, text);
    QFETCH(TransportType, current);
    QFETCH(TransportType, expected);
    QFETCH(bool, known);
    // Has to be announced before the call. QtTest also fails a test whose announced message never
    // arrives, so this demands the warning for unknown text, including the empty one.
    if (!known)
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression("^\\[VorlaneEnums\\] Unknown transport"));
    // Starts as the opposite of the expected result, so the comparison below passes only if the
    // function writes the flag itself, on success as well as on failure.
    bool ok = !known;
    QCOMPARE(transportFromString(text, current, &ok), expected);
    QCOMPARE(ok, known);
}

// Plain numbers instead of enumerators pin the value behind each text and let the table include 4,
// which must give an empty string.
void TestVorlaneEnums::transportToText_data() {
    QTest::addColumn<int>("value");
    QTest::addColumn<QString>("expected");
    QTest::newRow("udp") << 0 << "UDP";
    QTest::newRow("tcp") << 1 << "TCP";
    QTest::newRow("tls") << 2 << "TLS";
    QTest::newRow("dtls") << 3 << "DTLS";
    QTest::newRow("no transport") << 4 << "";
}

void TestVorlaneEnums::transportToText() {
    QFETCH(int, value);
    QFETCH(QString, expected);
    QCOMPARE(transportToString(static_cast<TransportType>(value)), expected);
}

// Keys are matched with their case: "away" has to end up as Undefined just as "Lunch" does,
// although "Away" is known.
void TestVorlaneEnums::presenceText_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<Presence>("presence");
    QTest::newRow("key") << "Away" << Presence::Away;
    QTest::newRow("key with two words") << "DoNotDisturb" << Presence::DoNotDisturb;
    QTest::newRow("wrong case") << "away" << Presence::Undefined;
    QTest::newRow("no key") << "Lunch" << Presence::Undefined;
}

void TestVorlaneEnums::presenceText() {
    QFETCH(QString, text);
    QFETCH(Presence, presence);
    QCOMPARE(presenceFromString(text), presence);
    // Several texts lead to Undefined, so only a recognised row can be turned back into the text
    // it came from.
    if (presence != Presence::Undefined)
        QCOMPARE(presenceToString(presence), text);
    QCOMPARE(presenceToString(static_cast<Presence>(42)), QString());
}

void TestVorlaneEnums::conferenceLayouts() {
    // The display names compared below are translated, so they depend on this catalogue being
    // loaded first.
    QVERIFY(useLanguage("en"));
    const QVariantList layouts = conferenceLayoutsToVariant(
        {ConferenceLayout::AudioOnly, ConferenceLayout::Grid, ConferenceLayout::ActiveSpeaker});
    // QCOMPARE leaves the function when it fails, so the at() calls below never run on a shorter
    // list.
    QCOMPARE(layouts.size(), 3);
    const QVariantMap audioOnly = layouts.at(0).toMap();
    QCOMPARE(audioOnly.value("id").value<ConferenceLayout>(), ConferenceLayout::AudioOnly);
    QCOMPARE(audioOnly.value("display_name").toString(), QString("Audio only"));
    QCOMPARE(layouts.at(1).toMap().value("display_name").toString(), QString("Grid"));
    QCOMPARE(layouts.at(2).toMap().value("display_name").toString(), QString("Active speaker"));
    // AudioOnly has to reach the library as its Grid layout, so this value no longer says that
    // only audio was chosen.
    QCOMPARE(conferenceLayoutForLibrary(ConferenceLayout::AudioOnly), vorlane::ConferenceLayout::Grid);
    QCOMPARE(conferenceLayoutForLibrary(ConferenceLayout::ActiveSpeaker), vorlane::ConferenceLayout::ActiveSpeaker);
}

void TestVorlaneEnums::mediaEncryptions() {
    QVERIFY(useLanguage("en"));
    const QVariantList list =
        mediaEncryptionsToVariant({MediaEncryption::Zrtp, static_cast<MediaEncryption>(7), MediaEncryption::None});
    QCOMPARE(list.size(), 3);
    QCOMPARE(list.at(0).toMap().value("id").value<MediaEncryption>(), MediaEncryption::Zrtp);
    QCOMPARE(list.at(0).toMap().value("display_name").toString(), QString("Post quantum ZRTP"));
    // A value without a name keeps its place as an empty map instead of being dropped. Indices
    // therefore still match the input: 7 sits at 1 and None stays at 2.
    QVERIFY(list.at(1).toMap().isEmpty());
    QCOMPARE(list.at(2).toMap().value("display_name").toString(), QString("None"));
}

// Qt numbers QtInfoMsg after QtFatalMsg, so the numbers don't follow severity and each type needs
// its own case. A number that is no Qt message type has to come out as Trace.
void TestVorlaneEnums::logLevels_data() {
    QTest::addColumn<QtMsgType>("type");
    QTest::addColumn<vorlane::LogLevel>("level");
    QTest::newRow("debug") << QtDebugMsg << vorlane::LogLevel::Debug;
    QTest::newRow("info") << QtInfoMsg << vorlane::LogLevel::Message;
    QTest::newRow("warning") << QtWarningMsg << vorlane::LogLevel::Warning;
    QTest::newRow("critical") << QtCriticalMsg << vorlane::LogLevel::Error;
    QTest::newRow("fatal") << QtFatalMsg << vorlane::LogLevel::Fatal;
    QTest::newRow("other") << static_cast<QtMsgType>(17) << vorlane::LogLevel::Trace;
}

void TestVorlaneEnums::logLevels() {
    QFETCH(QtMsgType, type);
    QFETCH(vorlane::LogLevel, level);
    QCOMPARE(logLevelForLibrary(type), level);
}

// The same calls run under two catalogues, which shows that texts are looked up at call time:
// "Outgoing" remembered from the first row would fail the second.
void TestVorlaneEnums::translatedTexts_data() {
    QTest::addColumn<QString>("language");
    QTest::addColumn<QString>("outgoing");
    QTest::addColumn<QString>("displayed");
    QTest::newRow("english") << "en"
                             << "Outgoing"
                             << "read";
    QTest::newRow("german") << "de"
                            << "Ausgehend"
                            << "gelesen";
}

void TestVorlaneEnums::translatedTexts() {
    QFETCH(QString, language);
    QFETCH(QString, outgoing);
    QFETCH(QString, displayed);
    QVERIFY(useLanguage(language));
    QCOMPARE(EnumsToString::dirToString(CallDir::Outgoing), outgoing);
    // Here and in the similar checks below, a number without a text gives an empty string, neither
    // the number itself nor a neighbour's text.
    QCOMPARE(EnumsToString::dirToString(static_cast<CallDir>(2)), QString());
    QCOMPARE(chatMessageStateToString(ChatMessageState::StateDisplayed), displayed);
    QCOMPARE(chatMessageStateToString(static_cast<ChatMessageState>(11)), QString());
    // Statuses and security levels stay untranslated.
    QCOMPARE(EnumsToString::statusToString(CallStatus::Missed), QString("Missed"));
    QCOMPARE(EnumsToString::statusToString(CallStatus::AcceptedElsewhere), QString("AcceptedElsewhere"));
    QCOMPARE(EnumsToString::statusToString(static_cast<CallStatus>(7)), QString());
    // The status texts above equal the enumerators' names, while this one is written out in words:
    // PointToPoint reads "Point to point".
    QCOMPARE(securityLevelToString(ConferenceSecurityLevel::PointToPoint), QString("Point to point"));
    QCOMPARE(securityLevelToString(static_cast<ConferenceSecurityLevel>(3)), QString());
}

// The matching rows have a sip or sips scheme and a lower-case transport. Each of the other rows
// breaks one of these conditions: no transport, TLS in capitals, or the tel scheme.
void TestVorlaneEnums::uriPattern_data() {
    QTest::addColumn<QString>("address");
    QTest::addColumn<bool>("matches");
    QTest::newRow("sip with tls") << "sip:alice.example.org;transport=tls" << true;
    QTest::newRow("sips with port and tcp") << "sips:bob.example.org:5061;transport=tcp" << true;
    QTest::newRow("dtls") << "sip:carol.example;transport=dtls" << true;
    QTest::newRow("no transport") << "sip:alice.example.org" << false;
    QTest::newRow("upper-case transport") << "sip:alice.example.org;transport=TLS" << false;
    QTest::newRow("other scheme") << "tel:alice.example.org;transport=udp" << false;
}

void TestVorlaneEnums::uriPattern() {
    QFETCH(QString, address);
    QFETCH(bool, matches);
    Constants constants;
    // An invalid QRegularExpression matches nothing, so without this check a broken pattern would
    // still satisfy the rows that expect no match.
    QVERIFY(constants.getUriRegExp().isValid());
    QCOMPARE(constants.getUriRegExp().match(address).hasMatch(), matches);
}

void TestVorlaneEnums::reactionsAreRebuiltEqual() {
    Constants constants;
    const QStringList first = constants.property("reactionsList").toStringList();
    const QStringList second = constants.property("reactionsList").toStringList();
    // An unknown property name would give an invalid variant and thus an empty list. Two empty
    // lists are equal, so the size is checked before the lists are compared.
    QCOMPARE(first.size(), 6);
    QCOMPARE(first, second);
    // The entry is two code units, the heart and a variation selector. Without the selector it
    // would be a different string.
    QCOMPARE(first.at(0), QString::fromUtf16(u"\u2764\uFE0F"));
    // This code point lies above U+FFFF and takes two UTF-16 units in a QString, so it is built
    // from UCS-4 here.
    QCOMPARE(first.at(5), QString::fromUcs4(U"\U0001F620"));
    QCOMPARE(constants.property("DefaultFont").toString(), QString("Noto Sans"));
}

// The class uses Q_OBJECT inside a .cpp, so its moc code has to be included below, where the class
// is already defined.
TOLVAR_TEST_GUILESS_MAIN(TestVorlaneEnums)
#include "tst_VorlaneEnums.moc"
