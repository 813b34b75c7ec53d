/*
 * Draws a line chart by writing SVG elements into a string. range_of() measures the points,
 * axis_ticks() widens that span to round values, and the outer ticks become the ends of the axes.
 * Range::at() then turns each value into a pixel position. Later elements cover earlier ones, so
 * the background and grid are written before the series.
 */
#include "frontend/sim/plot.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <sstream>

namespace frontend::sim {

namespace {

constexpr double kWidth = 720, kHeight = 360;
// These margins leave a plot area from x 70 to 570 and y 36 to 312; the wide right one holds the
// legend.
constexpr double kLeft = 70, kRight = 150, kTop = 36, kBottom = 48;
constexpr const char* kColours[] = {"#1f77b4", "#d62728", "#2ca02c", "#ff7f0e", "#9467bd", "#8c564b", "#e377c2"};

// Enough for text between tags, the one place it is used; quotes are not escaped, so do not use it
// for attribute values.
std::string escaped(const std::string& s) {
  std::string out;
  for (char c : s) {
    if (c == '<') out += "&lt;";
    else if (c == '>') out += "&gt;";
    else if (c == '&') out += "&amp;";
    else out += c;
  }
  return out;
}

std::string number(double v) {
  char b[32];
  const double k = v / 1000;
  // From 10000 up the label counts thousands: 20000 gives "20k" and 12500 gives "12.5k".
  if (std::fabs(v) >= 10000) std::snprintf(b, sizeof b, std::fabs(k - std::round(k)) < 1e-9 ? "%.0fk" : "%.1fk", k);
  else if (std::fabs(v - std::round(v)) < 1e-9) std::snprintf(b, sizeof b, "%.0f", v);
  else std::snprintf(b, sizeof b, "%.2f", v);
  std::string text = b;
  // Zeros are cut only after a decimal point, so "2.50" becomes "2.5" but "100" stays whole.
  if (text.find('.') != std::string::npos && text.back() != 'k') {
    while (text.back() == '0') text.pop_back();
    if (text.back() == '.') text.pop_back();
  }
  return text;
}

struct Range {
  double lo = 0, hi = 1;
  // Needs hi and lo to differ. With from above to the axis is flipped: 5 in 0..10 between 312 and
  // 36 lands on 174.
  double at(double v, double from, double to) const { return from + (v - lo) / (hi - lo) * (to - from); }
};

Range range_of(const std::vector<Series>& series, bool x) {
  // Starts inside out so that the first point sets both ends; if it is still so after the loop,
  // there were no points.
  Range r{1e300, -1e300};
  for (const auto& s : series)
    for (const auto& [px, py] : s.points) {
      const double v = x ? px : py;
      r.lo = std::min(r.lo, v);
      r.hi = std::max(r.hi, v);
    }
  if (r.lo > r.hi) r = {0, 1};
  // Values on the y axis are shown against zero, while x may start anywhere.
  if (!x) r.lo = std::min(r.lo, 0.0);
  // A flat span gets a width of 1, or at() would divide by zero.
  if (r.hi - r.lo < 1e-9) r.hi = r.lo + 1;
  return r;
}

}  // namespace

std::vector<double> axis_ticks(double lo, double hi) {
  if (hi - lo < 1e-9) hi = lo + 1;
  const double rough = (hi - lo) / 4, power = std::pow(10.0, std::floor(std::log10(rough)));
  // Used when the rough step is above 5 times the power: 0 to 30 gives 7.5, so the step is 10. For
  // 0 to 7 the rough step 1.75 picks 2, with ticks 0, 2, 4, 6, 8.
  double step = 10 * power;
  for (double m : {1.0, 2.0, 2.5, 5.0})
    if (m * power >= rough - 1e-9 * power) {
      step = m * power;
      break;
    }
  std::vector<double> ticks;
  // The small tolerance keeps rounding errors from adding a whole extra step when an end already
  // lies on a tick.
  const double first = std::floor(lo / step + 1e-9) * step, last = std::ceil(hi / step - 1e-9) * step;
  for (int i = 0; first + i * step <= last + step * 1e-9; ++i) ticks.push_back(first + i * step);
  return ticks;
}

std::string line_chart(const std::string& title, const std::string& x_label, const std::string& y_label,
                       const std::vector<Series>& series) {
  const Range xs = range_of(series, true), ys = range_of(series, false);
  const std::vector<double> xt = axis_ticks(xs.lo, xs.hi), yt = axis_ticks(ys.lo, ys.hi);
  const Range xr{xt.front(), xt.back()}, yr{yt.front(), yt.back()};
  // SVG counts y downwards, so y0, the bottom of the plot, is the larger number.
  const double x0 = kLeft, x1 = kWidth - kRight, y0 = kHeight - kBottom, y1 = kTop;
  std::ostringstream o;
  o << "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"" << kWidth << "\" height=\"" << kHeight
    << "\" viewBox=\"0 0 " << kWidth << " " << kHeight << "\" font-family=\"sans-serif\" font-size=\"12\">\n";
  o << "<rect width=\"100%\" height=\"100%\" fill=\"white\"/>\n";
  o << "<text x=\"" << kWidth / 2 << "\" y=\"20\" text-anchor=\"middle\" font-size=\"15\">" << escaped(title) << "</text>\n";
  for (double yv : yt) {
    const double y = yr.at(yv, y0, y1);
    o << "<line x1=\"" << x0 << "\" y1=\"" << y << "\" x2=\"" << x1 << "\" y2=\"" << y << "\" stroke=\"#ddd\"/>\n";
    o << "<text x=\"" << x0 - 6 << "\" y=\"" << y + 4 << "\" text-anchor=\"end\">" << number(yv) << "</text>\n";
  }
  for (double xv : xt)
    o << "<text x=\"" << xr.at(xv, x0, x1) << "\" y=\"" << y0 + 16 << "\" text-anchor=\"middle\">" << number(xv)
      << "</text>\n";
  o << "<line x1=\"" << x0 << "\" y1=\"" << y0 << "\" x2=\"" << x1 << "\" y2=\"" << y0 << "\" stroke=\"black\"/>\n";
  o << "<line x1=\"" << x0 << "\" y1=\"" << y0 << "\" x2=\"" << x0 << "\" y2=\"" << y1 << "\" stroke=\"black\"/>\n";
  o << "<text x=\"" << (x0 + x1) / 2 << "\" y=\"" << kHeight - 10 << "\" text-anchor=\"middle\">" << escaped(x_label)
    << "</text>\n";
  o << "<text transform=\"translate(16 " << (y0 + y1) / 2 << ") rotate(-90)\" text-anchor=\"middle\">"
    << escaped(y_label) << "</text>\n";
  // Counts only the series that are not faint, so faint ones use up neither a colour nor a legend
  // row. Colours repeat after the seventh.
  int legend = 0;
  for (size_t i = 0; i < series.size(); ++i) {
    const auto& s = series[i];
    const char* colour = s.faint ? "#9ab" : kColours[legend % std::size(kColours)];
    o << "<polyline fill=\"none\" stroke=\"" << colour << "\" stroke-width=\"" << (s.faint ? 0.6 : 2)
      << "\" points=\"";
    for (const auto& [px, py] : s.points) o << xr.at(px, x0, x1) << "," << yr.at(py, y0, y1) << " ";
    o << "\"/>\n";
    if (s.faint) continue;
    // The count moves on only here, after the colour was picked: the entries sit at y 46, 64, 82
    // and so on.
    const double ly = kTop + 10 + 18 * legend++;
    o << "<line x1=\"" << x1 + 12 << "\" y1=\"" << ly << "\" x2=\"" << x1 + 32 << "\" y2=\"" << ly << "\" stroke=\""
      << colour << "\" stroke-width=\"2\"/>\n";
    o << "<text x=\"" << x1 + 38 << "\" y=\"" << ly + 4 << "\">" << escaped(s.name) << "</text>\n";
  }
  o << "</svg>\n";
  return o.str();
}

}  // namespace frontend::sim
