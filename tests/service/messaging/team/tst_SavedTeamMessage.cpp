// The saved copy of a team message: its store key per account and room, which saved copies may be sent, and which
// server rows are the same message.
#include <QCryptographicHash>
#include <QJsonArray>
#include <QJsonObject>
#include <QTest>

#include "service/messaging/team/SavedTeamMessage.hpp"
#include "support/TestRunner.hpp"

namespace {
// Shaped as a UUID because valid() refuses other ids, as the case with "m1" shows.
const QString kId = QStringLiteral("0f8fad5b-d9cb-469f-a165-70867728950e");
const QString kLink = QStringLiteral("https://files.zarnith.example/a.png");

// A copy that valid() accepts for room 301 and account 17. Each call builds a new object, so a
// case can alter one field without touching the others.
QJsonObject saved() {
    return {{"id", kId}, {"room", "301"}, {"from", "17"}, {"msg", "Hello"}, {"files", QJsonArray{kLink}}};
}
} // namespace

// Works on plain JSON values without a socket or any state kept between the tests: the data
// functions derive their cases from saved() by changing a field or two, and the tests pass them to
// the static functions of SavedTeamMessage.
class TestSavedTeamMessage : public QObject {
    Q_OBJECT
private slots:
    void keyPerAccountAndRoom();
    void valid_data();
    void valid();
    void same_data();
    void same();
};

void TestSavedTeamMessage::keyPerAccountAndRoom() {
    // The expected key is built by hand from the address with its final slash, the account and the
    // room, joined by line breaks. Changing the separator, the order or the prefix would give
    // other keys, and copies already stored would no longer be found.
    const QString key = SavedTeamMessage::key("https://app.zarnith.example/", "17", "301");
    // The stored copies of earlier versions stay found.
    QCOMPARE(
        key,
        QStringLiteral("team-message-v1-") +
            QString::fromLatin1(
                QCryptographicHash::hash("https://app.zarnith.example/\n17\n301", QCryptographicHash::Sha256).toHex()));
    QVERIFY(SavedTeamMessage::key("https://app.zarnith.example/", "18", "301") != key);
    QVERIFY(SavedTeamMessage::key("https://app.zarnith.example/", "17", "302") != key);
}

void TestSavedTeamMessage::valid_data() {
    QTest::addColumn<QJsonObject>("copy");
    QTest::addColumn<QString>("room");
    QTest::addColumn<bool>("valid");
    // insert() replaces the value under an existing key, so the result differs from saved() in
    // that field only.
    const auto with = [](const char *key, const QJsonValue &value) {
        QJsonObject copy = saved();
        copy.insert(QLatin1String(key), value);
        return copy;
    };
    QTest::newRow("as saved") << saved() << "301" << true;
    QTest::newRow("another room") << saved() << "302" << false;
    // The copy and the asked room agree here, so it is the leading zero that makes the copy
    // invalid.
    QTest::newRow("room not an id") << with("room", "0301") << "0301" << false;
    QTest::newRow("another sender") << with("from", "18") << "301" << false;
    QTest::newRow("id not a UUID") << with("id", "m1") << "301" << false;
    // Text of spaces only counts as no text, and with the list emptied as well nothing is left to
    // send.
    QJsonObject empty = with("files", QJsonArray());
    empty.insert("msg", "  ");
    QTest::newRow("neither text nor files") << empty << "301" << false;
    QTest::newRow("six files") << with("files", QJsonArray{kLink, kLink, kLink, kLink, kLink, kLink}) << "301" << false;
    QTest::newRow("a link that is not https")
        << with("files", QJsonArray{"http://files.zarnith.example/a.png"}) << "301" << false;
}

void TestSavedTeamMessage::valid() {
    QFETCH(QJsonObject, copy);
    QFETCH(QString, room);
    QFETCH(bool, valid);
    QCOMPARE(SavedTeamMessage::valid(copy, room, QStringLiteral("17")), valid);
}

void TestSavedTeamMessage::same_data() {
    QTest::addColumn<QJsonObject>("row");
    QTest::addColumn<bool>("same");
    // The server gives room and sender as numbers where the saved copy has texts, so 301 has to
    // match "301" and 17 has to match "17".
    const QJsonObject row{{"id", kId}, {"room", 301}, {"from", 17}, {"msg", "Hello"}, {"files", QJsonArray{kLink}}};
    QTest::newRow("as the server lists it") << row << true;
    QJsonObject text = row;
    // A single link given as plain text equals a list holding that one link.
    text.insert("files", kLink);
    QTest::newRow("files as a text") << text << true;
    QJsonObject edited = row;
    edited.insert("msg", "Hello!");
    QTest::newRow("another text") << edited << false;
    QJsonObject elsewhere = row;
    elsewhere.insert("room", 302);
    QTest::newRow("another room") << elsewhere << false;
    QJsonObject odd = row;
    odd.insert("files", 3);
    QTest::newRow("files neither list nor text") << odd << false;
}

void TestSavedTeamMessage::same() {
    QFETCH(QJsonObject, row);
    QFETCH(bool, same);
    QCOMPARE(SavedTeamMessage::same(saved(), row), same);
}

TOLVAR_TEST_MAIN(TestSavedTeamMessage)
#include "tst_SavedTeamMessage.moc"
