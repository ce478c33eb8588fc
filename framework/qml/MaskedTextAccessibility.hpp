#pragma once

// Accessible interfaces for Qt Quick's text inputs that tell assistive technology what the screen shows: an input
// that masks its text (a password) gives its masked text as its value and its text, never the clear text, and
// its text changes reach the screen reader masked too. Inputs showing their text behave as Qt's own.
namespace MaskedTextAccessibility {
// Installs the interface factory and the update filter; once per process, before the first window.
void install();
} // namespace MaskedTextAccessibility
