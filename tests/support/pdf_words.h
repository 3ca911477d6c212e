// The words of a PDF with their boxes, as poppler's pdftotext -bbox finds
// them (points from the page's top left), for checking where labels landed.
#pragma once

#include <string>
#include <vector>

#include "sheets/sheet_database.h"

namespace pdftest {

struct Word {
  int page = 0;  // 0-based
  double x_min = 0, y_min = 0, x_max = 0, y_max = 0;
  std::string text;  // UTF-8
};

struct PdfText {
  bool read = false;                             // pdftotext ran and gave pages
  std::vector<std::pair<double, double>> pages;  // width, height
  std::vector<Word> words;
};

PdfText ReadPdf(const std::string& path);

// The words that start with prefix.
std::vector<Word> WordsStartingWith(const PdfText& pdf, const std::string& prefix);

// Whether the word's box lies inside the rectangle (with a hair of slack).
bool Inside(const Word& word, const sheets::Rect& cell);

}  // namespace pdftest
