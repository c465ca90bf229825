// Session file storage as XML.
#include "app/session_file.h"

#include <QFile>
#include <QSaveFile>
#include <QXmlStreamReader>
#include <QXmlStreamWriter>

namespace tarvolin {

// Keeps a two-level map of component, property and value texts and moves it to and from XML, one
// element per component with its properties as attributes. Lookups and edits touch only the map in
// memory, so nothing reaches the disk until save. A successful load replaces the whole map,
// dropping edits not yet saved.
QString SessionFile::get(const QString& component, const QString& property, const QString& fallback) const {
  auto c = values.find(component);
  if (c == values.end()) return fallback;
  auto p = c->find(property);
  return p == c->end() ? fallback : *p;
}

void SessionFile::set(const QString& component, const QString& property, const QString& value) {
  values[component][property] = value;
}

bool SessionFile::load(const QString& path) {
  QFile f(path);
  if (!f.open(QIODevice::ReadOnly)) return false;
  QXmlStreamReader xml(&f);
  // Filled apart from values, so a document that breaks off half way returns false and leaves the
  // earlier values as they were.
  QMap<QString, QMap<QString, QString>> read;
  int depth = 0;
  while (!xml.atEnd()) {
    xml.readNext();
    if (xml.isStartElement()) {
      ++depth;
      // <CONFIG><TKelvoraForm><Component Property="value" .../></TKelvoraForm></CONFIG>
      if (depth == 3) {
        auto& props = read[xml.name().toString()];
        for (const auto& a : xml.attributes()) props[a.name().toString()] = a.value().toString();
      }
    } else if (xml.isEndElement()) {
      --depth;
    }
  }
  if (xml.hasError()) return false;
  values = read;
  return true;
}

bool SessionFile::save(const QString& path) const {
  // QSaveFile writes to a temporary file and replaces the target only in commit, so a failed save
  // keeps the old session file.
  QSaveFile f(path);
  if (!f.open(QIODevice::WriteOnly)) return false;
  QXmlStreamWriter xml(&f);
  xml.setAutoFormatting(true);
  xml.writeStartDocument();
  xml.writeStartElement("CONFIG");
  xml.writeStartElement("TKelvoraForm");
  for (auto c = values.begin(); c != values.end(); ++c) {
    xml.writeStartElement(c.key());
    for (auto p = c->begin(); p != c->end(); ++p) xml.writeAttribute(p.key(), p.value());
    xml.writeEndElement();
  }
  xml.writeEndElement();
  xml.writeEndElement();
  xml.writeEndDocument();
  return f.commit();
}

}  // namespace tarvolin
