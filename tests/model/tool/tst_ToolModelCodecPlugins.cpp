/*
 * Checks that each call of ToolModel::loadDownloadedCodecs() triggers one plug-in rescan, and that
 * a library in the codecs folder makes H264 appear among the core's video payload types. The test
 * goes through three calls on the same core: with an empty folder, with one library, and once more
 * with nothing changed.
 */
#include <QDir>
#include <QFile>
#include <QTest>

#include "framework/file/Paths.hpp"
#include "model/tool/ToolModel.hpp"
#include "support/TestRunner.hpp"
#include "support/model/CoreModelFixture.hpp"
#include <vorlane/Core.hpp>
#include <vorlane/PayloadType.hpp>

// Loading downloaded codecs ends with the media library's plug-in rescan, which brings new codecs into the lists.
class TestToolModelCodecPlugins : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void reloadAfterLoading();

private:
    [[nodiscard]] int h264Count() const;

    std::unique_ptr<CoreModelFixture> m_fixture;
};

void TestToolModelCodecPlugins::initTestCase() {
    // A downloaded plug-in brings the codec: as on a system whose codec libraries lack it.
    qputenv("VORLANE_SYSTEM_CODECS", "none");
    // Created after the variable is set, so that the setting is already in place when the core
    // starts.
    m_fixture = std::make_unique<CoreModelFixture>();
    QVERIFY(m_fixture->isReady());
    QDir(Paths::getCodecsDirPath()).removeRecursively();
    QVERIFY(QDir().mkpath(Paths::getCodecsDirPath()));
}

// Counts the entries instead of testing for one, so that a codec listed twice after repeated
// loading shows up as 2.
int TestToolModelCodecPlugins::h264Count() const {
    int count = 0;
    for (const auto &payload : m_fixture->core()->getVideoPayloadTypes())
        count += payload->getMimeType() == "H264" ? 1 : 0;
    return count;
}

void TestToolModelCodecPlugins::reloadAfterLoading() {
    const auto core = m_fixture->core();
    // Rescans may already have happened while the core started, so the test compares against this
    // value.
    const int before = core->getVsmPluginsReloadCount();
    ToolModel::loadDownloadedCodecs();
    QCOMPARE(core->getVsmPluginsReloadCount(), before + 1);
    QCOMPARE(h264Count(), 0);

    QFile plugin(QDir(Paths::getCodecsDirPath()).filePath(QStringLiteral("libopenh264.so")));
    QVERIFY(plugin.open(QIODevice::WriteOnly));
    // H264 is expected below although these bytes cannot be loaded as a library, so the result
    // does not depend on the file's content.
    plugin.write("not really a library");
    plugin.close();
    ToolModel::loadDownloadedCodecs();
    QCOMPARE(core->getVsmPluginsReloadCount(), before + 2);
    QCOMPARE(h264Count(), 1);
    ToolModel::loadDownloadedCodecs();
    QCOMPARE(h264Count(), 1);
}

TOLVAR_TEST_GUILESS_MAIN(TestToolModelCodecPlugins)
#include "tst_ToolModelCodecPlugins.moc"
