// A fetched configuration document (XML or INI) merged into the settings: no crash, and every value the
// settings then hold is written to their file and read back unchanged.
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <cstdlib>

#include "core/ProvisionedDocument.hpp"
#include "vorlane/Config.hpp"

namespace {
QTemporaryDir *folder;
}

extern "C" int LLVMFuzzerInitialize(int *, char ***) {
    folder = new QTemporaryDir;
    return folder->isValid() ? 0 : 1;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    const std::string path = QDir(folder->path()).filePath(QStringLiteral("vorlanerc")).toStdString();
    QFile::remove(QString::fromStdString(path));
    vorlane::Config config(path, {});
    (void)vorlane::provisioned::merge(config, QByteArray(reinterpret_cast<const char *>(data), qsizetype(size)));
    if (config.sync() != 0)
        return 0;
    vorlane::Config reread(path, {});
    for (const auto &section : config.getSectionsNamesList())
        for (const auto &key : config.getKeysNamesList(section))
            if (reread.getString(section, key, "\x01missing") != config.getString(section, key, {}))
                std::abort();
    return 0;
}
