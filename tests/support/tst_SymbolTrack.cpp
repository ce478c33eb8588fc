// The reading of the symbol signal: frames of it played as a receiver plays them (in turn, a lost one concealed by the
// frame before again, one played twice, one left out), the figures then telling the timeline's moves and only them.
#include <QTest>

#include <cmath>
#include <vector>

#include "support/SymbolTrack.hpp"
#include "support/TestRunner.hpp"

class TestSymbolTrack : public QObject {
    Q_OBJECT
private slots:
    void jumpsAreTheTimelinesMovesOnly_data();
    void jumpsAreTheTimelinesMovesOnly();
};

namespace {

constexpr int kFrame = SymbolTrack::kRate / 50; // 20 ms
constexpr int kFrames = 250;
constexpr float kAmplitude = 0.3f;

enum class Turn {
    Concealed, // lost: the frame before again, fading; the next one plays in its place
    Repeated,  // the frame before again, and the rest later by a frame
    LeftOut,   // a frame skipped: the rest sooner by a frame
};
// What became of the frames at these indices; the others play in turn.
using Turns = std::vector<std::pair<int, Turn>>;

// The steps read from the signal played frame by frame, starting `lag` samples into a tone.
std::vector<int> played(int lag, const Turns &turns) {
    SymbolTrack track;
    track.restart();
    std::vector<float> last(kFrame, 0.f);
    long long source = lag;
    int fade = 0;
    for (int frame = 0; frame < kFrames; ++frame) {
        Turn turn{};
        bool special = false;
        for (const auto &[at, what] : turns)
            if (at == frame) {
                turn = what;
                special = true;
            }
        if (special && turn == Turn::LeftOut)
            source += kFrame;
        if (special && turn != Turn::LeftOut) {
            const float gain = float(std::pow(0.8, ++fade));
            for (const float v : last)
                track.read(v * gain);
            if (turn == Turn::Concealed)
                source += kFrame;
            continue;
        }
        fade = 0;
        for (int i = 0; i < kFrame; ++i)
            last[std::size_t(i)] = SymbolTrack::sample(source + i, kAmplitude);
        for (const float v : last)
            track.read(v);
        source += kFrame;
    }
    return track.steps();
}

} // namespace

void TestSymbolTrack::jumpsAreTheTimelinesMovesOnly_data() {
    QTest::addColumn<int>("lag");
    QTest::addColumn<Turns>("turns");
    QTest::addColumn<int>("jumps");
    QTest::addColumn<int>("largestJumpMs");
    // A frame cut in after a concealment starts mid-tone; two such seams close together are no move.
    for (const int lag : {0, 240, 480, 600, 700, 800, 900}) {
        QTest::addRow("in turn, %d samples into a tone", lag) << lag << Turns{} << 0 << 0;
        QTest::addRow("two concealments 60 ms apart, %d samples into a tone", lag)
            << lag << Turns{{100, Turn::Concealed}, {103, Turn::Concealed}} << 0 << 0;
        QTest::addRow("concealments 40 ms apart, %d samples into a tone", lag)
            << lag
            << Turns{{100, Turn::Concealed}, {102, Turn::Concealed}, {104, Turn::Concealed}, {106, Turn::Concealed}}
            << 0 << 0;
        QTest::addRow("a frame played twice, %d samples into a tone", lag)
            << lag << Turns{{100, Turn::Repeated}} << 1 << 20;
        QTest::addRow("a frame left out, %d samples into a tone", lag)
            << lag << Turns{{100, Turn::LeftOut}} << 1 << -20;
    }
}

void TestSymbolTrack::jumpsAreTheTimelinesMovesOnly() {
    QFETCH(int, lag);
    QFETCH(Turns, turns);
    QFETCH(int, jumps);
    QFETCH(int, largestJumpMs);
    const auto figures = SymbolTrack::figures(played(lag, turns), 10);
    QCOMPARE(figures.jumps, jumps);
    // A move is read to within a reading step or two.
    QVERIFY2(std::abs(figures.largestJumpMs - largestJumpMs) <= 2 * SymbolTrack::kStepMs,
             qPrintable(QString::number(figures.largestJumpMs)));
}

TOLVAR_TEST_GUILESS_MAIN(TestSymbolTrack)
#include "tst_SymbolTrack.moc"
