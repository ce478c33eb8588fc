// The saved copy of a team message: its store key, its check, and matching it with server rows.
#include <QJsonArray>
#include <QJsonObject>
#include <QRegularExpression>
#include <QSet>
#include <QTest>

#include "service/TolvarService.hpp"
#include "support/TestRunner.hpp"

namespace {
// A plain UUID without braces. The braced form of the same value is used below as an id that must
// be refused.
const QString kId = QStringLiteral("0f8e3b2a-1c4d-4e5f-9a6b-7c8d9e0f1a2b");
const QString kLinkA = QStringLiteral("https://bucket.s3.eu-1.objects.example/u/1/a.png");
const QString kLinkB = QStringLiteral("https://bucket.s3.eu-1.objects.example/u/2/b.pdf");

// The local copy holds room and sender as text ("301", "42"), while the server row in
// sameMessage_data holds them as numbers. The data rows start from this object and change only
// what the case is about.
QJsonObject saved() {
    return QJsonObject{{"id", kId},
                       {"room", "301"},
                       {"from", "42"},
                       {"msg", "Hello"},
                       {"files", QJsonArray{kLinkA, kLinkB}},
                       {"localFiles", QJsonArray{"file:///tmp/a.png"}}};
}

// Takes the object by value, so the caller's object is untouched and calls can be nested. An
// undefined value removes the key, which keeps "missing" apart from an explicit null.
QJsonObject with(QJsonObject object, const QString &key, const QJsonValue &value) {
    if (value.isUndefined())
        object.remove(key);
    else
        object.insert(key, value);
    return object;
}
} // namespace

class TestTolvarSavedTeamMessage : public QObject {
    Q_OBJECT
private slots:
    void sameMessage_data();
    void sameMessage();
    void validCopy_data();
    void validCopy();
    void keyPerCrmUserAndRoom();
};

void TestTolvarSavedTeamMessage::sameMessage_data() {
    QTest::addColumn<QJsonObject>("saved");
    QTest::addColumn<QJsonObject>("row");
    QTest::addColumn<bool>("same");
    // The server's view of the saved message: same id, text and files, no localFiles, and numbers
    // for room and sender.
    const QJsonObject row{
        {"id", kId}, {"room", 301}, {"from", 42}, {"msg", "Hello"}, {"files", QJsonArray{kLinkA, kLinkB}}};
    // A copy without files, needed to show which shapes of the row's files count as an empty list.
    const QJsonObject bare = with(saved(), "files", QJsonArray());
    QTest::newRow("same message, numbers for room and sender") << saved() << row << true;
    // Text is split at commas and empty parts are dropped: "A,,B" becomes A and B, equal to the
    // saved list.
    QTest::newRow("files as text with an empty part") << saved() << with(row, "files", kLinkA + ",," + kLinkB) << true;
    // Parts are not trimmed: the second one keeps its leading blank and so differs from the saved
    // link.
    QTest::newRow("blank after the comma") << saved() << with(row, "files", kLinkA + ", " + kLinkB) << false;
    QTest::newRow("files in another order") << saved() << with(row, "files", QJsonArray{kLinkB, kLinkA}) << false;
    // An object is not read as "no files", unlike the null and the missing member in the next two
    // cases.
    QTest::newRow("files an object") << bare << with(row, "files", QJsonObject()) << false;
    QTest::newRow("null files, none saved") << bare << with(row, "files", QJsonValue::Null) << true;
    QTest::newRow("missing files, none saved") << bare << with(row, "files", QJsonValue::Undefined) << true;
    // Room and sender match across number and text, but the id does not: 9 against "9" is no
    // match.
    QTest::newRow("numeric id never matches") << with(saved(), "id", "9") << with(row, "id", 9) << false;
    // Both ids are equal here, yet an empty id identifies nothing and must not match.
    QTest::newRow("empty saved id") << with(saved(), "id", "") << with(row, "id", "") << false;
    QTest::newRow("sender as text") << saved() << with(row, "from", "42") << true;
    QTest::newRow("other sender") << saved() << with(row, "from", 43) << false;
    QTest::newRow("other text") << saved() << with(row, "msg", "Hello!") << false;
    QTest::newRow("other room") << saved() << with(row, "room", 302) << false;
    // Both sides hold the same text, so the refusal comes from the form of the room id and not
    // from a difference.
    QTest::newRow("saved room no room id") << with(saved(), "room", "0301") << with(row, "room", "0301") << false;
}

void TestTolvarSavedTeamMessage::sameMessage() {
    QFETCH(QJsonObject, saved);
    QFETCH(QJsonObject, row);
    QFETCH(bool, same);
    QCOMPARE(TolvarService::sameTeamMessage(saved, row), same);
}

void TestTolvarSavedTeamMessage::validCopy_data() {
    QTest::addColumn<QJsonObject>("saved");
    QTest::addColumn<QString>("room");
    QTest::addColumn<QString>("user");
    QTest::addColumn<bool>("valid");
    // One more than the limit: five links pass in the case above it, six fail.
    const QJsonArray six{kLinkA, kLinkA, kLinkA, kLinkA, kLinkA, kLinkA};
    QTest::newRow("valid") << saved() << "301"
                           << "42" << true;
    QTest::newRow("five files") << with(saved(), "files", QJsonArray::fromStringList(QStringList(5, kLinkA))) << "301"
                                << "42" << true;
    QTest::newRow("six files") << with(saved(), "files", six) << "301"
                               << "42" << false;
    // Blank text is accepted as long as there are files. The next case removes them too, and the
    // copy is refused.
    QTest::newRow("files only") << with(saved(), "msg", "  ") << "301"
                                << "42" << true;
    QTest::newRow("neither text nor files") << with(with(saved(), "msg", " \n"), "files", QJsonArray()) << "301"
                                            << "42" << false;
    QTest::newRow("another room") << saved() << "302"
                                  << "42" << false;
    QTest::newRow("room with a leading zero") << with(saved(), "room", "0301") << "0301"
                                              << "42" << false;
    // Stricter than sameTeamMessage, which takes a numeric room from a server row: the saved copy
    // must hold the room as text.
    QTest::newRow("room as a number") << with(saved(), "room", 301) << "301"
                                      << "42" << false;
    QTest::newRow("another user") << saved() << "301"
                                  << "43" << false;
    // The saved sender and the current user are both empty and therefore equal, so comparing them
    // is not enough to refuse this copy.
    QTest::newRow("no user") << with(saved(), "from", "") << "301"
                             << "" << false;
    // QUuid can parse the braced form, so being parseable is not sufficient: the id must be in the
    // plain form.
    QTest::newRow("id not a UUID") << with(saved(), "id", "{" + kId + "}") << "301"
                                   << "42" << false;
    QTest::newRow("text not a string") << with(saved(), "msg", 5) << "301"
                                       << "42" << false;
    QTest::newRow("files not an array") << with(saved(), "files", kLinkA) << "301"
                                        << "42" << false;
    QTest::newRow("http link") << with(saved(), "files", QJsonArray{"http://bucket.s3.eu-1.objects.example/a"}) << "301"
                               << "42" << false;
    QTest::newRow("link with a user") << with(saved(), "files",
                                              QJsonArray{"https://u@bucket.s3.eu-1.objects.example/a"})
                                      << "301"
                                      << "42" << false;
    QTest::newRow("link not a string") << with(saved(), "files", QJsonArray{7}) << "301"
                                       << "42" << false;
    QTest::newRow("local files play no part") << with(saved(), "localFiles", "anything") << "301"
                                              << "42" << true;
}

void TestTolvarSavedTeamMessage::validCopy() {
    QFETCH(QJsonObject, saved);
    QFETCH(QString, room);
    QFETCH(QString, user);
    QFETCH(bool, valid);
    QCOMPARE(TolvarService::validSavedTeamMessage(saved, room, user), valid);
}

// Changes one of room, user and CRM address at a time and expects a different key for each.
void TestTolvarSavedTeamMessage::keyPerCrmUserAndRoom() {
    TolvarService service(TolvarServiceConfig(), nullptr);
    // Replaces the session with one that holds just the CRM address, the part of it this case
    // varies.
    const auto crm = [&service](const QString &base) {
        service.setSession(QJsonObject{{"crm", QJsonObject{{"api_base_url", base}}}});
    };
    crm(QStringLiteral("https://app.zarnith.example/app/api/v2"));
    service.setProperty("currentUserId", QStringLiteral("42"));
    const QString key = service.teamMessageKey(QStringLiteral("301"));
    // The key is a fixed prefix and 64 lower-case hex digits, so room, user and address cannot be
    // read from it.
    QVERIFY(QRegularExpression("^team-message-v1-[0-9a-f]{64}$").match(key).hasMatch());
    QCOMPARE(service.teamMessageKey(QStringLiteral("301")), key);

    QSet<QString> keys{key, service.teamMessageKey(QStringLiteral("302"))};
    service.setProperty("currentUserId", QStringLiteral("43"));
    keys.insert(service.teamMessageKey(QStringLiteral("301")));
    // The user goes back to 42 before the address changes, so the fourth key differs from the
    // first by the address alone.
    service.setProperty("currentUserId", QStringLiteral("42"));
    crm(QStringLiteral("https://crm.zarnith.example/app/api/v2"));
    keys.insert(service.teamMessageKey(QStringLiteral("301")));
    // A set drops duplicates, so four entries prove that the base key, the other room, the other
    // user and the other address all differ.
    QCOMPARE(keys.size(), 4);
}

TOLVAR_TEST_MAIN(TestTolvarSavedTeamMessage)
#include "tst_TolvarSavedTeamMessage.moc"
