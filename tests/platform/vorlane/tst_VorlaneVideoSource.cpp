// The screen-sharing source descriptor and the call's video source.
#include <QTest>

#include "support/TestRunner.hpp"
#include <vorlane/Factory.hpp>
#include <vorlane/VideoSourceDescriptor.hpp>

using Type = vorlane::VideoSourceScreenSharingType;

namespace {

// Turns a plain number into a window handle. The pointer refers to no object and is only stored
// and compared, never dereferenced here.
void *handle(quintptr id) {
    return reinterpret_cast<void *>(id);
}

} // namespace

class TestVorlaneVideoSource : public QObject {
    Q_OBJECT
private slots:
    void emptyDescriptorSharesNothing();
    void lastChoiceWins_data();
    void lastChoiceWins();
    void cloneIsIndependent();
};

void TestVorlaneVideoSource::emptyDescriptorSharesNothing() {
    const auto descriptor = vorlane::Factory::get()->createVideoSourceDescriptor();
    QVERIFY(descriptor);
    // The first descriptor is still held, so the second cannot reuse its address and a difference
    // proves a new object.
    QVERIFY(descriptor != vorlane::Factory::get()->createVideoSourceDescriptor());
    // An untouched descriptor already says Display, so the type alone does not tell that something
    // was chosen: the index -1 does.
    QCOMPARE(descriptor->getScreenSharingType(), Type::Display);
    QCOMPARE(descriptor->getScreenSharingDisplay(), -1);
    QCOMPARE(descriptor->getScreenSharingWindow(), nullptr);
}

void TestVorlaneVideoSource::lastChoiceWins_data() {
    QTest::addColumn<int>("display");
    QTest::addColumn<quintptr>("window");
    QTest::addColumn<bool>("windowLast");
    QTest::newRow("display after window") << 1 << quintptr(0x400001) << false;
    QTest::newRow("window after display") << 1 << quintptr(0x400001) << true;
    // From here on the rows hold unusual values, which must come back unchanged: the setters
    // neither check nor correct them.
    QTest::newRow("invalid index kept") << -5 << quintptr(0x400001) << false;
    QTest::newRow("index past the screens kept") << 42 << quintptr(0x400001) << false;
    QTest::newRow("null handle kept") << 0 << quintptr(0) << true;
}

// Sets both kinds of source in the order the row asks for. The later setter decides the type and
// puts the other value back to its default: display 1 followed by window 0x400001 gives type
// Window with display -1. With the null handle the window getter returns null in either case, so
// only the type shows that a window was chosen.
void TestVorlaneVideoSource::lastChoiceWins() {
    QFETCH(int, display);
    QFETCH(quintptr, window);
    QFETCH(bool, windowLast);
    const auto descriptor = vorlane::Factory::get()->createVideoSourceDescriptor();
    if (windowLast) {
        descriptor->setScreenSharingDisplay(display);
        descriptor->setScreenSharingWindow(handle(window));
        QCOMPARE(descriptor->getScreenSharingType(), Type::Window);
        QCOMPARE(descriptor->getScreenSharingWindow(), handle(window));
        QCOMPARE(descriptor->getScreenSharingDisplay(), -1);
    } else {
        descriptor->setScreenSharingWindow(handle(window));
        descriptor->setScreenSharingDisplay(display);
        QCOMPARE(descriptor->getScreenSharingType(), Type::Display);
        QCOMPARE(descriptor->getScreenSharingDisplay(), display);
        QCOMPARE(descriptor->getScreenSharingWindow(), nullptr);
    }
}

void TestVorlaneVideoSource::cloneIsIndependent() {
    const auto descriptor = vorlane::Factory::get()->createVideoSourceDescriptor();
    descriptor->setScreenSharingWindow(handle(0x2e00003));
    const auto copy = descriptor->clone();
    QVERIFY(copy != descriptor);
    // Choosing a display clears the window of the descriptor it is called on. If the clone shared
    // its state with the original, its type and handle would change here too.
    descriptor->setScreenSharingDisplay(2);
    QCOMPARE(copy->getScreenSharingType(), Type::Window);
    QCOMPARE(copy->getScreenSharingWindow(), handle(0x2e00003));
    QCOMPARE(descriptor->getScreenSharingDisplay(), 2);
}

TOLVAR_TEST_GUILESS_MAIN(TestVorlaneVideoSource)
#include "tst_VorlaneVideoSource.moc"
