#pragma once

// The application-wide right-to-left switch. Turning it on sets the layout direction of the
// whole application, so Qt mirrors every window, layout and standard control; controls that
// paint themselves ask IsApplicationRightToLeft() (or their own layoutDirection()) and mirror
// their drawing.

// True while the application runs right to left.
[[nodiscard]] bool IsApplicationRightToLeft();

// Switches the application's layout direction. Needs a QGuiApplication.
void SetApplicationRightToLeft(bool rightToLeft);
