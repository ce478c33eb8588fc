// Sample source of a lowest layer that reaches up: the layer check must name this include.
#include "framework/base/AbstractObject.hpp"
#include "app/App.hpp"
