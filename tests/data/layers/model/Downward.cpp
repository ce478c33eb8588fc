// Sample source of a middle layer that includes only itself and what lies below it.
#include <QtCore/QObject>
#include <vorlane/Core.hpp>

#include "framework/thread/Thread.hpp"
#include "model/core/CoreModel.hpp"
#include "model/core_helpers/Helper.hpp"
// A comment that names core/setting/SettingsCore.hpp is no include.
