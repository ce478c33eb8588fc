#pragma once

#include <QList>
#include <QString>
#include <QStringList>

#include <functional>

// The font faces shipped in the resources, for systems that lack them. A bundled face is named
// "<folder>/<family>/<style>.<ext>" (e.g. ":/font/Noto Sans/Bold Italic.ttf"); one the system already has under that
// family and style is left out, since the font database would otherwise read both copies (the Linux package bundles
// the system's own files) and draw with one. A face named otherwise is always added.
namespace BundledFonts {

struct Face {
    QString path;
    // Empty when the name does not follow the pattern.
    QString family;
    QString style;
};

struct Loaded {
    // The families of the faces added, as the font database names them.
    QStringList families;
    // The paths of the faces left out for the system's own.
    QStringList systemFaces;
};

// Whether the system's font database has the family in that style (case aside), before any bundled face is added.
using SystemHas = std::function<bool(const QString &family, const QString &style)>;

// The faces in the folders ("<name>.<ext>") and in their family folders ("<family>/<style>.<ext>"), in name order.
[[nodiscard]] QList<Face> list(const QStringList &folders);
// Adds the faces the system lacks. A face kept uncompressed in the resources is read where it lies.
Loaded load(const QList<Face> &faces, const SystemHas &systemHas);
// The system's database as it stands (call before adding the faces).
[[nodiscard]] SystemHas systemFaces();

} // namespace BundledFonts
