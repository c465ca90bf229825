// Replaced by the coordinate library sources.
