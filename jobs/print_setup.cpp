// The print set-up in the settings file, one key per choice:
//   labels.printer=lpt1|sheet   labels.sheet=Avery 5160
//   labels.send=queue|file      labels.queue=NAME (empty: the default)
//   labels.start=N              labels.offset=X,Y (mm)
//   labels.outline=yes|no
#include "jobs/print_setup.h"

#include <charconv>
#include <cmath>
#include <cstdio>

namespace output {
namespace {

std::optional<double> Number(std::string_view text) {
  while (!text.empty() && text.front() == ' ') text.remove_prefix(1);
  while (!text.empty() && text.back() == ' ') text.remove_suffix(1);
  if (!text.empty() && text.front() == '+') text.remove_prefix(1);
  double value = 0;
  auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (text.empty() || error != std::errc() || end != text.data() + text.size() ||
      !std::isfinite(value)) {
    return std::nullopt;
  }
  return value;
}

std::string Millimetres(double value) {
  char text[32];
  std::snprintf(text, sizeof text, "%.2f", value);
  std::string s(text);
  while (s.back() == '0') s.pop_back();
  if (s.back() == '.') s.pop_back();
  return s == "-0" ? "0" : s;
}

}  // namespace

std::optional<std::pair<double, double>> ParseOffset(std::string_view text) {
  size_t comma = text.find(',');
  std::optional<double> x = Number(text.substr(0, comma));
  std::optional<double> y = comma == std::string_view::npos ? x : Number(text.substr(comma + 1));
  if (comma == std::string_view::npos && x && *x != 0) return std::nullopt;
  if (!x || !y || std::fabs(*x) > kLargestOffset || std::fabs(*y) > kLargestOffset) {
    return std::nullopt;
  }
  return std::make_pair(*x, *y);
}

std::string FormatOffset(double x, double y) {
  return Millimetres(x) + "," + Millimetres(y);
}

std::optional<int> ParseStart(std::string_view text) {
  int value = 0;
  auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (text.empty() || error != std::errc() || end != text.data() + text.size() || value < 1 ||
      value > 999) {
    return std::nullopt;
  }
  return value;
}

PrintSetup ReadPrintSetup(const platform::Settings& s) {
  PrintSetup setup;
  setup.sheet_name = s.Get("labels.sheet");
  setup.sheet = s.Get("labels.printer") == "sheet" && !setup.sheet_name.empty();
  setup.to_queue = s.Get("labels.send") != "file";
  setup.queue = s.Get("labels.queue");
  if (std::optional<int> start = ParseStart(s.Get("labels.start"))) setup.start = *start;
  if (auto offset = ParseOffset(s.Get("labels.offset"))) {
    setup.offset_x = offset->first;
    setup.offset_y = offset->second;
  }
  setup.outline = s.Get("labels.outline") == "yes";
  return setup;
}

void WritePrintSetup(const PrintSetup& setup, platform::Settings& s) {
  s.Set("labels.printer", setup.sheet ? "sheet" : "lpt1");
  s.Set("labels.sheet", setup.sheet_name);
  s.Set("labels.send", setup.to_queue ? "queue" : "file");
  s.Set("labels.queue", setup.queue);
  s.Set("labels.start", std::to_string(setup.start));
  s.Set("labels.offset", FormatOffset(setup.offset_x, setup.offset_y));
  s.Set("labels.outline", setup.outline ? "yes" : "no");
}

}  // namespace output
