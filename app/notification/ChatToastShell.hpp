#pragma once

// Gives the business service's chat toasts the application's toast functions and main window.
class ChatToastShell {
public:
    static void install();
};
