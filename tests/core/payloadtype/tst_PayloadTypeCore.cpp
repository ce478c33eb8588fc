/*
 * Checks how the enabled flag travels between a PayloadTypeCore object and the library's codec.
 * Writing the property changes the object alone, save() passes the value on to the library, and a
 * change made through the PayloadTypeModel comes back as enabledChanged. The test functions share
 * the codecs of one CoreModelFixture, so a function that flips a codec also sets it back. Objects
 * with no library codec behind them, the downloadable one and the default-constructed one, keep
 * the flag off.
 */
#include <QSignalSpy>
#include <QTest>

#include "core/payloadtype/DownloadablePayloadTypeCore.hpp"
#include "core/payloadtype/PayloadTypeCore.hpp"
#include "core/payloadtype/PayloadTypeGui.hpp"
#include "model/payloadtype/PayloadTypeModel.hpp"
#include "support/TestRunner.hpp"
#include "support/model/CoreModelFixture.hpp"
#include <vorlane/Core.hpp>
#include <vorlane/PayloadType.hpp>

// A codec's on/off switch: kept on the object until save() sends it to the library once.
class tst_PayloadTypeCore : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void copiesTheLibraryCodec();
    void writingTheCurrentValueDoesNothing();
    void newValueIsSavedOnce();
    void libraryChangeReachesTheObject();
    void downloadableCodecIgnoresTheSwitch();
    void qmlFormHasNoCodec();

private:
    [[nodiscard]] std::shared_ptr<vorlane::PayloadType> video(const std::string &mimeType) const;
    [[nodiscard]] std::shared_ptr<vorlane::PayloadType> audio(const std::string &mimeType) const;

    std::unique_ptr<CoreModelFixture> m_fixture;
};

void tst_PayloadTypeCore::initTestCase() {
    m_fixture = std::make_unique<CoreModelFixture>();
    QVERIFY(m_fixture->isReady());
}

// Searches the core's list again on each call. The name must match exactly, including letter case
// ("opus" but "PCMA"), and an unknown name gives null.
std::shared_ptr<vorlane::PayloadType> tst_PayloadTypeCore::audio(const std::string &mimeType) const {
    for (const auto &payloadType : m_fixture->core()->getAudioPayloadTypes())
        if (payloadType->getMimeType() == mimeType)
            return payloadType;
    return nullptr;
}

std::shared_ptr<vorlane::PayloadType> tst_PayloadTypeCore::video(const std::string &mimeType) const {
    for (const auto &payloadType : m_fixture->core()->getVideoPayloadTypes())
        if (payloadType->getMimeType() == mimeType)
            return payloadType;
    return nullptr;
}

void tst_PayloadTypeCore::copiesTheLibraryCodec() {
    auto codec = PayloadTypeCore::create(PayloadTypeCore::Video, video("VP8"));
    QCOMPARE(codec->getFamily(), PayloadTypeCore::Video);
    QCOMPARE(codec->getMimeType(), QStringLiteral("VP8"));
    QCOMPARE(codec->getClockRate(), 90000);
    QCOMPARE(codec->getEncoderDescription(), QStringLiteral("VP8 video codec"));
    // Looks the codec up again, so the copy is compared with the flag the library holds.
    QCOMPARE(codec->getEnabled(), video("VP8")->enabled());
    QVERIFY(!codec->getDownloadable());
    QCOMPARE(codec->thread(), QCoreApplication::instance()->thread());

    PayloadTypeGui gui(codec);
    // The property has to hand out the very object the handle was made from, so that edits made
    // through it reach the same codec.
    QCOMPARE(gui.property("core").value<PayloadTypeCore *>(), codec.get());
}

void tst_PayloadTypeCore::writingTheCurrentValueDoesNothing() {
    const auto g722 = audio("G722");
    auto codec = PayloadTypeCore::create(PayloadTypeCore::Audio, g722);
    QSignalSpy changed(codec.get(), &PayloadTypeCore::changed);
    QSignalSpy enabledChanged(codec.get(), &PayloadTypeCore::enabledChanged);
    // This spy sits on the model and not on the codec object, so it counts the changes that arrive
    // at the library side.
    QSignalSpy libraryCalls(codec->getModel().get(), &PayloadTypeModel::enabledChanged);
    // setProperty() returns true for a property that exists and accepts the type, even if the
    // value stays the same. Whether anything happened is told by the spies.
    QVERIFY(codec->setProperty("enabled", codec->getEnabled()));
    QCOMPARE(changed.size(), 0);
    QCOMPARE(enabledChanged.size(), 0);
    // Never changed: nothing to save.
    codec->save();
    QCOMPARE(libraryCalls.size(), 0);
}

void tst_PayloadTypeCore::newValueIsSavedOnce() {
    const auto pcma = audio("PCMA");
    const bool initial = pcma->enabled();
    auto codec = PayloadTypeCore::create(PayloadTypeCore::Audio, pcma);
    QSignalSpy changed(codec.get(), &PayloadTypeCore::changed);
    QSignalSpy enabledChanged(codec.get(), &PayloadTypeCore::enabledChanged);
    QSignalSpy libraryCalls(codec->getModel().get(), &PayloadTypeModel::enabledChanged);

    QVERIFY(codec->setProperty("enabled", !initial));
    QCOMPARE(changed.size(), 1);
    // An edit is announced by changed alone. enabledChanged reports changes that come in from the
    // library, and none has happened yet.
    QCOMPARE(enabledChanged.size(), 0);
    QCOMPARE(codec->getEnabled(), !initial);
    // The library waits for save().
    QCOMPARE(pcma->enabled(), initial);

    codec->save();
    QTRY_COMPARE(libraryCalls.size(), 1);
    QCOMPARE(pcma->enabled(), !initial);
    // Sent again, but the library already has it.
    codec->save();
    // Gives a queued call from the second save() the chance to run before the count is compared;
    // without it the count could be right merely because the call was still pending.
    QCoreApplication::processEvents();
    QCOMPARE(libraryCalls.size(), 1);
    QCOMPARE(pcma->enabled(), !initial);
    // Still 0 after the library has taken the value: the object already held it, so the answer
    // from the library changed nothing there.
    QCOMPARE(enabledChanged.size(), 0);
    pcma->enable(initial);
}

void tst_PayloadTypeCore::libraryChangeReachesTheObject() {
    const auto opus = audio("opus");
    const bool initial = opus->enabled();
    auto codec = PayloadTypeCore::create(PayloadTypeCore::Audio, opus);
    QSignalSpy enabledChanged(codec.get(), &PayloadTypeCore::enabledChanged);
    // Set on the model and not on the object, so the new value has to find its own way to the
    // object.
    codec->getModel()->setEnabled(!initial);
    QTRY_COMPARE(enabledChanged.size(), 1);
    QCOMPARE(codec->getEnabled(), !initial);
    codec->getModel()->setEnabled(initial);
    // Switching back restores the shared codec for other tests and shows that the object follows a
    // second change too.
    QTRY_COMPARE(enabledChanged.size(), 2);
}

void tst_PayloadTypeCore::downloadableCodecIgnoresTheSwitch() {
    auto codec = DownloadablePayloadTypeCore::create(
        PayloadTypeCore::Video, QStringLiteral("H264"), QStringLiteral("vendor"),
        QStringLiteral("https://codecs.test/x.bz2"), QStringLiteral("libx.so"), QString(64, QLatin1Char('a')));
    QVERIFY(codec->getDownloadable());
    QCOMPARE(codec->getEnabled(), false);
    QCOMPARE(codec->getRecvFmtp(), QString());
    QSignalSpy changed(codec.get(), &PayloadTypeCore::changed);
    QVERIFY(codec->setProperty("enabled", true));
    // The write is accepted by the property system but dropped by the object: no signal, the flag
    // stays off, and save() does not alter that.
    QCOMPARE(changed.size(), 0);
    QCOMPARE(codec->getEnabled(), false);
    codec->save();
    QCOMPARE(codec->getEnabled(), false);
}

void tst_PayloadTypeCore::qmlFormHasNoCodec() {
    PayloadTypeCore codec;
    QCOMPARE(codec.getMimeType(), QString());
    QVERIFY(!codec.getDownloadable());
    QSignalSpy mimeTypeChanged(&codec, &PayloadTypeCore::mimeTypeChanged);
    codec.setMimeType(QStringLiteral("speex"));
    codec.setMimeType(QStringLiteral("speex"));
    // Two writes of the same text give one signal, because the second finds the value already set.
    QCOMPARE(mimeTypeChanged.size(), 1);
    QVERIFY(codec.setProperty("enabled", true));
    // There is no library codec to write to, so save() has to do without one.
    codec.save();
    QCOMPARE(codec.getEnabled(), false);
}

TOLVAR_TEST_MAIN(tst_PayloadTypeCore)
#include "tst_PayloadTypeCore.moc"
