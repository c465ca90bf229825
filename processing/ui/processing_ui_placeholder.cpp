// Replaced by the processing windows.
