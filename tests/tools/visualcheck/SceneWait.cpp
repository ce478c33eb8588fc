#include "SceneWait.hpp"

#include <QQuickItem>
#include <QQuickWindow>
#include <QSignalSpy>
#include <QUrl>

#include <cstdio>

#include "support/TestWait.hpp"

namespace {
constexpr int kImageLoading = 2;

// Whether no shown image under `root` is still loading.
bool imagesReady(QQuickItem *root) {
    const QList<QQuickItem *> children = root->childItems();
    for (QQuickItem *child : children) {
        if (!child->isVisible())
            continue;
        const QVariant source = child->property("source");
        if (source.isValid() && !source.toUrl().isEmpty() && child->property("status").toInt() == kImageLoading)
            return false;
        if (!imagesReady(child))
            return false;
    }
    return true;
}
} // namespace

bool SceneWait::fail(const QString &reason) {
    std::fprintf(stderr, "%s\n", qPrintable(reason));
    return false;
}

QList<QQuickItem *> SceneWait::itemsNamed(QQuickItem *root, const QString &name) {
    QList<QQuickItem *> found;
    const QList<QQuickItem *> children = root->childItems();
    for (QQuickItem *child : children) {
        if (child->objectName() == name)
            found.append(child);
        found += itemsNamed(child, name);
    }
    return found;
}

bool SceneWait::settled(QQuickWindow *window) {
    QSignalSpy swapped(window, &QQuickWindow::frameSwapped);
    return TestWait::until(
               [window, &swapped] {
                   if (!imagesReady(window->contentItem()))
                       swapped.clear();
                   window->update();
                   return swapped.count() >= 2;
               },
               15000) ||
           fail(QStringLiteral("The pictures were not drawn"));
}

bool SceneWait::atMinimumSize(QQuickWindow *window) {
    window->resize(window->minimumSize());
    const auto resized = [window] {
        return window->size() == window->minimumSize() &&
               window->contentItem()->size() == QSizeF(window->minimumSize());
    };
    return TestWait::until(resized, 5000) || fail(QStringLiteral("The main window kept its size"));
}
