#pragma once

#include <QList>
#include <QString>

class QObject;
class QQuickItem;
class QQuickWindow;

// Waits of the scenarios over the main window's pages.
namespace SceneWait {
// Prints the reason and answers false.
bool fail(const QString &reason);
// The items of that name in the visual tree under `root`, delegates of views and popups included.
QList<QQuickItem *> itemsNamed(QQuickItem *root, const QString &name);
// The same for the items whose name starts with `prefix`.
QList<QQuickItem *> itemsNamedLike(QQuickItem *root, const QString &prefix);
// Every picture of the window drawn, and two frames more without one loading, so that items laid out late (a
// drop-down list growing to its rows) are in the picture.
bool settled(QQuickWindow *window);
// The window began no frame for `quietMs` (nothing in it moves or changes), within `timeoutMs`.
bool quiet(QQuickWindow *window, int quietMs, int timeoutMs);
// The window drawing nothing for a while (nothing in it moves), or else its picture (or that of `area`, an item or a
// popup, where the rest of the window moves, as a video does) no longer changing: two pictures a frame apart alike but
// for a few pixels (a clock, a level meter), so the entry transition of a popup or page has ended. A picture that
// keeps moving is taken as it stands after `timeoutMs`.
void still(QQuickWindow *window, QObject *area = nullptr, int timeoutMs = 3000);
// `count` frames of the window drawn after this call, as a video shown in it brings them; false when fewer came
// within `timeoutMs`.
bool frames(QQuickWindow *window, int count, int timeoutMs = 5000);
// The middle half of `item` showing a picture (more than half its pixels lit), as a camera's preview does once its
// first frames arrived (a pixel lit above grey `darkest`); the window is grabbed once per frame it draws. False when it
// stays dark for `timeoutMs`.
bool lit(QQuickWindow *window, QQuickItem *item, int timeoutMs = 10000, int darkest = 40);
// The stack view's pages enter and leave at once instead of over a transition's frames: the page it ends on is drawn
// the same.
void immediateTransitions(QQuickItem *stack);
// The window at its minimum size, its content laid out at that size.
bool atMinimumSize(QQuickWindow *window);
} // namespace SceneWait
