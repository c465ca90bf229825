// The raw 16-bit binary traces and the XTF input of the run (the XTF packets themselves are
// decoded by the Pellory tool, not here).
#pragma once

#include <string>

#include "formats/limits.h"

namespace tarvolin {

class TraceState;
struct BinaryLayout;

// Channels per shot of a raw-binary input: the one "Channels" value of the open dialogs.
int binary_channels(const TraceState& st);

// The layout the "Binary File Format" OK takes: 1..32,766 samples, 16 bits, a rate above 0 Hz.
// Throws TarvolinError with the message to show.
void check_binary_layout(const BinaryLayout& l);

// OPEN_BIN without the window: checks the layout, opens `path` (BININFILEHANDLE), sets
// IFILELENGTH, SHOTNUM (whole shots of `channels` traces), S_R := Hz / 1000 and INFILEOPEN.
// Bytes after the last whole shot are logged. Refuses (TarvolinError, nothing changed) a bad
// layout, a file that cannot be opened and a file without one whole shot.
void OPEN_BIN(TraceState& st, const std::string& path);

// Channel `channel` (1..channels) of shot SH (from 0): trace SH * channels + channel - 1, at byte
// trace * samples_per_sweep * 2, little-endian 16-bit into OUTSIG[1..samples_per_sweep]. Bytes
// missing at the end of the file read 0, and so does every entry after the trace (WRITTEN := the samples);
// FILLED := samples_per_sweep. STARTSWEEP and ENDSWEEP are not used. True when the whole trace
// was in the file.
bool READ_BIN(TraceState& st, int SH, int channel, int STARTSWEEP, int ENDSWEEP, DATAREA& OUTSIG);

// OPEN_XTF without the window: opens `path` (XTFINFILEHANDLE), IFILELENGTH, INFILEOPEN. The
// shot range stays. Throws TarvolinError when the file cannot be opened.
void OPEN_XTF(TraceState& st, const std::string& path);

// Reads and passes over 1024 bytes of the XTF input (less at its end, which is no failure);
// it delivers no samples: every entry of OUTSIG reads 0, FILLED 0.
void READ_XTF(TraceState& st, int SH, int STARTSWEEP, int ENDSWEEP, DATAREA& OUTSIG);

}  // namespace tarvolin
