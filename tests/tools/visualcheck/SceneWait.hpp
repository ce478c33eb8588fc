#pragma once

#include <QList>
#include <QString>

class QQuickItem;
class QQuickWindow;

// Waits of the scenarios over the main window's pages.
namespace SceneWait {
// Prints the reason and answers false.
bool fail(const QString &reason);
// The items of that name in the visual tree under `root`, delegates of views and popups included.
QList<QQuickItem *> itemsNamed(QQuickItem *root, const QString &name);
// Every picture of the window drawn, and two frames more without one loading, so that items laid out late (a
// drop-down list growing to its rows) are in the picture.
bool settled(QQuickWindow *window);
// The window at its minimum size, its content laid out at that size.
bool atMinimumSize(QQuickWindow *window);
} // namespace SceneWait
