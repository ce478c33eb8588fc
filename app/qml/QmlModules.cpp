/*
 * Keeps the QML type registrations of nine modules in the program by taking the address of each
 * one's registration function; none of them is called here.
 */
#include "app/qml/QmlModules.hpp"

// Declared by hand, so a name must match the function Qt's build generates for that module; a
// wrong one fails at link time.
void qml_register_types_Vorlane();
void qml_register_types_VorlaneScripts();
void qml_register_types_UtilsCpp();
void qml_register_types_ConstantsCpp();
void qml_register_types_EnumsToStringCpp();
void qml_register_types_SettingsCpp();
void qml_register_types_AccessibilityHelperCpp();
void qml_register_types_DesktopToolsCpp();
void qml_register_types_CustomControls();

void QmlModules::link() {
    // A reference to each module's registration keeps its object file, whose static initialiser registers it.
    [[maybe_unused]] volatile auto vorlane = &qml_register_types_Vorlane;
    // Being volatile, the unread variables are not optimised away, and neither are their
    // references.
    [[maybe_unused]] volatile auto scripts = &qml_register_types_VorlaneScripts;
    [[maybe_unused]] volatile auto utils = &qml_register_types_UtilsCpp;
    [[maybe_unused]] volatile auto constants = &qml_register_types_ConstantsCpp;
    [[maybe_unused]] volatile auto enumsToString = &qml_register_types_EnumsToStringCpp;
    [[maybe_unused]] volatile auto settings = &qml_register_types_SettingsCpp;
    [[maybe_unused]] volatile auto accessibility = &qml_register_types_AccessibilityHelperCpp;
    [[maybe_unused]] volatile auto desktopTools = &qml_register_types_DesktopToolsCpp;
    [[maybe_unused]] volatile auto customControls = &qml_register_types_CustomControls;
}
