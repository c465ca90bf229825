// The session file: chosen properties of the main window's dialogs (folders, filter
// indexes, colours) kept as an XML document under component and property names.
#pragma once

#include <QMap>
#include <QString>

namespace tarvolin {

class SessionFile {
 public:
  // component -> property -> value
  QMap<QString, QMap<QString, QString>> values;

  QString get(const QString& component, const QString& property, const QString& fallback = {}) const;
  void set(const QString& component, const QString& property, const QString& value);

  // Reads the file; a missing or unreadable file leaves the values empty (false).
  bool load(const QString& path);
  // Writes the file; false on failure.
  bool save(const QString& path) const;
};

}  // namespace tarvolin
