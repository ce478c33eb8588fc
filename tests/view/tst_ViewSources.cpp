// Rules of the QML sources: the graphical-effect workarounds of Qt 6.4 live in one folder, and none imports Qt's
// compatibility effects (whose blurs compile their shaders at run time, loading Qt's shader compiler).
#include <QDirIterator>
#include <QFile>
#include <QRegularExpression>
#include <QTest>

#include "support/TestBuildPaths.hpp"
#include "support/TestRunner.hpp"

// Reads each .qml file under the view and tests folders as plain text and matches it against two
// patterns. The import is refused everywhere, the ShaderEffect declaration everywhere but in the
// Compat folder, and the first offending file ends the test with its path.
class tst_ViewSources : public QObject {
    Q_OBJECT
private slots:
    void effectsOnlyInCompat();
};

void tst_ViewSources::effectsOnlyInCompat() {
    const QString root = QStringLiteral(TOLVAR_SOURCE_DIR);
    const QString compat = root + QStringLiteral("/view/Control/Tool/Compat/");
    // Multiline mode lets `^` match at every line start, so an import below the first line is
    // found while one behind `//` is not.
    static const QRegularExpression graphicalEffects(QStringLiteral(R"(^\s*import\s+Qt5Compat\.GraphicalEffects)"),
                                                     QRegularExpression::MultilineOption);
    // "ShaderEffectSource {" does not match, since only whitespace may stand before the brace.
    static const QRegularExpression shaderEffect(QStringLiteral(R"(\bShaderEffect\s*\{)"));
    int scanned = 0;
    for (const QString &folder : {QStringLiteral("/view"), QStringLiteral("/tests")}) {
        QDirIterator it(root + folder, {QStringLiteral("*.qml")}, QDir::Files, QDirIterator::Subdirectories);
        while (it.hasNext()) {
            const QString path = it.next();
            QFile file(path);
            QVERIFY(file.open(QIODevice::ReadOnly));
            const QString source = QString::fromUtf8(file.readAll());
            ++scanned;
            QVERIFY2(!graphicalEffects.match(source).hasMatch(), qPrintable(path + " imports Qt5Compat effects"));
            if (!path.startsWith(compat))
                QVERIFY2(!shaderEffect.match(source).hasMatch(), qPrintable(path + " declares a ShaderEffect"));
        }
    }
    // A wrong root would give the iterators nothing to visit, and the test would pass without
    // having read a file.
    QVERIFY(scanned > 0);
}

TOLVAR_TEST_GUILESS_MAIN(tst_ViewSources)
#include "tst_ViewSources.moc"
