import QtQuick

// A copy of a window that cannot load: the property type does not exist.
Item {
    property NoSuchType broken
}
