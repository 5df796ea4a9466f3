#pragma once

// The application object a harness needs for Qt's text layout and pictures:
// a QGuiApplication on the offscreen platform, made once per process.
void EnsureFuzzApplication(bool aGui);
