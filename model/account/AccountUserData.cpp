#include "model/account/AccountUserData.hpp"
