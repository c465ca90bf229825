// Sequence files: written with QXmlStreamWriter through a QSaveFile, read with
// QXmlStreamReader into a copy of the grid that replaces the grid only when the whole
// document has been read.
#include "processing/seq_file.h"

#include <QByteArray>
#include <QFile>
#include <QSaveFile>
#include <QString>
#include <QXmlStreamReader>
#include <QXmlStreamWriter>
#include <map>
#include <optional>
#include <set>

#include "formats/text_numbers.h"
#include "processing/sequence.h"

namespace tarvolin {

namespace {

// The first character of `text` that XML 1.0 cannot carry (a control character other than tab,
// line feed and carriage return, a non-character, a lone surrogate); nullopt when none.
std::optional<char32_t> unstorable_char(const QString& text) {
  for (qsizetype i = 0; i < text.size(); ++i) {
    const QChar c = text[i];
    const char16_t u = c.unicode();
    if (c.isHighSurrogate() && i + 1 < text.size() && text[i + 1].isLowSurrogate()) {
      ++i;
      continue;
    }
    if (c.isSurrogate()) return u;
    if ((u < 0x20 && u != '\t' && u != '\n' && u != '\r') || u == 0xFFFE || u == 0xFFFF) return u;
  }
  return std::nullopt;
}

QByteArray write_document(const ProcGrid& grid, bool* writer_error) {
  QByteArray out;
  QXmlStreamWriter w(&out);
  w.setAutoFormatting(true);
  w.setAutoFormattingIndent(2);
  w.writeStartDocument();
  w.writeStartElement("CONFIG");
  w.writeStartElement("grid");
  w.writeAttribute("version", "3");
  w.writeEmptyElement("saveoptions");
  w.writeAttribute("create", "False");
  w.writeAttribute("position", "False");
  w.writeAttribute("content", "True");
  int k = 0;
  for (int c = 0; c < grid.ColCount(); ++c)
    for (int r = 0; r < grid.RowCount(); ++r)
      if (!grid.Cells(c, r).empty()) ++k;
  if (k > 0) {
    w.writeStartElement("content");
    w.writeStartElement("cells");
    w.writeAttribute("cellcount", QString::number(k));
    int n = 0;
    for (int c = 0; c < grid.ColCount(); ++c)
      for (int r = 0; r < grid.RowCount(); ++r) {
        const std::string& text = grid.Cells(c, r);
        if (text.empty()) continue;
        w.writeEmptyElement(QStringLiteral("cell%1").arg(++n));
        w.writeAttribute("column", QString::number(c));
        w.writeAttribute("row", QString::number(r));
        w.writeAttribute("text", QString::fromStdString(text));
      }
    w.writeEndElement();
    w.writeEndElement();
  }
  w.writeEndElement();
  w.writeEndElement();
  w.writeEndDocument();
  if (writer_error) *writer_error = w.hasError();
  return out;
}

// Attributes of the elements the loader reads, each taken from the first element of its path.
struct ReadDocument {
  std::optional<QString> version, content, cellcount;
  bool has_cells = false;
  struct Cell {
    std::optional<QString> column, row, text;
  };
  std::map<long long, Cell> cells;  // by N of the element cellN
};

std::optional<QString> attr(const QXmlStreamAttributes& a, const char* name) {
  if (!a.hasAttribute(QString::fromLatin1(name))) return std::nullopt;
  return a.value(QString::fromLatin1(name)).toString();
}

// N of an element named cellN (N decimal digits, no sign, at least 1); nullopt otherwise.
std::optional<long long> cell_number(QStringView name) {
  if (!name.startsWith(u"cell") || name.size() == 4 || name.size() > 4 + 18) return std::nullopt;
  long long n = 0;
  for (QChar c : name.mid(4)) {
    if (c < u'0' || c > u'9') return std::nullopt;
    n = n * 10 + (c.unicode() - u'0');
  }
  if (n < 1) return std::nullopt;
  return n;
}

// Reads the whole document; empty on success, else the reader's error with its line.
std::string read_document(std::string_view text, ReadDocument& doc) {
  QXmlStreamReader r(QByteArray::fromRawData(text.data(), static_cast<qsizetype>(text.size())));
  std::vector<QString> path;  // element names below the root
  int depth = 0;
  std::set<QString> seen;
  while (!r.atEnd()) {
    const QXmlStreamReader::TokenType t = r.readNext();
    if (t == QXmlStreamReader::StartElement) {
      ++depth;
      if (depth == 1) continue;  // the root element, whatever its name
      path.push_back(r.name().toString());
      QString key;
      for (const QString& p : path) key += p + u'/';
      if (!seen.insert(key).second) continue;  // the first of two equal paths counts
      const QXmlStreamAttributes a = r.attributes();
      if (path.size() == 1 && path[0] == u"grid") {
        doc.version = attr(a, "version");
      } else if (path.size() == 2 && path[0] == u"grid" && path[1] == u"saveoptions") {
        doc.content = attr(a, "content");
      } else if (path.size() == 3 && path[0] == u"grid" && path[1] == u"content" && path[2] == u"cells") {
        doc.has_cells = true;
        doc.cellcount = attr(a, "cellcount");
      } else if (path.size() == 4 && path[0] == u"grid" && path[1] == u"content" && path[2] == u"cells") {
        if (const auto n = cell_number(path[3]))
          doc.cells.emplace(*n, ReadDocument::Cell{attr(a, "column"), attr(a, "row"), attr(a, "text")});
      }
    } else if (t == QXmlStreamReader::EndElement) {
      if (depth > 1) path.pop_back();
      --depth;
    }
  }
  if (r.hasError())
    return QStringLiteral("%1 (line %2)").arg(r.errorString()).arg(r.lineNumber()).toStdString();
  return {};
}

std::optional<int> int_of(const std::optional<QString>& s) {
  if (!s) return std::nullopt;
  return parse_int(s->toStdString());
}

}  // namespace

std::string seq_document(const ProcGrid& grid) { return write_document(grid, nullptr).toStdString(); }

std::string save_seq_file(const ProcGrid& grid, const std::string& path) {
  for (int c = 0; c < grid.ColCount(); ++c)
    for (int r = 0; r < grid.RowCount(); ++r)
      if (const auto ch = unstorable_char(QString::fromStdString(grid.Cells(c, r))))
        return QStringLiteral("The sequence was not saved: cell %1 of row %2 holds the control character U+%3, "
                              "which a sequence file cannot store.")
            .arg(c)
            .arg(r)
            .arg(QString::number(static_cast<uint>(*ch), 16).toUpper().rightJustified(4, u'0'))
            .toStdString();
  bool writer_error = false;
  const QByteArray doc = write_document(grid, &writer_error);
  if (writer_error) return "The sequence was not saved: the XML writer refused a cell.";
  QSaveFile f(QString::fromStdString(path));
  if (!f.open(QIODevice::WriteOnly) || f.write(doc) != doc.size() || !f.commit())
    return QStringLiteral("Cannot write %1: %2").arg(QString::fromStdString(path), f.errorString()).toStdString();
  return {};
}

std::string load_seq_document(ProcGrid& grid, std::string_view document) {
  ReadDocument doc;
  if (std::string err = read_document(document, doc); !err.empty()) return err;
  if (!int_of(doc.version)) return SEQ_INVALID;
  if (!doc.content || doc.content->compare(QStringLiteral("true"), Qt::CaseInsensitive) != 0) return {};
  long long k = 0;
  if (doc.has_cells) {
    // A cell list whose count is lost cannot say which cells it holds: refused rather than
    // read as no cells, which would empty the grid.
    const std::optional<int> count = int_of(doc.cellcount);
    if (!count || *count < 0) return SEQ_INVALID;
    k = *count;
  }
  ProcGrid loaded = grid;
  loaded.clear_all();
  // N from k down to 1 over the elements present, so a huge count costs nothing.
  for (auto it = doc.cells.rbegin(); it != doc.cells.rend(); ++it) {
    if (it->first > k) continue;
    const int col = int_of(it->second.column).value_or(-1);
    const int row = int_of(it->second.row).value_or(-1);
    if (col < 0 || col >= loaded.ColCount() || row < 0 || row >= loaded.RowCount()) continue;
    loaded.SetCell(col, row, it->second.text ? it->second.text->toStdString() : std::string());
  }
  grid = loaded;
  return {};
}

std::string load_seq_file(ProcGrid& grid, const std::string& path) {
  QFile f(QString::fromStdString(path));
  if (!f.exists()) return SEQ_MISSING;
  if (!f.open(QIODevice::ReadOnly))
    return QStringLiteral("Cannot read %1: %2").arg(QString::fromStdString(path), f.errorString()).toStdString();
  const QByteArray data = f.readAll();
  return load_seq_document(grid, std::string_view(data.constData(), static_cast<std::size_t>(data.size())));
}

}  // namespace tarvolin
