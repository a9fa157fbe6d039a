#pragma once
// Dialogs whose generated sizes are too small for the fonts in use grow to
// what their sizer needs; they never shrink.
class wxWindow;

// Sets the inside of the window to the larger, in each dimension, of its
// current inside and what its sizer needs, and keeps that inside whatever
// frame the window manager puts around it; nothing without a sizer.
void growToFittingSize(wxWindow* window);
