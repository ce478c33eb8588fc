// The name written across a peer's test picture: whole inside the picture however long it is.
#include <QTest>

#include "media/VideoPattern.hpp"
#include "support/TestRunner.hpp"

using vorlane::VideoPattern;

namespace {
// True when a white pixel of the caption's band lies in a column of [first, last].
bool captionReaches(const vorlane::VideoFrame &frame, int first, int last) {
    for (int y = VideoPattern::kHeight / 3; y < VideoPattern::kHeight * 2 / 3; ++y)
        for (int x = first; x <= last; ++x) {
            const std::uint32_t pixel = frame.pixels.at(std::size_t(y) * std::size_t(frame.width) + std::size_t(x));
            if (((pixel >> 16) & 0xff) > 200 && ((pixel >> 8) & 0xff) > 200 && (pixel & 0xff) > 200)
                return true;
        }
    return false;
}
} // namespace

class TestVideoPatternCaption : public QObject {
    Q_OBJECT
private slots:
    void captionStaysInside_data();
    void captionStaysInside();
};

void TestVideoPatternCaption::captionStaysInside_data() {
    QTest::addColumn<QString>("name");
    QTest::newRow("a short name") << QStringLiteral("alice");
    QTest::newRow("a recording's file name")
        << QStringLiteral("vocal_2026-01-03_09-30-00_alice_bob_zarnith.example.mkv");
}

void TestVideoPatternCaption::captionStaysInside() {
    QFETCH(QString, name);
    // Far from the sweeping bar, whose colour is no white.
    const vorlane::VideoFrame frame = VideoPattern::remote(name.toStdString(), 0);
    QCOMPARE(frame.width, VideoPattern::kWidth);
    QVERIFY2(captionReaches(frame, VideoPattern::kWidth / 4, VideoPattern::kWidth * 3 / 4), "no caption drawn");
    const int edge = VideoPattern::kWidth / 40;
    QVERIFY(!captionReaches(frame, 0, edge));
    QVERIFY(!captionReaches(frame, VideoPattern::kWidth - 1 - edge, VideoPattern::kWidth - 1));
}

TOLVAR_TEST_MAIN(TestVideoPatternCaption)
#include "tst_VideoPatternCaption.moc"
