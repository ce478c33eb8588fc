#include "support/TestHome.hpp"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLocale>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <utility>

#include <vorlane/Switchboard.hpp>

namespace {

// The variables of a home folder, as (name, path) pairs.
QList<std::pair<QString, QString>> homeVariables(const QString &home, const QString &runtime) {
    return {
        {QStringLiteral("HOME"), home},
        {QStringLiteral("XDG_CONFIG_HOME"), home + QStringLiteral("/.config")},
        {QStringLiteral("XDG_DATA_HOME"), home + QStringLiteral("/.local/share")},
        {QStringLiteral("XDG_CACHE_HOME"), home + QStringLiteral("/.cache")},
        {QStringLiteral("XDG_STATE_HOME"), home + QStringLiteral("/.local/state")},
        {QStringLiteral("XDG_RUNTIME_DIR"), runtime},
    };
}

// The prefix of the caches the test processes share, beside their homes in the temporary folder.
QString &sharedPrefixValue() {
    static QString prefix;
    return prefix;
}

void makeFolders(const QList<std::pair<QString, QString>> &variables, const QString &runtime) {
    for (const auto &[name, path] : variables)
        QDir().mkpath(path);
    QFile::setPermissions(runtime, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
}

} // namespace

QString TestHome::isolate() {
    // Lives until exit, after the application and the objects that write settings when they go.
    static const QString home = [] {
        static QTemporaryDir dir(QDir::tempPath() + QStringLiteral("/tolvar-test-home-XXXXXX"));
        if (!dir.isValid()) {
            qWarning("Cannot create a private home folder for the test: %s", qPrintable(dir.errorString()));
            return QString();
        }
        const QString root = dir.path();
        // Under the test launcher (tests/tools/launcher), which removes the home once the test ended, also after a
        // crash or a time-out: the home names the run and the launcher.
        if (qEnvironmentVariableIsSet("TOLVAR_TEST_RUN")) {
            QFile mark(root + QStringLiteral("/.tolvar-test-run"));
            if (mark.open(QIODevice::WriteOnly))
                mark.write(qgetenv("TOLVAR_TEST_RUN") + ' ' + qgetenv("TOLVAR_TEST_LAUNCHER") + '\n');
        }
        // GStreamer's list of plugins, the software renderer's compiled shaders and the QML engine's compiled test
        // and gallery files are caches that every private home would build anew (the first two about a second per
        // process): the test processes share them, outside the homes (all are written by replacing files, so
        // processes running side by side do not disturb each other; a changed QML file is compiled again).
        const QString shared =
            QDir::tempPath() + QStringLiteral("/tolvar-tests-") + qEnvironmentVariable("USER", QStringLiteral("user"));
        sharedPrefixValue() = shared;
        if (qEnvironmentVariableIsEmpty("GST_REGISTRY"))
            qputenv("GST_REGISTRY", QFile::encodeName(shared + QStringLiteral("-gstreamer.bin")));
        if (qEnvironmentVariableIsEmpty("MESA_SHADER_CACHE_DIR"))
            qputenv("MESA_SHADER_CACHE_DIR", QFile::encodeName(shared + QStringLiteral("-mesa-shaders")));
        if (qEnvironmentVariableIsEmpty("QML_DISK_CACHE_PATH"))
            qputenv("QML_DISK_CACHE_PATH", QFile::encodeName(shared + QStringLiteral("-qmlcache")));
        const QString runtime = root + QStringLiteral("/runtime");
        // Temporary files go below the home too: tests do not share /tmp, and nothing is left behind.
        auto variables = homeVariables(root, runtime);
        variables.append({QStringLiteral("TMPDIR"), root + QStringLiteral("/tmp")});
        makeFolders(variables, runtime);
        for (const auto &[name, path] : variables)
            qputenv(name.toLatin1().constData(), QFile::encodeName(path));
        // The language and formats of the application and of the views, in this process and the ones it starts:
        // English unless the test names another (TOLVAR_LOCALE in its environment), whatever the machine's own. The
        // C library's locale stays the machine's.
        if (qEnvironmentVariableIsEmpty("TOLVAR_LOCALE"))
            qputenv("TOLVAR_LOCALE", "en_US");
        QLocale::setDefault(QLocale(qEnvironmentVariable("TOLVAR_LOCALE")));
        // Library cores of the test and of the processes it starts join the in-process switchboard
        // unless their configuration asks for the real network.
        qputenv(vorlane::Switchboard::kDefaultNetworkVariable, "switchboard");
        return root;
    }();
    return home;
}

void TestHome::shareEffectShaders() {
    const QString name = QStringLiteral("_qt_QGfxShaderBuilder_" QT_VERSION_STR);
    const QString cache = QStandardPaths::writableLocation(QStandardPaths::CacheLocation);
    if (sharedPrefixValue().isEmpty() || cache.isEmpty() || QFileInfo::exists(cache + QLatin1Char('/') + name))
        return;
    const QString shared = sharedPrefixValue() + QLatin1Char('-') + name;
    if (QDir().mkpath(shared) && QDir().mkpath(cache))
        QFile::link(shared, cache + QLatin1Char('/') + name);
}

QString TestHome::runFolder(const QString &name) {
    const QString home = isolate();
    const QByteArray run = qgetenv("TOLVAR_TEST_RUN");
    if (home.isEmpty() || run.isEmpty() || name.isEmpty())
        return {};
    return QFileInfo(home).path() + QStringLiteral("/tolvar-test-home-") + QString::fromLocal8Bit(run) +
           QLatin1Char('-') + name;
}

bool TestHome::publishForRun(const QString &folder, const QString &name) {
    const QString target = runFolder(name);
    if (target.isEmpty())
        return false;
    // Launcher 0 runs nothing: only the run's cleanup takes the folder.
    QFile mark(folder + QStringLiteral("/.tolvar-test-run"));
    if (!mark.open(QIODevice::WriteOnly) || mark.write(qgetenv("TOLVAR_TEST_RUN") + " 0\n") < 0)
        return false;
    mark.close();
    return QDir().rename(folder, target);
}

void TestHome::apply(QProcessEnvironment &environment, const QString &home, const QString &runtime) {
    const auto variables = homeVariables(home, runtime);
    makeFolders(variables, runtime);
    for (const auto &[name, path] : variables)
        environment.insert(name, path);
}
