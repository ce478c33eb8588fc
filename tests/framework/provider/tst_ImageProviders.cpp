#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QPainter>
#include <QQuickTextureFactory>
#include <QSet>
#include <QSvgRenderer>
#include <QTemporaryDir>
#include <QTest>
#include <memory>

#include "framework/file/ExifReader.hpp"
#include "framework/provider/AvatarProvider.hpp"
#include "framework/provider/EmojiProvider.hpp"
#include "framework/provider/ImageProvider.hpp"
#include "framework/provider/ScreenProvider.hpp"
#include "framework/provider/ThumbnailProvider.hpp"
#include "framework/provider/WindowIconProvider.hpp"
#include "framework/provider/WindowProvider.hpp"
#include "support/ExifJpeg.hpp"
#include "support/TestRunner.hpp"

namespace {

// The image an asynchronous provider answers, and its error text.
QPair<QImage, QString> respond(QQuickAsyncImageProvider &provider, const QString &id, const QSize &size) {
    std::unique_ptr<QQuickImageResponse> response(provider.requestImageResponse(id, size));
    std::unique_ptr<QQuickTextureFactory> factory(response->textureFactory());
    return {factory ? factory->image() : QImage(), response->errorString()};
}

QImage warningPicture(const QSize &size) {
    QSvgRenderer renderer(QStringLiteral(":/data/image/warning-circle.svg"));
    QImage image(size, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    renderer.render(&painter);
    return image;
}

bool writeFile(const QString &path, const QByteArray &bytes) {
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

} // namespace

class tst_ImageProviders : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void iconTint_data();
    void iconTint();
    void iconFallback_data();
    void iconFallback();
    void iconDefaultSizeFollowsScreenRatio();
    void iconOneSidedSizeKeepsShape_data();
    void iconOneSidedSizeKeepsShape();
    void illustrationsInColour_data();
    void illustrationsInColour();
    void windowWithoutIconGivesEmptyPicture();
    void avatarStaysInItsFolder_data();
    void avatarStaysInItsFolder();
    void placeholders_data();
    void placeholders();
    void exifOrientation_data();
    void exifOrientation();
    void thumbnailSizes_data();
    void thumbnailSizes();
    void thumbnailBackgroundIsWhite();
    void thumbnailRefusals_data();
    void thumbnailRefusals();
    void thumbnailFromDownloadFolder();

private:
    QTemporaryDir m_dir;
    QTemporaryDir m_outside;
};

void tst_ImageProviders::initTestCase() {
    QVERIFY(m_dir.isValid() && m_outside.isValid());
    QVERIFY(QFile::exists(QStringLiteral(":/data/image/phone.svg")));
    QVERIFY(QFile::exists(QStringLiteral(":/data/image/warning-circle.svg")));
}

void tst_ImageProviders::iconTint_data() {
    QTest::addColumn<QString>("id");
    QTest::addColumn<QColor>("expected");
    QTest::newRow("red query") << "phone.svg?color=%23FF0000" << QColor(255, 0, 0);
    QTest::newRow("named colour") << "phone.svg?color=blue" << QColor(0, 0, 255);
    QTest::newRow("half-transparent colour") << "phone.svg?color=%2380FF0000" << QColor(255, 0, 0, 128);
    QTest::newRow("no query keeps own colours") << "phone.svg" << QColor(0, 0, 0);
    QTest::newRow("unreadable colour keeps own colours") << "phone.svg?color=notacolour" << QColor(0, 0, 0);
}

// The account assistant's large pictures are drawings in the style's colours, not an icon's black glyph blown up.
void tst_ImageProviders::illustrationsInColour_data() {
    QTest::addColumn<QString>("id");
    QTest::addColumn<QSize>("size");
    QTest::newRow("sign-in picture") << QStringLiteral("login_image.svg") << QSize(395, 350);
    QTest::newRow("code check picture") << QStringLiteral("verif_page_image.svg") << QSize(395, 350);
    QTest::newRow("bottom band") << QStringLiteral("crestavel.svg") << QSize(1512, 108);
}

void tst_ImageProviders::illustrationsInColour() {
    QFETCH(QString, id);
    QFETCH(QSize, size);
    ImageProvider provider;
    const QImage image = respond(provider, id, size).first.convertToFormat(QImage::Format_ARGB32);
    QCOMPARE(image.size(), size);
    QSet<QRgb> colours;
    int dark = 0;
    for (int y = 0; y < size.height(); ++y)
        for (int x = 0; x < size.width(); ++x) {
            const QColor pixel = image.pixelColor(x, y);
            if (pixel.alpha() < 250)
                continue;
            colours.insert(pixel.rgb());
            dark += pixel.lightness() < 40 ? 1 : 0;
        }
    QCOMPARE(dark, 0);
    QVERIFY2(colours.size() >= 2, qPrintable(QString::number(colours.size())));
}

void tst_ImageProviders::iconTint() {
    QFETCH(QString, id);
    QFETCH(QColor, expected);
    ImageProvider provider;
    const QSize size(48, 48);
    const QImage plain = respond(provider, QStringLiteral("phone.svg"), size).first;
    const QImage image = respond(provider, id, size).first.convertToFormat(QImage::Format_ARGB32);
    QCOMPARE(image.size(), size);
    const QImage reference = plain.convertToFormat(QImage::Format_ARGB32);
    int opaque = 0;
    for (int y = 0; y < size.height(); ++y) {
        for (int x = 0; x < size.width(); ++x) {
            const QColor pixel = image.pixelColor(x, y);
            const int ownAlpha = reference.pixelColor(x, y).alpha();
            // Coverage is kept: each pixel's alpha is its own alpha times the colour's alpha.
            QVERIFY2(qAbs(pixel.alpha() - ownAlpha * expected.alpha() / 255) <= 1,
                     qPrintable(QStringLiteral("alpha at %1,%2").arg(x).arg(y)));
            if (ownAlpha == 255) {
                ++opaque;
                QVERIFY(qAbs(pixel.red() - expected.red()) <= 2);
                QVERIFY(qAbs(pixel.green() - expected.green()) <= 2);
                QVERIFY(qAbs(pixel.blue() - expected.blue()) <= 2);
            }
        }
    }
    QVERIFY(opaque > 0);
}

void tst_ImageProviders::iconFallback_data() {
    QTest::addColumn<QString>("provider");
    QTest::addColumn<QString>("id");
    QTest::addColumn<QString>("debug");
    QTest::newRow("missing icon") << "internal"
                                  << "no-such-icon.svg"
                                  << "[ImageProvider] File doesn't exist: `:/data/image/no-such-icon.svg`.";
    QTest::newRow("missing icon with a colour is not tinted")
        << "internal"
        << "no-such-icon.svg?color=%23FF0000"
        << "[ImageProvider] File doesn't exist: `:/data/image/no-such-icon.svg?color=%23FF0000`.";
    // The provider registers the emoji pictures beside the program on its first request: a code they lack.
    QTest::newRow("missing emoji") << "emoji"
                                   << "emojiSvgs/no-such-emoji.svg"
                                   << "[EmojiProvider] File doesn't exist: `:/data/emoji/emojiSvgs/no-such-emoji.svg`.";
}

void tst_ImageProviders::iconFallback() {
    QFETCH(QString, provider);
    QFETCH(QString, id);
    QFETCH(QString, debug);
    const QSize size(32, 32);
    ImageProvider icons;
    EmojiProvider emoji;
    QTest::ignoreMessage(QtDebugMsg, qPrintable(debug));
    const auto [image, error] =
        respond(provider == QStringLiteral("emoji") ? static_cast<QQuickAsyncImageProvider &>(emoji) : icons, id, size);
    QCOMPARE(error, QString());
    QCOMPARE(image.convertToFormat(QImage::Format_ARGB32), warningPicture(size).convertToFormat(QImage::Format_ARGB32));
}

void tst_ImageProviders::iconDefaultSizeFollowsScreenRatio() {
    ImageProvider provider;
    const QSize own = QSvgRenderer(QStringLiteral(":/data/image/phone.svg")).defaultSize();
    const qreal ratio = QGuiApplication::primaryScreen()->devicePixelRatio();
    const QImage image = respond(provider, QStringLiteral("phone.svg"), QSize()).first;
    QCOMPARE(image.size(), QSize(qRound(own.width() * ratio), qRound(own.height() * ratio)));
}

// A size given on one side only (an item whose height is not set yet) scales the other side to the picture's shape,
// as an Image's sourceSize does, instead of drawing the picture at its own, often far larger, size.
void tst_ImageProviders::iconOneSidedSizeKeepsShape_data() {
    QTest::addColumn<QString>("id");
    QTest::addColumn<QSize>("requested");
    QTest::addColumn<QSize>("expected");
    // The busy icon is square (256 by 256), the bottom band 1512 by 108.
    QTest::newRow("width only") << "busy-indicator.svg" << QSize(39, 0) << QSize(39, 39);
    QTest::newRow("height only") << "busy-indicator.svg" << QSize(0, 59) << QSize(59, 59);
    QTest::newRow("width only, tinted") << "busy-indicator.svg?color=%234053c8" << QSize(39, -1) << QSize(39, 39);
    QTest::newRow("wide picture, width only") << "crestavel.svg" << QSize(756, 0) << QSize(756, 54);
    QTest::newRow("wide picture, height only") << "crestavel.svg" << QSize(0, 54) << QSize(756, 54);
}

void tst_ImageProviders::iconOneSidedSizeKeepsShape() {
    QFETCH(QString, id);
    QFETCH(QSize, requested);
    QFETCH(QSize, expected);
    ImageProvider provider;
    QCOMPARE(respond(provider, id, requested).first.size(), expected);
}

void tst_ImageProviders::avatarStaysInItsFolder_data() {
    QTest::addColumn<QString>("id");
    QTest::addColumn<QSize>("expected");
    QTest::newRow("avatar of the folder") << "0b1d6c1e-5a8c-4c39-9d43-2f3a2a36b0c1.png" << QSize(40, 30);
    QTest::newRow("missing file") << "missing.png" << QSize(0, 0);
    QTest::newRow("parent folder") << "../outside.png" << QSize(0, 0);
    QTest::newRow("absolute path") << "/outside.png" << QSize(0, 0);
}

void tst_ImageProviders::avatarStaysInItsFolder() {
    QFETCH(QString, id);
    QFETCH(QSize, expected);
    QDir(m_dir.path()).mkpath(QStringLiteral("avatars"));
    const QString avatars = m_dir.filePath(QStringLiteral("avatars")) + QLatin1Char('/');
    QImage picture(40, 30, QImage::Format_RGB32);
    picture.fill(Qt::green);
    QVERIFY(picture.save(avatars + QStringLiteral("0b1d6c1e-5a8c-4c39-9d43-2f3a2a36b0c1.png")));
    QVERIFY(picture.save(m_dir.filePath(QStringLiteral("outside.png"))));
    AvatarProvider provider(avatars);
    QSize size(1, 1);
    const QImage image = provider.requestImage(id, &size, QSize(10, 10));
    QCOMPARE(image.size(), expected);
    QCOMPARE(size, expected);
}

void tst_ImageProviders::windowWithoutIconGivesEmptyPicture() {
    // No window has this handle: it has no icon to show.
    WindowIconProvider provider;
    QSize size;
    const QImage image = provider.requestImage(QStringLiteral("4194303"), &size, QSize(15, 15));
    QCOMPARE(size, QSize(15, 15));
    QCOMPARE(image.size(), QSize(15, 15));
    QCOMPARE(image.pixelColor(7, 7).alpha(), 0);
}

void tst_ImageProviders::placeholders_data() {
    QTest::addColumn<QString>("provider");
    QTest::addColumn<QString>("id");
    QTest::addColumn<QSize>("requested");
    QTest::newRow("screen index beyond the screens") << "screen"
                                                     << "5" << QSize(100, 100);
    QTest::newRow("screen without size") << "screen"
                                         << "0" << QSize(0, 0);
    QTest::newRow("screen index not a number") << "screen"
                                               << "first" << QSize(100, 100);
    QTest::newRow("window handle 0") << "window"
                                     << "0" << QSize(100, 100);
    QTest::newRow("window without size") << "window"
                                         << "1234" << QSize(0, 0);
    QTest::newRow("window icon with negative handle") << "window_icon"
                                                      << "-3" << QSize(16, 16);
}

void tst_ImageProviders::placeholders() {
    QFETCH(QString, provider);
    QFETCH(QString, id);
    QFETCH(QSize, requested);
    ScreenProvider screen;
    WindowProvider window;
    WindowIconProvider icon;
    QQuickImageProvider *target = provider == QStringLiteral("screen")   ? static_cast<QQuickImageProvider *>(&screen)
                                  : provider == QStringLiteral("window") ? static_cast<QQuickImageProvider *>(&window)
                                                                         : &icon;
    QSize size;
    const QImage image = target->requestImage(id, &size, requested);
    QCOMPARE(size, QSize(10, 10));
    QCOMPARE(image.size(), QSize(10, 10));
    QCOMPARE(image.pixelColor(5, 5), QColor(Qt::gray));
}

void tst_ImageProviders::exifOrientation_data() {
    QTest::addColumn<int>("orientation");
    for (int orientation = 1; orientation <= 8; ++orientation)
        QTest::addRow("orientation %d", orientation) << orientation;
}

void tst_ImageProviders::exifOrientation() {
    QFETCH(int, orientation);
    const QString path = m_dir.filePath(QStringLiteral("exif.jpg"));
    QVERIFY(writeFile(path, makeExifJpeg(QSize(40, 20), quint16(orientation))));
    ExifReader reader;
    QVERIFY(reader.load(path));
    QCOMPARE(int(reader.getOrientation()), orientation == 1 ? 0 : orientation);
    QVERIFY(!reader.load(m_dir.filePath(QStringLiteral("missing.jpg"))));
    QCOMPARE(int(reader.getOrientation()), 0);
}

void tst_ImageProviders::thumbnailSizes_data() {
    QTest::addColumn<QSize>("source");
    QTest::addColumn<int>("orientation");
    QTest::addColumn<QSize>("expected");
    QTest::addColumn<QPoint>("redCorner");
    QTest::newRow("landscape photo") << QSize(400, 300) << 1 << QSize(285, 213) << QPoint(0, 0);
    QTest::newRow("orientation 6 turns it upright") << QSize(400, 300) << 6 << QSize(213, 285) << QPoint(212, 0);
    QTest::newRow("orientation 8") << QSize(400, 300) << 8 << QSize(213, 285) << QPoint(0, 284);
    QTest::newRow("orientation 3") << QSize(400, 300) << 3 << QSize(285, 213) << QPoint(284, 212);
    QTest::newRow("orientation 2 mirrors") << QSize(400, 300) << 2 << QSize(285, 213) << QPoint(284, 0);
    QTest::newRow("panorama is cut to the box") << QSize(3000, 400) << 1 << QSize(285, 345) << QPoint(0, 0);
}

void tst_ImageProviders::thumbnailSizes() {
    QFETCH(QSize, source);
    QFETCH(int, orientation);
    QFETCH(QSize, expected);
    QFETCH(QPoint, redCorner);
    const QString path = m_dir.filePath(QStringLiteral("photo.jpg"));
    QVERIFY(writeFile(path, makeExifJpeg(source, quint16(orientation))));
    ThumbnailProvider provider({m_dir.path()});
    const auto [image, error] = respond(provider, path, QSize(50, 50));
    QCOMPARE(error, QString());
    QCOMPARE(image.size(), expected);
    const QColor corner = image.pixelColor(redCorner);
    QVERIFY2(corner.red() > 200 && corner.blue() < 60, qPrintable(corner.name()));
}

void tst_ImageProviders::thumbnailBackgroundIsWhite() {
    const QString path = m_dir.filePath(QStringLiteral("clear.png"));
    QImage transparent(100, 100, QImage::Format_ARGB32);
    transparent.fill(Qt::transparent);
    QVERIFY(transparent.save(path));
    const QString indexed = m_dir.filePath(QStringLiteral("indexed.gif"));
    QImage paletted(100, 100, QImage::Format_Indexed8);
    paletted.setColorTable({qRgb(0, 0, 255)});
    paletted.fill(0);
    QVERIFY(paletted.save(indexed, "GIF") || paletted.save(indexed, "PNG"));

    ThumbnailProvider provider({m_dir.path()});
    const QImage clear = respond(provider, path, QSize()).first;
    QCOMPARE(clear.size(), QSize(285, 285));
    QCOMPARE(clear.pixelColor(140, 140), QColor(Qt::white));
    const QImage blue = respond(provider, indexed, QSize()).first;
    QCOMPARE(blue.pixelColor(140, 140), QColor(Qt::blue));
}

void tst_ImageProviders::thumbnailRefusals_data() {
    QTest::addColumn<QString>("where");
    QTest::newRow("file outside the allowed folders") << "outside";
    QTest::newRow("not a file") << "folder";
    QTest::newRow("not a picture") << "text";
}

void tst_ImageProviders::thumbnailRefusals() {
    QFETCH(QString, where);
    QString path;
    if (where == QStringLiteral("outside")) {
        path = m_outside.filePath(QStringLiteral("photo.jpg"));
        QVERIFY(writeFile(path, makeExifJpeg(QSize(40, 30), 1)));
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression("Refused a file outside the allowed folders"));
    } else if (where == QStringLiteral("folder")) {
        path = m_dir.path();
    } else {
        path = m_dir.filePath(QStringLiteral("notes.png"));
        QVERIFY(writeFile(path, "plain text, not a picture"));
    }
    ThumbnailProvider provider({m_dir.path()});
    const auto [image, error] = respond(provider, path, QSize());
    QVERIFY(image.isNull());
    QVERIFY(!error.isEmpty());
}

void tst_ImageProviders::thumbnailFromDownloadFolder() {
    const QString path = m_outside.filePath(QStringLiteral("download.jpg"));
    QVERIFY(writeFile(path, makeExifJpeg(QSize(40, 30), 1)));
    ThumbnailProvider provider({m_dir.path()});
    provider.setDownloadFolder(m_outside.path());
    QCOMPARE(respond(provider, path, QSize()).first.size(), QSize(285, 213));
}

TOLVAR_TEST_MAIN(tst_ImageProviders)
#include "tst_ImageProviders.moc"
