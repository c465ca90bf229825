// Fuzz target of the notebook overlay: the first 24 bytes give the kind (.MUT or .DGT) and the
// profile geometry (the program's own, so within its ranges), the rest are the notebook's
// lines, the outside text. The pen never goes right of the picture.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "app/notes_overlay.h"

namespace {

std::int32_t int_at(const std::uint8_t* p) {
  std::int32_t v;
  std::memcpy(&v, p, sizeof v);
  return v;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 24) return 0;
  tarvolin::OverlayGeometry g;
  const std::string kind = data[0] & 1 ? ".DGT" : ".MUT";
  auto pick = [&](std::size_t at) { return int_at(data + at) % 100000; };
  g.StartSweep = pick(1);
  g.EndSweep = pick(5);
  g.PROF_HEIGHT = pick(9);
  g.StartShot = pick(13);
  g.Rep = pick(17) % 64;
  g.display_width = static_cast<std::int16_t>(data[21] | (data[22] << 8));
  g.RITARDO = static_cast<double>(static_cast<std::int8_t>(data[23])) * 12.5;
  std::vector<std::string> lines;
  std::string line;
  for (std::size_t i = 24; i < size; ++i) {
    if (data[i] == '\n') {
      lines.push_back(line);
      line.clear();
    } else {
      line += static_cast<char>(data[i]);
    }
  }
  if (!line.empty()) lines.push_back(line);
  const auto steps = tarvolin::notes_overlay(lines, kind, g);
  if (steps.size() > lines.size()) std::abort();
  for (std::size_t i = 0; i < steps.size(); ++i)
    if (!steps[i].move && steps[i].x > g.display_width - 51) std::abort();
  return 0;
}
