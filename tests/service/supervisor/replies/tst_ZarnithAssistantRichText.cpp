// Assistant replies rendered as rich text: Markdown without raw HTML, only safe https links kept,
// images turned into labelled links, the list of links and public media, and nothing fetched.
#include <QTcpServer>
#include <QTcpSocket>
#include <QTest>

#include "service/ZarnithMediaFacts.hpp"
#include "service/supervisor/replies/ZarnithAssistantRichText.hpp"
#include "support/TestRunner.hpp"
#include "support/TestWait.hpp"

namespace {
const QString kMediaHost = QStringLiteral("media.zarnith.example");
// Thirty-two lower-case hexadecimal digits, the form a public media id must have. The publicMedia
// rows break it by case and by length.
const QString kHex = QStringLiteral("0123456789abcdef0123456789abcdef");

QVariantMap render(const QString &text) {
    return ZarnithAssistantRichText::renderReply(text, kMediaHost);
}

QVariantList linksOf(const QVariantMap &reply) {
    return reply.value("links").toList();
}

// The anchors of the rendered HTML, in order.
QStringList hrefsOf(const QVariantMap &reply) {
    // Built once and kept, as it is the same for every call. It expects href to be the first
    // attribute of an anchor and captures up to the closing quote.
    static const QRegularExpression href(QStringLiteral("<a href=\"([^\"]*)\""));
    QStringList hrefs;
    for (auto it = href.globalMatch(reply.value("html").toString()); it.hasNext();)
        hrefs.append(it.next().captured(1));
    return hrefs;
}
} // namespace

// The tests render Markdown and compare three views of the result that must agree: the plain text,
// the anchors in the HTML and the separate list of links. The list may be shorter than the
// anchors, because it drops repeated addresses and has a limit.
class TestZarnithAssistantRichText : public QObject {
    Q_OBJECT
private slots:
    void links_data();
    void links();
    void rawHtmlStaysLiteral();
    void sameAddressOnce();
    void twentyLinks();
    void publicMedia_data();
    void publicMedia();
    void longTargetsAreNotLinks();
    void imagesFetchNothing();
    void longReplyIsCut();
};

// An empty kind means that the list of links stays empty. The label is expected in the plain text
// either way, so a refused target never takes the words with it.
void TestZarnithAssistantRichText::links_data() {
    QTest::addColumn<QString>("markdown");
    QTest::addColumn<QString>("plain");
    QTest::addColumn<QStringList>("hrefs");
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("name");

    // "file" is the kind for an accepted link that is not recognized as an image, a video or
    // public media.
    QTest::newRow("https link") << "See [the report](https://crm.example/r/1.pdf)."
                                << "See the report." << QStringList{"https://crm.example/r/1.pdf"} << "file"
                                << "the report";
    // Markdown allows balanced parentheses in a target, so "javascript:alert(1)" is read as one
    // address and nothing of it remains in the text.
    QTest::newRow("javascript link") << "Click [here](javascript:alert(1)) now"
                                     << "Click here now" << QStringList{} << ""
                                     << "";
    QTest::newRow("http link") << "Old [site](http://crm.example/) here"
                               << "Old site here" << QStringList{} << ""
                               << "";
    // Relative targets are not resolved here, so they lose their link.
    // SupervisorActions::acceptedLink, by contrast, resolves them against the API address.
    QTest::newRow("relative link") << "Go [there](/app/deals)"
                                   << "Go there" << QStringList{} << ""
                                   << "";
    // An https address is still refused when it carries a user name and password, here "a:b",
    // before the host.
    QTest::newRow("user info") << "[x](https://a:b@crm.example/)"
                               << "x" << QStringList{} << ""
                               << "";
    // A bare address becomes a link whose name is the address itself.
    QTest::newRow("autolink") << "Visit https://crm.example/help today"
                              << "Visit https://crm.example/help today" << QStringList{"https://crm.example/help"}
                              << "file"
                              << "https://crm.example/help";
    // The address has no file extension to tell the kind by.
    QTest::newRow("video by its words") << "[the demo video](https://crm.example/watch?v=1)"
                                        << "the demo video" << QStringList{"https://crm.example/watch?v=1"} << "video"
                                        << "the demo video";
    // The image is replaced by a link to it that is labelled with its alternative text.
    QTest::newRow("safe image") << "![Revenue chart](https://crm.example/chart.png)"
                                << "Revenue chart" << QStringList{"https://crm.example/chart.png"} << "image"
                                << "Revenue chart";
    // Without alternative text the link would have nothing to show or click, so "Image" is used as
    // both its label and its name.
    QTest::newRow("image without alternative text")
        << "![](https://crm.example/chart.png)"
        << "Image" << QStringList{"https://crm.example/chart.png"} << "image"
        << "Image";
    // An image that may not be linked leaves its alternative text as plain words, just as a
    // refused link leaves its label.
    QTest::newRow("insecure image") << "![Chart](http://crm.example/chart.png)"
                                    << "Chart" << QStringList{} << ""
                                    << "";
    QTest::newRow("data image") << "![Pixel](data:image/png;base64,iVBORw0KGgo=)"
                                << "Pixel" << QStringList{} << ""
                                << "";
}

void TestZarnithAssistantRichText::links() {
    QFETCH(QString, markdown);
    QFETCH(QString, plain);
    QFETCH(QStringList, hrefs);
    QFETCH(QString, kind);
    QFETCH(QString, name);
    const QVariantMap reply = render(markdown);
    // Trimmed, so that line breaks around the rendered paragraph do not matter.
    QCOMPARE(reply.value("plainText").toString().trimmed(), plain);
    QCOMPARE(hrefsOf(reply), hrefs);
    const QString html = reply.value("html").toString();
    // Holds for accepted images too: an img element would make a view load the picture.
    QVERIFY(!html.contains("<img"));
    // The part before the body is left out because a DOCTYPE may hold an http: address of its own,
    // which would trip the check below. Were there no body, indexOf would give -1 and mid would
    // return the whole text, so nothing would escape the check.
    const QString body = html.mid(html.indexOf("<body"));
    // A refused link must also lose its colour, or plain words would still look as if they could
    // be clicked.
    if (hrefs.isEmpty())
        QVERIFY2(!body.contains("<a ") && !body.contains("javascript:") && !body.contains("http:") &&
                     !body.contains("color:"),
                 qPrintable(body));
    const QVariantList links = linksOf(reply);
    QCOMPARE(links.size(), kind.isEmpty() ? 0 : 1);
    if (kind.isEmpty())
        return;
    const QVariantMap link = links.first().toMap();
    QCOMPARE(link.value("url").toString(), hrefs.first());
    QCOMPARE(link.value("kind").toString(), kind);
    QCOMPARE(link.value("name").toString(), name);
    // None of these addresses is on the media host, so the media address stays empty even for
    // images and videos.
    QCOMPARE(link.value("mediaUrl").toString(), QString());
}

// Tags typed into a reply have to reach the reader as text. The plain text must therefore show
// them, and the HTML must hold them escaped.
void TestZarnithAssistantRichText::rawHtmlStaysLiteral() {
    const QVariantMap reply =
        render("Hello <b>bold</b> <a href=\"https://crm.example/\">x</a> <img src=\"https://crm.example/a.png\">");
    const QString plain = reply.value("plainText").toString();
    QVERIFY2(plain.contains("<b>bold</b>"), qPrintable(plain));
    QVERIFY(plain.contains("<img src="));
    const QString html = reply.value("html").toString();
    QVERIFY(html.contains("&lt;b&gt;bold&lt;/b&gt;"));
    QVERIFY(!html.contains("<img"));
    // Addresses inside the literal tags stay text as well, although a bare address elsewhere in a
    // reply becomes a link.
    QVERIFY(hrefsOf(reply).isEmpty());
    QVERIFY(linksOf(reply).isEmpty());
}

// The list keeps one entry per address, named after its first occurrence, while both anchors stay
// in the text and can be clicked.
void TestZarnithAssistantRichText::sameAddressOnce() {
    const QVariantMap reply = render("[one](https://crm.example/a) and [two](https://crm.example/a)");
    QCOMPARE(linksOf(reply).size(), 1);
    QCOMPARE(linksOf(reply).first().toMap().value("name").toString(), QStringLiteral("one"));
    QCOMPARE(hrefsOf(reply).size(), 2);
}

// The list stops after 16 links, numbers 0 to 15 in the order of the text. The remaining four are
// still anchors in the HTML.
void TestZarnithAssistantRichText::twentyLinks() {
    QString markdown;
    // arg replaces both occurrences of %1, so the label and the address carry the same number.
    for (int i = 0; i < 20; ++i)
        markdown += QStringLiteral("- [Deal %1](https://crm.example/deal/%1)\n").arg(i);
    const QVariantMap reply = render(markdown);
    const QVariantList links = linksOf(reply);
    QCOMPARE(links.size(), 16);
    QCOMPARE(links.first().toMap().value("url").toString(), QStringLiteral("https://crm.example/deal/0"));
    QCOMPARE(links.last().toMap().value("url").toString(), QStringLiteral("https://crm.example/deal/15"));
    QCOMPARE(hrefsOf(reply).size(), 20);
}

// Both the short and the full form of a public media address lead to the same canonical mediaUrl.
// A near miss is still a good https link, so it is listed as a plain file with an empty mediaUrl.
void TestZarnithAssistantRichText::publicMedia_data() {
    QTest::addColumn<QString>("markdown");
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("mediaUrl");
    const QString canonical = "https://media.zarnith.example/editor/studio/public-media/" + kHex;
    const QString shortLink = "https://media.zarnith.example/s/" + kHex;

    // The text of this link is its own address, which says nothing to a reader, so the name
    // becomes "Shared media". An ordinary address keeps itself as its name.
    QTest::newRow("short link as its own text") << "<" + shortLink + ">"
                                                << "media"
                                                << "Shared media" << canonical;
    QTest::newRow("short link with a label") << "[Product tour](" + shortLink + ")"
                                             << "media"
                                             << "Product tour" << canonical;
    QTest::newRow("full path") << "[Tour](" + canonical + ")"
                               << "media"
                               << "Tour" << canonical;
    // Being public media outweighs being written as an image: the kind is "media", not "image".
    QTest::newRow("image of public media") << "![Poster](" + shortLink + ")"
                                           << "media"
                                           << "Poster" << canonical;
    // 443 is the default port of https, so the address leads to the same place, but a port written
    // out is not accepted for media.
    QTest::newRow("explicit port") << "[Tour](https://media.zarnith.example:443/s/" + kHex + ")"
                                   << "file"
                                   << "Tour"
                                   << "";
    // The digits are compared as written: the same number in upper case does not count as a media
    // id.
    QTest::newRow("upper-case digits") << "[Tour](https://media.zarnith.example/s/" + kHex.toUpper() + ")"
                                       << "file"
                                       << "Tour"
                                       << "";
    QTest::newRow("31 digits") << "[Tour](https://media.zarnith.example/s/" + kHex.left(31) + ")"
                               << "file"
                               << "Tour"
                               << "";
    QTest::newRow("other host") << "[Tour](https://media.other.example/s/" + kHex + ")"
                                << "file"
                                << "Tour"
                                << "";
}

void TestZarnithAssistantRichText::publicMedia() {
    QFETCH(QString, markdown);
    QFETCH(QString, kind);
    QFETCH(QString, name);
    QFETCH(QString, mediaUrl);
    const QVariantList links = linksOf(render(markdown));
    QCOMPARE(links.size(), 1);
    const QVariantMap link = links.first().toMap();
    QCOMPARE(link.value("kind").toString(), kind);
    QCOMPARE(link.value("name").toString(), name);
    QCOMPARE(link.value("mediaUrl").toString(), mediaUrl);
}

// The limit applies to the whole address. The base has 20 characters, so 11980 more make exactly
// 12000, which is still a link, and 11981 make one too many.
void TestZarnithAssistantRichText::longTargetsAreNotLinks() {
    const QString base = QStringLiteral("https://crm.example/");
    const QString limit = base + QString(12000 - base.size(), 'a');
    const QString over = base + QString(12001 - base.size(), 'a');
    QCOMPARE(linksOf(render("[ok](" + limit + ")")).size(), 1);
    const QVariantMap reply = render("[long](" + over + ")");
    QVERIFY(linksOf(reply).isEmpty());
    QVERIFY(hrefsOf(reply).isEmpty());
    QCOMPARE(reply.value("plainText").toString().trimmed(), QStringLiteral("long"));
}

// Counts the connections made to a real local server while a reply full of images is rendered and
// laid out.
void TestZarnithAssistantRichText::imagesFetchNothing() {
    QTcpServer server;
    // No port is given, so the system picks a free one; serverPort tells which.
    QVERIFY(server.listen(QHostAddress::LocalHost));
    int connections = 0;
    // One signal may stand for several waiting connections, so the loop takes them until none is
    // left.
    connect(&server, &QTcpServer::newConnection, this, [&server, &connections] {
        while (QTcpSocket *socket = server.nextPendingConnection()) {
            ++connections;
            socket->deleteLater();
        }
    });
    const QString local = QStringLiteral("http://127.0.0.1:%1").arg(server.serverPort());
    // Covers an image alone, one with a title, one inside a table cell and an ordinary link, since
    // each takes its own way through the Markdown. The single arg fills in the port address in all
    // four.
    const QString markdown = QStringLiteral("![a](%1/a.png) ![b](%1/b.png \"title\") [c](%1/c)\n\n"
                                            "| x |\n|---|\n| ![d](%1/d.png) |\n")
                                 .arg(local);
    const QVariantMap reply = render(markdown);
    // Laying the document out for a view loads its resources; nothing may reach the server either way.
    ZarnithAssistantRichText::Document document;
    document.setHtml(reply.value("html").toString());
    // Setting a width and asking for the size force the layout, which is when a document would ask
    // for its images.
    document.setTextWidth(400);
    QVERIFY(document.size().height() > 0);
    // The probe is the single connection expected. Its arrival shows that the server does accept
    // connections, so a count of 1 means that nothing came from the reply, rather than that
    // nothing could be seen.
    QTcpSocket probe;
    probe.connectToHost(QHostAddress::LocalHost, server.serverPort());
    QTRY_COMPARE_WITH_TIMEOUT(connections, 1, 20000);
    // The server's addresses are http, so neither the images nor the link may remain as links.
    QVERIFY(hrefsOf(reply).isEmpty());
    QVERIFY(linksOf(reply).isEmpty());
}

void TestZarnithAssistantRichText::longReplyIsCut() {
    // The 80000th character falls inside the link: after 79990 letters there is room for "
    // [tail](ht" only, which is not a complete link. Rendered whole, the plain text would have
    // 79995 characters and the link would be listed.
    const QString text = QString(79990, 'a') + QStringLiteral(" [tail](https://crm.example/tail)");
    const QVariantMap reply = render(text);
    QVERIFY(linksOf(reply).isEmpty());
    QVERIFY(reply.value("plainText").toString().size() <= 80000);
}

TOLVAR_TEST_MAIN(TestZarnithAssistantRichText)
#include "tst_ZarnithAssistantRichText.moc"
