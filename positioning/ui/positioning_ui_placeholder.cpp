// Replaced by the positioning windows.
