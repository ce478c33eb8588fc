#include "VisualCheck.hpp"

#include "Timeline.hpp"
#include "support/TestWait.hpp"
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMutex>
#include <QQuickItem>
#include <QQuickWindow>
#include <QSet>
#include <QTest>
#include <cstdio>
#include <png.h>

namespace {

// zlib's fastest level, and no search for the best row filter: a window's picture is mostly flat colour, which
// compresses as well unfiltered, and the search took most of the time to write it.
constexpr int kPngCompression = 1;

QtMessageHandler g_previous = nullptr;
QMutex g_mutex;
QStringList g_warnings;

bool isQmlMessage(const QMessageLogContext &context) {
    const QLatin1String category(context.category ? context.category : "");
    if (category == QLatin1String("qml") || category == QLatin1String("js"))
        return true;
    const QString file = QString::fromUtf8(context.file ? context.file : "");
    return file.endsWith(QLatin1String(".qml")) || file.endsWith(QLatin1String(".js"));
}

void recordMessage(QtMsgType type, const QMessageLogContext &context, const QString &message) {
    if (type != QtDebugMsg && type != QtInfoMsg && isQmlMessage(context)) {
        QMutexLocker lock(&g_mutex);
        g_warnings << message;
    }
    if (g_previous)
        g_previous(type, context, message);
}

// An image still loading, or an asynchronous loader still building its item (both report status 2, Loading); a hidden
// item (a list's row kept for later) draws nothing.
bool anyImageLoading(QQuickItem *item) {
    if (!item->isVisible())
        return false;
    if ((item->inherits("QQuickImageBase") || item->inherits("QQuickLoader")) && item->property("status").toInt() == 2)
        return true;
    const QList<QQuickItem *> children = item->childItems();
    for (QQuickItem *child : children)
        if (anyImageLoading(child))
            return true;
    return false;
}

bool pageReady(QQuickWindow *window) {
    const auto *page = window->property("pageItem").value<QObject *>();
    const QVariant ready = page ? page->property("ready") : QVariant();
    return !ready.isValid() || ready.toBool();
}

} // namespace

void VisualCheck::watchQmlWarnings() {
    g_previous = qInstallMessageHandler(recordMessage);
}

QStringList VisualCheck::qmlWarnings() {
    QMutexLocker lock(&g_mutex);
    return g_warnings;
}

bool VisualCheck::waitUntilSettled(QQuickWindow *window, int timeoutMs) {
    if (!window || !QTest::qWaitForWindowExposed(window, timeoutMs))
        return false;
    if (!TestWait::until([window] { return !anyImageLoading(window->contentItem()); }, timeoutMs))
        return false;
    // A gallery page filled by the stand-ins may hold the picture until its `ready` is true.
    if (!TestWait::until([window] { return pageReady(window); }, timeoutMs))
        return false;
    // A page filled late loads its pictures after it became ready.
    if (!TestWait::until([window] { return !anyImageLoading(window->contentItem()); }, timeoutMs))
        return false;
    // Let the last loaded pictures reach a frame.
    window->update();
    QTest::qWait(0);
    return true;
}

QImage VisualCheck::grab(QQuickWindow *window) {
    if (window)
        Timeline::grabbed();
    return window ? window->grabWindow() : QImage();
}

bool VisualCheck::hasContent(const QImage &image) {
    if (image.isNull())
        return false;
    QSet<QRgb> colours;
    const int stepX = qMax(1, image.width() / 200);
    const int stepY = qMax(1, image.height() / 200);
    for (int y = 0; y < image.height(); y += stepY)
        for (int x = 0; x < image.width(); x += stepX) {
            colours.insert(image.pixel(x, y));
            if (colours.size() > 1)
                return true;
        }
    return false;
}

QString VisualCheck::sibling(const QString &screenshot, const QString &suffix) {
    const QFileInfo info(screenshot);
    return info.path() + QLatin1Char('/') + info.completeBaseName() + suffix + QStringLiteral(".png");
}

bool VisualCheck::grabTo(QQuickWindow *window, const QString &path) {
    if (!waitUntilSettled(window)) {
        // The application's logger keeps qCritical from the terminal: the reason goes to stderr itself.
        const auto *page = window ? window->property("pageItem").value<QObject *>() : nullptr;
        const QString waiting = page ? page->property("waitingFor").toString() : QString();
        std::fprintf(stderr, "The window was not shown, or its pictures did not load%s\n",
                     waiting.isEmpty() ? "" : qPrintable(QStringLiteral(" (the page waits for %1)").arg(waiting)));
        return false;
    }
    const QImage image = grab(window);
    if (!hasContent(image)) {
        qCritical("The window's picture is blank");
        return false;
    }
    QDir().mkpath(QFileInfo(path).absolutePath());
    if (!writePng(image, path)) {
        qCritical("Cannot write %s", qPrintable(path));
        return false;
    }
    return true;
}

bool VisualCheck::writePng(const QImage &image, const QString &path) {
    if (image.isNull())
        return false;
    // The pixels Qt's own writer stores: straight alpha where the picture has an alpha channel, else opaque RGB.
    const bool alpha = image.hasAlphaChannel();
    const QImage rows = image.convertToFormat(alpha ? QImage::Format_RGBA8888 : QImage::Format_RGB888);
    FILE *file = std::fopen(QFile::encodeName(path).constData(), "wb");
    if (!file)
        return false;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png ? png_create_info_struct(png) : nullptr;
    if (!info) {
        png_destroy_write_struct(&png, nullptr);
        std::fclose(file);
        return false;
    }
    // libpng reports its errors by a jump back here; nothing below owns anything a jump would leak.
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        std::fclose(file);
        QFile::remove(path);
        return false;
    }
    png_init_io(png, file);
    png_set_compression_level(png, kPngCompression);
    png_set_filter(png, PNG_FILTER_TYPE_BASE, PNG_FILTER_NONE);
    png_set_IHDR(png, info, png_uint_32(rows.width()), png_uint_32(rows.height()), 8,
                 alpha ? PNG_COLOR_TYPE_RGB_ALPHA : PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_BASE,
                 PNG_FILTER_TYPE_BASE);
    png_write_info(png, info);
    for (int y = 0; y < rows.height(); ++y)
        png_write_row(png, rows.constScanLine(y));
    png_write_end(png, info);
    png_destroy_write_struct(&png, &info);
    return std::fclose(file) == 0;
}
