/*
 * Starts the application with the desktop launch profile and returns its exit code.
 */
#include "app/LaunchProfile.hpp"
#include "app/launch/Launch.hpp"

int main(int argc, char *argv[]) {
    return launchApplication(argc, argv, LaunchProfile::desktop());
}
