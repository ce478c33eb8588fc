// Sample header of a lowest layer whose generated code would include a layer above it.
#include <QObject>

class CallGui;
Q_MOC_INCLUDE("core/call/CallGui.hpp")
