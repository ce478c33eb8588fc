#pragma once

#include <QByteArray>
#include <QString>

// The remembered sign-in: one protected, owner-only file, and the settings marker that forbids
// restoring it.

// Largest plaintext a session file holds.
constexpr qsizetype kSessionFileMaxData = 1024 * 1024;

// Protects `data` and writes it to `path`, replacing an earlier file. False, with nothing written, for
// empty data, data over the limit or any failure. The plaintext is zeroed before returning.
[[nodiscard]] bool saveProtectedFile(const QString &path, QByteArray data);
// The plaintext of a file written by saveProtectedFile; empty when it is missing, too long, a link,
// open to other users or does not open.
[[nodiscard]] QByteArray readProtectedFile(const QString &path);

// "tolvar-session.dat" in the application's local data folder.
[[nodiscard]] QString sessionFilePath();
// The settings key of the marker that forbids restoring the session file.
[[nodiscard]] QString sessionRestoreKey();
