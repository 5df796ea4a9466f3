#pragma once

// The results the small dialogs hand back from their modal loops. OK is the
// value QDialog::Accepted also has; Cancel differs from QDialog::Rejected, so
// a caller can tell a Cancel button from a window that was never shown.
enum TModalResult
{
    mrNone = 0,
    mrOk = 1,
    mrCancel = 2
};
