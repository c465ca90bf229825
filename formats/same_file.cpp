// Whether two paths name one file.
#include "formats/same_file.h"

#include <filesystem>
#include <system_error>

namespace tarvolin {

// Decides whether two paths mean one file, first by asking the file system and then by comparing
// resolved path texts. A path that cannot be resolved is its own key.
std::string canonical_key(const std::string& path) {
  std::error_code ec;
  const auto p = std::filesystem::weakly_canonical(std::filesystem::path(path), ec);
  return ec ? path : p.string();
}

bool same_file(const std::string& a, const std::string& b) {
  if (a.empty() || b.empty()) return false;
  std::error_code ec;
  if (std::filesystem::equivalent(a, b, ec) && !ec) return true;
  return canonical_key(a) == canonical_key(b);
}

}  // namespace tarvolin
