#pragma once

class LaunchProfile;

// Runs the application as the program `main` of an executable: one primary instance, or a secondary one that hands
// its command line over and leaves. Returns the process's exit code.
int launchApplication(int &argc, char *argv[], const LaunchProfile &profile);
