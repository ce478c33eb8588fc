/*
 * Checks the two codec models against a running core. The first wraps a codec of the library and
 * must pass reads and switches straight through to it, with a signal when the state really
 * changes. The second loads a downloaded library file, and the tests give it files that it has to
 * refuse, each at a different stage. One core serves the whole class, so a test that switches a
 * codec also switches it back.
 */
#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QTest>

#include "framework/file/Paths.hpp"
#include "framework/utils/Utils.hpp"
#include "model/payloadtype/DownloadablePayloadTypeModel.hpp"
#include "model/payloadtype/PayloadTypeModel.hpp"
#include "model/tool/ToolModel.hpp"
#include "support/TestRunner.hpp"
#include "support/model/CoreModelFixture.hpp"
#include <vorlane/Core.hpp>
#include <vorlane/PayloadType.hpp>

// The library-thread side of the codecs: reading and switching a codec, loading a downloaded one.
class tst_PayloadTypeModel : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void readsTheLibrary();
    void setEnabledCallsTheLibraryOnChange();
    void loadLibraryRefuses_data();
    void loadLibraryRefuses();

private:
    [[nodiscard]] std::shared_ptr<vorlane::PayloadType> audio(const std::string &mimeType) const;

    std::unique_ptr<CoreModelFixture> m_fixture;
};

void tst_PayloadTypeModel::initTestCase() {
    m_fixture = std::make_unique<CoreModelFixture>();
    QVERIFY(m_fixture->isReady());
}

// Compares the name with its exact letter case and returns the first match, or null if the core
// doesn't have the codec. The tests check for null before they build a model.
std::shared_ptr<vorlane::PayloadType> tst_PayloadTypeModel::audio(const std::string &mimeType) const {
    for (const auto &payloadType : m_fixture->core()->getAudioPayloadTypes())
        if (payloadType->getMimeType() == mimeType)
            return payloadType;
    return nullptr;
}

void tst_PayloadTypeModel::readsTheLibrary() {
    const auto opus = audio("opus");
    QVERIFY(opus);
    PayloadTypeModel model(opus);
    QCOMPARE(model.getMimeType(), QStringLiteral("opus"));
    QCOMPARE(model.getClockRate(), 48000);
    // The descriptive texts depend on the library, so they are compared with what it reports and
    // not with fixed strings.
    QCOMPARE(model.getEncoderDescription(), QString::fromStdString(opus->getEncoderDescription()));
    QCOMPARE(model.getRecvFmtp(), QString::fromStdString(opus->getRecvFmtp()));
    QCOMPARE(model.getEnabled(), opus->enabled());
}

void tst_PayloadTypeModel::setEnabledCallsTheLibraryOnChange() {
    const auto pcmu = audio("PCMU");
    QVERIFY(pcmu);
    PayloadTypeModel model(pcmu);
    QSignalSpy enabledChanged(&model, &PayloadTypeModel::enabledChanged);
    // The state at the start is read, not assumed, so the test works whether the codec is on or
    // off by default.
    const bool initial = pcmu->enabled();

    // Setting the present state again must neither emit a signal nor change the codec.
    model.setEnabled(initial);
    QCOMPARE(enabledChanged.size(), 0);
    QCOMPARE(pcmu->enabled(), initial);

    model.setEnabled(!initial);
    QCOMPARE(enabledChanged.size(), 1);
    QCOMPARE(enabledChanged.first().first().toBool(), !initial);
    QCOMPARE(pcmu->enabled(), !initial);
    // Another model of the same codec reads the library, not a copy.
    QCOMPARE(PayloadTypeModel(pcmu).getEnabled(), !initial);

    // Switching back is a second real change, hence two signals in total, and it leaves the shared
    // core as the test found it.
    model.setEnabled(initial);
    QCOMPARE(enabledChanged.size(), 2);
    QCOMPARE(pcmu->enabled(), initial);
}

// The rows fail one step further each time: the file name, the list of known codecs, and finally
// the system's loader. Each step has its own warning, which shows where the loading stopped.
void tst_PayloadTypeModel::loadLibraryRefuses_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<QString>("warning");
    // Taken from the application's own list, so the name fits the platform. The list must not be
    // empty.
    const QString known = ToolModel::getDownloadableCodecNames().constFirst();
    QTest::newRow("update waiting for the next start")
        << known + QStringLiteral(".in") << QByteArray("library") << "Failed loading library (not a library file):";
    // The name passes as a library file, so it is the check against the known codecs that refuses
    // it.
    QTest::newRow("library of no known codec")
        << QStringLiteral("libplanted.so") << QByteArray("library") << "Failed loading library (not a known codec):";
    // Name and ending are both accepted here, so the content reaches the loader, which can't read
    // it.
    QTest::newRow("loader refuses the file") << known << QByteArray("not a shared object") << "Failed loading library:";
}

void tst_PayloadTypeModel::loadLibraryRefuses() {
    QFETCH(QString, name);
    QFETCH(QByteArray, content);
    QFETCH(QString, warning);
    const QString path = QDir(Paths::getCodecsDirPath()).filePath(name);
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(content);
    // Closing writes the buffered content to disk, so the loader sees the whole file.
    file.close();

    auto model = Utils::makeQObject_ptr<DownloadablePayloadTypeModel>(nullptr);
    QSignalSpy loaded(model.get(), &DownloadablePayloadTypeModel::loaded);
    // Read before the loading, because the check is that the count stays the same, whatever it
    // was.
    const int reloads = m_fixture->core()->getVsmPluginsReloadCount();
    // The three messages are registered before the call, and QTest fails the test if one of them
    // doesn't appear. The start and finish messages are expected even though the file is refused.
    QTest::ignoreMessage(QtInfoMsg,
                         qPrintable(QStringLiteral("[DownloadablePayloadTypeModel]: Loading library: ") + path));
    // The pattern is tied to the start but open at the end, so a reason may follow the path. The
    // text is escaped because a path contains characters, such as dots, that have a meaning in a
    // pattern.
    QTest::ignoreMessage(QtWarningMsg,
                         QRegularExpression(QStringLiteral("^\\[DownloadablePayloadTypeModel\\]: ") +
                                            QRegularExpression::escape(warning + QLatin1Char(' ') + path)));
    QTest::ignoreMessage(
        QtInfoMsg, qPrintable(QStringLiteral("[DownloadablePayloadTypeModel]: Finished Loading library: ") + path));
    model->loadLibrary(path);
    // A refusal is reported too: one signal with false, already there when loadLibrary() returns.
    QCOMPARE(loaded.size(), 1);
    QCOMPARE(loaded.first().first().toBool(), false);
    // Nothing was loaded: the core's plug-ins stay as they were.
    QCOMPARE(m_fixture->core()->getVsmPluginsReloadCount(), reloads);
    // The file lies in the real codecs directory of the run, so it is taken away again before the
    // next row.
    QFile::remove(path);
}

TOLVAR_TEST_GUILESS_MAIN(tst_PayloadTypeModel)
#include "tst_PayloadTypeModel.moc"
