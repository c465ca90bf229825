// Counting the traces of a SEG-Y file by hopping from trace header to trace header: only the
// sample count of each header is read, never the samples.
#pragma once

namespace tarvolin {

struct TraceChain {
  long long count = 0;   // whole traces
  long long end = 0;     // offset just after the last whole trace
  long long start = -1;  // offset of trace WANT (0-based), -1 when the file has no such trace
  int first_ns = -1;     // sample count of the first trace header, -1 when there is none
};

// Follows the chain of traces of the open file FD (SIZE bytes) from FIRST_TRACE (the end of the
// reel header and of its extended text headers):
// each trace is a 240-byte header and its sample count times BYTES_PER_SAMPLE bytes; the chain
// ends at the first trace that does not fit whole. LITTLE: byte order of the headers. Large
// files of equal traces are checked in a few threads (a chain of equal traces is verified
// header by header, each thread through a descriptor of its own; where a header differs, the
// hop goes on one trace at a time).
TraceChain count_trace_chain(int fd, long long size, long long bytes_per_sample, bool little, long long want,
                             long long first_trace = 3600);

}  // namespace tarvolin
