// The live chat's message rows on their own: what a visitor's context shows on incoming messages only, and
// which rows a rebuild converts again.
#include <QTest>

#include "service/livechat/thread/LiveChatMessageRows.hpp"
#include "support/TestRunner.hpp"

namespace {
QJsonObject incoming(int id, const QString &content, const QJsonObject &context = {}) {
    return {{"id", id},
            {"direction", "incoming"},
            {"content", content},
            {"content_attributes", QJsonObject{{"visitorContext", context}}}};
}
} // namespace

class TestLiveChatMessageRows : public QObject {
    Q_OBJECT
private slots:
    void contextLine_data();
    void contextLine();
    void onlyChangedRowsAreConvertedAgain();
};

void TestLiveChatMessageRows::contextLine_data() {
    QTest::addColumn<QJsonObject>("context");
    QTest::addColumn<QString>("line");
    QTest::newRow("nothing known") << QJsonObject{} << "Ada · ada@visitors.example (unverified)";
    QTest::newRow("addresses without query, user or other schemes")
        << QJsonObject{{"pageUrl", "https://user:pw@shop.example/item?id=7#top"},
                       {"website", "javascript:alert(1)"},
                       {"referrerOrigin", "ftp://files.example"}}
        << "Ada · ada@visitors.example (unverified) · https://shop.example/item";
    QTest::newRow("device and language")
        << QJsonObject{{"device", QJsonObject{{"browser", "Firefox"}, {"os", 7}}}, {"language", "nb-NO"}}
        << "Ada · ada@visitors.example (unverified) · Firefox (browser-reported) · nb-NO";
}

void TestLiveChatMessageRows::contextLine() {
    QFETCH(QJsonObject, context);
    QFETCH(QString, line);
    QCOMPARE(LiveChatMessageRows::contextLine(context, "Ada", "ada@visitors.example"), line);
    const QVariantMap row = LiveChatMessageRows::row(incoming(1, "Hi", context), "Ada", "ada@visitors.example");
    QCOMPARE(row.value("contextLine").toString(), line);
    QCOMPARE(LiveChatMessageRows::row(QJsonObject{{"id", 2}, {"direction", "outgoing"}}, "Ada", "x")
                 .value("contextLine")
                 .toString(),
             QString());
}

void TestLiveChatMessageRows::onlyChangedRowsAreConvertedAgain() {
    LiveChatMessageRows rows;
    const QJsonArray first{incoming(1, "Hi"), incoming(2, "Where is my order?")};
    const QVariantList made = rows.rows(first, "Ada", "");
    QCOMPARE(made.size(), 2);
    // A row without a time of its own has none, not the epoch.
    QCOMPARE(made.first().toMap().value("createdAt").toString(), QString());

    QJsonArray edited = first;
    edited.replace(1, incoming(2, "Where is my parcel?"));
    const QVariantList again = rows.rows(edited, "Ada", "");
    QCOMPARE(again.first(), made.first());
    QCOMPARE(again.last().toMap().value("content").toString(), QStringLiteral("Where is my parcel?"));

    const QVariantList renamed = rows.rows(edited, "Ada Lind", "");
    QCOMPARE(renamed.first().toMap().value("contextLine").toString(), QStringLiteral("Ada Lind"));
}

TOLVAR_TEST_MAIN(TestLiveChatMessageRows)
#include "tst_LiveChatMessageRows.moc"
