#pragma once

#include <QByteArray>
#include <QColor>
#include <QSize>

// A JPEG picture whose EXIF header carries the given orientation tag.
[[nodiscard]] QByteArray makeExifJpeg(const QSize &size, quint16 orientation, const QColor &color = Qt::blue);
