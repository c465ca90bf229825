// Replaced by the SEG-Y library sources.
