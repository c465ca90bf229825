// Settings files of the program.
