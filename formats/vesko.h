// Vesko 2.0 (.D02) and 0.5 (.D05) record files: the sampling-rate code table, the
// little-endian record codecs, the opens, the sequential readers and the 2.0 writer.
//
// Every function takes the shared state first. Failures throw TarvolinError with the
// message the window shows; a failed open leaves no half-open input behind.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "formats/limits.h"
#include "formats/vesko_types.h"

namespace tarvolin {

class TraceState;

// --- Sampling-rate codes (SAMPFREQIDX), kHz = samples per millisecond ------------------------
constexpr std::uint16_t VESKO_RATE_IN_MARKER = 99;  // the rate is the record's SCAN_MARKER

// Rate of a code; code 99 takes SCAN_MARKER. nullopt when the code gives no usable rate
// (a code not in the table, or code 99 with a marker that is not a positive finite number).
std::optional<double> vesko_rate_of_code(std::uint16_t code, float scan_marker);
// Code of a rate by exact comparison with the table; VESKO_RATE_IN_MARKER when absent.
std::uint16_t vesko_code_of_rate(double rate);

// --- Record codecs (exact offsets, little-endian) -----------------------------------------------
// `bytes` holds VESKO20_RECORD_BYTES / VESKO05_RECORD_BYTES bytes.
void decode_vesko20(const unsigned char* bytes, VESKO20TYPE& rec);
void decode_vesko05(const unsigned char* bytes, VESKO05TYPE& rec);
void encode_vesko20(const VESKO20TYPE& rec, unsigned char* bytes);
void encode_vesko05(const VESKO05TYPE& rec, unsigned char* bytes);

// --- Opens ---------------------------------------------------------------------------------------
// Core of the opens: opens INFILENAME as the 2.0 / 0.5 input (INFILE / IN05FILE), sets
// SHOTNUM (records + 1), FIRSTRECORD / FIRST05RECORD, S_R, REC_SAM_DELAY, REC_MS_DELAY,
// RITARDO, FULLRANGE and INFILEOPEN; the next read is record 0. The window then sets its
// status line and shows the shot dialog.
// Throws TarvolinError (and leaves INFILEOPEN false, the input of that format closed) when
// the file cannot be opened, is shorter than one record, or its rate code gives no rate.
void OPEN_VESKO20(TraceState& st);
void OPEN_VESKO05(TraceState& st);

// Scan number of the first record of the open Vesko input (the first shot of the file).
std::uint32_t vesko_first_scan(const TraceState& st, bool v05);

// --- Readers -------------------------------------------------------------------------------------
// Read the next record into SSIG / S05SIG (at the end of the file the last record stays) and
// copy the window that starts STARTSWEEP ms after the shot into OUTSIG[1..MAXSAM]. Window
// samples outside the record are 0. ENDSWEEP is accepted and not used.
void READ_VESKO20(TraceState& st, int STARTSWEEP, int ENDSWEEP, DATAREA& OUTSIG);
void READ_VESKO05(TraceState& st, int STARTSWEEP, int ENDSWEEP, DATAREA& OUTSIG);

// Positions the input so that the next read is record `record` (counted from 0); a negative
// record counts as 0. False when no input of that kind is open.
bool seek_vesko20(TraceState& st, long long record);
bool seek_vesko05(TraceState& st, long long record);

// --- Writer --------------------------------------------------------------------------------------
// Creates (overwrites) `filename` as the run's 2.0 output: OUTFILENAME := filename, OUTFILE,
// OUTFILEOPEN := true. Throws TarvolinError when the file is the current input or cannot
// be created (nothing changes then).
void CREATE_VESKO20_OUTPUT(TraceState& st, const std::string& filename);

// Appends one 2.0 record of TRACE for shot SH to OUTFILE: the header of SSIG with the rate
// code of S_R, TRIGDELAY = STARTSWEEP x S_R rounded (the delay of the first sample written),
// SCAN_SEQ = SH - 1, 16 bits, 1 channel. TRACE[1..MAXSAM] is clipped in place to
// +-FULLRANGE; the stored samples are truncated toward zero and saturated to 16 bits.
// ENDSWEEP and INSIG are accepted and not used. Throws TarvolinError when OUTFILE is not
// open or the write fails.
void WRITE_VESKO20(TraceState& st, int SH, int STARTSWEEP, int ENDSWEEP, const DATAREA& INSIG);

// Forgets the Vesko records of an earlier input and restores the default full range and the
// shot dialog's StartShot maximum: done when an input of another format is opened, so that
// no 8-bit range, old header or old shot limit leaks into later runs.
void forget_vesko_input(TraceState& st);

}  // namespace tarvolin
