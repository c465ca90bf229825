// Fuzz target of the map's text readers: any bytes as a navigation file (import and line
// plot), a reflectivity table's plot, a point file and a frame file must read or be refused,
// never crash, hang or touch a store outside its bounds.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>
#include <string_view>

#include <unistd.h>

#include "formats/trace_state.h"
#include "positioning/map_frame.h"
#include "positioning/map_plot_files.h"
#include "positioning/nav_files.h"
#include "positioning/positioning_grid.h"

namespace {

struct TempFile {
  std::string path = "/tmp/tarvolin_map_fuzz_" + std::to_string(getpid());
  ~TempFile() { std::remove(path.c_str()); }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace tarvolin;
  static const auto st = std::make_unique<TraceState>();
  static PositioningState pos;
  static TempFile tmp;
  const std::string_view text(reinterpret_cast<const char*>(data), size);

  (void)parse_nav_plot_text(text);
  (void)parse_ref_plot_text(text);
  (void)parse_xy_text(text);

  std::FILE* f = std::fopen(tmp.path.c_str(), "wb");
  if (!f) return 0;
  std::fwrite(data, 1, size, f);
  std::fclose(f);
  const NavImport r = IMPORT_NAV(*st, pos, tmp.path);
  if (r.ok()) (void)nav_save_text(pos);

  MapFrame frame;
  if (load_frame_file(frame, tmp.path).empty()) {
    int Y = 0, X = 0;
    double lon = 0, lat = 0;
    (void)LongLatToYX(frame, 12.5, 42.5, CARTESIAN, Y, X);
    (void)YXToLongLat(frame, true, 2147483647, -2147483647 - 1, CARTESIAN, lon, lat);
  }
  return 0;
}
