/*
 * Decides when a window is ready to be grabbed or acted on, by polling its item tree, counting the
 * frames it swaps and comparing grabbed pictures. No state is kept between calls, and each wait
 * ends at a timeout. Running out of time writes a reason to stderr in `settled`, `lit` and
 * `atMinimumSize`, while `quiet` and `frames` answer false silently and `still` simply returns.
 */
#include "SceneWait.hpp"

#include <QDeadlineTimer>
#include <QElapsedTimer>
#include <QImage>
#include <QQuickItem>
#include <QQuickWindow>
#include <QUrl>

#include <algorithm>
#include <cstdio>

#include "Timeline.hpp"
#include "support/TestWait.hpp"
#include "support/quick/SwappedFrames.hpp"

namespace {
// Compared with the `status` property read as an int. Any other status, a failed load included,
// does not hold `imagesReady` back.
constexpr int kImageLoading = 2;
// How long a window draws nothing before its scene counts as still, and how long that is waited for before the
// pictures are compared instead (an animation that keeps drawing a few pixels).
constexpr int kQuietMs = 250;
constexpr int kQuietBudgetMs = 1000;

// The items below `root` (not itself) that `matches`, depth first.
template <typename Matches> QList<QQuickItem *> itemsWhere(QQuickItem *root, const Matches &matches) {
    // A matching item is listed before its own descendants, which are searched as well, so nested
    // matches are all found. `root` must not be null.
    QList<QQuickItem *> found;
    const QList<QQuickItem *> children = root->childItems();
    for (QQuickItem *child : children) {
        if (matches(child))
            found.append(child);
        found += itemsWhere(child, matches);
    }
    return found;
}

// Whether no shown image under `root` is still loading.
bool imagesReady(QQuickItem *root) {
    const QList<QQuickItem *> children = root->childItems();
    for (QQuickItem *child : children) {
        // A hidden item is skipped with everything below it, so a picture loading on a hidden page
        // does not delay the grab.
        if (!child->isVisible())
            continue;
        // Reading an undeclared property gives an invalid QVariant, so items that are no images
        // pass without a cast to a private Qt type.
        const QVariant source = child->property("source");
        if (source.isValid() && !source.toUrl().isEmpty() && child->property("status").toInt() == kImageLoading)
            return false;
        if (!imagesReady(child))
            return false;
    }
    return true;
}
// Whether two pictures of the window differ in at most a small share of their pixels: a running clock or a level
// meter changes a few, a popup or page moving in most of its own area.
bool barelyChanged(const QImage &before, const QImage &after) {
    if (before.size() != after.size() || before.isNull())
        return false;
    // One 32-bit format for both pictures lets their scan lines be read as QRgb.
    const QImage a = before.convertToFormat(QImage::Format_ARGB32);
    const QImage b = after.convertToFormat(QImage::Format_ARGB32);
    // One pixel in 500: a picture of 800 by 600 has 480000 pixels and may differ in 960, the 961st
    // ends the comparison. Below 500 pixels the share rounds down to 0 and a single changed pixel
    // counts.
    const qsizetype allowed = qsizetype(a.width()) * a.height() / 500;
    qsizetype changed = 0;
    for (int y = 0; y < a.height(); ++y) {
        const auto *lineA = reinterpret_cast<const QRgb *>(a.constScanLine(y));
        const auto *lineB = reinterpret_cast<const QRgb *>(b.constScanLine(y));
        for (int x = 0; x < a.width(); ++x)
            if (lineA[x] != lineB[x] && ++changed > allowed)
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
    return itemsWhere(root, [&name](const QQuickItem *item) { return item->objectName() == name; });
}

QList<QQuickItem *> SceneWait::itemsNamedLike(QQuickItem *root, const QString &prefix) {
    return itemsWhere(root, [&prefix](const QQuickItem *item) { return item->objectName().startsWith(prefix); });
}

bool SceneWait::settled(QQuickWindow *window) {
    SwappedFrames swapped(window);
    return TestWait::until(
               [window, &swapped] {
                   // Frames drawn while an image loads are dropped from the count, so the two that
                   // end the wait both follow the last loading one. The update requests the next
                   // frame, since an idle window would draw none.
                   if (!imagesReady(window->contentItem()))
                       swapped.clear();
                   window->update();
                   return swapped.count() >= 2;
               },
               15000) ||
           fail(QStringLiteral("The pictures were not drawn"));
}

bool SceneWait::quiet(QQuickWindow *window, int quietMs, int timeoutMs) {
    // Every frame, also one an animation asks for, begins with this signal on this thread.
    QElapsedTimer sinceFrame;
    // Started before any frame is seen, so a window that draws nothing at all turns quiet
    // `quietMs` after the call.
    sinceFrame.start();
    const QMetaObject::Connection begun =
        QObject::connect(window, &QQuickWindow::afterAnimating, window, [&sinceFrame] { sinceFrame.restart(); });
    QDeadlineTimer deadline(timeoutMs);
    // Sleeps for what is missing of the quiet time, capped by the deadline: 100 ms after a frame
    // with `quietMs` 250, it waits 150 ms, or 40 if only 40 remain. The inner qMax keeps the upper
    // bound from falling below the lower one.
    while (sinceFrame.elapsed() < quietMs && !deadline.hasExpired())
        TestWait::next(
            int(qBound<qint64>(1, quietMs - sinceFrame.elapsed(), qMax<qint64>(1, deadline.remainingTime()))));
    // The lambda refers to a local timer, so the connection must not outlive this call.
    QObject::disconnect(begun);
    return sinceFrame.elapsed() >= quietMs;
}

void SceneWait::still(QQuickWindow *window, QObject *area, int timeoutMs) {
    QElapsedTimer clock;
    clock.start();
    // A window that draws nothing has nothing moving: one wait without a picture.
    if (!area && quiet(window, kQuietMs, std::min(timeoutMs, kQuietBudgetMs)))
        return;
    // A popup is no item; its background spans it.
    auto *item = qobject_cast<QQuickItem *>(area);
    // A popup without a background item leaves `item` null, and the whole window is compared.
    if (!item && area)
        item = area->property("background").value<QQuickItem *>();
    const auto picture = [window, item] {
        Timeline::grabbed();
        const QImage whole = window->grabWindow();
        if (!item)
            return whole;
        // Items are measured in logical pixels, the grab in device pixels: at ratio 2 an item at
        // (10, 20) sized 100 by 50 is cut out at (20, 40) sized 200 by 100.
        const QRectF scene = item->mapRectToScene(QRectF(0, 0, item->width(), item->height()));
        const qreal ratio = window->devicePixelRatio();
        return whole.copy(QRectF(scene.topLeft() * ratio, scene.size() * ratio).toAlignedRect());
    };
    QImage last = picture();
    while (clock.elapsed() < timeoutMs) {
        SwappedFrames::next(window, 100);
        QImage next = picture();
        if (barelyChanged(last, next))
            return;
        // Each picture is compared with the one just before it, not with the first.
        last = std::move(next);
    }
}

bool SceneWait::frames(QQuickWindow *window, int count, int timeoutMs) {
    SwappedFrames swapped(window);
    return TestWait::until([&swapped, count] { return swapped.count() >= count; }, timeoutMs);
}

bool SceneWait::lit(QQuickWindow *window, QQuickItem *item, int timeoutMs, int darkest) {
    const auto shows = [window, item, darkest] {
        Timeline::grabbed();
        const QImage picture = window->grabWindow();
        if (picture.isNull() || window->width() <= 0)
            return false;
        const qreal ratio = picture.width() / qreal(window->width());
        const QRectF area = item->mapRectToScene(QRectF(0, 0, item->width(), item->height()));
        int lit = 0;
        int seen = 0;
        // Samples every fourth point of the middle half: an item of 400 by 200 gives 50 columns
        // and 25 rows, so 626 of 1250 samples must be lit. An item without a size gives no samples
        // and counts as dark.
        for (qreal y = area.top() + area.height() / 4; y < area.bottom() - area.height() / 4; y += 4)
            for (qreal x = area.left() + area.width() / 4; x < area.right() - area.width() / 4; x += 4, ++seen)
                lit += qGray(picture.pixel(int(x * ratio), int(y * ratio))) > darkest ? 1 : 0;
        return seen > 0 && lit * 2 > seen;
    };
    QDeadlineTimer deadline(timeoutMs);
    while (!shows()) {
        if (deadline.hasExpired())
            return fail(QStringLiteral("The picture of \"%1\" stayed dark").arg(item->objectName()));
        SwappedFrames(window).wait(int(std::clamp<qint64>(deadline.remainingTime(), 1, 200)));
    }
    return true;
}

void SceneWait::immediateTransitions(QQuickItem *stack) {
    if (!stack)
        return;
    // With a null transition the stack view swaps its pages without animating them.
    for (const char *transition : {"pushEnter", "pushExit", "popEnter", "popExit", "replaceEnter", "replaceExit"})
        stack->setProperty(transition, QVariant::fromValue<QObject *>(nullptr));
}

bool SceneWait::atMinimumSize(QQuickWindow *window) {
    window->resize(window->minimumSize());
    const auto resized = [window] {
        return window->size() == window->minimumSize() &&
               window->contentItem()->size() == QSizeF(window->minimumSize());
    };
    return TestWait::until(resized, 5000) || fail(QStringLiteral("The main window kept its size"));
}
