// The input page's password fields: a typed password reaches neither the log nor the accessible names and
// descriptions, and the eye names itself after its field.
#include <QAccessible>
#include <QLoggingCategory>
#include <QQuickItem>
#include <QQuickWindow>
#include <QSignalSpy>
#include <QTest>

#include "support/LogCapture.hpp"
#include "support/TestRunner.hpp"
#include "support/quick/GalleryLoader.hpp"

namespace {

// Every run of three characters of `secret` that `text` contains.
QStringList leakedParts(const QString &text, const QString &secret) {
    // A window of three characters slides over the secret one step at a time: 15 characters give
    // 13 windows, a secret under three gives none. A partial leak is thus found too, while a
    // single typed letter is not counted as one.
    QStringList parts;
    for (qsizetype i = 0; i + 3 <= secret.size(); ++i)
        if (text.contains(secret.mid(i, 3)))
            parts << secret.mid(i, 3);
    return parts;
}

// Searches depth first through the visual children, the item itself before its descendants, and
// returns the first match or null.
QQuickItem *findItem(QQuickItem *item, const QString &name) {
    if (item->objectName() == name)
        return item;
    const QList<QQuickItem *> children = item->childItems();
    for (QQuickItem *child : children)
        if (QQuickItem *found = findItem(child, name))
            return found;
    return nullptr;
}

// An item without an accessible interface gives an empty string, so comparing the result with a
// real name fails for it too.
QString accessibleText(QQuickItem *item, QAccessible::Text kind) {
    QAccessibleInterface *accessible = QAccessible::queryAccessibleInterface(item);
    return accessible ? accessible->text(kind) : QString();
}

// Everything a screen reader can read of an input: its value, its whole text, and its text by characters,
// words and lines from each position.
QStringList readableTexts(QQuickItem *item) {
    QStringList texts;
    QAccessibleInterface *accessible = QAccessible::queryAccessibleInterface(item);
    if (!accessible)
        return texts;
    // The value goes in first because the test compares the length of the first entry with the
    // password's. An input without a text interface yields this entry alone.
    texts << accessible->text(QAccessible::Value);
    QAccessibleTextInterface *text = accessible->textInterface();
    if (!text)
        return texts;
    const int count = text->characterCount();
    texts << text->text(0, count);
    // Each offset adds nine texts, three boundaries by three directions: 15 characters make 135,
    // and 137 with the two entries above.
    for (int offset = 0; offset < count; ++offset)
        for (const auto boundary : {QAccessible::CharBoundary, QAccessible::WordBoundary,
                                    QAccessible::LineBoundary}) {
            int start = 0;
            int end = 0;
            texts << text->textAtOffset(offset, boundary, &start, &end)
                  << text->textBeforeOffset(offset, boundary, &start, &end)
                  << text->textAfterOffset(offset, boundary, &start, &end);
        }
    return texts;
}

// The texts of the text events sent while it runs.
class AccessibleEventLog {
public:
    // Qt's update handler is a plain function pointer without a context argument, so the texts are
    // kept in a static list that a new log empties. Two logs must not be alive at once. The
    // previous handler is put back at the end but receives nothing in between, since record() does
    // not pass events on.
    AccessibleEventLog() {
        s_texts.clear();
        m_previous = QAccessible::installUpdateHandler(&AccessibleEventLog::record);
    }
    ~AccessibleEventLog() { QAccessible::installUpdateHandler(m_previous); }
    QStringList texts() const { return s_texts; }

private:
    static void record(QAccessibleEvent *event) {
        // The event type decides which subclass the cast may use. Removed text is recorded as well
        // as inserted text, as either could carry the password.
        switch (event->type()) {
        case QAccessible::TextInserted:
            s_texts << static_cast<QAccessibleTextInsertEvent *>(event)->textInserted();
            break;
        case QAccessible::TextRemoved:
            s_texts << static_cast<QAccessibleTextRemoveEvent *>(event)->textRemoved();
            break;
        case QAccessible::TextUpdated: {
            const auto *update = static_cast<QAccessibleTextUpdateEvent *>(event);
            s_texts << update->textInserted() << update->textRemoved();
            break;
        }
        case QAccessible::ValueChanged:
            s_texts << static_cast<QAccessibleValueChangeEvent *>(event)->value().toString();
            break;
        default:
            break;
        }
    }

    static inline QStringList s_texts;
    QAccessible::UpdateHandler m_previous = nullptr;
};

} // namespace

class tst_InputPagePassword : public QObject {
    Q_OBJECT
private slots:
    // Qt Quick skips much of its accessibility work while accessibility is inactive; the event log
    // could then stay empty and the leak check would pass without having seen anything.
    void initTestCase() { QAccessible::setActive(true); }
    void typedPasswordStaysPrivate_data();
    void typedPasswordStaysPrivate();
};

// The name column is the field's accessible name, from which the eye's name is built: "Password"
// gives "Show Password".
void tst_InputPagePassword::typedPasswordStaysPrivate_data() {
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("name");
    QTest::newRow("plain password field") << QStringLiteral("passwordField") << QStringLiteral("Password");
    QTest::newRow("decorated password field") << QStringLiteral("passwordDecorated")
                                              << QStringLiteral("Account password");
}

void tst_InputPagePassword::typedPasswordStaysPrivate() {
    QFETCH(QString, field);
    QFETCH(QString, name);
    // Each run of three characters in it, from "Qx7" to "est", counts as a leak wherever it turns
    // up, so a new value must share no such run with ordinary messages. It must also stay within
    // Latin-1 to be typed below.
    const QString password = QStringLiteral("Qx7-vorpal!Kest");

    GalleryLoader loader;
    QQuickWindow *window = loader.open({QStringLiteral("InputPage"), false, QString()});
    QVERIFY2(window, qPrintable(loader.errorString()));
    window->requestActivate();
    QVERIFY(QTest::qWaitForWindowActive(window));
    QQuickItem *holder = findItem(window->contentItem(), field);
    QVERIFY(holder);
    // The decorated field holds its text field; a plain field is one.
    auto *input = holder->property("textField").value<QQuickItem *>();
    if (!input)
        input = holder;
    // Checked after each pause, as the settings pages have it.
    input->setProperty("toValidate", true);
    // The field starts out empty so that its text can be compared with the whole password after
    // typing.
    input->setProperty("text", QString());
    // The signal is looked up by its text at run time, because the item is known here only as a
    // QQuickItem.
    QSignalSpy checks(input, SIGNAL(validationChecked(bool)));

    // Debug output of C++, QML and JavaScript is switched on so that a stray debug print of the
    // password would be captured too. The empty rules set after the block undo this.
    QLoggingCategory::setFilterRules(QStringLiteral("default.debug=true\nqml.debug=true\njs.debug=true"));
    QStringList messages;
    QStringList eventTexts;
    {
        // Both captures live only in this block, and their contents are copied out before it
        // closes. The checks then run with the former handlers back in place.
        const LogCapture log;
        const AccessibleEventLog events;
        input->forceActiveFocus(Qt::TabFocusReason);
        for (const QChar letter : password)
            QTest::keyClick(window, letter.toLatin1());
        // Proves that the keys reached the field; without it the leak checks would also pass if
        // nothing had been typed.
        QCOMPARE(input->property("text").toString(), password);
        QVERIFY(checks.wait());
        QTest::keyClick(window, Qt::Key_Return);
        // The first check came after the typing pause. Return must bring another without waiting,
        // since the count is read straight after the key.
        QVERIFY(checks.size() >= 2);
        messages = log.lines();
        eventTexts = events.texts();
    }
    QLoggingCategory::setFilterRules(QString());
    for (const QString &message : std::as_const(messages))
        QVERIFY2(leakedParts(message, password).isEmpty(), qPrintable(QStringLiteral("logged: ") + message));
    for (const QString &text : std::as_const(eventTexts))
        QVERIFY2(leakedParts(text, password).isEmpty(), qPrintable(QStringLiteral("text event: ") + text));

    // The input reads as the screen shows it: masked, one mark per character.
    const QStringList readable = readableTexts(input);
    QVERIFY(!readable.isEmpty());
    QCOMPARE(readable.first().size(), password.size());
    for (const QString &text : readable)
        QVERIFY2(leakedParts(text, password).isEmpty(), qPrintable(QStringLiteral("readable: ") + text));

    QQuickItem *eye = findItem(input, QStringLiteral("eyeButton"));
    QVERIFY(eye);
    QCOMPARE(accessibleText(eye, QAccessible::Name), QStringLiteral("Show %1").arg(name));
    QCOMPARE(accessibleText(input, QAccessible::Name), name);
    for (QQuickItem *item : {input, eye})
        for (QAccessible::Text kind : {QAccessible::Name, QAccessible::Description})
            QVERIFY2(leakedParts(accessibleText(item, kind), password).isEmpty(),
                     qPrintable(accessibleText(item, kind)));

    // Shown by the eye, the password is on the screen and reads as it stands.
    eye->setProperty("checked", true);
    // The same value that was masked must now equal the password, which also shows that the masked
    // reading above came from the right place.
    QCOMPARE(accessibleText(input, QAccessible::Value), password);
    eye->setProperty("checked", false);
    QVERIFY(leakedParts(accessibleText(input, QAccessible::Value), password).isEmpty());
}

TOLVAR_TEST_MAIN(tst_InputPagePassword)
#include "tst_InputPagePassword.moc"
