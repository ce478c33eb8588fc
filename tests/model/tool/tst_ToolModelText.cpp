/*
 * Checks how ToolModel turns chat text into rich text for QML and how it builds the user agent
 * string. The one-time setup registers an account and opens a chat with alice; the later tests use
 * that shared fixture and room, so it has to succeed first. Fixed rows pin the exact output for
 * escaping, links, mentions and bold matches. Random mixes of fragments then check what must hold
 * whatever the input: known elements, known link schemes and no stray angle brackets. The user
 * agent rows write a device name into the fixture's config before reading the result.
 */
#include <QCoreApplication>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QTest>

#include "framework/utils/Utils.hpp"
#include "model/tool/ToolModel.hpp"
#include "support/TestRunner.hpp"
#include "support/model/CoreModelFixture.hpp"
#include <vorlane/Account.hpp>
#include <vorlane/Address.hpp>
#include <vorlane/ChatRoom.hpp>
#include <vorlane/Config.hpp>
#include <vorlane/Core.hpp>
#include <vorlane/Friend.hpp>
#include <vorlane/FriendList.hpp>
#include <vorlane/Switchboard.hpp>

namespace {
constexpr const char *kDomain = "text.test";
// U+2063, an invisible separator. The expected output has one directly before each escaped angle
// bracket, so a new row without it fails the comparison.
const QString kSep = QString(QChar(0x2063));

QString paragraph(const QString &inner) {
    return QStringLiteral("<p style='white-space: pre-wrap;'>") + inner + QStringLiteral("</p>");
}
// Both arguments go in as given, so callers pass text that is already escaped. The two-argument
// arg() replaces in one pass, so a %2 inside href is left alone.
QString anchorOf(const QString &href, const QString &shown) {
    return QStringLiteral("<a style=\"color:#4aa8ff;\" href=\"%1\">%2</a>").arg(href, shown);
}
} // namespace

class TestToolModelText : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void richText_data();
    void richText();
    void hostileTextStaysEscaped();
    void userAgent_data();
    void userAgent();

private:
    std::unique_ptr<CoreModelFixture> m_fixture;
    // Declared after the fixture and so destroyed before it: this reference to the room is dropped
    // while the fixture still exists.
    std::shared_ptr<vorlane::ChatRoom> m_room;
};

void TestToolModelText::initTestCase() {
    auto &board = vorlane::Switchboard::instance();
    board.reset();
    for (const char *user : {"me", "alice"})
        board.addUser(kDomain, user, "secret");
    m_fixture = std::make_unique<CoreModelFixture>();
    QVERIFY(m_fixture->isReady());
    auto me = m_fixture->addAccount("me", kDomain, "secret");
    QTRY_COMPARE(me->getState(), vorlane::RegistrationState::Ok);

    const auto alice = vorlane::Address::parse(std::string("sip:alice@") + kDomain);
    auto contact = m_fixture->core()->createFriend();
    // Only the clone gets the display name, so the address used below to open the chat stays
    // without one. The name holds markup characters, so the mention rows cover its escaping too.
    auto named = alice->clone();
    named->setDisplayName("Alice & <Co>");
    contact->setAddress(named);
    contact->setName("Alice");
    QCOMPARE(ToolModel::getAppFriendList()->addFriend(contact), vorlane::FriendList::Status::OK);
    m_room = ToolModel::createChat(alice);
    QVERIFY(m_room);
}

void TestToolModelText::richText_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("bold");
    QTest::addColumn<bool>("noLink");
    QTest::addColumn<bool>("inRoom");
    QTest::addColumn<QString>("expected");

    // A typed @alice is shown with the display name of the contact's address, not with the
    // contact's name Alice. Both %1 marks take the separator.
    const QString alice = anchorOf(QStringLiteral("mention:sip:alice@text.test"),
                               QStringLiteral("@Alice &amp; %1&lt;Co%1&gt;").arg(kSep));
    QTest::newRow("image markup") << "<img src=image://screen/0>" << "" << false << false
                                  << paragraph(kSep + "&lt;img src=image://screen/0" + kSep + "&gt;");
    QTest::newRow("ampersand") << "a & b" << "" << false << false << paragraph("a &amp; b");
    QTest::newRow("quotes") << "say \"hi\" 'x'" << "" << false << false
                            << paragraph("say &quot;hi&quot; &#039;x&#039;");
    QTest::newRow("cdata end") << "]]>" << "" << false << false << paragraph("]]" + kSep + "&gt;");
    QTest::newRow("other scheme") << "javascript:alert(1)" << "" << false << false
                                  << paragraph("javascript:alert(1)");
    QTest::newRow("www and comma") << "www.x.org, y" << "" << false << false
                                   << paragraph(anchorOf("http://www.x.org", "www.x.org") + ", y");
    // A link that runs to the end of the text is followed by a space, and its ampersand is escaped
    // in the target as well as in the shown text.
    QTest::newRow("link at the end") << "see https://x.org/a?b=1&c=2" << "" << false << false
                                     << paragraph("see " +
                                                  anchorOf("https://x.org/a?b=1&amp;c=2", "https://x.org/a?b=1&amp;c=2") +
                                                  " ");
    // The space after a link comes before the line break; a mention in the same place gets none.
    QTest::newRow("text follows link") << "sip:bob@x.org\nhi" << "" << false << false
                                       << paragraph(anchorOf("sip:bob@x.org", "sip:bob@x.org") + " <br>hi");
    QTest::newRow("comma kept without link") << "a, b," << "" << false << false << paragraph("a, b,");
    QTest::newRow("mention before line break") << "@alice\nhi" << "" << false << true << paragraph(alice + "<br>hi");
    QTest::newRow("mention before punctuation")
        << "hi @alice? @alice: @alice." << "" << false << true
        << paragraph("hi " + alice + "? " + alice + ": " + alice + ".");
    QTest::newRow("no participant") << "@bob hi" << "" << false << true << paragraph("@bob hi");
    QTest::newRow("no room") << "@alice hi" << "" << false << false << paragraph("@alice hi");
    // Without links the address stays plain text and gains no trailing space, while escaping and
    // line breaks still apply.
    QTest::newRow("no link still escaped") << "<b>x</b> https://x.org\n" << "" << true << false
                                           << paragraph(kSep + "&lt;b" + kSep + "&gt;x" + kSep + "&lt;/b" + kSep +
                                                        "&gt; https://x.org<br>");
    // The match ignores case, so "a" finds "A". It marks shown text only: the tag name and the
    // href keep their letters unmarked, or the markup would break.
    QTest::newRow("bold a") << "A https://a.org" << "a" << false << false
                            << paragraph("<b>A</b> " + anchorOf("https://a.org", "https://<b>a</b>.org") + " ");
    QTest::newRow("bold br") << "line\nbr" << "br" << false << false << paragraph("line<br><b>br</b>");
    QTest::newRow("bold href") << "href www.x.org" << "href" << false << false
                               << paragraph("<b>href</b> " + anchorOf("http://www.x.org", "www.x.org") + " ");
}

void TestToolModelText::richText() {
    QFETCH(QString, text);
    QFETCH(QString, bold);
    QFETCH(bool, noLink);
    QFETCH(bool, inRoom);
    QFETCH(QString, expected);
    // False leaves the key out altogether, so these rows cover an absent option, while the random
    // test passes an explicit false.
    const QVariantMap options = noLink ? QVariantMap{{QStringLiteral("noLink"), true}} : QVariantMap{};
    QCOMPARE(ToolModel::encodeTextToQmlRichFormat(text, bold, options, inRoom ? m_room : nullptr), expected);
}

void TestToolModelText::hostileTextStaysEscaped() {
    static const QStringList fragments = {
        "<",      ">",     "&",        "\"",       "'",     "\n",     " ",        ",",       "a",       "@alice",
        "@",      "]]>",   "&#60;",    "&lt;",     "\\",    "%3C",    "script",   "href=",   "<a ",     "</a>",
        "http://", "https://", "www.", "javascript:", "data:", "sip:", "tel:", "mailto:", "image://", "x.org",
        "/",      "?",     "=",        ":",        "(",     ")",      "\u202e",   "\u2063",  "<br>",    "\"><b>"};
    // Group 1 is a link's target, without quotes or angle brackets. A target that broke out of its
    // attribute would not match, so its tag would stay in the text and fail the bracket checks
    // below.
    static const QRegularExpression ownElements(
        QStringLiteral("<a style=\"color:#4aa8ff;\" href=\"([^\"<>]*)\">|</a>|<br>|<b>|</b>|"
                       "<p style='white-space: pre-wrap;'>|</p>"));
    static const QRegularExpression allowedTarget(QStringLiteral("^(https?://|sips?:|tel:|mailto:|mention:)"));
    // A fixed seed gives the same texts on each run, so a failure can be repeated.
    QRandomGenerator random(20261213);
    for (int round = 0; round < 400; ++round) {
        QString text;
        const int length = 1 + int(random.bounded(12));
        for (int i = 0; i < length; ++i)
            text += fragments.at(int(random.bounded(fragments.size())));
        // About one round in four searches for a fragment, which may itself be markup such as
        // "<br>" or "&lt;".
        const QString bold = random.bounded(4) == 0 ? fragments.at(int(random.bounded(fragments.size()))) : QString();
        const QVariantMap options{{QStringLiteral("noLink"), random.bounded(5) == 0}};
        const QString rich = ToolModel::encodeTextToQmlRichFormat(text, bold, options, m_room);
        for (auto it = ownElements.globalMatch(rich); it.hasNext();) {
            const QString target = it.next().captured(1);
            // The target is null for the elements other than a link's opening tag, as group 1
            // takes no part in their match.
            if (!target.isNull() && !target.isEmpty())
                QVERIFY2(allowedTarget.match(target).hasMatch(), qPrintable(text + " -> " + rich));
        }
        // Work on a copy, as remove() changes the string and the failure messages still need the
        // whole output.
        QString rest = rich;
        rest.remove(ownElements);
        QVERIFY2(!rest.contains(u'<'), qPrintable(text + " -> " + rich));
        QVERIFY2(!rest.contains(u'>'), qPrintable(text + " -> " + rich));
    }
}

void TestToolModelText::userAgent_data() {
    QTest::addColumn<QString>("deviceName");
    QTest::addColumn<QString>("shown");
    QTest::newRow("plain") << "desk-01" << "desk-01";
    QTest::newRow("parentheses") << "pc (office)" << "pc \\(office\\)";
    // As characters, a\b becomes a\\b: the backslash is doubled, since it also escapes the
    // parentheses around it in the agent string.
    QTest::newRow("backslash") << "a\\b" << "a\\\\b";
    // Apostrophes are dropped, not escaped.
    QTest::newRow("apostrophe") << "Bob's pc" << "Bobs pc";
}

void TestToolModelText::userAgent() {
    QFETCH(QString, deviceName);
    QFETCH(QString, shown);
    const auto config = m_fixture->core()->getConfig();
    config->setString("ui", "device_name", deviceName.toStdString());
    const QString agent = ToolModel::computeUserAgent(config);
    // The apostrophe is removed from the finished string, so one in the system's product name is
    // dropped as well as one in the device name.
    const QString expected = QStringLiteral("Zarnith-Desktop/%1 (%2) %3 Qt/%4 VorlaneSDK")
                                 .arg(QCoreApplication::applicationVersion(), shown, Utils::getOsProduct(),
                                      QLatin1String(qVersion()))
                                 .remove(u'\'');
    QCOMPARE(agent, expected);
    QVERIFY(agent.endsWith(QLatin1String(" VorlaneSDK")));
    QVERIFY(!agent.contains(u'\''));
}

TOLVAR_TEST_GUILESS_MAIN(TestToolModelText)
#include "tst_ToolModelText.moc"
