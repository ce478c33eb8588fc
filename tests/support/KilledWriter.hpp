#pragma once

#include <QByteArray>
#include <QDir>
#include <QRandomGenerator>
#include <QString>

#include <cstdio>
#include <desktop/OwnerOnlyFile.hpp>
#include <string>
#include <vorlane/Config.hpp>

// The writes of the kill test: the secure store's item and the settings, written the way the secure store and the
// settings write them, round after round until the process is killed.
namespace KilledWriter {

// The item's and the big setting's contents of round `n`; the number after '#' names the round.
inline QByteArray version(int n) {
    return QByteArray(48 * 1024 + n % 4096, char('a' + n % 26)) + '#' + QByteArray::number(n);
}

// Writes in `folder` until killed, printing "w" after each whole round; returns 1 when a write fails.
inline int writeUntilKilled(const QString &folder) {
    const QString secure = QDir(folder).filePath(QStringLiteral("secure.item"));
    vorlane::Config config(QDir(folder).filePath(QStringLiteral("vorlanerc")).toStdString(), "");
    for (int n = int(QRandomGenerator::global()->bounded(1000));; ++n) {
        if (!desktop::OwnerOnlyFile::write(secure, version(n)).isEmpty()) {
            std::fputs("write failed\n", stderr);
            return 1;
        }
        config.setString("a", "n", std::to_string(n));
        config.setString("big", "value", version(n).toStdString());
        config.setString("b", "n", std::to_string(n));
        if (config.sync() != 0) {
            std::fputs("sync failed\n", stderr);
            return 1;
        }
        // Tells the test a round is written; the next one starts at once.
        std::fputs("w\n", stdout);
        std::fflush(stdout);
    }
}

} // namespace KilledWriter
