// Keyboard walk over every gallery page: Tab visits each enabled interactive control in order, and each shows
// its keyboard frame and tells assistive technology its role and name.
#include <QAccessible>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTest>

#include <utility>

#include "support/TestRunner.hpp"
#include "support/quick/GalleryLoader.hpp"

namespace {

// Enabled, visible items that take focus from the keyboard, in focus-chain order of the tree.
void collectTabStops(QQuickItem *item, QList<QQuickItem *> &out) {
    if (!item->isVisible() || !item->isEnabled())
        return;
    if (item->activeFocusOnTab())
        out << item;
    const QList<QQuickItem *> children = item->childItems();
    for (QQuickItem *child : children)
        collectTabStops(child, out);
}

// The control's keyboard frame: a child named "keyboardFocusFrame".
QQuickItem *keyboardFrame(QQuickItem *control) {
    return control->findChild<QQuickItem *>(QStringLiteral("keyboardFocusFrame"));
}

bool holdsFocus(QQuickItem *control, QQuickItem *focused) {
    return focused && (focused == control || control->isAncestorOf(focused));
}

} // namespace

class tst_GalleryWalker : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { QAccessible::setActive(true); }
    void tabWalk_data();
    void tabWalk();
};

void tst_GalleryWalker::tabWalk_data() {
    QTest::addColumn<QString>("page");
    QTest::addColumn<bool>("mirrored");
    for (const QString &page : GalleryLoader::pageNames()) {
        QTest::newRow(qPrintable(page)) << page << false;
        QTest::newRow(qPrintable(page + QStringLiteral(" mirrored"))) << page << true;
    }
}

void tst_GalleryWalker::tabWalk() {
    QFETCH(QString, page);
    QFETCH(bool, mirrored);
    GalleryLoader loader;
    QQuickWindow *window = loader.open({page, mirrored, QString()});
    QVERIFY2(window, qPrintable(loader.errorString()));
    window->requestActivate();
    QVERIFY(QTest::qWaitForWindowActive(window));

    QList<QQuickItem *> stops;
    collectTabStops(window->contentItem(), stops);
    for (int round = 0; round < 2; ++round) {
        for (int i = 0; i < stops.size(); ++i) {
            QQuickItem *control = stops.at(i);
            const QString name = control->objectName().isEmpty() ? QString::number(i) : control->objectName();
            QTest::keyClick(window, Qt::Key_Tab);
            QTRY_VERIFY2(holdsFocus(control, window->activeFocusItem()), qPrintable(name + " gets the focus"));
            QQuickItem *frame = keyboardFrame(control);
            QVERIFY2(frame && frame->isVisible(), qPrintable(name + " shows its keyboard frame"));
            QAccessibleInterface *accessible = QAccessible::queryAccessibleInterface(control);
            QVERIFY2(accessible, qPrintable(name + " is accessible"));
            QVERIFY2(accessible->role() != QAccessible::NoRole && accessible->role() != QAccessible::Client,
                     qPrintable(name + " has a role"));
            QVERIFY2(!accessible->text(QAccessible::Name).isEmpty(), qPrintable(name + " has a name"));
        }
        // The walk wraps around to the first control.
        if (stops.isEmpty())
            break;
    }
    for (QQuickItem *control : std::as_const(stops))
        QVERIFY(!keyboardFrame(control)->isVisible() || holdsFocus(control, window->activeFocusItem()));
}

TOLVAR_TEST_MAIN(tst_GalleryWalker)
#include "tst_GalleryWalker.moc"
