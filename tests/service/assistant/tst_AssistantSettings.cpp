// The runner's stored choices: what a start reads, what a change writes, and the model a run is given.
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>

#include "service/assistant/AssistantSettings.hpp"
#include "support/TestRunner.hpp"

// The tests write to QSettings directly or through the setters and then read back through an
// AssistantSettings object. They cover the way in, where unknown values turn into defaults, and
// the way out, where a setter stores only a valid value that differs from the current one and
// returns whether it did.
class TestAssistantSettings : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    // The tests share the same keys, so a value left by one row would pass for a stored choice in
    // the next.
    void init() { QSettings().clear(); }

    void storedValuesRead_data();
    void storedValuesRead();
    void onlyNewValidValuesStored();
    void modelArgument_data();
    void modelArgument();
    void maxRunsHeldToRange_data();
    void maxRunsHeldToRange();

private:
    QTemporaryDir m_settingsDir;
};

void TestAssistantSettings::initTestCase() {
    // Has to run before init() first clears the store, so that the clear hits the temporary INI
    // file and not the user's own settings.
    QSettings::setDefaultFormat(QSettings::IniFormat);
    QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, m_settingsDir.path());
}

void TestAssistantSettings::storedValuesRead_data() {
    QTest::addColumn<QString>("storedChoice");
    QTest::addColumn<QString>("storedModel");
    QTest::addColumn<QString>("choice");
    QTest::addColumn<QString>("model");
    QTest::newRow("nothing stored gives the defaults") << QString() << QString() << "auto"
                                                       << "opus";
    QTest::newRow("valid values are kept") << "codex"
                                           << "sonnet"
                                           << "codex"
                                           << "sonnet";
    // Both stored values are unknown, and reading gives the same result as an empty store, with no
    // error to handle.
    QTest::newRow("values outside their sets read as the defaults") << "gemini"
                                                                    << "haiku"
                                                                    << "auto"
                                                                    << "opus";
}

void TestAssistantSettings::storedValuesRead() {
    QFETCH(QString, storedChoice);
    QFETCH(QString, storedModel);
    // An empty column means that the key is not written at all, which differs from storing an
    // empty string.
    if (!storedChoice.isEmpty())
        QSettings().setValue(QStringLiteral("tolvar/assistant/choice"), storedChoice);
    if (!storedModel.isEmpty())
        QSettings().setValue(QStringLiteral("tolvar/assistant/model"), storedModel);
    QFETCH(QString, choice);
    QFETCH(QString, model);
    const AssistantSettings settings;
    QCOMPARE(settings.choice(), choice);
    QCOMPARE(settings.model(), model);
    // No row stores these two switches, so this checks their defaults: the assistant is off and
    // keeping awake is on.
    QVERIFY(!settings.enabled());
    QVERIFY(settings.keepAwake());
}

void TestAssistantSettings::onlyNewValidValuesStored() {
    AssistantSettings settings;
    // auto is already the value in force, so the setter returns false and writes nothing, as it
    // does for the unknown gemini. That is why the key is still absent two lines below.
    QVERIFY(!settings.setChoice(QStringLiteral("auto")));
    QVERIFY(!settings.setChoice(QStringLiteral("gemini")));
    QVERIFY(!QSettings().contains(QStringLiteral("tolvar/assistant/choice")));
    QVERIFY(settings.setChoice(QStringLiteral("claude")));
    QVERIFY(settings.setEnabled(true));
    QVERIFY(!settings.setEnabled(true));
    // Keeping awake is on by default, so switching it off counts as a change, just as switching
    // the assistant on does above.
    QVERIFY(settings.setKeepAwake(false));
    // A model outside the set is turned down and leaves the way open for sonnet, which is stored
    // next.
    QVERIFY(!settings.setModel(QStringLiteral("haiku")));
    QVERIFY(settings.setModel(QStringLiteral("sonnet")));

    // A second object starts from what was stored, so values kept only in the first object's
    // memory would fail here.
    const AssistantSettings again;
    QCOMPARE(again.choice(), QStringLiteral("claude"));
    QVERIFY(again.enabled());
    QVERIFY(!again.keepAwake());
    QCOMPARE(again.model(), QStringLiteral("sonnet"));
}

void TestAssistantSettings::modelArgument_data() {
    QTest::addColumn<QString>("model");
    QTest::addColumn<QString>("rejected");
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("argument");
    QTest::newRow("Claude runs with the chosen model") << "opus" << QString() << "claude"
                                                       << "opus";
    // The model is accepted but leads to an empty argument. Had setModel() turned it down, the
    // default opus would have come back instead.
    QTest::newRow("the default model gives no argument") << "default" << QString() << "claude" << QString();
    // The chosen model and the refused one are the same, so the run gets no model argument. The
    // next row refuses opus while sonnet is chosen, and sonnet stays.
    QTest::newRow("a refused model gives no argument") << "opus"
                                                       << "opus"
                                                       << "claude" << QString();
    QTest::newRow("another refused model keeps the chosen one") << "sonnet"
                                                                << "opus"
                                                                << "claude"
                                                                << "sonnet";
    // The kind decides here: opus is chosen and not refused, yet the argument is empty.
    QTest::newRow("Codex takes no model") << "opus" << QString() << "codex" << QString();
}

void TestAssistantSettings::modelArgument() {
    QFETCH(QString, model);
    QFETCH(QString, rejected);
    QFETCH(QString, kind);
    AssistantSettings settings;
    settings.setModel(model);
    // Rows without a refusal pass an empty string, which must not affect the chosen model.
    settings.rejectModel(rejected);
    QFETCH(QString, argument);
    QCOMPARE(settings.modelArgument(kind), argument);
}

void TestAssistantSettings::maxRunsHeldToRange_data() {
    // A QVariant column can hold no value at all, which keeps the row with nothing stored apart
    // from the row that stores 0.
    QTest::addColumn<QVariant>("stored");
    QTest::addColumn<int>("runs");
    QTest::newRow("nothing stored") << QVariant() << 3;
    // Stored numbers are held between 1 and 6: 0 becomes 1, 4 stays and 50 becomes 6. The default
    // of 3 applies only when the key is absent.
    QTest::newRow("zero is one") << QVariant(0) << 1;
    QTest::newRow("four is kept") << QVariant(4) << 4;
    QTest::newRow("many is six") << QVariant(50) << 6;
}

void TestAssistantSettings::maxRunsHeldToRange() {
    QFETCH(QVariant, stored);
    if (stored.isValid())
        QSettings().setValue(QStringLiteral("tolvar/assistant/maxRuns"), stored);
    QFETCH(int, runs);
    // A static call without a settings object, so the limit comes straight from the stored value.
    QCOMPARE(AssistantSettings::maxRuns(), runs);
}

TOLVAR_TEST_MAIN(TestAssistantSettings)
#include "tst_AssistantSettings.moc"
