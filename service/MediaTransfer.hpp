#pragma once

#include <QImage>
#include <QNetworkRequest>
#include <QString>
#include <QUrl>

// What the services share for fetching attachment files from storage links and handing them on.

// A GET or PUT of a storage link: no cookies loaded or saved, no earlier authentication reused, no
// redirect followed, and given up after `timeoutMs` without progress.
[[nodiscard]] QNetworkRequest privateTransferRequest(const QUrl &url, int timeoutMs);
// The image of a local file with its stored orientation applied; null when it is no image or so large
// that decoding it would take more memory than a clipboard image may (checked before decoding).
[[nodiscard]] QImage clipboardImage(const QString &path);
