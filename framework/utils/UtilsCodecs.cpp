/*
 * Turns a compile-time table of codecs into payload type objects and starts updates for those that
 * report one due. The same table feeds the object list and the name list, so a new row reaches
 * both. The update check walks the objects it is given and hands each due download to the
 * application object's thread. There, temporary connections keep the codec alive until its run
 * ends.
 */
#include "framework/utils/Utils.hpp"

#include <QCoreApplication>
#include <QSharedPointer>

#include "core/payloadtype/DownloadablePayloadTypeCore.hpp"

namespace {

struct DownloadableCodec {
    int family;
    const char *mimeType;
    const char *encoderDescription;
    const char *downloadUrl;
    const char *installName;
    // SHA-256 of the archive at the address, lower-case hexadecimal. Without it nothing is downloaded.
    const char *checksum;
};

constexpr DownloadableCodec downloadableCodecs[] = {
    {1, "H264", "Provided by CISCO SYSTEM,INC", "https://ciscobinary.openh264.org/openh264-2.2.0-win64.dll.bz2",
     "openh264.dll", ""},
};

} // namespace

QList<QSharedPointer<DownloadablePayloadTypeCore>> Utils::getDownloadableCodecs() {
    QList<QSharedPointer<DownloadablePayloadTypeCore>> codecs;
    // The table texts are read as Latin-1, so a row must not hold characters outside that set.
    for (const DownloadableCodec &codec : downloadableCodecs)
        codecs.append(DownloadablePayloadTypeCore::create(
            codec.family, QString::fromLatin1(codec.mimeType), QString::fromLatin1(codec.encoderDescription),
            QString::fromLatin1(codec.downloadUrl), QString::fromLatin1(codec.installName),
            QString::fromLatin1(codec.checksum)));
    return codecs;
}

QStringList Utils::getDownloadableCodecNames() {
    QStringList names;
    for (const DownloadableCodec &codec : downloadableCodecs)
        names.append(QString::fromLatin1(codec.installName));
    return names;
}

void Utils::checkDownloadedCodecsUpdates() {
    checkDownloadedCodecsUpdates(getDownloadableCodecs());
}

void Utils::checkDownloadedCodecsUpdates(const QList<QSharedPointer<DownloadablePayloadTypeCore>> &codecs) {
    QObject *app = QCoreApplication::instance();
    // Without an application object there is no thread to hand the work to, so the call does
    // nothing.
    if (!app)
        return;
    for (const auto &codec : codecs) {
        if (!codec->shouldDownloadUpdate())
            continue;
        // The lambda copies the shared pointer, because a queued call may run after the caller's
        // list is gone. On the application's own thread it runs at once.
        QMetaObject::invokeMethod(app, [codec]() {
            // The run holds its codec until it ends, with any of its three endings.
            auto connections = QSharedPointer<QList<QMetaObject::Connection>>::create();
            // Each connection stores a copy of this lambda, and with it a reference to the codec.
            // The handles sit in a shared list because they are added after the lambda is made;
            // disconnecting them all lets those references go.
            auto release = [codec, connections]() {
                for (const auto &connection : *connections)
                    QObject::disconnect(connection);
            };
            DownloadablePayloadTypeCore *object = codec.get();
            connections->append(QObject::connect(object, &DownloadablePayloadTypeCore::downloadError, object, release));
            connections->append(QObject::connect(object, &DownloadablePayloadTypeCore::extractError, object, release));
            connections->append(QObject::connect(object, &DownloadablePayloadTypeCore::loaded, object, release));
            // Started after the connections are made, so an ending signalled during this call is
            // not missed.
            codec->downloadAndExtract(true);
        });
    }
}
