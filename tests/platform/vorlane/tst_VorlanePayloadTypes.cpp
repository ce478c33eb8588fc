/*
 * Checks the audio, video and text codec lists of a core that lives on a configuration file in a
 * temporary folder. init() makes the folder and opens the core before each test function or data
 * row, and cleanup() stops and drops it again, so codec switches do not leak from one test to the
 * next. A test that wants a second life of the same configuration drops the core and calls open()
 * again. The rescan rows also steer the core through an environment variable, which belongs to the
 * process and not to the core.
 */
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <vorlane/Core.hpp>
#include <vorlane/Factory.hpp>
#include <vorlane/PayloadType.hpp>

#include "support/TestRunner.hpp"

namespace {

// Keeps the order of the list, so the comparisons below check the codecs' order as well as their
// presence.
QStringList mimeTypes(const std::list<std::shared_ptr<vorlane::PayloadType>> &payloadTypes) {
    QStringList types;
    for (const auto &payloadType : payloadTypes)
        types << QString::fromStdString(payloadType->getMimeType());
    return types;
}

} // namespace

// The core's codec lists, their switches kept in the configuration, and the rescan of downloaded plug-ins.
class tst_VorlanePayloadTypes : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void stableListsAndIdentity();
    void enableIsPersisted();
    void pluginRescan_data();
    void pluginRescan();

private:
    void open();

    // Declared before the core, so it is destroyed after it and the configuration file's folder
    // outlasts the core.
    std::unique_ptr<QTemporaryDir> m_dir;
    std::shared_ptr<vorlane::Core> m_core;
};

void tst_VorlanePayloadTypes::init() {
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY(m_dir->isValid());
    open();
}

void tst_VorlanePayloadTypes::cleanup() {
    // Cleared here and not in pluginRescan(): a failed QVERIFY returns from the test at once, and
    // the variable would reach the next row.
    qunsetenv("VORLANE_SYSTEM_CODECS");
    // Null when open() was not reached, or between the two cores of enableIsPersisted().
    if (m_core)
        m_core->stop();
    m_core.reset();
}

// The path of the configuration is the same for each call within a test, so a second core reads
// what the first one left there.
void tst_VorlanePayloadTypes::open() {
    m_core = vorlane::Factory::get()->createCore(m_dir->filePath(QStringLiteral("rc")).toStdString(), "", nullptr);
    m_core->start();
    m_core->iterate();
}

void tst_VorlanePayloadTypes::stableListsAndIdentity() {
    QCOMPARE(mimeTypes(m_core->getAudioPayloadTypes()),
             (QStringList{"opus", "PCMU", "PCMA", "G722", "telephone-event"}));
    // H.264 comes from the system's openh264, loaded with the engine.
    QCOMPARE(mimeTypes(m_core->getVideoPayloadTypes()), (QStringList{"VP8", "H264"}));
    QVERIFY(QString::fromStdString(m_core->getVideoPayloadTypes().back()->getEncoderDescription())
                .startsWith(QStringLiteral("H.264 video codec (libopenh264 ")));
    QCOMPARE(m_core->getVideoPayloadTypes().back()->getClockRate(), 90000);
    QCOMPARE(mimeTypes(m_core->getTextPayloadTypes()), QStringList{"t140"});
    // Lists of shared pointers compare by address: two calls must hand out the same objects, not
    // equal copies.
    QCOMPARE(m_core->getAudioPayloadTypes(), m_core->getAudioPayloadTypes());
    QCOMPARE(m_core->getVideoPayloadTypes().front()->getClockRate(), 90000);
    QCOMPARE(m_core->getTextPayloadTypes().front()->getClockRate(), 1000);
    QCOMPARE(m_core->getAudioPayloadTypes().front()->getClockRate(), 48000);
}

void tst_VorlanePayloadTypes::enableIsPersisted() {
    // The second entry, PCMU by the order checked in stableListsAndIdentity().
    const auto pcmu = *std::next(m_core->getAudioPayloadTypes().begin());
    QVERIFY(pcmu->enabled());
    pcmu->enable(false);
    QVERIFY(!pcmu->enabled());
    // The first core has to be gone before open(), so that the switch can come back only from the
    // file.
    m_core->stop();
    m_core.reset();
    open();
    const auto audio = m_core->getAudioPayloadTypes();
    QCOMPARE(audio.size(), size_t(5));
    // PCMU must be off and the four others still on.
    for (const auto &payloadType : audio)
        QCOMPARE(payloadType->enabled(), payloadType->getMimeType() != "PCMU");
}

void tst_VorlanePayloadTypes::pluginRescan_data() {
    QTest::addColumn<bool>("system"); // whether the system's openh264 is used
    QTest::addColumn<QString>("file");
    // Whether the file alone brings H264; the last row expects H264 although this is false, since
    // the system has it.
    QTest::addColumn<bool>("adds");
    QTest::newRow("empty folder") << false << QString() << false;
    QTest::newRow("library of another codec") << false << "libvpx-extra.so" << false;
    QTest::newRow("update waiting under its .in name") << false << "libopenh264.so.in" << false;
    QTest::newRow("library named like the codec") << false << "libopenh264.so" << true;
    QTest::newRow("name compared without case") << false << "libOpenH264.so" << true;
    QTest::newRow("beside the system's codec") << true << "libopenh264.so" << false;
}

// The variable is set after init() has opened the core, so it must take effect on a running one.
void tst_VorlanePayloadTypes::pluginRescan() {
    QFETCH(bool, system);
    QFETCH(QString, file);
    QFETCH(bool, adds);
    // As on a system without the codec library, unless the row has it.
    if (!system)
        qputenv("VORLANE_SYSTEM_CODECS", "none");
    const QString folder = m_dir->filePath(QStringLiteral("codecs"));
    QVERIFY(QDir().mkpath(folder));
    if (!file.isEmpty()) {
        QFile plugin(QDir(folder).filePath(file));
        QVERIFY(plugin.open(QIODevice::WriteOnly));
        // Not a loadable library: the file's name alone decides whether the codec is listed.
        plugin.write("plug-in");
    }
    const int before = m_core->getVsmPluginsReloadCount();
    m_core->reloadVsmPlugins(folder.toStdString());
    QCOMPARE(m_core->getVsmPluginsReloadCount(), before + 1);
    const QStringList expected = adds || system ? QStringList{"VP8", "H264"} : QStringList{"VP8"};
    QCOMPARE(mimeTypes(m_core->getVideoPayloadTypes()), expected);
    // Once only, enabled, at the video clock rate.
    m_core->reloadVsmPlugins(folder.toStdString());
    QCOMPARE(mimeTypes(m_core->getVideoPayloadTypes()), expected);
    if (adds || system) {
        const auto h264 = m_core->getVideoPayloadTypes().back();
        QCOMPARE(h264->getClockRate(), 90000);
        QVERIFY(h264->enabled());
        // The description names libopenh264 only for the system's codec, not for one listed
        // because of the file.
        QCOMPARE(QString::fromStdString(h264->getEncoderDescription()).contains(QStringLiteral("libopenh264")), system);
    }
}

TOLVAR_TEST_GUILESS_MAIN(tst_VorlanePayloadTypes)
#include "tst_VorlanePayloadTypes.moc"
