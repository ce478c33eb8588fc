// The live chat's replies on their own: which files a draft takes, and a draft of two files posted as two
// messages from saved replies, the text on the first, against the local fake.
#include <QImage>
#include <QTemporaryDir>
#include <QTest>

#include "service/ComposerFiles.hpp"
#include "service/livechat/LiveChatChannel.hpp"
#include "service/livechat/reply/LiveChatOutbox.hpp"
#include "service/livechat/thread/LiveChatThread.hpp"
#include "support/TestRunner.hpp"
#include "support/TestWait.hpp"
#include "support/business/LiveChatBench.hpp"

class TestLiveChatOutbox : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();

    void chosenFiles_data();
    void chosenFiles();
    void twoFilesAreTwoMessages();

private:
    struct Parts {
        explicit Parts(TestLiveChatOutbox &test)
            : channel(test.m_owner.get(), LiveChatBench::channelLinks())
            , thread(LiveChatBench::threadLinks(channel))
            , outbox({.channel = channel,
                      .thread = thread,
                      .attachmentTypes = [] { return QJsonArray{"image/png"}; },
                      .failed = [&test](int status, const QString &, bool) { test.m_failures.append(status); },
                      .setError = [&test](const QString &text) { test.m_error = text; },
                      .showError = [&test](const QString &text) { test.m_error = text; },
                      .delivered =
                          [&test](const QString &, const QJsonObject &message) {
                              test.m_delivered.append(message.value("id").toInt());
                          },
                      .finished = [&test] { ++test.m_finished; },
                      .changed = [] {}}) {}
        LiveChatChannel channel;
        LiveChatThread thread;
        LiveChatOutbox outbox;
    };
    [[nodiscard]] QUrl file(const QString &name, bool png = true) const;

    std::unique_ptr<LiveChatBench> m_bench;
    std::unique_ptr<QObject> m_owner;
    std::unique_ptr<QTemporaryDir> m_folder;
    QList<int> m_failures;
    QList<int> m_delivered;
    QString m_error;
    int m_finished = 0;
};

void TestLiveChatOutbox::initTestCase() {
    m_bench = std::make_unique<LiveChatBench>();
    QVERIFY(m_bench->isReady());
}

void TestLiveChatOutbox::init() {
    m_bench->reset();
    m_owner = std::make_unique<QObject>();
    m_folder = std::make_unique<QTemporaryDir>();
    m_failures.clear();
    m_delivered.clear();
    m_error.clear();
    m_finished = 0;
}

void TestLiveChatOutbox::cleanup() {
    m_owner.reset();
    m_bench->tearDown();
}

QUrl TestLiveChatOutbox::file(const QString &name, bool png) const {
    const QString path = m_folder->filePath(name);
    if (png) {
        QImage image(4, 4, QImage::Format_RGB32);
        image.fill(Qt::darkCyan);
        image.save(path, "PNG");
    } else {
        QFile text(path);
        if (text.open(QIODevice::WriteOnly))
            text.write("plain words\n");
    }
    return QUrl::fromLocalFile(path);
}

void TestLiveChatOutbox::chosenFiles_data() {
    QTest::addColumn<int>("pictures");
    QTest::addColumn<bool>("textFile");
    QTest::addColumn<bool>("twice");
    QTest::addColumn<QString>("error");
    QTest::addColumn<int>("kept");
    QTest::newRow("ten") << 10 << false << false << "" << 10;
    QTest::newRow("eleven") << 11 << false << false << "Choose up to 10 attachments." << 0;
    QTest::newRow("a type the site does not take")
        << 1 << true << false << "This website does not support that attachment type." << 0;
    QTest::newRow("the same file twice") << 1 << false << true << "This file is already selected." << 1;
}

void TestLiveChatOutbox::chosenFiles() {
    QFETCH(int, pictures);
    QFETCH(bool, textFile);
    QFETCH(bool, twice);
    QFETCH(QString, error);
    QFETCH(int, kept);
    Parts parts(*this);
    QList<QUrl> urls;
    for (int i = 0; i < pictures; ++i)
        urls.append(file(QStringLiteral("p%1.png").arg(i)));
    // Nothing is chosen without an open conversation.
    parts.outbox.chooseFiles(urls);
    QVERIFY(m_error.isEmpty());
    parts.thread.open(LiveChatBench::conversation(LiveChatBench::kOpen));
    if (textFile)
        urls = {file("notes.txt", false)};
    parts.outbox.chooseFiles(urls);
    if (twice)
        parts.outbox.chooseFiles({urls.first()});
    QCOMPARE(m_error, error);
    QCOMPARE(draftFileList(parts.outbox.draftOf(LiveChatBench::kOpen)).size(), kept);
}

void TestLiveChatOutbox::twoFilesAreTwoMessages() {
    QVERIFY(m_bench->signIn());
    Parts parts(*this);
    QVERIFY(m_bench->connect(parts.channel));
    parts.outbox.reset(QString(), m_folder->filePath("scope"));
    parts.thread.open(LiveChatBench::conversation(LiveChatBench::kOpen));
    parts.outbox.draft("Here you are");
    parts.outbox.chooseFiles({file("a.png"), file("b.png")});
    parts.outbox.send();
    QVERIFY(parts.outbox.isSending());
    QVERIFY(TestWait::until([this] { return m_finished == 1; }, 20000));
    const auto calls = m_bench->portal().calls("send");
    QCOMPARE(calls.size(), 2);
    QCOMPARE(calls.at(0).body.value("text").toString(), QStringLiteral("Here you are"));
    QCOMPARE(calls.at(1).body.value("text").toString(), QString());
    QVERIFY(calls.at(0).body.value("requestId") != calls.at(1).body.value("requestId"));
    QVERIFY(!calls.at(0).body.contains("_draftFile"));
    QCOMPARE(m_delivered.size(), 2);
    QVERIFY(!parts.outbox.pending(LiveChatBench::kOpen));
    const QVariantMap draft = parts.outbox.draftOf(LiveChatBench::kOpen);
    QVERIFY(draftFileList(draft).isEmpty());
    QVERIFY(!draft.contains("text"));
    QVERIFY(m_failures.isEmpty());
}

TOLVAR_TEST_MAIN(TestLiveChatOutbox)
#include "tst_LiveChatOutbox.moc"
