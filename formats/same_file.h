// Whether two paths name one file: the same inode, or the same canonical path (for names of
// files that do not exist yet).
#pragma once

#include <string>

namespace tarvolin {

std::string canonical_key(const std::string& path);
bool same_file(const std::string& a, const std::string& b);

}  // namespace tarvolin
