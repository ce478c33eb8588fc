#include <QDir>
#include <QFile>
#include <QFontDatabase>
#include <QFontInfo>
#include <QTemporaryDir>
#include <QTest>

#include "framework/text/BundledFonts.hpp"
#include "support/TestRunner.hpp"

namespace {
// A face of the system's font package, copied under the names of the cases.
const QString kSystemFace = QStringLiteral("/usr/share/fonts/truetype/noto/NotoSans-Regular.ttf");
} // namespace

// The bundled faces are added unless the system has the same family and style itself.
class TestBundledFonts : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void namesFamilyAndStyleFromThePath();
    void addsOnlyWhatTheSystemLacks_data();
    void addsOnlyWhatTheSystemLacks();
    void theSystemsOwnFaceIsLeftOut();

private:
    // Copies the system face to each name under the fixture folder; false when the system has no such face.
    bool place(const QStringList &names);
    std::unique_ptr<QTemporaryDir> m_dir;
};

void TestBundledFonts::init() {
    m_dir = std::make_unique<QTemporaryDir>();
}

void TestBundledFonts::cleanup() {
    QFontDatabase::removeAllApplicationFonts();
    m_dir.reset();
}

bool TestBundledFonts::place(const QStringList &names) {
    if (!QFile::exists(kSystemFace))
        return false;
    for (const QString &name : names) {
        const QString path = m_dir->filePath(name);
        if (!QDir().mkpath(QFileInfo(path).path()) || !QFile::copy(kSystemFace, path))
            return false;
    }
    return true;
}

void TestBundledFonts::namesFamilyAndStyleFromThePath() {
    QVERIFY(place({QStringLiteral("Noto Sans/Bold Italic.ttf"), QStringLiteral("Loose.ttf"),
                   QStringLiteral("Deep/Er/Face.ttf"), QStringLiteral("Noto Sans/NOTICE.txt")}));
    const auto faces = BundledFonts::list({m_dir->path()});
    // In name order; a file deeper down or of another kind is no face.
    QCOMPARE(faces.size(), 2);
    QCOMPARE(faces.at(0).path, m_dir->filePath(QStringLiteral("Loose.ttf")));
    QVERIFY(faces.at(0).family.isEmpty());
    QCOMPARE(faces.at(1).path, m_dir->filePath(QStringLiteral("Noto Sans/Bold Italic.ttf")));
    QCOMPARE(faces.at(1).family, QStringLiteral("Noto Sans"));
    QCOMPARE(faces.at(1).style, QStringLiteral("Bold Italic"));
}

void TestBundledFonts::addsOnlyWhatTheSystemLacks_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<QStringList>("systemHas");
    QTest::addColumn<bool>("added");
    const QStringList regular{QStringLiteral("Noto Sans/regular")};
    QTest::newRow("the system has it") << QStringLiteral("Noto Sans/Regular.ttf") << regular << false;
    QTest::newRow("another style of the family") << QStringLiteral("Noto Sans/Bold.ttf") << regular << true;
    QTest::newRow("a family the system lacks") << QStringLiteral("Zarnith Sans/Regular.ttf") << regular << true;
    QTest::newRow("named otherwise") << QStringLiteral("NotoSans-Regular.ttf") << regular << true;
}

void TestBundledFonts::addsOnlyWhatTheSystemLacks() {
    QFETCH(QString, name);
    QFETCH(QStringList, systemHas);
    QFETCH(bool, added);
    if (!place({name}))
        QSKIP("The system has no Noto Sans to copy");
    const auto has = [&systemHas](const QString &family, const QString &style) {
        return systemHas.contains(family + QLatin1Char('/') + style, Qt::CaseInsensitive);
    };
    const auto loaded = BundledFonts::load(BundledFonts::list({m_dir->path()}), has);
    QCOMPARE(loaded.families, added ? QStringList{QStringLiteral("Noto Sans")} : QStringList());
    QCOMPARE(loaded.systemFaces, added ? QStringList() : QStringList{m_dir->filePath(name)});
}

void TestBundledFonts::theSystemsOwnFaceIsLeftOut() {
    if (!place({QStringLiteral("Noto Sans/Regular.ttf"), QStringLiteral("Zarnith Sans/Regular.ttf")}))
        QSKIP("The system has no Noto Sans to copy");
    const auto loaded = BundledFonts::load(BundledFonts::list({m_dir->path()}), BundledFonts::systemFaces());
    QCOMPARE(loaded.systemFaces, QStringList{m_dir->filePath(QStringLiteral("Noto Sans/Regular.ttf"))});
    // The family the system lacks is added (the copy's own family is Noto Sans).
    QCOMPARE(loaded.families, QStringList{QStringLiteral("Noto Sans")});
    QCOMPARE(QFontInfo(QFont(QStringLiteral("Noto Sans"))).family(), QStringLiteral("Noto Sans"));
}

TOLVAR_TEST_MAIN(TestBundledFonts)
#include "tst_BundledFonts.moc"
