// The SEG-Y header model: the root object TZObject, the named-field header TZHeader, the reel
// header TSEGYHeader (3600 bytes) and the trace header TSEGYTraceHeader (240 bytes) with its
// source/receiver position operations. Fields are reached by their text keys only.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace tarvolin {

class SegyStream;

// Root of the model: the last error text, the creating object and the class name.
class TZObject {
 public:
  explicit TZObject(TZObject* owner = nullptr);
  virtual ~TZObject() = default;
  TZObject(const TZObject&) = delete;
  TZObject& operator=(const TZObject&) = delete;

  virtual void SETNAME();
  void SETLASTERROR(const std::string& LAST_ERROR_T) { LAST_ERROR = LAST_ERROR_T; }

  std::string LAST_ERROR;      // empty: the last operation succeeded
  TZObject* OWNER = nullptr;   // not owned
  std::string NAME;            // class name, set by SETNAME
};

// A tagged value of the key accessors: empty, an integer or a floating number.
struct FieldValue {
  enum class Kind { Empty, Integer, Floating };
  Kind kind = Kind::Empty;
  long long i = 0;
  double f = 0.0;

  FieldValue() = default;
  FieldValue(int v) : kind(Kind::Integer), i(v) {}            // NOLINT(google-explicit-constructor)
  FieldValue(long long v) : kind(Kind::Integer), i(v) {}      // NOLINT(google-explicit-constructor)
  FieldValue(double v) : kind(Kind::Floating), f(v) {}        // NOLINT(google-explicit-constructor)

  bool empty() const { return kind == Kind::Empty; }
  // The value as a number; empty reads as 0.
  double as_double() const { return kind == Kind::Integer ? double(i) : kind == Kind::Floating ? f : 0.0; }
  // The value as an integer; empty reads as 0, a floating value is rounded (saturating).
  long long as_int() const;
};

// One entry of a field table.
struct RHEADERFIELD {
  std::string FNAME;     // key, compared exactly
  std::string FTYPE;     // "Integer", "Short", "Word", "Float", "Flag", "ByteArray"
  int FTYPESIZE = 0;     // bytes of the field
  int FOFFSET = 0;       // 0-based offset in the header block
};

// A header: a raw block of bytes plus a table naming its fields.
class TZHeader : public TZObject {
 public:
  static constexpr int MAX_FIELDS = 1001;
  static constexpr int BIN_DATA_SIZE = 5001;

  TZHeader(TZObject* owner, int size, bool little_endian);
  void SETNAME() override;
  virtual void INITHEADERFIELDS() {}

  FieldValue GETFIELDVALUE(std::string_view FIELD_NAME) const;
  void SETFIELDVALUE(std::string_view FIELD_NAME, const FieldValue& VALUE);
  // Reads SIZE bytes at the stream's position; "Cannot read header (SHORTREAD)" when short.
  std::string READ(SegyStream& FILE_STREAM);
  // Writes SIZE bytes; "Cannot write header (SHORTWRITE)" when short.
  std::string WRITE(SegyStream& FILE_STREAM);

  std::vector<RHEADERFIELD> HEADER_FIELDS;          // defined entries in table order
  std::array<std::uint8_t, BIN_DATA_SIZE> BIN_DATA{};
  int SIZE = 0;
  bool LITTLEENDIAN = false;  // byte order of the numeric fields (false: big-endian)

  // Index of the first entry with the key, or -1.
  int find_field(std::string_view name) const;
  // The value of entry k, as GETFIELDVALUE gives it by name; empty for an index outside the
  // table. Readers of every trace look their entries up once and read them by index.
  FieldValue field_value(int k) const;
  // Sets entry k, as SETFIELDVALUE does by name; nothing for an index outside the table.
  void set_field_value(int k, const FieldValue& VALUE);

 protected:
  void add_field(const char* name, const char* type, int offset, int size = 0);

 private:
  std::unordered_map<std::string_view, int> index_;  // first entry per key
};

// The reel header: 3200-byte text block and 400-byte binary header.
class TSEGYHeader : public TZHeader {
 public:
  TSEGYHeader(TZObject* owner, bool little_endian);
  void SETNAME() override;
  void INITHEADERFIELDS() override;
};

// The 240-byte trace header with its position operations.
class TSEGYTraceHeader : public TZHeader {
 public:
  TSEGYTraceHeader(TZObject* owner, bool little_endian);
  void SETNAME() override;
  void INITHEADERFIELDS() override;

  // Position in degrees; MUNIT 2 stores thousandths of arc-seconds with scalar -1000,
  // any other unit whole units with scalar 1. MSCALAR is accepted and not used.
  void SETSOURCELATLON(double LAT, double LON, int MSCALAR, int MUNIT);
  void GETSOURCELATLON(double& LAT, double& LON) const;
  void SETRECEIVERLATLON(double LAT, double LON, int MSCALAR, int MUNIT);
  void GETRECEIVERLATLON(double& LAT, double& LON) const;

 private:
  void set_latlon(int xk, int yk, double lat, double lon, int munit);
  void get_latlon(int xk, int yk, double& lat, double& lon) const;
  // Entries of the position fields, looked up once when the table is made: every trace's
  // position is read through them.
  struct PositionFields {
    int scalar = -1, units = -1, source_x = -1, source_y = -1, receiver_x = -1, receiver_y = -1;
  } position_fields_;
};

}  // namespace tarvolin
