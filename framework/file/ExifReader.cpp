/*
 * Turns the transformation that Qt reports for a picture back into an orientation number, which
 * the getter then returns until the next load.
 */
#include "framework/file/ExifReader.hpp"

#include <QImageIOHandler>
#include <QImageReader>

bool ExifReader::load(const QString &filePath) {
    // Cleared first, so a failed load does not leave the value of the previous file.
    m_orientation = 0;
    QImageReader reader(filePath);
    if (!reader.canRead())
        return false;
    // The reader gives the transformation that the orientation tag asks for; turn it back into the tag.
    switch (int(reader.transformation())) {
    // The values combine three flags: mirror, flip and a quarter turn. Mirror with flip is
    // Rotate180, and all three together are Rotate270, so each combination needs its own case.
    case QImageIOHandler::TransformationMirror:
        m_orientation = 2;
        break;
    case QImageIOHandler::TransformationRotate180:
        m_orientation = 3;
        break;
    case QImageIOHandler::TransformationFlip:
        m_orientation = 4;
        break;
    case QImageIOHandler::TransformationFlipAndRotate90:
        m_orientation = 5;
        break;
    case QImageIOHandler::TransformationRotate90:
        m_orientation = 6;
        break;
    case QImageIOHandler::TransformationMirrorAndRotate90:
        m_orientation = 7;
        break;
    case QImageIOHandler::TransformationRotate270:
        m_orientation = 8;
        break;
    // A picture without a transformation stays at 0, whether its tag says 1 or is absent.
    default:
        break;
    }
    return true;
}
