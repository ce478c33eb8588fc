// Attachments of received messages: fetched once into the scope's cache, shown as thumbnails, offered for
// saving only as files of that cache or of a draft, and deleted when the thread closes unless a draft keeps one.
#include <QCoreApplication>
#include <QFileInfo>
#include <QJsonArray>
#include <QNetworkProxy>
#include <QSignalSpy>
#include <QTest>

#include "service/social/reply/SocialComposer.hpp"
#include "service/social/reply/SocialMedia.hpp"
#include "service/social/thread/SocialThread.hpp"
#include "support/TestRunner.hpp"
#include "support/TestWait.hpp"
#include "support/business/ServiceBench.hpp"
#include "support/business/SocialPartsBench.hpp"

using Download = BusinessFakeSocialStorage::Download;

// Checks how received attachments reach the disk and leave it again. A loaded message names its
// attachment, SocialMedia asks the fake server for it, downloads it into the folder of the current
// scope and publishes the file in the page's "media" map. Saving accepts files by where they come
// from, and release() removes both file and map entry. Thread and composer are built first because
// SocialMedia works on them.
class TestSocialMedia : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();

    void thumbnailFromTheCache();
    void onlyKnownFilesLeave();

private:
    std::unique_ptr<SocialPartsBench> m_parts;
};

void TestSocialMedia::initTestCase() {
    m_parts = std::make_unique<SocialPartsBench>();
    QVERIFY(m_parts->isReady());
}

void TestSocialMedia::init() {
    QVERIFY(m_parts->start());
    m_parts->fake().storage().reset();
}

void TestSocialMedia::cleanup() {
    m_parts->stop();
}

void TestSocialMedia::thumbnailFromTheCache() {
    SocialPageState &page = m_parts->page();
    SocialThread thread(m_parts->channel(), page);
    SocialComposer composer(thread, page);
    SocialMedia media(m_parts->channel(), page, thread, composer);
    const TolvarServiceConfig config = m_parts->bench().bench().fake().config();
    // Downloads use the proxy and the TLS settings of the fake; the other test here never gets as
    // far as a download and leaves this out.
    media.setNetwork(config.proxy, config.sslConfiguration());
    thread.load(
        {{"id", "x1"}, {"platform", "facebook"}},
        {QJsonObject{{"id", "m1"},
                     {"text", "Look"},
                     {"attachments", QJsonArray{QJsonObject{{"index", 0}, {"type", "photo"}, {"name", "a.jpg"}}}}}});
    // The key is thread, message and attachment index, here x1, m1 and 0; the page's map uses the
    // same one.
    m_parts->fake().storage().serve("x1/m1/0", Download::sample("photo.jpg"));
    QSignalSpy changed(&media, &SocialMedia::mediaChanged);
    media.thumbnail("m1", 0);
    // Asked once per visit, however often the page asks.
    media.thumbnail("m1", 0);
    QTRY_COMPARE_WITH_TIMEOUT(changed.size(), 1, SocialServiceBench::kWait);
    const QUrl file = page.value("media").toMap().value("x1/m1/0").toUrl();
    QVERIFY(QFileInfo::exists(file.toLocalFile()));
    // The file lies directly in the scope's folder, so the attachments of another scope are kept
    // apart.
    QCOMPARE(QFileInfo(file.toLocalFile()).path(), m_parts->channel().dataFolder() + '/' + m_parts->channel().scope());
    QCOMPARE(m_parts->fake().received("inbox-attachment").size(), 1);

    QSignalSpy save(&media, &SocialMedia::saveReady);
    media.requestSave(file, "a/b:c");
    QCOMPARE(save.size(), 1);
    // The wished name "a/b:c" becomes "b_c.jpg": the part before the slash is dropped, the colon
    // is replaced, and the extension is added.
    QCOMPARE(QFileInfo(save.at(0).at(1).toUrl().toLocalFile()).fileName(), QStringLiteral("b_c.jpg"));

    // Closing the thread releases the file.
    media.release();
    QVERIFY(!QFileInfo::exists(file.toLocalFile()));
    // The entry goes together with the file, otherwise the page would show a path that no longer
    // exists.
    QCOMPARE(page.value("media").toMap(), QVariantMap());
}

void TestSocialMedia::onlyKnownFilesLeave() {
    SocialPageState &page = m_parts->page();
    SocialThread thread(m_parts->channel(), page);
    SocialComposer composer(thread, page);
    SocialMedia media(m_parts->channel(), page, thread, composer);
    QSignalSpy save(&media, &SocialMedia::saveReady);
    // The test program itself exists and can be read, so the refusal is about where the file lies
    // and not about a missing one.
    const QUrl elsewhere = QUrl::fromLocalFile(QCoreApplication::applicationFilePath());
    media.requestSave(elsewhere, "x.jpg");
    QCOMPARE(save.size(), 0);
    QCOMPARE(page.error(), QStringLiteral("This attachment is no longer available. Open it again."));
    // Called directly, without requestSave() before it, saveFile() has to refuse the foreign
    // source by itself and write nothing.
    media.saveFile(elsewhere, QUrl::fromLocalFile(m_parts->channel().dataFolder() + "/copy.jpg"));
    QCOMPARE(page.error(), QStringLiteral("Choose a local file location for this attachment."));
    QVERIFY(!QFileInfo::exists(m_parts->channel().dataFolder() + "/copy.jpg"));

    // An attachment the server has no link for.
    thread.load(
        {{"id", "x1"}},
        {QJsonObject{{"id", "m2"},
                     {"attachments", QJsonArray{QJsonObject{{"index", 0}, {"type", "photo"}, {"name", "b.jpg"}}}}}});
    media.attachment("m2", 0, "open");
    QCOMPARE(page.value("attachmentBusy"), QVariant(true));
    // The busy mark must also fall when the attachment cannot be had, or the page would stay
    // blocked after a failure.
    QTRY_COMPARE_WITH_TIMEOUT(page.value("attachmentBusy"), QVariant(false), SocialServiceBench::kWait);
    QCOMPARE(page.error(), QStringLiteral("This attachment is unavailable. Refresh the conversation and try again."));
}

TOLVAR_TEST_MAIN(TestSocialMedia)
#include "tst_SocialMedia.moc"
