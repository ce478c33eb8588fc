// The drafts of the social page: one per thread, the quote of a message, the text a send posts, the
// attachments checked against the platform's limits when chosen, and what a confirmed send takes away.
#include <QFile>
#include <QJsonArray>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include "service/ComposerFiles.hpp"
#include "service/social/SocialChannel.hpp"
#include "service/social/SocialPageState.hpp"
#include "service/social/reply/SocialComposer.hpp"
#include "service/social/thread/SocialThread.hpp"
#include "support/TestRunner.hpp"

namespace {
// Drives SocialComposer against a SocialThread that is loaded straight from JSON, so these tests
// need no server. The composer takes the open conversation from the thread, and a test therefore
// switches drafts by loading another id. Channel, page state and temporary directory are shared by
// the whole class, while init() replaces the thread before each test. Refusals are read from the
// page's error, accepted changes from the draft itself.
QUrl file(const QTemporaryDir &dir, const QString &name) {
    QFile out(dir.filePath(name));
    (void)out.open(QIODevice::WriteOnly);
    // Four bytes keep each file far below the size limits, so a refusal in the table comes from
    // type, count or repetition.
    out.write("data");
    return QUrl::fromLocalFile(dir.filePath(name));
}
} // namespace

class TestSocialComposer : public QObject {
    Q_OBJECT
private slots:
    void init();

    void draftsPerThread();
    void chosenFiles_data();
    void chosenFiles();
    void sentDraftLeaves();

private:
    // Channel and page are declared before the thread that is built on them, so they are destroyed
    // after it.
    SocialChannel m_channel;
    SocialPageState m_page;
    std::unique_ptr<SocialThread> m_thread;
    QTemporaryDir m_dir;
};

void TestSocialComposer::init() {
    m_channel.setContext(QString("d").repeated(64), QString(), {});
    // QTest runs init() before each data row too; without this, the error of one row would still
    // stand when the next expects none.
    m_page.clear();
    m_thread = std::make_unique<SocialThread>(m_channel, m_page);
    m_thread->load({{"id", "t1"}, {"platform", "facebook"}},
                   {QJsonObject{{"id", 4}, {"senderName", "Ann"}, {"text", "first\nsecond"}},
                    QJsonObject{{"id", 5}, {"deleted", true}, {"text", "gone"}}});
}

// Follows one draft from writing to forgetting and counts the signals on the way.
void TestSocialComposer::draftsPerThread() {
    SocialComposer composer(*m_thread, m_page);
    QSignalSpy changed(&composer, &SocialComposer::draftChanged);
    composer.draft("  hello ");
    composer.replyTo("4");
    // Message 5 is deleted and cannot be quoted: the quote of 4 stays and no signal is sent, which
    // leaves two changes, the text and the first quote.
    composer.replyTo("5");
    // Each quoted line gets its own "> ", the sender stands only on the first, and the typed text
    // is trimmed here while the draft keeps its spaces.
    QCOMPARE(composer.composedText(), QStringLiteral("> Ann: first\n> second\n\nhello"));
    QCOMPARE(changed.size(), 2);
    const QString hash = composer.currentHash();
    composer.clearQuote();
    QCOMPARE(composer.composedText(), QStringLiteral("hello"));
    // The hash covers the quote as well as the text, so a draft whose quote was dropped no longer
    // matches the earlier one.
    QVERIFY(composer.currentHash() != hash);

    m_thread->load({{"id", "t2"}}, {});
    QVERIFY(composer.current().isEmpty());
    QCOMPARE(composer.of("t1").value("text").toString(), QStringLiteral("  hello "));
    composer.forget("t1");
    QVERIFY(composer.of("t1").isEmpty());
    // Without an open thread there is no draft to write.
    m_thread->load({}, {});
    composer.draft("x");
    // The third change is clearQuote(); loading a thread, forgetting a draft and writing without a
    // thread add none.
    QCOMPARE(changed.size(), 3);
}

void TestSocialComposer::chosenFiles_data() {
    QTest::addColumn<QString>("platform");
    QTest::addColumn<QStringList>("names");
    QTest::addColumn<int>("chosen");
    QTest::addColumn<QString>("error");
    const QString tiktok = "Choose JPG or PNG files up to 3 MB each. TikTok photos cannot include a caption.";
    QTest::newRow("two photos") << "facebook" << QStringList{"a.jpg", "b.png"} << 2 << QString();
    QTest::newRow("a video") << "instagram" << QStringList{"a.mp4"} << 1 << QString();
    QTest::newRow("a TikTok video") << "tiktok" << QStringList{"a.mp4"} << 0 << tiktok;
    // One unsuitable file refuses the whole choice: a.jpg alone would pass, but together with
    // b.gif nothing is taken.
    QTest::newRow("another type") << "facebook" << QStringList{"a.jpg", "b.gif"} << 0
                                  << "Choose JPG, PNG, or MP4 files up to 25 MB each.";
    QTest::newRow("the same twice") << "facebook" << QStringList{"a.jpg", "a.jpg"} << 0
                                    << "This file is already selected.";
    // Eleven different names, one over the limit of ten, so the check for repeated files cannot
    // answer first.
    QStringList eleven;
    for (int i = 0; i < 11; ++i)
        eleven.append(QString::number(i) + ".jpg");
    QTest::newRow("eleven") << "facebook" << eleven << 0 << "Choose up to 10 attachments.";
}

void TestSocialComposer::chosenFiles() {
    QFETCH(QString, platform);
    QFETCH(QStringList, names);
    QFETCH(int, chosen);
    QFETCH(QString, error);
    m_thread->load({{"id", "t1"}, {"platform", platform}}, {});
    SocialComposer composer(*m_thread, m_page);
    QList<QUrl> urls;
    for (const QString &name : names)
        urls.append(file(m_dir, name));
    composer.chooseFiles(urls);
    QCOMPARE(draftFileList(composer.current()).size(), chosen);
    QCOMPARE(m_page.error(), error);
    // A send under way keeps the files as they are.
    m_thread->setSending(true);
    composer.removeFileAt(0);
    QCOMPARE(draftFileList(composer.current()).size(), chosen);
}

// A send takes away only what its record names, and the text only while the draft still has the
// hash that was sent.
void TestSocialComposer::sentDraftLeaves() {
    SocialComposer composer(*m_thread, m_page);
    composer.draft("hello");
    composer.chooseFiles({file(m_dir, "a.jpg"), file(m_dir, "b.jpg")});
    QCOMPARE(composer.files().size(), 2);
    // The first message went with the text and the first file.
    composer.sent({{"draftHash", composer.currentHash()}, {"file", file(m_dir, "a.jpg").toString()}});
    QVERIFY(composer.current().value("text").toString().isEmpty());
    const QVariantList files = draftFileList(composer.current());
    QCOMPARE(files.size(), 1);
    QCOMPARE(files.at(0).toMap().value("fileName").toString(), QStringLiteral("b.jpg"));
    // A draft changed since keeps its text.
    composer.draft("new");
    // This record has a foreign hash and names no file, so both the new text and b.jpg stay.
    composer.sent({{"draftHash", QStringLiteral("other")}});
    QCOMPARE(composer.current().value("text").toString(), QStringLiteral("new"));
    // The canonical path exists only for a file on disk, which is why file() really creates it.
    QVERIFY(composer.refersTo(QFileInfo(m_dir.filePath("b.jpg")).canonicalFilePath()));
    composer.clear();
    QVERIFY(composer.files().isEmpty());
}

TOLVAR_TEST_MAIN(TestSocialComposer)
#include "tst_SocialComposer.moc"
