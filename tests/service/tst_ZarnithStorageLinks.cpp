// Signed storage links of the assistant's attachments: part upload links and media download links.
#include <QDateTime>
#include <QJsonArray>
#include <QJsonObject>
#include <QTest>
#include <QTimeZone>

#include "service/TolvarServiceConfig.hpp"
#include "service/ZarnithStorageLinks.hpp"
#include "support/TestRunner.hpp"

namespace {
// The hex letters are lower case on purpose for the rows that call toUpper(): those give the same
// UUID in another spelling, which the links must not accept.
const QString kId = QStringLiteral("3f2a9c4e-8b1d-4e7a-9c3b-0a1b2c3d4e5f");
const QString kApiHost = QStringLiteral("app.zarnith.example");
// 64 lower-case hex digits. A letter is used because an upper-case signature would otherwise equal
// the original.
const QString kSignature = QString(64, QLatin1Char('b'));
// 20000000 bytes: two full parts and a remainder of 3222784.
constexpr qint64 kSize = 20000000;
// The size that part 3 has to announce. A ticket for part 3 with the full 8388608 is refused.
constexpr qint64 kLast = kSize - 2 * 8388608;
// Fixed "now" of the checks: 2026-12-14 00:00:00 UTC.
const qint64 kNow = QDateTime(QDate(2026, 12, 14), QTime(0, 0), QTimeZone::utc()).toMSecsSinceEpoch();

// Digests for different parts differ in their first character alone, so exchanging digest(1) for
// digest(2) changes the value but not its form.
QString digest(int n) {
    return QStringLiteral("%1AAAAAAAAAAAAAAAAAAAAA==").arg(n);
}

// The ticket of part n is compared with this record: its digest is entry n - 1 of the list, and
// its length follows from the file size. Three digests match the three parts of kSize.
QJsonObject record() {
    return {{"id", kId},
            {"file", QJsonObject{{"size", kSize}, {"partMD5", QJsonArray{digest(1), digest(2), digest(3)}}}}};
}

// The API host and the id are both part of the path, so rows can alter either one by text
// replacement and leave the signature parameters alone.
QString objectPath(const QString &id = kId) {
    return QStringLiteral("/zarnith-supervisor/v1/%1/42/7/%2").arg(kApiHost, id);
}

// A well-formed part link signed a minute before "now", valid for 300 s.
QString partQuery(int n) {
    // The number is joined in and not filled in with arg(), because arg() would take the %2 of an
    // encoded %2F as a place marker and damage the query.
    return QStringLiteral("partNumber=") + QString::number(n) +
           QStringLiteral("&uploadId=up-1&X-Amz-Algorithm=AWS4-HMAC-SHA256"
                          "&X-Amz-Credential=AKID%2F20261213%2Feu-1%2Fs3%2Faws4_request&X-Amz-Date=20261213T235900Z"
                          "&X-Amz-Expires=300&X-Amz-SignedHeaders=content-length%3Bcontent-md5%3Bhost"
                          "&X-Amz-Signature=") +
           kSignature;
}

// Uses the host form, where the bucket is the first label of the host name and the path starts
// directly with the object key.
QString bucketLink(int n) {
    return QStringLiteral("https://bucket.s3.eu-1.objects.example") + objectPath() + "?" + partQuery(n);
}

// Size and digest appear twice, as fields and as headers, and agree here. A row that changes one
// of them with with() creates a mismatch between the two places.
QJsonObject partEntry(int n, const QString &url, qint64 size) {
    return {{"number", n},
            {"size", size},
            {"md5", digest(n)},
            {"url", url},
            {"headers", QJsonObject{{"Content-Length", QString::number(size)}, {"Content-MD5", digest(n)}}}};
}

// Takes the object by value, so each row changes its own copy and "good" stays usable for the
// next. An existing key is overwritten.
QJsonObject with(QJsonObject target, const char *key, const QJsonValue &value) {
    target.insert(QLatin1String(key), value);
    return target;
}

// Replaces each occurrence and returns the text unchanged if "from" isn't found. A row expecting a
// refusal would then fail visibly, but one expecting acceptance, such as "expires 600", would pass
// without testing its case.
QString replaced(QString text, const QString &from, const QString &to) {
    return text.replace(from, to);
}

// "ahead" is in milliseconds from the fixed kNow, and the expiry is a point in time in
// milliseconds since the epoch.
QJsonObject mediaReply(const QString &url, qint64 ahead) {
    return {{"id", kId}, {"url", url}, {"expiresAt", double(kNow + ahead)}};
}

// Unlike a part link, this one has no date, expiry or credential. The time limit of a media link
// is checked through expiresAt in the reply. "tail" adds text after the signature.
QString mediaLink(const QString &tail = {}) {
    return QStringLiteral("https://bucket.s3.eu-1.objects.example") + objectPath() +
           "?X-Amz-Algorithm=AWS4-HMAC-SHA256&X-Amz-Signature=" + kSignature + tail;
}
} // namespace

class TestZarnithStorageLinks : public QObject {
    Q_OBJECT
private slots:
    void partTickets_data();
    void partTickets();
    void mediaLinks_data();
    void mediaLinks();
    void configuredHosts();
};

void TestZarnithStorageLinks::partTickets_data() {
    QTest::addColumn<QJsonObject>("entry");
    QTest::addColumn<int>("number");
    QTest::addColumn<bool>("valid");
    const QString link = bucketLink(1);
    // Most rows below change one thing in this accepted ticket, so a refusal can be traced to that
    // change.
    const QJsonObject good = partEntry(1, link, 8388608);
    QTest::newRow("bucket host") << good << 1 << true;
    // The bucket may be named in the host or as the first path element. The next two rows name it
    // in neither place and in both, and are refused.
    QTest::newRow("endpoint host with bucket prefix")
        << partEntry(1, "https://s3.eu-1.objects.example/bucket" + objectPath() + "?" + partQuery(1), 8388608) << 1
        << true;
    QTest::newRow("endpoint host without bucket prefix")
        << partEntry(1, "https://s3.eu-1.objects.example" + objectPath() + "?" + partQuery(1), 8388608) << 1 << false;
    QTest::newRow("bucket host with bucket prefix")
        << partEntry(1, "https://bucket.s3.eu-1.objects.example/bucket" + objectPath() + "?" + partQuery(1), 8388608)
        << 1 << false;
    // The last part is 20000000 - 16777216 = 3222784 bytes. It is valid with exactly that size.
    QTest::newRow("last part with remainder") << partEntry(3, bucketLink(3), kLast) << 3 << true;
    QTest::newRow("last part announced full") << partEntry(3, bucketLink(3), 8388608) << 3 << false;
    // Entry, link and requested number agree on 0, and on 4 in the next row, so the refusal
    // doesn't come from a mismatch among them. This record has parts 1 to 3.
    QTest::newRow("part 0") << partEntry(0, bucketLink(0), 8388608) << 0 << false;
    QTest::newRow("part after the last") << partEntry(4, bucketLink(4), 8388608) << 4 << false;
    QTest::newRow("other number in entry") << with(good, "number", 2) << 1 << false;
    QTest::newRow("other md5") << with(good, "md5", digest(2)) << 1 << false;
    // Both required headers are correct; one extra header is enough to refuse the ticket.
    QTest::newRow("third header") << with(good, "headers", QJsonObject{{"Content-Length", "8388608"},
                                                                     {"Content-MD5", digest(1)}, {"x", "y"}})
                                  << 1 << false;
    // Content-Length may be a JSON number as well as text, so a check that reads it as a string
    // alone would fail here.
    QTest::newRow("numeric content length")
        << with(good, "headers", QJsonObject{{"Content-Length", 8388608}, {"Content-MD5", digest(1)}}) << 1 << true;
    QTest::newRow("http") << with(good, "url", replaced(link, "https:", "http:")) << 1 << false;
    // Port 443 is the default of https and leads to the same place, yet a link that spells it out
    // is refused.
    QTest::newRow("explicit default port") << with(good, "url", replaced(link, "objects.example/", "objects.example:443/")) << 1
                                           << false;
    QTest::newRow("user information") << with(good, "url", replaced(link, "https://", "https://u@")) << 1 << false;
    QTest::newRow("fragment") << with(good, "url", link + "#f") << 1 << false;
    QTest::newRow("foreign host") << with(good, "url", replaced(link, "bucket.s3", "other.s3")) << 1 << false;
    // Ids in a link are compared exactly, although the two spellings denote the same UUID.
    QTest::newRow("id differs in case") << with(good, "url", replaced(link, kId, kId.toUpper())) << 1 << false;
    QTest::newRow("leading zero in key") << with(good, "url", replaced(link, "/42/", "/042/")) << 1 << false;
    QTest::newRow("other API host") << with(good, "url", replaced(link, "/app.zarnith", "/crm.zarnith")) << 1 << false;
    // The lifetime may not be 0 and may be at most 600 seconds, as the next two rows show with 600
    // and 601.
    QTest::newRow("expires 0") << with(good, "url", replaced(link, "Expires=300", "Expires=0")) << 1 << false;
    QTest::newRow("expires 600") << with(good, "url", replaced(link, "Expires=300", "Expires=600")) << 1 << true;
    QTest::newRow("expires 601") << with(good, "url", replaced(link, "Expires=300", "Expires=601")) << 1 << false;
    // Signed at 23:59:00 and valid for 60 seconds, the link ends exactly at the fixed midnight.
    // Reaching the end counts as expired.
    QTest::newRow("expired") << with(good, "url", replaced(link, "Expires=300", "Expires=60")) << 1 << false;
    // Month 13 makes the signing time impossible, so no expiry can be worked out from it.
    QTest::newRow("bad date") << with(good, "url", replaced(link, "20261213T235900Z", "20261313T235900Z")) << 1
                              << false;
    // The digest header has to be among the signed headers. Sending it in "headers" without
    // signing it isn't enough.
    QTest::newRow("no content-md5 signed")
        << with(good, "url", replaced(link, "content-length%3Bcontent-md5%3Bhost", "content-length%3Bhost")) << 1
        << false;
    QTest::newRow("Host with a capital")
        << with(good, "url", replaced(link, "content-md5%3Bhost", "content-md5%3BHost")) << 1 << false;
    // Both copies hold the same value and the link is still refused, so a repeated parameter isn't
    // settled by taking the first or the last.
    QTest::newRow("repeated signature") << with(good, "url", link + "&X-Amz-Signature=" + kSignature) << 1 << false;
    QTest::newRow("signature upper case")
        << with(good, "url", replaced(link, kSignature, kSignature.toUpper())) << 1 << false;
    QTest::newRow("other part number") << with(good, "url", replaced(link, "partNumber=1", "partNumber=2")) << 1
                                       << false;
    QTest::newRow("empty upload id") << with(good, "url", replaced(link, "uploadId=up-1", "uploadId=")) << 1 << false;
    QTest::newRow("other algorithm")
        << with(good, "url", replaced(link, "AWS4-HMAC-SHA256", "AWS4-HMAC-SHA1")) << 1 << false;
    // "&p=" adds 3 characters and the filler adds 12001 minus the link's length minus 3, so the
    // total is exactly 12001 however long the base link is.
    QTest::newRow("12001 characters") << with(good, "url", link + "&p=" + QString(12001 - link.size() - 3, 'p')) << 1
                                      << false;
}

void TestZarnithStorageLinks::partTickets() {
    QFETCH(QJsonObject, entry);
    QFETCH(int, number);
    QFETCH(bool, valid);
    // The fixed time is passed in, so the dates in the links keep their meaning whenever the test
    // runs. The default configuration supplies the storage host and bucket that the links use.
    QCOMPARE(validPartTicket(entry, record(), number, kApiHost, TolvarServiceConfig(), kNow), valid);
}

void TestZarnithStorageLinks::mediaLinks_data() {
    QTest::addColumn<QJsonObject>("reply");
    QTest::addColumn<QString>("id");
    QTest::addColumn<QString>("apiHost");
    QTest::addColumn<bool>("valid");
    const QString link = mediaLink();
    QTest::newRow("good") << mediaReply(link, 300000) << kId << kApiHost << true;
    // 610000 ms is the furthest expiry accepted; one millisecond more is refused.
    QTest::newRow("610000 ms ahead") << mediaReply(link, 610000) << kId << kApiHost << true;
    QTest::newRow("610001 ms ahead") << mediaReply(link, 610001) << kId << kApiHost << false;
    // The expiry has to lie after now. Being equal to it already counts as expired.
    QTest::newRow("expires now") << mediaReply(link, 0) << kId << kApiHost << false;
    // The id in the reply has to equal the requested one character by character, even though the
    // link itself carries the right spelling.
    QTest::newRow("other id in reply") << with(mediaReply(link, 1000), "id", kId.toUpper()) << kId << kApiHost
                                       << false;
    // Reply and request agree on "x", so comparing the two ids wouldn't be enough to refuse this.
    QTest::newRow("requested id no UUID") << with(mediaReply(link, 1000), "id", "x") << "x" << kApiHost << false;
    QTest::newRow("API host not a portal") << mediaReply(link, 1000) << kId << "evil.example" << false;
    QTest::newRow("explicit port") << mediaReply(replaced(link, "objects.example/", "objects.example:443/"), 1000) << kId << kApiHost
                                   << false;
    QTest::newRow("user information") << mediaReply(replaced(link, "https://", "https://u:p@"), 1000) << kId
                                      << kApiHost << false;
    QTest::newRow("fragment") << mediaReply(link + "#x", 1000) << kId << kApiHost << false;
    QTest::newRow("id differs in case") << mediaReply(replaced(link, kId, kId.toUpper()), 1000) << kId << kApiHost
                                        << false;
    QTest::newRow("repeated signature") << mediaReply(mediaLink("&X-Amz-Signature=" + kSignature), 1000) << kId
                                        << kApiHost << false;
    // The trailing & is removed with the parameter, so the query stays well formed and lacks just
    // the algorithm.
    QTest::newRow("no algorithm") << mediaReply(replaced(link, "X-Amz-Algorithm=AWS4-HMAC-SHA256&", ""), 1000) << kId
                                  << kApiHost << false;
    // Media links accept the bucket as first path element too, like part links.
    QTest::newRow("endpoint host path style")
        << mediaReply("https://s3.eu-1.objects.example/bucket" + objectPath() +
                          "?X-Amz-Algorithm=AWS4-HMAC-SHA256&X-Amz-Signature=" + kSignature,
                      1000)
        << kId << kApiHost << true;
}

void TestZarnithStorageLinks::mediaLinks() {
    QFETCH(QJsonObject, reply);
    QFETCH(QString, id);
    QFETCH(QString, apiHost);
    QFETCH(bool, valid);
    QCOMPARE(validMediaLink(reply, id, apiHost, TolvarServiceConfig(), kNow), valid);
}

// Configured storage values take the place of the defaults and don't add to them: a link on
// media.store.test is accepted, while the default bucket link is refused under the same
// configuration.
void TestZarnithStorageLinks::configuredHosts() {
    TolvarServiceConfig config;
    config.storageEndpointHost = QStringLiteral("store.test");
    config.storageBucket = QStringLiteral("media");
    const QString path = "https://media.store.test" + objectPath() + "?" + partQuery(1);
    QVERIFY(validPartTicket(partEntry(1, path, 8388608), record(), 1, kApiHost, config, kNow));
    QVERIFY(!validPartTicket(partEntry(1, bucketLink(1), 8388608), record(), 1, kApiHost, config, kNow));
    // The same link, checked against the clock: signed long ago.
    QVERIFY(!validPartTicket(partEntry(1, bucketLink(1), 8388608), record(), 1, kApiHost, TolvarServiceConfig()));
}

TOLVAR_TEST_GUILESS_MAIN(TestZarnithStorageLinks)
#include "tst_ZarnithStorageLinks.moc"
