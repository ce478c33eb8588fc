/*
 * Checks which codecs PayloadTypeList holds and how PayloadTypeProxy narrows them by flags. The
 * list has eight rows, the core's audio, video and text codecs plus the downloadable H264, and the
 * proxy shows the rows that match both a family flag and an availability flag. Rows are read
 * through role 0, which makes a PayloadTypeGui handle that the reader has to delete. Further tests
 * send the core model's configuration signal to see when the list is rebuilt, and install a codec
 * library from a local server to follow H264 from the codecs on offer to those of the core.
 */
#include <QAbstractItemModelTester>
#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QSignalSpy>
#include <QTest>

#include "core/payloadtype/DownloadablePayloadTypeCore.hpp"
#include "core/payloadtype/PayloadTypeCore.hpp"
#include "core/payloadtype/PayloadTypeGui.hpp"
#include "core/payloadtype/PayloadTypeList.hpp"
#include "core/payloadtype/PayloadTypeProxy.hpp"
#include "framework/file/Paths.hpp"
#include "model/core/CoreModel.hpp"
#include "model/tool/ToolModel.hpp"
#include "support/HttpTestServer.hpp"
#include "support/ScriptsTestPaths.hpp"
#include "support/TestRunner.hpp"
#include "support/model/CoreModelFixture.hpp"
#include <vorlane/Core.hpp>
#include <vorlane/Enums.hpp>

namespace {

// Returns the names in row order. A row without a codec gives "?" instead of being skipped, so the
// result has one entry per row and a comparison shows where the gap is.
QStringList mimeTypesOf(const QAbstractItemModel &model) {
    QStringList mimeTypes;
    for (int row = 0; row < model.rowCount(); ++row) {
        auto *gui = model.data(model.index(row, 0), 0).value<PayloadTypeGui *>();
        mimeTypes << (gui && gui->getCore() ? gui->getCore()->getMimeType() : QStringLiteral("?"));
        // Each read of role 0 makes a new handle, which would leak here if it were not deleted.
        delete gui;
    }
    return mimeTypes;
}

} // namespace

// The core's codecs by family and availability, and the downloadable codec until it is installed.
class tst_PayloadTypeProxy : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void filter_data();
    void filter();
    void listOrderAndData();
    void rebuildsOnSuccessfulConfiguration_data();
    void rebuildsOnSuccessfulConfiguration();
    // Last: the installed codec stays in the process and in the core.
    void installedCodecMovesToTheCoreCodecs();

private:
    std::unique_ptr<CoreModelFixture> m_fixture;
    HttpTestServer m_server;
};

void tst_PayloadTypeProxy::initTestCase() {
    // The codec on offer until downloaded: as on a system whose codec libraries lack it.
    qputenv("VORLANE_SYSTEM_CODECS", "none");
    // The variable above has to be set before the fixture builds the core, so that it is in force
    // when the core collects its codecs.
    m_fixture = std::make_unique<CoreModelFixture>();
    QVERIFY(m_fixture->isReady());
    // The folder starts empty because an installed H264 library would move the codec from the
    // offer to the core's codecs, as the last test shows.
    QDir(Paths::getCodecsDirPath()).removeRecursively();
    QVERIFY(QDir().mkpath(Paths::getCodecsDirPath()));
    QVERIFY(m_server.listen());
    // Role 0 answers QML's "$modelData" with a handle; the model tester reads it as the display text.
    QMetaType::registerConverter<PayloadTypeGui *, QString>(
        [](PayloadTypeGui *gui) { return gui && gui->getCore() ? gui->getCore()->getMimeType() : QString(); });
}

// A row of the list is shown when the filter names both its family and its availability. With one
// kind of flag missing the result is empty, so All, a family alone and two families without an
// availability select nothing.
void tst_PayloadTypeProxy::filter_data() {
    QTest::addColumn<int>("filterType");
    QTest::addColumn<QStringList>("mimeTypes");
    const QStringList none;
    QTest::newRow("all selects nothing") << int(PayloadTypeProxy::All) << none;
    QTest::newRow("a family alone") << int(PayloadTypeProxy::Video) << none;
    QTest::newRow("an availability alone") << int(PayloadTypeProxy::NotDownloadable) << none;
    QTest::newRow("two families") << (PayloadTypeProxy::Audio | PayloadTypeProxy::Video) << none;
    QTest::newRow("audio codecs of the core") << (PayloadTypeProxy::Audio | PayloadTypeProxy::NotDownloadable)
                                              << QStringList{"opus", "PCMU", "PCMA", "G722", "telephone-event"};
    QTest::newRow("video codecs of the core")
        << (PayloadTypeProxy::Video | PayloadTypeProxy::NotDownloadable) << QStringList{"VP8"};
    QTest::newRow("text codecs of the core")
        << (PayloadTypeProxy::Text | PayloadTypeProxy::NotDownloadable) << QStringList{"t140"};
    QTest::newRow("video codecs on offer")
        << (PayloadTypeProxy::Video | PayloadTypeProxy::Downloadable) << QStringList{"H264"};
    QTest::newRow("no audio codec on offer") << (PayloadTypeProxy::Audio | PayloadTypeProxy::Downloadable) << none;
    // 62 is 2 + 4 + 8 + 16 + 32, so five bits are set at once. The empty result shows that adding
    // flags does not widen the selection.
    QTest::newRow("every flag") << 62 << none;
}

void tst_PayloadTypeProxy::filter() {
    QFETCH(int, filterType);
    QFETCH(QStringList, mimeTypes);
    PayloadTypeProxy proxy;
    // Attached before the filter is set, so it checks the proxy's rows and signals through the
    // changes that follow and reports faults as test failures.
    QAbstractItemModelTester tester(&proxy, QAbstractItemModelTester::FailureReportingMode::QtTest);
    QSignalSpy filterTypeChanged(&proxy, &LimitProxy::filterTypeChanged);
    proxy.setFilterType(filterType);
    QCOMPARE(proxy.getFilterType(), filterType);
    // The proxy starts at 0, so the row with 0 is no change and sends no signal, while any other
    // value sends one.
    QCOMPARE(filterTypeChanged.size(), filterType == 0 ? 0 : 1);
    QTRY_COMPARE(mimeTypesOf(proxy), mimeTypes);
    QCOMPARE(proxy.getCount(), mimeTypes.size());
    // The proxy does not sort: a reload keeps the same rows in the same order.
    proxy.reload();
    QTRY_COMPARE(mimeTypesOf(proxy), mimeTypes);
}

void tst_PayloadTypeProxy::listOrderAndData() {
    // Built by hand instead of with create(), so that the tester can be attached before setSelf()
    // is called.
    QSharedPointer<PayloadTypeList> list(new PayloadTypeList(), &QObject::deleteLater);
    QAbstractItemModelTester tester(list.get(), QAbstractItemModelTester::FailureReportingMode::QtTest);
    list->setSelf(list);
    // Audio comes first, then video, then text. The downloadable H264 stands behind the core's own
    // video codec VP8.
    const QStringList order{"opus", "PCMU", "PCMA", "G722", "telephone-event", "VP8", "H264", "t140"};
    QTRY_COMPARE(mimeTypesOf(*list), order);
    const QList<PayloadTypeCore::Family> families{
        PayloadTypeCore::Audio, PayloadTypeCore::Audio, PayloadTypeCore::Audio, PayloadTypeCore::Audio,
        PayloadTypeCore::Audio, PayloadTypeCore::Video, PayloadTypeCore::Video, PayloadTypeCore::Text};
    for (int row = 0; row < order.size(); ++row) {
        const auto codec = list->getAt<PayloadTypeCore>(row);
        QCOMPARE(codec->getFamily(), families[row]);
        QCOMPARE(codec->getDownloadable(), order[row] == QStringLiteral("H264"));
    }
    // Each read is a new handle of the same codec.
    auto *first = list->data(list->index(0, 0), 0).value<PayloadTypeGui *>();
    auto *second = list->data(list->index(0, 0), 0).value<PayloadTypeGui *>();
    QVERIFY(first && second && first != second);
    QCOMPARE(first->getCore(), second->getCore());
    // The handles belong to the reader, and deleting them leaves the codec in the list.
    delete first;
    delete second;
    // Three reads that must give an invalid value: an unknown role, row 8 of a list whose last row
    // is 7, and an invalid index.
    QVERIFY(!list->data(list->index(0, 0), Qt::UserRole + 1).isValid());
    QVERIFY(!list->data(list->index(order.size(), 0), 0).isValid());
    QVERIFY(!list->data(QModelIndex(), 0).isValid());
}

// resets is the number of model resets expected from one signal. Of the three states only
// Successful rebuilds the list.
void tst_PayloadTypeProxy::rebuildsOnSuccessfulConfiguration_data() {
    QTest::addColumn<int>("state");
    QTest::addColumn<int>("resets");
    QTest::newRow("successful") << int(vorlane::ConfiguringState::Successful) << 1;
    QTest::newRow("failed") << int(vorlane::ConfiguringState::Failed) << 0;
    QTest::newRow("skipped") << int(vorlane::ConfiguringState::Skipped) << 0;
}

void tst_PayloadTypeProxy::rebuildsOnSuccessfulConfiguration() {
    QFETCH(int, state);
    QFETCH(int, resets);
    auto list = PayloadTypeList::create();
    // Five audio, two video and one text codec make 8. Waiting for them lets the first fill end
    // before the spy starts to count resets.
    QTRY_COMPARE(list->rowCount(), 8);
    const auto before = list->getAt<PayloadTypeCore>(0);
    QSignalSpy reset(list.get(), &QAbstractItemModel::modelReset);
    emit m_fixture->model()->configuringStatus(m_fixture->core(), vorlane::ConfiguringState(state), std::string());
    // Where 0 resets are expected the next check would succeed at its first try, so pending events
    // are handled first to let an unwanted reset show up.
    QCoreApplication::processEvents();
    QTRY_COMPARE(reset.size(), resets);
    // A rebuild makes new codec objects.
    QCOMPARE(list->getAt<PayloadTypeCore>(0) != before, resets > 0);
}

void tst_PayloadTypeProxy::installedCodecMovesToTheCoreCodecs() {
    QFile library(QStringLiteral(TOLVAR_TEST_CODEC_LIBRARY));
    QVERIFY(library.open(QIODevice::ReadOnly));
    QProcess bzip2;
    bzip2.start(QStringLiteral("bzip2"), {QStringLiteral("-c")});
    bzip2.write(library.readAll());
    bzip2.closeWriteChannel();
    // The output is read in one go below, so bzip2 has to be done by then.
    QVERIFY(bzip2.waitForFinished(10000));
    const QByteArray archive = bzip2.readAllStandardOutput();
    QVERIFY(!archive.isEmpty());
    const QString installName = ToolModel::getDownloadableCodecNames().constFirst();
    const QString path = QStringLiteral("/codecs/%1.bz2").arg(installName);
    m_server.setResponse(path, {200, archive, {}});
    const QString address = m_server.url(path).toString();

    // Both proxies are filled before the download, so that the same two objects can later show
    // H264 leaving one and joining the other.
    PayloadTypeProxy offered;
    offered.setFilterType(PayloadTypeProxy::Video | PayloadTypeProxy::Downloadable);
    PayloadTypeProxy carried;
    carried.setFilterType(PayloadTypeProxy::Video | PayloadTypeProxy::NotDownloadable);
    QTRY_COMPARE(mimeTypesOf(offered), QStringList{"H264"});
    QTRY_COMPARE(mimeTypesOf(carried), QStringList{"VP8"});

    const QByteArray digest = QCryptographicHash::hash(archive, QCryptographicHash::Sha256).toHex();
    // The table's own H264 entry has an https address elsewhere. This one has the same type and
    // install name but points at the local server and carries the digest of the archive made
    // above.
    auto codec = DownloadablePayloadTypeCore::create(PayloadTypeCore::Video, QStringLiteral("H264"),
                                                     QStringLiteral("Test vendor"), address, installName,
                                                     QString::fromLatin1(digest));
    QSignalSpy loaded(codec.get(), &DownloadablePayloadTypeCore::loaded);
    QSignalSpy extracted(codec.get(), &DownloadablePayloadTypeCore::extractSuccess);
    QSignalSpy downloadError(codec.get(), &DownloadablePayloadTypeCore::downloadError);
    QSignalSpy extractError(codec.get(), &DownloadablePayloadTypeCore::extractError);
    codec->downloadAndExtract();
    QTRY_COMPARE_WITH_TIMEOUT(loaded.size(), 1, 20000);
    // True this time, and the library lies under its final name instead of in a .in file: there
    // was no older library, so it could be used at once.
    QCOMPARE(loaded.first().first().toBool(), true);
    QCOMPARE(downloadError.size() + extractError.size(), 0);
    const QString folder = Paths::getCodecsDirPath();
    QCOMPARE(extracted.first().first().toString(), QDir(folder).filePath(installName));

    QFile versionFile(QDir(folder).filePath(QStringLiteral("H264.txt")));
    QVERIFY(versionFile.open(QIODevice::ReadOnly));
    QCOMPARE(versionFile.readAll(), address.toUtf8());
    QVERIFY(!QFile::exists(QDir(folder).filePath(installName + QStringLiteral(".bz2"))));
    // The version file now holds the codec's own address, so no update is due.
    QVERIFY(!codec->shouldDownloadUpdate());

    // Each proxy shows the new codec once reloaded.
    QCOMPARE(mimeTypesOf(offered), QStringList{"H264"});
    offered.reload();
    carried.reload();
    QTRY_COMPARE(mimeTypesOf(offered), QStringList());
    // H264 is now one of the core's codecs, behind VP8. It has left the offer at the same time, so
    // it does not appear in both.
    QTRY_COMPARE(mimeTypesOf(carried), (QStringList{"VP8", "H264"}));
}

TOLVAR_TEST_MAIN(tst_PayloadTypeProxy)
#include "tst_PayloadTypeProxy.moc"
