// The application as the tests start it: the installed program's code, composed to keep to its data folder.
#include "app/LaunchProfile.hpp"
#include "app/launch/Launch.hpp"

int main(int argc, char *argv[]) {
    return launchApplication(argc, argv, LaunchProfile::contained());
}
