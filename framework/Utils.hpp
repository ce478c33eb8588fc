#pragma once

#include <QObject>
#include <QString>
#include <QVariant>
#include <memory>
#include <string>

#include "framework/AbstractObject.hpp"

class QQuickWindow;
class QSize;
class QUrl;

// Helpers for QML (singleton "UtilsCpp") and for the application logic.
// The implementation is split by area: Utils.cpp (strings and objects), and one file per later area.
class Utils : public QObject, public AbstractObject {
    Q_OBJECT
    TOLVAR_ABSTRACT_OBJECT(Utils)
public:
    explicit Utils(QObject *parent = nullptr) : QObject(parent) {}

    // --- Strings and objects -------------------------------------------------------------
    [[nodiscard]] static std::string toCoreString(const QString &text);
    [[nodiscard]] static QString fromCoreString(const std::string &text);

    // A std::shared_ptr of a new QObject whose deleter calls deleteLater.
    template <class T, class... Args> static std::shared_ptr<T> makeQObject_ptr(Args &&...args) {
        return std::shared_ptr<T>(new T(std::forward<Args>(args)...), [](T *object) { object->deleteLater(); });
    }

    // --- System --------------------------------------------------------------------------
    [[nodiscard]] Q_INVOKABLE static QString getOsProduct();

    // --- Windows and popups --------------------------------------------------------------

    // --- Text and dates ------------------------------------------------------------------

    // --- Files, codecs and style ---------------------------------------------------------
    // Lower-case hexadecimal SHA-256 of the file's content; empty when it cannot be read.
    [[nodiscard]] Q_INVOKABLE static QString getFileChecksum(const QString &filePath);
    // A path in the folder for the file name where nothing exists yet: "name.ext", then "name(1).ext", "name(2).ext"...
    [[nodiscard]] static QString getFreeFilePath(const QString &folder, const QString &fileName);
    // A file name from outside made safe for one folder: separators and control characters become "_";
    // empty when nothing usable is left.
    [[nodiscard]] static QString sanitizeOutsideFileName(const QString &fileName);
    // The path of the sanitised file name inside the folder; empty when it would not stay inside it.
    [[nodiscard]] static QString getContainedFilePath(const QString &folder, const QString &fileName);
    // True when the path lies strictly inside the folder, symbolic links resolved.
    [[nodiscard]] static bool isPathInside(const QString &path, const QString &folder);
    // Copies a chosen picture into the avatars folder; its "image://avatar/…" address, or empty.
    Q_INVOKABLE static QString createAvatar(const QUrl &fileUrl);
    // Writes the vCard into "<username>.vcf" of the vCards folder; its path, or empty.
    Q_INVOKABLE static QString createVCardFile(const QString &username, const QString &vcardAsString);
    // A PNG rendering of an SVG interface icon at the size, kept in the user's cache; empty for no SVG.
    static QString getIconAsPng(const QString &path, const QSize &size);
};
