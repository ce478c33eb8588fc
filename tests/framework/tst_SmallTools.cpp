/*
 * Tests a drawn rectangle, a request dialog, a script callback helper and, for the most part,
 * TemporaryFile, which offers a path for a file that may be encrypted. A file not marked as
 * encrypted is used where it lies, while an encrypted one is exported to a copy that lives no
 * longer than its object. Each test gets a fresh environment, and the shared Factory is pointed at
 * its data directory, under which the copies are made.
 */
#include <QFile>
#include <QImage>
#include <QJSEngine>
#include <QPainter>
#include <QSignalSpy>
#include <QTest>
#include <cmath>
#include <vorlane/Content.hpp>
#include <vorlane/Factory.hpp>

#include "framework/CallbackHelper.hpp"
#include "framework/DashRectangle.hpp"
#include "framework/RequestDialog.hpp"
#include "framework/TemporaryFile.hpp"
#include "support/TestEnvironment.hpp"
#include "support/TestRunner.hpp"

class TestSmallTools : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void dashRectangleProperties();
    void dashRectangleDrawsInsideItself();
    void requestDialogAndCallback();
    void plainFileIsUsedInPlace_data();
    void plainFileIsUsedInPlace();
    void encryptedFileGetsPrivatePlainCopy();
    void encryptedFileWithoutExportIsUnreadable();
    void replacedCopyIsDeleted();
    void copyNameFromPeerStaysInFolder();
    void staleCopiesAreRemoved();
    void missingFileChangesNothing();

private:
    [[nodiscard]] QString writeFile(const QString &name, const QByteArray &data) const;
    [[nodiscard]] std::shared_ptr<vorlane::Content> encryptedContent(const QString &path) const;

    std::unique_ptr<TestEnvironment> m_env;
};

void TestSmallTools::init() {
    m_env = std::make_unique<TestEnvironment>();
    QVERIFY(m_env->isValid());
    vorlane::Factory::get()->setDataDir(m_env->dataDir().toStdString());
}

void TestSmallTools::cleanup() {
    // The Factory outlives the test, so it lets go of the directory before the environment that
    // provided it is destroyed.
    vorlane::Factory::get()->setDataDir({});
    m_env.reset();
}

// The QFile closes on return, so the data is written out before the caller uses the path.
QString TestSmallTools::writeFile(const QString &name, const QByteArray &data) const {
    const QString path = m_env->dataDir() + QLatin1Char('/') + name;
    QFile file(path);
    if (file.open(QIODevice::WriteOnly))
        file.write(data);
    return path;
}

// Only the flag is set; the bytes on disk stay as written. That is why a test can expect the
// exported copy to hold the same bytes as the source.
std::shared_ptr<vorlane::Content> TestSmallTools::encryptedContent(const QString &path) const {
    auto content = vorlane::Factory::get()->createContentFromFile(path.toStdString());
    if (content)
        content->setFileEncrypted(true);
    return content;
}

void TestSmallTools::dashRectangleProperties() {
    DashRectangle item;
    QCOMPARE(item.getRadius(), 0.0f);
    QVERIFY(!item.getColor().isValid());
    QSignalSpy radiusSpy(&item, &DashRectangle::radiusChanged);
    QSignalSpy colorSpy(&item, &DashRectangle::colorChanged);
    // The radius is already 0, so this call is silent. Only the first 20 signals, which gives a
    // count of 1.
    item.setRadius(0);
    item.setRadius(20);
    item.setRadius(20);
    QCOMPARE(radiusSpy.count(), 1);
    // NaN never equals itself, so both calls count as changes and raise the total from 1 to 3.
    item.setRadius(std::nanf(""));
    item.setRadius(std::nanf(""));
    QCOMPARE(radiusSpy.count(), 3);
    item.setColor(Qt::red);
    item.setColor(Qt::red);
    QCOMPARE(colorSpy.count(), 1);
}

void TestSmallTools::dashRectangleDrawsInsideItself() {
    DashRectangle item;
    item.setX(10);
    item.setY(7);
    item.setSize(QSizeF(100, 60));
    item.setRadius(8);
    item.setColor(Qt::red);
    QImage image(100, 60, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    {
        // The painter is destroyed at the end of this block, so drawing is finished before the
        // pixels are read.
        QPainter painter(&image);
        item.paint(&painter);
    }
    // The bounds start inverted, at 100 and -1 across, so the first painted pixel sets all of
    // them. A blank image keeps these values and fails the comparisons.
    int left = image.width(), right = -1, top = image.height(), bottom = -1;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (qAlpha(image.pixel(x, y)) > 0) {
                left = std::min(left, x);
                right = std::max(right, x);
                top = std::min(top, y);
                bottom = std::max(bottom, y);
            }
    // The stroke touches all four sides of the item's own area, not of an area shifted by its position.
    QCOMPARE(left, 0);
    QCOMPARE(top, 0);
    QCOMPARE(right, image.width() - 1);
    QCOMPARE(bottom, image.height() - 1);
}

void TestSmallTools::requestDialogAndCallback() {
    RequestDialog dialog(QStringLiteral("Apply?"), QStringLiteral("https://example.org/config"));
    QCOMPARE(dialog.getMessage(), QStringLiteral("Apply?"));
    QCOMPARE(dialog.getDetails(), QStringLiteral("https://example.org/config"));
    QSignalSpy detailsSpy(&dialog, &RequestDialog::detailsChanged);
    dialog.setDetails(QStringLiteral("https://example.org/config"));
    dialog.setDetails(QStringLiteral("other"));
    QCOMPARE(detailsSpy.count(), 1);

    QJSEngine engine;
    // The helper belongs to the script side from its construction. Once wrapped by newQObject it
    // is the engine's to delete, so the test does not delete it.
    auto *helper = new CallbackHelper();
    QCOMPARE(QJSEngine::objectOwnership(helper), QJSEngine::JavaScriptOwnership);
    QSignalSpy cbSpy(helper, &CallbackHelper::cb);
    engine.globalObject().setProperty(QStringLiteral("helper"), engine.newQObject(helper));
    // Script can call a signal like a function, which emits it with the given argument.
    engine.evaluate(QStringLiteral("helper.cb('secret')"));
    QCOMPARE(cbSpy.count(), 1);
    QCOMPARE(cbSpy.at(0).at(0).value<QVariant>().toString(), QStringLiteral("secret"));
}

void TestSmallTools::plainFileIsUsedInPlace_data() {
    QTest::addColumn<bool>("exportPlainFile");
    QTest::newRow("export asked") << true;
    QTest::newRow("no export") << false;
}

void TestSmallTools::plainFileIsUsedInPlace() {
    QFETCH(bool, exportPlainFile);
    const QString path = writeFile(QStringLiteral("photo.txt"), "clear");
    {
        TemporaryFile file;
        QSignalSpy pathSpy(&file, &TemporaryFile::filePathChanged);
        QSignalSpy readableSpy(&file, &TemporaryFile::isReadableChanged);
        file.createFile(path, exportPlainFile);
        // Repeating the call with the same path must stay silent, so both spies remain at 1.
        file.createFile(path, exportPlainFile);
        QCOMPARE(file.getFilePath(), path);
        QVERIFY(file.isReadable());
        QCOMPARE(pathSpy.count(), 1);
        QCOMPARE(readableSpy.count(), 1);
    }
    QVERIFY2(QFile::exists(path), "a file the object does not own is never deleted");
}

void TestSmallTools::encryptedFileGetsPrivatePlainCopy() {
    const QString path = writeFile(QStringLiteral("secret.pdf"), "plain bytes");
    // Declared outside the block so that the path can still be checked once the object is gone.
    QString copy;
    {
        TemporaryFile file;
        file.createFileFromContent(encryptedContent(path), true);
        copy = file.getFilePath();
        QVERIFY(!copy.isEmpty());
        QVERIFY(copy != path);
        QVERIFY(file.isReadable());
        // The copy's name may gain a prefix but keeps the original name and extension at its end.
        QVERIFY(copy.endsWith(QLatin1String("secret.pdf")));
        QFile plain(copy);
        QVERIFY(plain.open(QIODevice::ReadOnly));
        QCOMPARE(plain.readAll(), QByteArray("plain bytes"));
        // Qt reports the owner's rights a second time as those of the current user. The exact
        // comparison therefore means that group and others have no access, here to the copy and
        // below to its folder.
        QCOMPARE(plain.permissions(), QFile::ReadOwner | QFile::WriteOwner | QFile::ReadUser | QFile::WriteUser);
        const QString folder = QFileInfo(copy).absolutePath();
        QCOMPARE(QFile::permissions(folder), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner | QFile::ReadUser |
                                                 QFile::WriteUser | QFile::ExeUser);
    }
    QVERIFY2(!QFile::exists(copy), "the plain copy goes with its object");
    QVERIFY(QFile::exists(path));
}

void TestSmallTools::encryptedFileWithoutExportIsUnreadable() {
    const QString path = writeFile(QStringLiteral("secret.bin"), "x");
    {
        TemporaryFile file;
        QSignalSpy readableSpy(&file, &TemporaryFile::isReadableChanged);
        file.createFileFromContent(encryptedContent(path), false);
        QCOMPARE(file.getFilePath(), path);
        QVERIFY(!file.isReadable());
        // An object starts out unreadable, so staying unreadable is no change, although the path
        // is set.
        QCOMPARE(readableSpy.count(), 0);
        // Null content is ignored and the previous path stays.
        file.createFileFromContent(nullptr, true);
        QCOMPARE(file.getFilePath(), path);
    }
    QVERIFY(QFile::exists(path));
}

void TestSmallTools::replacedCopyIsDeleted() {
    const QString path = writeFile(QStringLiteral("a.txt"), "a");
    const auto content = encryptedContent(path);
    TemporaryFile file;
    QSignalSpy pathSpy(&file, &TemporaryFile::filePathChanged);
    file.createFileFromContent(content, true);
    const QString first = file.getFilePath();
    // Exporting the same content again makes a new copy under another name and deletes the earlier
    // one.
    file.createFileFromContent(content, true);
    const QString second = file.getFilePath();
    QVERIFY(first != second);
    QVERIFY(!QFile::exists(first));
    QVERIFY(QFile::exists(second));
    file.createFileFromContent(content, false);
    QCOMPARE(file.getFilePath(), path);
    QVERIFY(!QFile::exists(second));
    // The path changes three times: to the first copy, to the second, and back to the encrypted
    // original, which needs no copy.
    QCOMPARE(pathSpy.count(), 3);
}

void TestSmallTools::copyNameFromPeerStaysInFolder() {
    const QString path = writeFile(QStringLiteral("b.txt"), "b");
    const auto content = encryptedContent(path);
    // Taken literally from the copy folder, this name would lead two levels up, out of the data
    // directory. The copy must still land directly in the folder.
    content->setName("../../escape.txt");
    TemporaryFile file;
    file.createFileFromContent(content, true);
    const QString folder = QDir(m_env->dataDir()).filePath(QStringLiteral("plain-files"));
    QCOMPARE(QFileInfo(file.getFilePath()).absolutePath(), QFileInfo(folder).absoluteFilePath());
}

void TestSmallTools::staleCopiesAreRemoved() {
    const QString folder = QDir(m_env->dataDir()).filePath(QStringLiteral("plain-files"));
    QVERIFY(QDir().mkpath(folder));
    const QString stale = folder + QStringLiteral("/left-by-last-run.txt");
    // The temporary QFile closes at the end of the statement and leaves an empty file behind.
    QFile(stale).open(QIODevice::WriteOnly);
    QVERIFY(QFile::exists(stale));
    const QString path = writeFile(QStringLiteral("c.txt"), "c");
    TemporaryFile file;
    file.createFileFromContent(encryptedContent(path), true);
    // Making a copy clears out what an earlier run left in the folder, but must spare the copy
    // just made.
    QVERIFY(!QFile::exists(stale));
    QVERIFY(QFile::exists(file.getFilePath()));
}

void TestSmallTools::missingFileChangesNothing() {
    TemporaryFile file;
    QSignalSpy pathSpy(&file, &TemporaryFile::filePathChanged);
    // A path without a file is not taken over: the object keeps its empty path and sends no
    // signal.
    file.createFile(m_env->dataDir() + QStringLiteral("/missing.txt"));
    QVERIFY(file.getFilePath().isEmpty());
    QCOMPARE(pathSpy.count(), 0);
}

TOLVAR_TEST_MAIN(TestSmallTools)
#include "tst_SmallTools.moc"
