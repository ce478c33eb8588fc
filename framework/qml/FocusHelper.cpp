/*
 * Makes the attached object a child of its item, which deletes it.
 */
#include "framework/qml/FocusHelper.hpp"

FocusHelperAttached *FocusHelper::qmlAttachedProperties(QObject *object) {
    return new FocusHelperAttached(object);
}
