// pdftotext -bbox writes XHTML with one <word xMin= yMin= xMax= yMax=> per
// word inside <page width= height=>; this reads just those two elements.
#include "tests/support/pdf_words.h"

#include <cstdio>
#include <cstdlib>

namespace pdftest {
namespace {

// Runs pdftotext through a pipe, takes in its whole output and walks it tag by tag, gathering page
// sizes and word boxes into a PdfText. A word belongs to the last page tag before it, so the walk
// has to keep the output's order. Tests can then pick words by prefix and ask whether their boxes
// fit a rectangle.
double Attribute(const std::string& tag, const std::string& name) {
  size_t at = tag.find(" " + name + "=\"");
  if (at == std::string::npos) return -1;
  // The 3 covers the space, the equals sign and the opening quote, so for xMin the number starts 4
  // + 3 = 7 characters on; strtod stops at the closing quote.
  return std::strtod(tag.c_str() + at + name.size() + 3, nullptr);
}

std::string Unescaped(std::string text) {
  const std::pair<const char*, const char*> kEntities[] = {
      {"&amp;", "&"}, {"&lt;", "<"}, {"&gt;", ">"}, {"&quot;", "\""}, {"&apos;", "'"}};
  for (const auto& [entity, ch] : kEntities) {
    for (size_t at; (at = text.find(entity)) != std::string::npos;) {
      text.replace(at, std::string(entity).size(), ch);
    }
  }
  return text;
}

}  // namespace

PdfText ReadPdf(const std::string& path) {
  PdfText pdf;
  std::string command = "pdftotext -bbox '" + path + "' - 2>/dev/null";
  FILE* pipe = ::popen(command.c_str(), "r");
  if (!pipe) return pdf;
  std::string out;
  char buffer[4096];
  while (size_t n = std::fread(buffer, 1, sizeof buffer, pipe)) out.append(buffer, n);
  // A failed run returns with read still false and no pages.
  if (::pclose(pipe) != 0) return pdf;

  int page = -1;
  for (size_t at = 0; (at = out.find('<', at)) != std::string::npos;) {
    size_t end = out.find('>', at);
    if (end == std::string::npos) break;
    std::string tag = out.substr(at, end - at + 1);
    if (tag.rfind("<page ", 0) == 0) {
      ++page;
      pdf.pages.emplace_back(Attribute(tag, "width"), Attribute(tag, "height"));
    } else if (tag.rfind("<word ", 0) == 0) {
      size_t close = out.find("</word>", end);
      Word w;
      w.page = page;
      w.x_min = Attribute(tag, "xMin");
      w.y_min = Attribute(tag, "yMin");
      w.x_max = Attribute(tag, "xMax");
      w.y_max = Attribute(tag, "yMax");
      w.text = Unescaped(out.substr(end + 1, close - end - 1));
      pdf.words.push_back(w);
    }
    // The word's text is passed over by the next search, which stops at its closing tag; that
    // matches neither prefix and is skipped.
    at = end + 1;
  }
  pdf.read = !pdf.pages.empty();
  return pdf;
}

std::vector<Word> WordsStartingWith(const PdfText& pdf, const std::string& prefix) {
  std::vector<Word> found;
  for (const Word& w : pdf.words) {
    if (w.text.rfind(prefix, 0) == 0) found.push_back(w);
  }
  return found;
}

bool Inside(const Word& w, const sheets::Rect& cell) {
  // In points: with a cell ending at 100, a word ending at 100.005 is inside and one ending at
  // 100.02 is not.
  constexpr double kSlack = 0.01;
  return w.x_min >= cell.x - kSlack && w.y_min >= cell.y - kSlack &&
         w.x_max <= cell.x + cell.width + kSlack && w.y_max <= cell.y + cell.height + kSlack;
}

}  // namespace pdftest
