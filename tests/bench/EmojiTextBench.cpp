// Rich text of a message through the generated emoji catalogue: 1 000 UTF-16 code units holding 100 emoji of
// every kind (plain, toned, flags, joined sequences), with markup to escape between them.
// Run: build/tests/bench_emoji_text [QtTest options]; not part of ctest.
#include <QTest>

#include "service/display/EmojiCatalog.hpp"

class EmojiTextBench : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void messageWithHundredEmoji();

private:
    QString m_message;
};

void EmojiTextBench::initTestCase() {
    const QVariantList entries = EmojiCatalog::shared().search(QString(), QString(), 0);
    QVERIFY(entries.size() >= 100);
    QStringList emoji;
    const qsizetype step = entries.size() / 100;
    qsizetype units = 0;
    for (int i = 0; i < 100; ++i) {
        emoji.append(entries.at(i * step).toMap().value(QStringLiteral("emoji")).toString());
        units += emoji.last().size();
    }
    const QString filler = QStringLiteral("Hello <team> & \"friends\", see you at 5!\n");
    qsizetype gap = (1000 - units) / 100;
    for (const QString &one : std::as_const(emoji)) {
        for (qsizetype i = 0; i < gap; ++i)
            m_message += filler.at((m_message.size() + i) % filler.size());
        m_message += one;
    }
    while (m_message.size() < 1000)
        m_message += u'.';
    QCOMPARE(m_message.size(), 1000);
    QCOMPARE(EmojiCatalog::shared().richText(m_message, 22).count(QStringLiteral("<img ")), 100);
}

void EmojiTextBench::messageWithHundredEmoji() {
    const EmojiCatalog &catalog = EmojiCatalog::shared();
    QString text;
    QBENCHMARK {
        text = catalog.richText(m_message, 22);
    }
    QVERIFY(!text.isEmpty());
}

QTEST_GUILESS_MAIN(EmojiTextBench)
#include "EmojiTextBench.moc"
