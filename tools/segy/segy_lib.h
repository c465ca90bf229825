// The SEG-Y library of the console tools (Corvex and Pellory), standard C++ only.
//
//   segy_error.h   FatalError and prerror_and_exit (fatal stops throw; main prints and exits -1)
//   segy_codecs.h  big-endian getters and setters, IBM/IEEE/integer sample codecs
//   segy_ebcdic.h  ebcdic2ascii, ascii2ebcdic, the marker card
//   segy_fields.h  field tables by offset and name, header fields as decimal text
//   segy_setup.h   SegySettings (the option state), setup, the -EBCDIC text
//   segy_record.h  segy_record, open_segy, the writers, copies and coordinate getters
//
// A typical writer (Pellory):
//   segytools::SegySettings settings; segytools::setup(settings);
//   segytools::segy_record out;
//   if (segytools::open_segy(out, path, "wb", 0)) prerror_and_exit("Cannot open output file.\n");
//   ... fill out.header(), write_segy_header(out, settings); flush_segy(out);
//   per trace: fill out.trace_header() (114 = samples), resize out.raw to trace_data_length(out),
//   encode with set_val, write_segy_trace_header(out); write_segy_trace_data(out); flush_segy(out);
//   close_segy(out);
#pragma once

#include "tools/segy/segy_codecs.h"
#include "tools/segy/segy_ebcdic.h"
#include "tools/segy/segy_error.h"
#include "tools/segy/segy_fields.h"
#include "tools/segy/segy_record.h"
#include "tools/segy/segy_setup.h"
