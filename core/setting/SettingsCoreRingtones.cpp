// Ringtones: import of an audio file into the ringtone store, and the preset list of the package.
#include "core/setting/SettingsCore.hpp"

#include "desktop/WholeFile.hpp"
#include <QCoreApplication>
#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include "framework/file/Paths.hpp"
#include "framework/thread/Thread.hpp"
#include "framework/utils/Utils.hpp"

namespace {
// The limit is inclusive: a file of 20971520 bytes is imported, one of 20971521 is refused. It
// also bounds the memory of an import, which holds the whole file in one byte array.
constexpr qint64 kMaxRingtoneSize = 20971520; // 20 MiB
const QString kCatalogue = QStringLiteral("tolvar/ringtones/catalog.json");

const QString kNotLocal = QStringLiteral("Choose an audio file from your computer.");
const QString kBadSuffix = QStringLiteral("Choose a WAV or MKV audio file.");
const QString kUnavailable = QStringLiteral("This file is unavailable. Choose it again.");
const QString kBadSize = QStringLiteral("Choose a nonempty audio file smaller than 20 MB.");
const QString kCannotOpen = QStringLiteral("This file could not be opened.");
const QString kChanged = QStringLiteral("The file changed while reading it. Choose it again.");
const QString kBadContent = QStringLiteral("This is not a valid WAV or MKV file. Choose another audio file.");
const QString kCannotSave = QStringLiteral("Tolvar could not save this audio file. Check available storage.");

// Looks at the leading bytes, so renaming another kind of file is not enough. A wav needs 12
// bytes: "RIFF" at 0, four bytes that are skipped, "WAVE" at 8. Any other suffix gets the EBML
// test, so the caller must first narrow the suffix to wav or mkv.
bool matchesSuffix(const QByteArray &data, const QString &suffix) {
    if (suffix == QStringLiteral("wav"))
        return data.size() >= 12 && data.startsWith("RIFF") && data.mid(8, 4) == "WAVE";
    static const QByteArray ebml = QByteArray::fromHex("1a45dfa3");
    return data.startsWith(ebml);
}

// Lengths are compared before the file is read. A file that cannot be opened counts as different,
// which makes the import write it again.
bool hasSameContent(const QString &path, const QByteArray &data) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly) || file.size() != data.size())
        return false;
    return file.readAll() == data;
}

// An empty result means there is nothing to compare: the path is no file, or the file is over the
// limit. The preset list then matches by path alone.
QString currentDigest(const QString &path) {
    const QFileInfo info(path);
    if (!info.isFile() || info.size() > kMaxRingtoneSize)
        return QString();
    return Utils::getFileChecksum(path);
}

// The pair is stored path and error text. A failure leaves the path empty, a success leaves the
// error empty.
std::pair<QString, QString> failure(const QString &error) {
    return {QString(), error};
}
} // namespace

QString SettingsCore::getRingtoneStorePath() {
    return QDir::cleanPath(Paths::getAppLocalDirPath() + QStringLiteral("/ringtones"));
}

// A relative package folder is resolved against the folder of the executable, not the working
// directory; an absolute one is returned as it is.
QString SettingsCore::getRingtonePackageDataPath() {
    return QDir(QCoreApplication::applicationDirPath()).absoluteFilePath(Paths::getPackageTopDirPath());
}

// The setting changes after the file is stored, so a failed import keeps the previous ringtone. An
// empty return means success.
QString SettingsCore::importRingtone(const QUrl &source) {
    checkMainThread(logFormat().arg(QLatin1String(Q_FUNC_INFO)));
    const auto [path, error] = importRingtoneFile(source, getRingtoneStorePath());
    if (error.isEmpty())
        setRingtone(path);
    return error;
}

std::pair<QString, QString> SettingsCore::importRingtoneFile(const QUrl &source, const QString &storeFolder) {
    if (!source.isLocalFile())
        return failure(kNotLocal);
    const QString localPath = source.toLocalFile();
    const QFileInfo info(localPath);
    // Just the part after the last dot counts, in lower case: "Ring.Tone.WAV" gives "wav".
    const QString suffix = info.suffix().toLower();
    if (suffix != QStringLiteral("wav") && suffix != QStringLiteral("mkv"))
        return failure(kBadSuffix);
    if (!info.isFile() || !info.isReadable())
        return failure(kUnavailable);
    const qint64 size = info.size();
    if (size < 1 || size > kMaxRingtoneSize)
        return failure(kBadSize);
    QFile file(info.absoluteFilePath());
    if (!file.open(QIODevice::ReadOnly))
        return failure(kCannotOpen);
    // The read stops one byte past the limit, however much the file has grown. A file measured at
    // 1000 bytes that now yields 900 or 1200 is refused as changed.
    const QByteArray data = file.read(kMaxRingtoneSize + 1);
    if (data.size() != size || !file.atEnd())
        return failure(kChanged);
    if (!matchesSuffix(data, suffix))
        return failure(kBadContent);

    // The content names the folder: two different recordings both called ring.wav do not overwrite
    // each other, and importing the same file twice leads to the same path.
    const QString digest = QString::fromLatin1(QCryptographicHash::hash(data, QCryptographicHash::Sha256).toHex());
    const QString targetFolder = QDir(storeFolder).filePath(digest);
    if (!QDir().mkpath(targetFolder))
        return failure(kCannotSave);
    // The picked file's name stays a plain name inside its digest folder.
    const QString target = Utils::getContainedFilePath(targetFolder, info.fileName());
    if (target.isEmpty())
        return failure(kCannotSave);
    // An identical copy is reused without writing. A stored copy that differs, for example a
    // truncated one, falls through and is replaced.
    if (QFileInfo(target).isFile() && hasSameContent(target, data))
        return {target, QString()};
    desktop::WholeFile out(target);
    if (!out.open(QIODevice::WriteOnly) || out.write(data) != data.size() || !out.commit())
        return failure(kCannotSave);
    return {target, QString()};
}

QVariantList SettingsCore::loadRingtonePresets(const QString &packageDataFolder, const QString &currentPath) {
    QJsonArray catalogue;
    QFile file(QDir(packageDataFolder).filePath(kCatalogue));
    // A missing or malformed catalogue gives an empty array, so the result then holds the custom
    // entry at most.
    if (file.open(QIODevice::ReadOnly))
        catalogue = QJsonDocument::fromJson(file.readAll()).array();
    const QString digest = currentPath.isEmpty() ? QString() : currentDigest(currentPath);
    const QString currentAbsolute = currentPath.isEmpty() ? QString() : QFileInfo(currentPath).absoluteFilePath();

    QVariantList presets;
    bool selectedOne = false;
    for (const QJsonValue &value : catalogue) {
        const QJsonObject element = value.toObject();
        const QString name = element.value(QStringLiteral("name")).toString();
        const QString path = QDir(packageDataFolder).absoluteFilePath(element.value(QStringLiteral("path")).toString());
        const QFileInfo preset(path);
        if (name.isEmpty() || !preset.isFile() || !preset.isReadable())
            continue;
        // The first match wins, by path or by digest, so one preset at most is selected even if
        // the catalogue lists the same audio twice. The digest finds a preset whose folder has
        // moved.
        const bool selected =
            !selectedOne && ((!currentAbsolute.isEmpty() && preset.absoluteFilePath() == currentAbsolute) ||
                             (!digest.isEmpty() && digest == element.value(QStringLiteral("sha256")).toString()));
        selectedOne = selectedOne || selected;
        presets.append(QVariantMap{{QStringLiteral("name"), name},
                                   {QStringLiteral("source"), QUrl::fromLocalFile(preset.absoluteFilePath())},
                                   {QStringLiteral("selected"), selected}});
    }
    // The current ringtone matches no listed preset, so it goes first as its own entry. Its
    // existence is not checked here: a deleted file still shows by name.
    if (!selectedOne && !currentPath.isEmpty()) {
        const QFileInfo current(currentPath);
        presets.prepend(QVariantMap{{QStringLiteral("name"), current.fileName() + QStringLiteral(" (custom)")},
                                    {QStringLiteral("source"), QUrl::fromLocalFile(current.absoluteFilePath())},
                                    {QStringLiteral("selected"), true}});
    }
    return presets;
}
