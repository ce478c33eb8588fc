#pragma once

#include <QString>

// Reads the orientation of a picture's EXIF header through Qt's image reader.
class ExifReader {
public:
    // The EXIF orientation tag.
    static constexpr int OrientationTag = 274;

    // True when the file could be read as a picture.
    bool load(const QString &filePath);
    // The orientation (1 to 8) of the loaded file; 0 when it has none to apply or nothing was loaded.
    [[nodiscard]] quint16 getOrientation() const { return m_orientation; }

private:
    quint16 m_orientation = 0;
};
