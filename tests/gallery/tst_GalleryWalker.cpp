// Keyboard walk over every gallery page: Tab visits each enabled interactive control in order, and each shows
// its keyboard mark and tells assistive technology its role and name.
#include <QAccessible>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTest>

#include <utility>

#include "support/TestRunner.hpp"
#include "support/quick/GalleryLoader.hpp"

namespace {

// Enabled, visible items that take focus from the keyboard, in focus-chain order of the tree. An item without size
// is no control to reach: a view's delegate still being made has none yet, and its own focus policy not either.
void collectTabStops(QQuickItem *item, QList<QQuickItem *> &out) {
    if (!item->isVisible() || !item->isEnabled())
        return;
    if (item->activeFocusOnTab() && item->width() > 0 && item->height() > 0)
        out << item;
    const QList<QQuickItem *> children = item->childItems();
    for (QQuickItem *child : children)
        collectTabStops(child, out);
}

// The control's keyboard frame: a child named "keyboardFocusFrame", not one of a control inside it (a control has
// its own keyboard focus state or takes Tab focus).
QQuickItem *keyboardFrame(QQuickItem *control) {
    const auto frames = control->findChildren<QQuickItem *>(QStringLiteral("keyboardFocusFrame"));
    for (QQuickItem *frame : frames) {
        bool nested = false;
        for (QQuickItem *up = frame->parentItem(); up && up != control; up = up->parentItem())
            nested = nested || up->activeFocusOnTab() || up->property("keyboardFocus").isValid();
        if (!nested)
            return frame;
    }
    return nullptr;
}

// What the control shows for keyboard focus: its named frame, else its keyboardFocus state (buttons draw it as a
// thick border), else its focus shadow (the help rows).
bool showsKeyboardMark(QQuickItem *control) {
    if (QQuickItem *frame = keyboardFrame(control))
        return frame->isVisible();
    const QVariant keyboardFocus = control->property("keyboardFocus");
    if (keyboardFocus.isValid())
        return keyboardFocus.toBool();
    return control->property("shadowEnabled").toBool();
}

bool holdsFocus(QQuickItem *control, QQuickItem *focused) {
    return focused && (focused == control || control->isAncestorOf(focused));
}

bool pageReady(QQuickWindow *window) {
    const auto *page = window->property("pageItem").value<QObject *>();
    const QVariant ready = page ? page->property("ready") : QVariant();
    return !ready.isValid() || ready.toBool();
}

// What a page filled by the stand-ins says it still waits for.
QString waitingFor(QQuickWindow *window) {
    const auto *page = window->property("pageItem").value<QObject *>();
    return page ? page->property("waitingFor").toString() : QString();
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
    // A page filled by the stand-ins is walked once its controls are there.
    QTRY_VERIFY2_WITH_TIMEOUT(pageReady(window), qPrintable(QStringLiteral("The page waits for ") + waitingFor(window)),
                              60000);
    // The pointer rests in a corner, off the controls: hover marks nothing.
    QTest::mouseMove(window, QPoint(window->width() - 1, window->height() - 1));

    QList<QQuickItem *> stops;
    collectTabStops(window->contentItem(), stops);
    for (int round = 0; round < 2; ++round) {
        for (int i = 0; i < stops.size(); ++i) {
            QQuickItem *control = stops.at(i);
            const QString name = (control->objectName().isEmpty() ? QString::number(i) : control->objectName()) +
                                 QLatin1Char(' ') + QString::fromLatin1(control->metaObject()->className());
            QTest::keyClick(window, Qt::Key_Tab);
            QTRY_VERIFY2(holdsFocus(control, window->activeFocusItem()), qPrintable(name + " gets the focus"));
            QTRY_VERIFY2(showsKeyboardMark(control), qPrintable(name + " shows its keyboard frame"));
            QAccessibleInterface *accessible = QAccessible::queryAccessibleInterface(control);
            QVERIFY2(accessible, qPrintable(name + " is accessible"));
            QVERIFY2(accessible->role() != QAccessible::NoRole && accessible->role() != QAccessible::Client,
                     qPrintable(name + " has a role (" + QString::number(accessible->role()) + ")"));
            QVERIFY2(!accessible->text(QAccessible::Name).isEmpty(), qPrintable(name + " has a name"));
        }
        // The walk wraps around to the first control.
        if (stops.isEmpty())
            break;
    }
    for (QQuickItem *control : std::as_const(stops))
        QVERIFY(!showsKeyboardMark(control) || holdsFocus(control, window->activeFocusItem()));
}

TOLVAR_TEST_MAIN(tst_GalleryWalker)
#include "tst_GalleryWalker.moc"
