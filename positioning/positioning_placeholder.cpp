// Replaced by the positioning sources.
