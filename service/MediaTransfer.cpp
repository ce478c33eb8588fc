/*
 * Sets limits on two steps of handling attachments: what a transfer request may do by itself, and
 * how large an image may be before it is decoded.
 */
#include "service/MediaTransfer.hpp"

#include <QImageReader>

namespace {
constexpr int kLargestImageSide = 16000;
constexpr qint64 kLargestImageArea = 40000000;
} // namespace

QNetworkRequest privateTransferRequest(const QUrl &url, int timeoutMs) {
    QNetworkRequest request(url);
    request.setTransferTimeout(timeoutMs);
    // A redirect reply therefore reaches the caller as the final reply.
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::ManualRedirectPolicy);
    request.setAttribute(QNetworkRequest::CookieLoadControlAttribute, QNetworkRequest::Manual);
    request.setAttribute(QNetworkRequest::CookieSaveControlAttribute, QNetworkRequest::Manual);
    request.setAttribute(QNetworkRequest::AuthenticationReuseAttribute, QNetworkRequest::Manual);
    return request;
}

QImage clipboardImage(const QString &path) {
    QImageReader reader(path);
    reader.setAutoTransform(true);
    const QSize size = reader.size();
    // Both limits apply: 8000 x 5000 is exactly 40000000 and passes, 16000 x 2501 is 40016000 and
    // does not.
    if (!size.isValid() || size.width() > kLargestImageSide || size.height() > kLargestImageSide ||
        qint64(size.width()) * size.height() > kLargestImageArea)
        return QImage();
    return reader.read();
}
