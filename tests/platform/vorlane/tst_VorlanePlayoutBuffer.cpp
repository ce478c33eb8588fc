#include <QTest>

#include "support/TestRunner.hpp"

#include "network/media/PlayoutBuffer.hpp"

#include <algorithm>
#include <functional>
#include <vector>

using vorlane::PlayoutBuffer;

namespace {

constexpr int kSpan = 160; // 20 ms at 8 kHz
constexpr int kRate = 8000;

// What the buffer gave on each tick: the number of the packet played, -1 for a concealed frame, -2 for none, -3 for a
// frame the player added to lengthen the playout.
struct Played {
    std::vector<int> frames;
    int increases = 0, decreases = 0;
    // Frames concealed after the first `from` ticks.
    [[nodiscard]] int missingFrom(std::size_t from) const {
        int missing = 0;
        for (std::size_t i = from; i < frames.size(); ++i)
            missing += frames[i] == -1 ? 1 : 0;
        return missing;
    }
    // Whether the packets played come in their order, none twice.
    [[nodiscard]] bool inOrder() const {
        int last = -1;
        for (const int frame : frames) {
            if (frame < 0)
                continue;
            if (frame <= last)
                return false;
            last = frame;
        }
        return true;
    }
};

// Runs `ticks` ticks of a stream of 20 ms packets: packet k (timestamp `base` + k frames) is put in on tick
// `arrival(k)` (negative: lost), before that tick's take. `quiet(tick)`: whether the player may leave a frame out at
// that take. `grows`: whether the player lengthens the playout as asked, here a whole frame at once.
Played run(int ticks, const std::function<int(int)> &arrival, const std::function<bool(int)> &quiet = {},
           std::uint32_t base = 1000, bool grows = false) {
    PlayoutBuffer buffer(kSpan, kRate);
    auto arrivals = std::vector<std::vector<int>>(std::size_t(ticks));
    for (int k = 0; k < ticks; ++k) {
        const int tick = arrival(k);
        if (tick >= 0 && tick < ticks)
            arrivals[std::size_t(tick)].push_back(k);
    }
    Played played;
    for (int tick = 0; tick < ticks; ++tick) {
        for (const int k : arrivals[std::size_t(tick)]) {
            const QByteArray payload = QByteArray::number(k);
            buffer.put(payload.constData(), int(payload.size()), base + std::uint32_t(k * kSpan), kSpan,
                       std::uint16_t(k));
        }
        if (grows && buffer.pendingStretch() >= kSpan) {
            buffer.stretched(kSpan);
            played.frames.push_back(-3);
            continue;
        }
        QByteArray payload;
        auto result = buffer.take(payload);
        // The player leaves a surplus out of a quiet frame; here a whole frame at once.
        if (quiet && quiet(tick) && buffer.pendingStretch() <= -kSpan) {
            buffer.stretched(-kSpan);
            result = buffer.take(payload);
        }
        played.frames.push_back(result == PlayoutBuffer::Result::Frame     ? payload.toInt()
                                : result == PlayoutBuffer::Result::Missing ? -1
                                                                           : -2);
    }
    played.increases = buffer.delayIncreases();
    played.decreases = buffer.delayDecreases();
    return played;
}

} // namespace

// The jitter buffer's delay: steady on a clean stream, grown once by a late packet, shortened only after a calm
// and on a quiet frame, and the order of the packets kept through reordering, loss and a wrapping timestamp.
class tst_VorlanePlayoutBuffer : public QObject {
    Q_OBJECT
private slots:
    void delayFollowsTheStream_data();
    void delayFollowsTheStream();
    void surplusGoesOnlyOnQuietFrames();
    void surplusGoesInSteps();
    void pauseStartsAgainAtTheDelayLearned();
    void aGapWhileTheDelayIsLearntGrowsItAtOnce_data();
    void aGapWhileTheDelayIsLearntGrowsItAtOnce();
    void latePacketsGrowTheDelayAhead();
};

void tst_VorlanePlayoutBuffer::delayFollowsTheStream_data() {
    QTest::addColumn<int>("kind");
    QTest::addColumn<std::uint32_t>("base");
    QTest::addColumn<int>("increases");
    QTest::addColumn<int>("missingAfter"); // concealed frames after tick 300
    QTest::addColumn<bool>("grows");       // the player lengthens the playout as asked
    QTest::newRow("clean") << 0 << 1000u << 0 << 0 << false;
    QTest::newRow("clean across the timestamp's wrap")
        << 0 << std::uint32_t(0xffffffffu - 100 * kSpan) << 0 << 0 << false;
    // Packets handed over in pairs, the first of each a tick late: the delay grows once, by the lateness of the
    // first, then every one is in time.
    QTest::newRow("pairs") << 1 << 1000u << 1 << 0 << true;
    // One stall of three ticks, the player lengthening nothing: concealed, the delay stays.
    QTest::newRow("one stall") << 2 << 1000u << 0 << 0 << false;
    // Two stalls a second apart: grown once by the lateness of the second, never moved back on a loud stream.
    QTest::newRow("two stalls") << 6 << 1000u << 1 << 0 << false;
    // Neighbours swapped on the way, ahead of their turn: played in order, no move.
    QTest::newRow("reordered in time") << 3 << 1000u << 0 << 0 << false;
    // Every 50th packet lost: concealed, the delay stays.
    QTest::newRow("loss") << 4 << 1000u << 0 << 1400 / 50 << false;
    // Stalls longer than the longest delay: the packets later than that are dropped, not waited for.
    QTest::newRow("stalls past the longest delay") << 5 << 1000u << 1 << 0 << false;
}

void tst_VorlanePlayoutBuffer::delayFollowsTheStream() {
    QFETCH(int, kind);
    QFETCH(std::uint32_t, base);
    QFETCH(int, increases);
    QFETCH(int, missingAfter);
    QFETCH(bool, grows);
    const std::function<int(int)> arrivals[] = {
        [](int k) { return k; },
        [](int k) { return k < 100 ? k : k + (k % 2 == 0 ? 1 : 0); },
        [](int k) { return k >= 100 && k < 103 ? 103 : k; },
        [](int k) { return k < 3        ? 0
                           : k % 2 == 0 ? k - 1
                                        : k - 3; },
        [](int k) { return k % 50 == 7 ? -1 : k; },
        [](int k) {
            const int stall = PlayoutBuffer::kMaxDelayFrames + 2;
            return k >= 100 && k < 100 + stall ? 100 + stall : k >= 150 && k < 150 + stall ? 150 + stall : k;
        },
        [](int k) { return k >= 100 && k < 103   ? 103
                           : k >= 150 && k < 153 ? 153
                                                 : k; },
    };
    const Played played = run(1700, arrivals[kind], {}, base, grows);
    QVERIFY(played.inOrder());
    QCOMPARE(played.increases, increases);
    QCOMPARE(played.decreases, 0);
    QCOMPARE(played.missingFrom(300), missingAfter);
}

void tst_VorlanePlayoutBuffer::surplusGoesOnlyOnQuietFrames() {
    // A second stall of four ticks grows the delay by four frames; the stream then comes in time with that
    // surplus.
    const auto arrival = [](int k) { return k >= 50 && k < 54 ? 54 : k >= 80 && k < 84 ? 84 : k; };
    const int ticks = 4 * PlayoutBuffer::kCalmTakes;
    // Loud throughout: the surplus stays.
    Played loud = run(ticks, arrival);
    QCOMPARE(loud.increases, 1);
    QCOMPARE(loud.decreases, 0);
    // Quiet only after the third calm period: a frame at a time goes, each after a calm of its own.
    const int quietFrom = 3 * PlayoutBuffer::kCalmTakes + 20;
    Played quiet = run(ticks, arrival, [&](int tick) { return tick >= quietFrom; });
    QCOMPARE(quiet.increases, 1);
    QCOMPARE(quiet.decreases, 1);
    QVERIFY(quiet.inOrder());
    QCOMPARE(quiet.frames[std::size_t(quietFrom) - 1], quietFrom - 1 - 4);
    QCOMPARE(quiet.frames.back(), ticks - 1 - 3);
    // Quiet all along: the calm periods after the stall take the surplus away, frame by frame, and no further.
    Played calm = run(6 * PlayoutBuffer::kCalmTakes, arrival, [](int) { return true; });
    QCOMPARE(calm.increases, 1);
    QCOMPARE(calm.decreases, 4);
    QVERIFY(calm.inOrder());
    QCOMPARE(calm.frames.back(), 6 * PlayoutBuffer::kCalmTakes - 1);
    QCOMPARE(calm.missingFrom(90), 0);
}

// The player takes a surplus out a little at a time: the delay counts as shortened once a whole frame is gone, and no
// second frame is asked for meanwhile.
void tst_VorlanePlayoutBuffer::surplusGoesInSteps() {
    PlayoutBuffer buffer(kSpan, kRate);
    QByteArray payload;
    // A packet two frames ahead of its turn, then the stream in time: a surplus of a frame through a calm period.
    int k = 0;
    const auto put = [&](int packet) {
        const QByteArray data = QByteArray::number(packet);
        buffer.put(data.constData(), int(data.size()), 1000u + std::uint32_t(packet * kSpan), kSpan,
                   std::uint16_t(packet));
    };
    put(k++);
    QCOMPARE(buffer.take(payload), PlayoutBuffer::Result::Frame);
    put(k++);
    put(k++);
    // The first calm period saw the packet that came just in time; the second, only the surplus.
    for (int tick = 0; tick < 2 * PlayoutBuffer::kCalmTakes - 1; ++tick) {
        put(k++);
        buffer.take(payload);
    }
    QCOMPARE(buffer.pendingStretch(), -std::int64_t(kSpan));
    for (int step = 1; step < 4; ++step) {
        buffer.stretched(-kSpan / 4);
        QCOMPARE(buffer.pendingStretch(), -std::int64_t(kSpan) + step * (kSpan / 4));
        QCOMPARE(buffer.delayDecreases(), 0);
    }
    buffer.stretched(-kSpan / 4);
    QCOMPARE(buffer.pendingStretch(), std::int64_t(0));
    QCOMPARE(buffer.delayDecreases(), 1);
    // Nothing more is taken out than was asked for.
    buffer.stretched(-kSpan);
    QCOMPARE(buffer.pendingStretch(), std::int64_t(0));
    QCOMPARE(buffer.delayDecreases(), 1);
}

void tst_VorlanePlayoutBuffer::pauseStartsAgainAtTheDelayLearned() {
    // Once the first delay is learnt, late packets at a second moment grow the delay by two frames; the peer then
    // pauses for two seconds and speaks again.
    const auto arrival = [](int k) {
        if (k >= 160 && k < 360)
            return -1;
        return k == 80 ? 81 : k == 100 || k == 101 ? 102 : k;
    };
    const Played played = run(560, arrival);
    QCOMPARE(played.increases, 1);
    QVERIFY(played.inOrder());
    // Idle through the pause, then the stream plays again at the delay it had, without a gap.
    QCOMPARE(played.frames[310], -2);
    QCOMPARE(played.frames[361], -1);
    QCOMPARE(played.frames[362], 360);
    QCOMPARE(played.missingFrom(362), 0);
}

void tst_VorlanePlayoutBuffer::aGapWhileTheDelayIsLearntGrowsItAtOnce_data() {
    QTest::addColumn<int>("stallAt");
    QTest::addColumn<int>("increases");
    QTest::addColumn<bool>("latePlayed");
    QTest::newRow("in the stream's first takes: played, the delay grown") << 10 << 1 << true;
    QTest::newRow("later, a first late moment: concealed, the delay kept") << 200 << 0 << false;
}

// Two packets stalled together, both concealed, the first one ending the gap; the player lengthens nothing.
void tst_VorlanePlayoutBuffer::aGapWhileTheDelayIsLearntGrowsItAtOnce() {
    QFETCH(int, stallAt);
    QFETCH(int, increases);
    QFETCH(bool, latePlayed);
    QVERIFY(stallAt + 2 < PlayoutBuffer::kLearningTakes || stallAt > PlayoutBuffer::kLearningTakes);
    const auto arrival = [stallAt](int k) { return k == stallAt || k == stallAt + 1 ? stallAt + 2 : k; };
    const Played played = run(400, arrival);
    QVERIFY(played.inOrder());
    QCOMPARE(played.increases, increases);
    QCOMPARE(std::count(played.frames.begin(), played.frames.end(), stallAt) == 1, latePlayed);
    QCOMPARE(played.missingFrom(std::size_t(stallAt + 2)), 0);
}

// Single packets two frames late now and then, each after the ones behind it were played: the first is concealed and
// the player lengthens the playout by its lateness, so the later ones come in time. Played without lengthening, each
// is concealed.
void tst_VorlanePlayoutBuffer::latePacketsGrowTheDelayAhead() {
    const auto arrival = [](int k) { return k >= 100 && k % 30 == 0 ? k + 2 : k; };
    const Played grown = run(1700, arrival, {}, 1000, true);
    QVERIFY(grown.inOrder());
    QCOMPARE(grown.increases, 1);
    QCOMPARE(grown.missingFrom(200), 0);
    QCOMPARE(int(std::count(grown.frames.begin(), grown.frames.end(), -3)), 2);
    const Played kept = run(1700, arrival);
    QCOMPARE(kept.increases, 0);
    QCOMPARE(kept.missingFrom(200), (1680 - 210) / 30 + 1);
}

TOLVAR_TEST_GUILESS_MAIN(tst_VorlanePlayoutBuffer)
#include "tst_VorlanePlayoutBuffer.moc"
