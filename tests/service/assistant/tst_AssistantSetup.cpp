// The setup page's side: each tool's row from the last check and the pass, and a chosen file that is not the tool.
#include <QFile>
#include <QSettings>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include "service/assistant/AssistantCommands.hpp"
#include "service/assistant/AssistantPass.hpp"
#include "service/assistant/AssistantRuns.hpp"
#include "service/assistant/AssistantSelection.hpp"
#include "service/assistant/AssistantSettings.hpp"
#include "service/assistant/AssistantSetup.hpp"
#include "service/assistant/AssistantTools.hpp"
#include "support/TestRunner.hpp"

namespace {
// Checks the list of tools the setup page offers, and that it refuses a file which is not the
// chosen tool. The test hands made-up check results to the tools object with settle(), then reads
// the rows back from programs(), so no real tool has to be installed. The members are linked by
// reference and built in declaration order, so a member must stay below those it is given. Both
// tests build a fresh Fixture over settings that init() has just emptied.
struct Fixture {
    AssistantSettings settings;
    AssistantPass pass{QStringLiteral("zarnith.example"), settings, nullptr};
    AssistantTools tools{QStringLiteral("mcp.zarnith.example"), {}, nullptr};
    AssistantSelection selection{settings, tools, pass};
    AssistantCommands commands{QStringLiteral("https://mcp.zarnith.example/mcp"), settings, selection};
    ListenerHeartbeatFunction heartbeat;
    AssistantRuns runs{{settings, pass, selection, tools, commands, heartbeat}, 600000, nullptr};
    AssistantSetup setup{
        {settings, tools, pass, runs, selection, commands},
        {{}, QStringLiteral("https://claude.example/setup"), {}, QStringLiteral("https://codex.example")},
        600000,
        nullptr};
};

// Builds the record a finished check would leave for an installed tool. The path is made up, so
// "claude" gets /opt/tools/claude. A caller that wants a missing tool clears the path afterwards.
AssistantTools::Found tool(const QString &kind, bool signedIn, const QString &listed, const QString &connection) {
    AssistantTools::Found record;
    record.kind = kind;
    record.path = QStringLiteral("/opt/tools/") + kind;
    record.version = QStringLiteral("2.1.0");
    record.signedIn = signedIn;
    record.listedName = listed;
    record.connectionName = connection;
    return record;
}
} // namespace

class TestAssistantSetup : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    // Qt Test calls init() before each data row as well, so a setting stored by one row cannot
    // reach the next.
    void init() { QSettings().clear(); }

    void programRows_data();
    void programRows();
    void anotherFileIsRefused();

private:
    QTemporaryDir m_settingsDir;
};

void TestAssistantSetup::initTestCase() {
    // The default format applies to QSettings objects made without arguments, and setPath() does
    // not affect objects that already exist. Both calls therefore come before the first QSettings
    // and keep the user's real settings untouched.
    QSettings::setDefaultFormat(QSettings::IniFormat);
    QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, m_settingsDir.path());
}

void TestAssistantSetup::programRows_data() {
    QTest::addColumn<bool>("installed");
    QTest::addColumn<bool>("signedIn");
    QTest::addColumn<QString>("listed");
    QTest::addColumn<QString>("connection");
    QTest::addColumn<QString>("state");
    QTest::addColumn<QString>("button");
    QTest::addColumn<QString>("connectCommand");
    // Two commands joined by a line feed: add the server, then log in to it. They are expected as
    // long as the tool lists no connection. Once one is listed as "work", only the login under
    // that name remains.
    const QString add = QStringLiteral("claude mcp add --transport http --scope user tolvar "
                                       "https://mcp.zarnith.example/mcp\nclaude mcp login tolvar");
    QTest::newRow("not installed") << false << false << QString() << QString() << "not_installed"
                                   << "Install" << add;
    QTest::newRow("not signed in") << true << false << QString() << QString() << "not_signed_in"
                                   << "Sign in" << add;
    // Listed but without a connection name: the server is known to the tool, yet its login is
    // outstanding. The state stays not_connected although the button already says Open.
    QTest::newRow("listed, waiting for its login") << true << true << "work" << QString() << "not_connected"
                                                   << "Open"
                                                   << "claude mcp login work";
    QTest::newRow("connected") << true << true << "work"
                               << "work"
                               << "ready"
                               << "Open"
                               << "claude mcp login work";
}

void TestAssistantSetup::programRows() {
    QFETCH(bool, installed);
    QFETCH(bool, signedIn);
    QFETCH(QString, listed);
    QFETCH(QString, connection);
    QFETCH(QString, state);
    QFETCH(QString, button);
    QFETCH(QString, connectCommand);
    Fixture fixture;
    AssistantTools::Found claude = tool(QStringLiteral("claude"), signedIn, listed, connection);
    // An empty path is what marks a tool as not installed. The record keeps its version 2.1.0, and
    // the row is still expected to show none.
    if (!installed)
        claude.path.clear();
    // The codex record is there to show the order and number of rows: claude first, codex last.
    fixture.tools.settle({claude, tool(QStringLiteral("codex"), true, {}, {})});
    const QVariantList rows = fixture.setup.programs();
    QCOMPARE(rows.size(), 2);
    const QVariantMap row = rows.first().toMap();
    QCOMPARE(row.value(QStringLiteral("kind")).toString(), QStringLiteral("claude"));
    QCOMPARE(row.value(QStringLiteral("state")).toString(), state);
    QCOMPARE(row.value(QStringLiteral("button")).toString(), button);
    QCOMPARE(row.value(QStringLiteral("connectCommand")).toString(), connectCommand);
    // The install address is expected in every state, also for a tool that is already installed.
    QCOMPARE(row.value(QStringLiteral("installUrl")).toString(), QStringLiteral("https://claude.example/setup"));
    QCOMPARE(row.value(QStringLiteral("version")).toString(), installed ? QStringLiteral("2.1.0") : QString());
    // Without a pass function the tool's own connection is what makes it ready.
    QCOMPARE(row.value(QStringLiteral("ready")).toBool(), state == QStringLiteral("ready"));
    QCOMPARE(rows.last().toMap().value(QStringLiteral("kind")).toString(), QStringLiteral("codex"));
}

void TestAssistantSetup::anotherFileIsRefused() {
    Fixture fixture;
    QTemporaryDir folder;
    const QString other = folder.filePath(QStringLiteral("notclaude"));
    QFile file(other);
    QVERIFY(file.open(QIODevice::WriteOnly));
    // The owner's execute permission rules out the simple reason for a refusal, that the file
    // could not be run at all.
    file.setPermissions(file.permissions() | QFileDevice::ExeOwner);
    file.close();
    QSignalSpy notice(&fixture.setup, &AssistantSetup::noticeChanged);
    QVERIFY(!fixture.setup.choosePath(QStringLiteral("claude"), QUrl::fromLocalFile(other)));
    // An unknown kind is refused too, but silently: the two calls together give one notice, and
    // its text is about Claude Code.
    QVERIFY(!fixture.setup.choosePath(QStringLiteral("gemini"), QUrl::fromLocalFile(other)));
    QCOMPARE(notice.count(), 1);
    QVERIFY(fixture.setup.notice().startsWith(QStringLiteral("That file is not the Claude Code program.")));
    // A refused file leaves no trace: no path is stored for the tool and no new check is started.
    QVERIFY(AssistantSettings::pathByHand(QStringLiteral("claude")).isEmpty());
    QVERIFY(!fixture.tools.isChecking());
}

TOLVAR_TEST_MAIN(TestAssistantSetup)
#include "tst_AssistantSetup.moc"
