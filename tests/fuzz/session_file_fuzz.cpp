// Fuzz target of the session file reader: any bytes as the XML file must load or be refused,
// and what loads can be looked up and saved.
#include <cstdint>
#include <string>

#include <QString>

#include "app/session_file.h"
#include "fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static const std::string path = fuzz_support::scratch_file("session.xml");
  static const QString saved = QString::fromStdString(fuzz_support::scratch_file("saved.xml"));
  if (!fuzz_support::write_file(path, data, size)) return 0;
  tarvolin::SessionFile s;
  if (!s.load(QString::fromStdString(path))) return 0;
  for (auto c = s.values.cbegin(); c != s.values.cend(); ++c)
    for (auto p = c->cbegin(); p != c->cend(); ++p) (void)s.get(c.key(), p.key());
  (void)s.get(QStringLiteral("MainWindow"), QStringLiteral("OpenDir"), QStringLiteral("none"));
  s.save(saved);
  return 0;
}
