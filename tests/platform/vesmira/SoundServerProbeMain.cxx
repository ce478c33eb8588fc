// A process of the media library (and, with "core", of the VoIP library over it) without the tests' own libraries,
// which link Qt Multimedia: what it maps before its first listing of the sound cards and after, printed as one JSON
// object {"before": [...], "after": [...], "cards": [...]} with the mapped paths of the sound server's libraries.
// "cards" asks what a core asks at every step (the list's revision, whether a reload is due) and then lists the
// cards; "core" starts a core and steps it past the once-a-second look for a sound server, then lists its devices.
// Run by tst_VesmiraSoundServerOnFirstUse.
#include <QCoreApplication>
#include <QEventLoop>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>
#include <QTimer>

#include <vesmira/vsm.h>
#include <vorlane/AudioDevice.hpp>
#include <vorlane/Core.hpp>
#include <vorlane/Factory.hpp>

#include <cstdio>

namespace {

// The sound server's module, its library and what that links, and Qt Multimedia, which links the library itself.
const QStringList kLibraries{"libvesmira_pulse.so", "libpulse.so", "libpulsecommon", "libsndfile.so",
                             "libQt6Multimedia.so"};

QJsonArray mappedLibraries() {
    QFile maps(QStringLiteral("/proc/self/maps"));
    const QByteArrayList lines = maps.open(QIODevice::ReadOnly) ? maps.readAll().split('\n') : QByteArrayList();
    QStringList found;
    for (const QByteArray &line : lines) {
        const qsizetype slash = line.indexOf('/');
        const QString path = slash < 0 ? QString() : QString::fromLocal8Bit(line.mid(slash));
        for (const QString &name : kLibraries)
            if (path.section(QLatin1Char('/'), -1).startsWith(name) && !found.contains(path))
                found << path;
    }
    return QJsonArray::fromStringList(found);
}

QJsonObject cardsFirstListed() {
    QJsonObject result;
    VsmFactory *factory = vsm_factory_new();
    auto *manager = vsm_factory_get_snd_card_manager(factory);
    vsm_snd_card_manager_get_revision(manager);
    vsm_snd_card_manager_reload_needed(manager);
    result[QStringLiteral("before")] = mappedLibraries();
    QJsonArray cards;
    for (int i = 0, count = vsm_snd_card_manager_get_card_count(manager); i < count; ++i)
        cards << QString::fromUtf8(vsm_snd_card_get_id(vsm_snd_card_manager_get_card_at(manager, i)));
    result[QStringLiteral("cards")] = cards;
    // A reload looks for the server again (a module that did not load is not tried again).
    vsm_snd_card_manager_reload(manager);
    result[QStringLiteral("after")] = mappedLibraries();
    vsm_factory_destroy(factory);
    return result;
}

QJsonObject coreFirstListed() {
    QJsonObject result;
    QTemporaryDir dir;
    auto core = vorlane::Factory::get()->createCore(dir.filePath(QStringLiteral("rc")).toStdString(), "", nullptr);
    core->start();
    // Stepped as the application steps it, for longer than the card manager waits between two looks for a server.
    QTimer steps;
    QObject::connect(&steps, &QTimer::timeout, [&core] { core->iterate(); });
    steps.start(20);
    QEventLoop loop;
    QTimer::singleShot(1500, &loop, &QEventLoop::quit);
    loop.exec();
    steps.stop();
    result[QStringLiteral("before")] = mappedLibraries();
    QJsonArray cards;
    for (const auto &device : core->getExtendedAudioDevices())
        cards << QString::fromStdString(device->getId());
    result[QStringLiteral("cards")] = cards;
    result[QStringLiteral("after")] = mappedLibraries();
    core->stop();
    return result;
}

} // namespace

int main(int argc, char **argv) {
    QCoreApplication app(argc, argv);
    const QString mode = app.arguments().value(1);
    if (mode != QLatin1String("cards") && mode != QLatin1String("core")) {
        std::fputs("usage: tolvar_sound_server_probe cards|core\n", stderr);
        return 2;
    }
    const QJsonObject result = mode == QLatin1String("cards") ? cardsFirstListed() : coreFirstListed();
    std::fputs(QJsonDocument(result).toJson(QJsonDocument::Compact).constData(), stdout);
    std::fputs("\n", stdout);
    return 0;
}
