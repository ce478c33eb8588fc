#pragma once

// The application's QML modules ("Vorlane", "UtilsCpp", "ConstantsCpp", "EnumsToStringCpp", "SettingsCpp"): their
// types register themselves once linked; link() makes sure a static build keeps them.
namespace QmlModules {
void link();
} // namespace QmlModules
