#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

// Finds secrets written in clear: every readable file below a folder, hidden ones included, searched
// for each of the byte strings.
class SecretScan {
public:
    // "<file> holds <secret>" for each find; `read` counts the files read.
    [[nodiscard]] static QStringList findings(const QString &root, const QList<QByteArray> &secrets,
                                              int *read = nullptr);
};
