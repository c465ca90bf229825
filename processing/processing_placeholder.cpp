// Replaced by the processing sources.
