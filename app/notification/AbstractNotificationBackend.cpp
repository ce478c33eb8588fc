#include "app/notification/AbstractNotificationBackend.hpp"
