/*
 * Starts a receiver process again and again on one data folder and one UDP port, floods it with
 * numbered chat messages from a core in the test process, and kills it at a random moment. The
 * sent messages are kept with their loop number, so that late answers can still change their
 * states. After the last kill the receiver's SQLite file is read once, and each message in an
 * answered state is looked up there by its text.
 */
#include <QElapsedTimer>
#include <QProcess>
#include <QRandomGenerator>
#include <QSet>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTest>
#include <QUuid>

#include "support/ChatReceiverPaths.hpp"
#include "support/TestRunner.hpp"
#include "support/VorlaneRealNetwork.hpp"

#include <vorlane/ChatMessage.hpp>
#include <vorlane/ChatRoom.hpp>
#include <vorlane/ConferenceParams.hpp>

using namespace real_sip;
using State = vorlane::ChatMessage::State;

namespace {

// The loops a run makes: TOLVAR_CHAT_KILLS when set (the script that measures makes 100), else a few.
int loopCount() {
    // Zero comes back for an unset or non-numeric variable; it falls to 10, as a negative value
    // does.
    const int asked = qEnvironmentVariableIntValue("TOLVAR_CHAT_KILLS");
    return asked > 0 ? asked : 10;
}

// The texts of the messages stored in the database file.
QSet<QString> storedTexts(const QString &path) {
    // Stays empty when the file can't be opened or the query fails, so each answered message then
    // counts as lost instead of the check passing.
    QSet<QString> texts;
    const QString name = QUuid::createUuid().toString();
    {
        // The handle and the query end with this block: QSqlDatabase::removeDatabase() needs every
        // object using the connection to be gone.
        auto db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
        db.setDatabaseName(path);
        if (db.open()) {
            QSqlQuery query(db);
            query.exec(QStringLiteral("SELECT text FROM chat_content"));
            while (query.next())
                texts.insert(query.value(0).toString());
        }
        db.close();
    }
    QSqlDatabase::removeDatabase(name);
    return texts;
}

bool acknowledged(const std::shared_ptr<vorlane::ChatMessage> &message) {
    const auto state = message->getState();
    return state == State::Delivered || state == State::DeliveredToUser || state == State::Displayed;
}

} // namespace

// Alice's core runs in a process of its own and is killed (SIGKILL) again and again while Bob's core sends her
// messages at a high rate through the proxy: every message her core answered 200 is in her store afterwards.
class TestVorlaneChatKills : public QObject {
    Q_OBJECT
private slots:
    void everyAcknowledgedMessageSurvivesKills();
};

void TestVorlaneChatKills::everyAcknowledgedMessageSurvivesKills() {
    KamailioServer server;
    server.addUser(QStringLiteral("alice"), QStringLiteral("secret"));
    server.addUser(QStringLiteral("bob"), QStringLiteral("secret"));
    QVERIFY(startServer(server));
    RealPeer bob;
    QVERIFY(bob.start());
    auto bobAccount = bob.addAccount("bob", server.serverUri(), "secret");
    QVERIFY(bob.registered(bobAccount));
    QTemporaryDir aliceFolder;
    const quint16 alicePort = KamailioServer::freeUdpPort();
    auto params = bob.core()->createConferenceParams(nullptr);
    params->enableChat(true);
    params->setAccount(bobAccount);
    auto room = bob.core()->createChatRoom(
        params, {vorlane::Address::parse(std::string("sip:alice@") + KamailioServer::kDomain)});
    QVERIFY(room);

    struct Sent {
        std::shared_ptr<vorlane::ChatMessage> message;
        int loop;
    };
    std::vector<Sent> sent;
    const int loops = loopCount();
    // Runs on across the loops, so each text is unique and one stored text vouches for one
    // message.
    int number = 0;
    for (int loop = 0; loop < loops; ++loop) {
        QProcess alice;
        alice.start(QStringLiteral(TOLVAR_CHAT_RECEIVER),
                    {server.serverUri(), QStringLiteral("alice"), QStringLiteral("secret"), aliceFolder.path(),
                     QString::number(alicePort)});
        // Output can arrive in pieces, so it is gathered: "rea" and then "dy" still match.
        QByteArray told;
        const bool ready = bob.until(
            [&] {
                alice.waitForReadyRead(0);
                told += alice.readAllStandardOutput();
                // An exit ends the wait as well, so a receiver that fails is reported at once and
                // not after 30 seconds.
                return told.contains("ready") || alice.state() == QProcess::NotRunning;
            },
            30000);
        QVERIFY2(ready && told.contains("ready"),
                 qPrintable(QStringLiteral("loop %1, exit %2: %3")
                                .arg(loop)
                                .arg(alice.state() == QProcess::NotRunning ? alice.exitCode() : -1)
                                .arg(QString::fromLocal8Bit(alice.readAllStandardError().right(3000)))));
        // A message every 5 ms for a random time, then the kill, wherever her core is then.
        QElapsedTimer clock;
        clock.start();
        // bounded(700) gives 0 to 699, so sending lasts 150 to 849 ms.
        const int sendMs = 150 + QRandomGenerator::global()->bounded(700);
        qint64 next = 0;
        bob.until(
            [&] {
                // Catches up after a slow round: first polled at 12 ms, it sends the messages due
                // at 0, 5 and 10.
                while (clock.elapsed() >= next) {
                    auto message = room->createMessageFromUtf8("message " + std::to_string(++number));
                    message->send();
                    sent.push_back({message, loop});
                    next += 5;
                }
                return clock.elapsed() >= sendMs;
            },
            sendMs + 1000);
        alice.kill();
        // The old process must be gone before the next one takes over its port and database.
        QVERIFY(alice.waitForFinished());
        if (const QByteArray said = alice.readAllStandardError(); said.contains("refused"))
            qInfo("loop %d: %s", loop, said.constData());
        // The answers already on their way arrive.
        bob.until([] { return false; }, 100);
    }

    // Read after the last kill, so messages of early loops must have outlived the later kills too.
    const QSet<QString> stored = storedTexts(aliceFolder.filePath(QStringLiteral("chat.db")));
    int acknowledgedCount = 0;
    int lost = 0;
    QSet<int> loopsLosing;
    for (const auto &[message, loop] : sent) {
        if (!acknowledged(message))
            continue;
        ++acknowledgedCount;
        if (!stored.contains(QString::fromStdString(message->getUtf8Text()))) {
            ++lost;
            loopsLosing.insert(loop);
        }
    }
    qInfo("%d loops: %d messages sent, %d answered 200, %d of them lost, in %d loops", loops, int(sent.size()),
          acknowledgedCount, lost, int(loopsLosing.size()));
    // With nothing answered, zero losses would prove nothing.
    QVERIFY(acknowledgedCount > 0);
    QCOMPARE(lost, 0);
}

TOLVAR_TEST_GUILESS_MAIN(TestVorlaneChatKills)
#include "tst_VorlaneChatKills.moc"
