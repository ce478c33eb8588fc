// The combo box with the English catalogue: its accessible name, the announcement of each new current text, and
// the cost of opening it over a long list.
#include <QAccessible>
#include <QQmlApplicationEngine>
#include <QQmlComponent>
#include <QQmlContext>
#include <QQmlExpression>
#include <QQuickItem>
#include <QQuickWindow>
#include <QRegularExpression>
#include <QTest>
#include <QTranslator>

#include <memory>

#include "support/TestRunner.hpp"
#include "support/quick/QmlTestSetup.hpp"

namespace {

// Both tests share one window built from the QML text below and reach the combo box through its
// property names. They run in declaration order on the same item, so the index and formatter left
// by one are where the next begins. The translator goes in before the QML is created and comes out
// after the window and engine are gone.
constexpr const char *kWindow = R"(
import QtQuick
import QtQuick.Window
import Vorlane

Window {
    property alias combo: combo
    width: 400
    height: 600
    visible: true

    ComboBox {
        id: combo
        x: 20
        y: 20
        width: 300
        height: 40
        accessibleLabel: "Zone"
        model: {
            const entries = []
            for (let i = 0; i < 10000; ++i)
                entries.push("Entry " + i)
            return entries
        }
    }
}
)";

// An item without an accessible interface gives an empty name, so the comparison fails instead of
// dereferencing null.
QString accessibleName(QObject *item) {
    QAccessibleInterface *accessible = QAccessible::queryAccessibleInterface(item);
    return accessible ? accessible->text(QAccessible::Name) : QString();
}

} // namespace

class tst_ComboBoxList : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();
    void nameAndAnnouncement();
    void openingTheLongList();

private:
    // A JavaScript function is passed as source text: the assignment is evaluated in the combo's
    // own QML context with the combo as scope object, so `textFormatter` resolves to its property.
    void setFormatter(const QString &function) {
        QQmlExpression(QQmlEngine::contextForObject(m_combo), m_combo, QStringLiteral("textFormatter = ") + function)
            .evaluate();
    }

    std::unique_ptr<QTranslator> m_translator;
    std::unique_ptr<QQmlApplicationEngine> m_engine;
    QQuickWindow *m_window = nullptr;
    QQuickItem *m_combo = nullptr;
};

void tst_ComboBoxList::initTestCase() {
    QAccessible::setActive(true);
    m_translator = std::make_unique<QTranslator>();
    QVERIFY(m_translator->load(QStringLiteral("en"), QStringLiteral(":/data/languages/")));
    QCoreApplication::installTranslator(m_translator.get());
    m_engine = std::make_unique<QQmlApplicationEngine>();
    QmlTestSetup setup;
    setup.qmlEngineAvailable(m_engine.get());
    QQmlComponent component(m_engine.get());
    component.setData(kWindow, QUrl(QStringLiteral("qrc:/tests/ComboBoxWindow.qml")));
    m_window = qobject_cast<QQuickWindow *>(component.create());
    QVERIFY2(m_window, qPrintable(component.errorString()));
    QVERIFY(QTest::qWaitForWindowExposed(m_window));
    m_combo = m_window->property("combo").value<QQuickItem *>();
    QVERIFY(m_combo);
}

void tst_ComboBoxList::cleanupTestCase() {
    // The window came from component.create(), so it is deleted by hand, and before the engine its
    // bindings run in.
    delete m_window;
    m_engine.reset();
    QCoreApplication::removeTranslator(m_translator.get());
}

void tst_ComboBoxList::nameAndAnnouncement() {
    QCOMPARE(accessibleName(m_combo), QStringLiteral("Zone current value Entry 0"));
    // The expectation has to precede the index change, and QTest fails the test if the message
    // never arrives, so this line checks the announcement. The `$` keeps "Entry 70" from passing
    // as "Entry 7".
    QTest::ignoreMessage(QtInfoMsg, QRegularExpression(QStringLiteral("announce \\(polite\\): Entry 7$")));
    m_combo->setProperty("currentIndex", 7);
    QCOMPARE(accessibleName(m_combo), QStringLiteral("Zone current value Entry 7"));
    // The formatter shapes what is said, not the value.
    setFormatter(QStringLiteral("value => value.toUpperCase()"));
    QTest::ignoreMessage(QtInfoMsg, QRegularExpression(QStringLiteral("announce \\(polite\\): ENTRY 8$")));
    m_combo->setProperty("currentIndex", 8);
    QCOMPARE(accessibleName(m_combo), QStringLiteral("Zone current value ENTRY 8"));
    QCOMPARE(m_combo->property("currentText").toString(), QStringLiteral("Entry 8"));
    // Hands the next test an identity formatter, as the combo is shared.
    setFormatter(QStringLiteral("value => value"));
}

// Opening builds the visible rows only and centres the current one.
void tst_ComboBoxList::openingTheLongList() {
    m_combo->setProperty("currentIndex", 5000);
    auto *list = m_combo->property("listView").value<QQuickItem *>();
    QVERIFY(list);
    // The list holds no rows before the first opening, even with 10000 entries in the combo's
    // model.
    QCOMPARE(list->property("count").toInt(), 0);
    QObject *popup = m_combo->property("popup").value<QObject *>();
    // QBENCHMARK may repeat its body, so each pass closes what it opened. ensurePolished() brings
    // the pending layout into the measured time instead of leaving it to a later frame.
    QBENCHMARK {
        QMetaObject::invokeMethod(popup, "open");
        list->ensurePolished();
        QMetaObject::invokeMethod(popup, "close");
    }
    QMetaObject::invokeMethod(popup, "open");
    // The popup may still be in its enter transition after open(), so the state is polled.
    QTRY_VERIFY(popup->property("opened").toBool());
    QCOMPARE(list->property("count").toInt(), 10000);
    QCOMPARE(list->property("currentIndex").toInt(), 5000);
    QMetaObject::invokeMethod(popup, "close");
}

TOLVAR_TEST_MAIN(tst_ComboBoxList)
#include "tst_ComboBoxList.moc"
