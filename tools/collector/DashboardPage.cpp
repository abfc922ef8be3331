/*
 * Turns one Summary into a complete HTML page held in a string. RenderDashboard writes the head,
 * links and figures, then goes through the summary in page order. TimelineChart draws its lines
 * itself, while the sessions, retention and funnel sections first build groups of Bar and hand
 * them to BarChart. Both chart functions open an SVG with OpenSvg, turn values into coordinates
 * through Plot and close the SVG themselves, even when they only write the empty notice. Bar::data
 * and Bar::cssClass are written without escaping, so whoever fills them must make them ready for
 * markup.
 */
#include "tools/collector/DashboardPage.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <sstream>

#include "tools/collector/UtcDate.h"

namespace collector {

namespace {

// Size and margins in SVG units. They leave a drawing area from x 56 to 904 and y 16 to 220; the
// left margin holds the axis numbers and the bottom one the labels at y 244.
constexpr int kWidth = 920;
constexpr int kHeight = 260;
constexpr int kLeft = 56;
constexpr int kRight = 16;
constexpr int kTop = 16;
constexpr int kBottom = 40;
// With 30 levels a slot is about 28 units wide, so each of its three bars is drawn about 5.5 units
// wide.
constexpr std::size_t kMaxFunnelLevels = 30;
// Timeline series take colours by index and wrap around after the last. The funnel bars and their
// legend both refer to entries 0, 2 and 1, so a reordering changes them together.
constexpr const char* kPalette[] = {"#2f6fdf", "#e4572e", "#29a36a", "#f0a202", "#8e44ad",
                                    "#17a2b8", "#d63384", "#6c757d", "#343a40"};

std::string Number(double value) {
    char text[32];
    std::snprintf(text, sizeof text, "%.1f", value);
    return text;
}

// A round upper bound for an axis.
std::int64_t NiceCeiling(std::int64_t value) {
    // Zero and one both give 1, so an axis built on this result never has a zero range.
    if (value <= 1) return 1;
    // Finds the largest power of ten whose tenfold still covers the value, then tries 1, 2, 5 and
    // 10 times it. For 230 the step ends at 100 and the result is 500; for 10 the step stays 1 and
    // factor 10 gives 10.
    std::int64_t step = 1;
    while (step * 10 < value) step *= 10;
    for (std::int64_t factor : {1, 2, 5, 10}) {
        if (step * factor >= value) return step * factor;
    }
    return step * 10;
}

// The drawing area. SVG y grows downwards, so y0, the baseline, is the larger number and Y
// subtracts from it: 50 of 100 lands at 220 - 204 * 0.5 = 118. A max of zero puts values on the
// baseline instead of dividing by it.
struct Plot {
    double x0 = kLeft;
    double x1 = kWidth - kRight;
    double y0 = kHeight - kBottom;
    double y1 = kTop;
    double Y(double value, double max) const { return y0 - (y0 - y1) * (max > 0 ? value / max : 0); }
};

// Leaves the element open, so the caller must write the closing tag on each way out. The label is
// escaped here but the id is written as given.
void OpenSvg(std::ostringstream& out, const std::string& id, const std::string& label) {
    out << "<svg id=\"" << id << "\" role=\"img\" aria-label=\"" << HtmlEscape(label) << "\" viewBox=\"0 0 "
        << kWidth << ' ' << kHeight << "\" width=\"" << kWidth << "\" height=\"" << kHeight
        << "\" xmlns=\"http://www.w3.org/2000/svg\">";
}

void YAxis(std::ostringstream& out, const Plot& plot, double max, bool percent = false) {
    for (double fraction : {0.0, 0.5, 1.0}) {
        double y = plot.Y(fraction * max, max);
        out << "<line class=\"grid\" x1=\"" << plot.x0 << "\" x2=\"" << plot.x1 << "\" y1=\"" << Number(y)
            << "\" y2=\"" << Number(y) << "\"/>";
        std::string label = percent
                                ? std::to_string(static_cast<int>(std::lround(fraction * max * 100))) + "%"
                                : Number(fraction * max);
        // Whole numbers lose their decimal: a max of 5 is labelled 0, 2.5 and 5.
        if (!percent && std::fmod(fraction * max, 1.0) == 0.0) {
            label = std::to_string(static_cast<std::int64_t>(fraction * max));
        }
        out << "<text class=\"axis\" x=\"" << plot.x0 - 6 << "\" y=\"" << Number(y + 4)
            << "\" text-anchor=\"end\">" << label << "</text>";
    }
}

// Completes the phrase "One point per ...", which is why a single unit has no number: 60 minutes
// gives "hour" and 120 gives "2 hours". The divisions drop any remainder.
std::string BucketName(std::int64_t bucketMs) {
    std::int64_t minutes = bucketMs / 60'000;
    if (minutes < 60) return minutes == 1 ? "minute" : std::to_string(minutes) + " minutes";
    if (minutes < 1440) return minutes == 60 ? "hour" : std::to_string(minutes / 60) + " hours";
    return minutes == 1440 ? "day" : std::to_string(minutes / 1440) + " days";
}

void Empty(std::ostringstream& out) {
    out << "<text class=\"empty\" x=\"" << kWidth / 2 << "\" y=\"" << kHeight / 2
        << "\" text-anchor=\"middle\">No records yet</text>";
}

void TimelineChart(std::ostringstream& out, const Summary& summary) {
    OpenSvg(out, "timeline", "Events per type over time");
    Plot plot;
    // The highest count across the series sets one shared scale, so lines can be compared with
    // each other. The longest series sets the number of x positions.
    std::int64_t max = 0;
    std::size_t buckets = 0;
    for (const auto& series : summary.timeline) {
        buckets = std::max(buckets, series.points.size());
        for (const auto& point : series.points) max = std::max(max, point.count);
    }
    // Covers both an empty timeline and series without points. The code below depends on this
    // return: it calls front() on the timeline and divides by the bucket count minus one.
    if (buckets == 0) {
        Empty(out);
        out << "</svg>";
        return;
    }
    double top = static_cast<double>(NiceCeiling(max));
    YAxis(out, plot, top);
    // Spreads buckets from edge to edge, so three of them sit at x 56, 480 and 904. A single
    // bucket goes to the centre, where the general formula would divide by zero.
    auto x = [&](std::size_t i) {
        return buckets == 1 ? (plot.x0 + plot.x1) / 2
                            : plot.x0 + (plot.x1 - plot.x0) * static_cast<double>(i) /
                                            static_cast<double>(buckets - 1);
    };
    for (std::size_t s = 0; s < summary.timeline.size(); ++s) {
        const auto& series = summary.timeline[s];
        const char* colour = kPalette[s % std::size(kPalette)];
        out << "<g class=\"series\" data-type=\"" << HtmlEscape(series.type) << "\" stroke=\"" << colour
            << "\" fill=\"" << colour << "\">";
        out << "<polyline fill=\"none\" stroke-width=\"2\" points=\"";
        for (std::size_t i = 0; i < series.points.size(); ++i) {
            out << Number(x(i)) << ',' << Number(plot.Y(static_cast<double>(series.points[i].count), top))
                << ' ';
        }
        out << "\"/>";
        // A polyline with one point draws nothing, so the circles are what make a single bucket
        // visible. Their title child gives the hover text without any script.
        for (std::size_t i = 0; i < series.points.size(); ++i) {
            const auto& point = series.points[i];
            out << "<circle class=\"point\" r=\"3\" cx=\"" << Number(x(i)) << "\" cy=\""
                << Number(plot.Y(static_cast<double>(point.count), top)) << "\" data-type=\""
                << HtmlEscape(series.type) << "\" data-t=\"" << point.timeMs << "\" data-count=\""
                << point.count << "\"><title>" << HtmlEscape(series.type) << ", "
                << FormatUtcMinute(point.timeMs) << ": " << point.count << "</title></circle>";
        }
        out << "</g>";
    }
    // The time labels are read from the first series on behalf of the whole chart. This relies on
    // the series covering the same buckets, with zeros filled in.
    const auto& points = summary.timeline.front().points;
    // Labels the first, middle and last bucket without repeating one: five points give 0, 2 and 4,
    // two give 0 and 1, one gives just 0.
    std::vector<std::size_t> labelled = {0};
    if (points.size() > 2) labelled.push_back(points.size() / 2);
    if (points.size() > 1) labelled.push_back(points.size() - 1);
    for (std::size_t i : labelled) {
        // The outer labels are anchored so that their text runs inwards and stays within the
        // picture; a lone label is centred under its point.
        const char* anchor =
            i == 0 && points.size() > 1 ? "start" : (i + 1 == points.size() && i > 0 ? "end" : "middle");
        out << "<text class=\"axis\" x=\"" << Number(x(i)) << "\" y=\"" << kHeight - 16 << "\" text-anchor=\""
            << anchor << "\">" << FormatUtcMinute(points[i].timeMs) << " UTC</text>";
    }
    out << "</svg>";
    out << "<ul class=\"legend\">";
    // Uses the same index into the palette as the drawing loop, so swatches match their lines only
    // while both loops follow the same order.
    for (std::size_t s = 0; s < summary.timeline.size(); ++s) {
        std::int64_t total = 0;
        for (const auto& point : summary.timeline[s].points) total += point.count;
        out << "<li><span class=\"swatch\" style=\"background:" << kPalette[s % std::size(kPalette)]
            << "\"></span>" << HtmlEscape(summary.timeline[s].type) << " (" << total << ")</li>";
    }
    out << "</ul><p class=\"note\">One point per " << BucketName(summary.bucketMs) << " (UTC).</p>";
}

// One rectangle of a bar chart. BarChart escapes label and caption, so they hold plain text;
// escaping them beforehand would show the entities on the page.
struct Bar {
    std::string label;
    double value = 0;
    std::string caption;
    std::string cssClass;
    std::string data;  // ready attribute text
    const char* colour = kPalette[0];
};

// Bars in groups along the x axis; each group has one label.
void BarChart(std::ostringstream& out, const std::string& id, const std::string& title,
              const std::vector<std::vector<Bar>>& groups, double max, bool percent) {
    OpenSvg(out, id, title);
    if (groups.empty()) {
        Empty(out);
        out << "</svg>";
        return;
    }
    Plot plot;
    // Percent charts keep a fixed axis up to 1.0 and ignore max. Otherwise max is rounded up, so
    // 230 gives an axis to 500.
    double top = percent ? 1.0 : static_cast<double>(NiceCeiling(static_cast<std::int64_t>(std::ceil(max))));
    YAxis(out, plot, top, percent);
    double slot = (plot.x1 - plot.x0) / static_cast<double>(groups.size());
    // Thins out the axis labels when there are many groups: 40 groups give 40 / 16 = 2, so every
    // second one is labelled.
    std::size_t labelEvery = std::max<std::size_t>(1, groups.size() / 16);
    for (std::size_t g = 0; g < groups.size(); ++g) {
        const auto& bars = groups[g];
        // The bars of a group share 80% of its slot, up to 48 units each, and the group is centred
        // in the slot. Ten groups of three have slots of 84.8 and bars of about 22.6. The inner
        // max avoids dividing by zero for a group without bars.
        double width =
            std::min(48.0, slot * 0.8 / static_cast<double>(std::max<std::size_t>(bars.size(), 1)));
        double start =
            plot.x0 + slot * static_cast<double>(g) + (slot - width * static_cast<double>(bars.size())) / 2;
        for (std::size_t b = 0; b < bars.size(); ++b) {
            const Bar& bar = bars[b];
            // A value above the axis top, such as a rate over 1.0, is drawn at full height; its
            // caption still shows the real figure.
            double y = plot.Y(std::min(bar.value, top), top);
            double bx = start + width * static_cast<double>(b);
            // Two units are taken off the width to leave a gap between neighbours, but at least
            // one unit remains so that narrow bars stay visible.
            out << "<rect class=\"bar " << bar.cssClass << "\" " << bar.data << " x=\"" << Number(bx)
                << "\" y=\"" << Number(y) << "\" width=\"" << Number(std::max(width - 2, 1.0))
                << "\" height=\"" << Number(plot.y0 - y) << "\" fill=\"" << bar.colour << "\"><title>"
                << HtmlEscape(bar.caption) << "</title></rect>";
            // Captions are printed above the bars only where they have room. Groups of several
            // bars, as in the funnel, show them just as hover text.
            if (groups.size() <= 16 && bars.size() == 1) {
                out << "<text class=\"value\" x=\"" << Number(bx + width / 2) << "\" y=\"" << Number(y - 4)
                    << "\" text-anchor=\"middle\">" << HtmlEscape(bar.caption) << "</text>";
            }
        }
        if (g % labelEvery == 0 && !bars.empty()) {
            out << "<text class=\"axis\" x=\"" << Number(plot.x0 + slot * (static_cast<double>(g) + 0.5))
                << "\" y=\"" << kHeight - 16 << "\" text-anchor=\"middle\">" << HtmlEscape(bars.front().label)
                << "</text>";
        }
    }
    out << "</svg>";
}

// Written into the page head, so the page needs no separate stylesheet. The class names must match
// those in the markup written by the functions here.
constexpr const char* kStyle = R"css(
body{font-family:system-ui,-apple-system,"Segoe UI",sans-serif;margin:24px auto;max-width:960px;color:#1d2330;background:#fafbfc}
h1{font-size:22px;margin:0 0 4px} h2{font-size:16px;margin:28px 0 8px}
nav a{margin-right:12px;color:#2f6fdf} nav a.current{font-weight:700;color:#1d2330;text-decoration:none}
.figures{display:flex;gap:16px;margin:16px 0} .figure{background:#fff;border:1px solid #e2e6ee;border-radius:8px;padding:10px 16px}
.figure b{display:block;font-size:22px}
svg{background:#fff;border:1px solid #e2e6ee;border-radius:8px;max-width:100%;height:auto}
.grid{stroke:#e8ebf1;stroke-width:1} .axis{font-size:11px;fill:#5b6475} .value{font-size:11px;fill:#1d2330}
.empty{font-size:14px;fill:#8a93a5}
.legend{list-style:none;padding:0;display:flex;flex-wrap:wrap;gap:12px;font-size:13px;margin:8px 0}
.swatch{display:inline-block;width:10px;height:10px;border-radius:2px;margin-right:5px}
.note{font-size:12px;color:#5b6475;margin:4px 0}
table{border-collapse:collapse;font-size:13px;background:#fff} td,th{border:1px solid #e2e6ee;padding:4px 10px;text-align:left}
)css";

}  // namespace

// Works byte by byte, which leaves UTF-8 sequences intact because their bytes never equal one of
// these ASCII characters. Apply it once only: a second pass turns "&lt;" into "&amp;lt;".
std::string HtmlEscape(std::string_view text) {
    std::string escaped;
    escaped.reserve(text.size());
    for (char c : text) {
        switch (c) {
            case '&':
                escaped += "&amp;";
                break;
            case '<':
                escaped += "&lt;";
                break;
            case '>':
                escaped += "&gt;";
                break;
            case '"':
                escaped += "&quot;";
                break;
            case '\'':
                escaped += "&#39;";
                break;
            default:
                escaped += c;
        }
    }
    return escaped;
}

std::string RenderDashboard(const Summary& summary) {
    using engine::eventstore::EndpointName;
    std::ostringstream out;
    out << "<!DOCTYPE html><html lang=\"en\"><head><meta charset=\"utf-8\"><title>Primal Shot events · "
        << EndpointName(summary.endpoint) << "</title><style>" << kStyle << "</style></head><body>";
    out << "<h1>Primal Shot · event collection</h1><nav>";
    for (auto endpoint : engine::eventstore::kEndpoints) {
        out << "<a href=\"/?endpoint=" << EndpointName(endpoint) << "\""
            << (endpoint == summary.endpoint ? " class=\"current\"" : "") << ">" << EndpointName(endpoint)
            << "</a>";
    }
    out << "<a href=\"/api/summary?endpoint=" << EndpointName(summary.endpoint) << "\">JSON</a></nav>";
    out << "<div class=\"figures\">"
        << "<div class=\"figure\" id=\"total\"><b>" << summary.totalRecords << "</b>records</div>"
        << "<div class=\"figure\" id=\"types\"><b>" << summary.types.size() << "</b>record types</div>"
        << "<div class=\"figure\" id=\"session-starts\"><b>" << summary.sessionStarts << "</b>sessions</div>"
        << "<div class=\"figure\" id=\"installs\"><b>" << summary.installs << "</b>installs</div></div>";

    out << "<h2>Events per type over time</h2>";
    TimelineChart(out, summary);

    out << "<h2>Sessions per day</h2>";
    std::vector<std::vector<Bar>> sessionBars;
    double sessionMax = 0;
    for (const auto& day : summary.sessionsPerDay) {
        Bar bar;
        // Drops the year from a YYYY-MM-DD day, leaving MM-DD. substr throws when the text has
        // fewer than five characters.
        bar.label = day.day.substr(5);
        bar.value = static_cast<double>(day.sessions);
        bar.caption = std::to_string(day.sessions);
        bar.cssClass = "sessions";
        bar.data = "data-day=\"" + day.day + "\" data-count=\"" + std::to_string(day.sessions) +
                   "\" data-sids=\"" + std::to_string(day.distinctSessionIds) + "\"";
        sessionMax = std::max(sessionMax, bar.value);
        sessionBars.push_back({bar});
    }
    BarChart(out, "sessions", "Sessions per day", sessionBars, sessionMax, false);
    out << "<p class=\"note\">Bars count session_start records (UTC days).</p>";

    out << "<h2>Install-day retention</h2>";
    std::vector<std::vector<Bar>> retentionBars;
    double retentionMax = 0;
    for (const auto& day : summary.retention) {
        Bar bar;
        bar.label = "day " + std::to_string(day.day);
        // Without a rate the bar has no height and the caption is the user count alone. A rate of
        // 0.25 with 5 users reads "25% (5)".
        bar.value = day.rate ? *day.rate : 0;
        bar.caption = day.rate ? std::to_string(static_cast<int>(std::lround(*day.rate * 100))) + "% (" +
                                     std::to_string(day.users) + ")"
                               : std::to_string(day.users);
        bar.cssClass = "retention";
        bar.colour = kPalette[2];
        bar.data =
            "data-day=\"" + std::to_string(day.day) + "\" data-users=\"" + std::to_string(day.users) + "\"";
        retentionMax = std::max(retentionMax, bar.value);
        retentionBars.push_back({bar});
    }
    // Without installs there is nothing to measure against, so an empty list is passed and the
    // chart shows its empty notice instead of a row of flat bars.
    BarChart(out, "retention", "Install-day retention",
             summary.installs > 0 ? retentionBars : decltype(retentionBars){}, retentionMax, true);
    out << "<p class=\"note\">Devices with a retention record of that day, out of " << summary.installs
        << " installs.</p>";

    out << "<h2>Level funnel</h2>";
    std::vector<std::vector<Bar>> funnelBars;
    double funnelMax = 0;
    for (std::size_t i = 0; i < summary.funnel.size() && i < kMaxFunnelLevels; ++i) {
        const auto& level = summary.funnel[i];
        std::vector<Bar> group;
        struct Part {
            const char* name;
            std::int64_t count;
            const char* colour;
        };
        // The order here is the order of the bars within a level. The three share one label, and
        // BarChart prints only that of the first.
        for (const Part& part :
             {Part{"start", level.starts, kPalette[0]}, Part{"success", level.successes, kPalette[2]},
              Part{"fail", level.fails, kPalette[1]}}) {
            Bar bar;
            bar.label = level.level;
            bar.value = static_cast<double>(part.count);
            bar.caption = "level " + level.level + " " + part.name + ": " + std::to_string(part.count);
            bar.cssClass = std::string("funnel-") + part.name;
            bar.colour = part.colour;
            // The level is text from records and BarChart writes data as it stands, so it has to
            // be escaped at this point. The caption above is left plain because BarChart escapes
            // it.
            bar.data = "data-level=\"" + HtmlEscape(level.level) + "\" data-count=\"" +
                       std::to_string(part.count) + "\"";
            funnelMax = std::max(funnelMax, bar.value);
            group.push_back(bar);
        }
        funnelBars.push_back(group);
    }
    BarChart(out, "funnel", "Level funnel", funnelBars, funnelMax, false);
    out << "<ul class=\"legend\"><li><span class=\"swatch\" style=\"background:" << kPalette[0]
        << "\"></span>level_start</li><li><span class=\"swatch\" style=\"background:" << kPalette[2]
        << "\"></span>level_success</li><li><span class=\"swatch\" style=\"background:" << kPalette[1]
        << "\"></span>level_failed</li></ul>";
    // Tells the reader that the chart was cut, for example "First 30 of 42 levels."
    if (summary.funnel.size() > kMaxFunnelLevels) {
        out << "<p class=\"note\">First " << kMaxFunnelLevels << " of " << summary.funnel.size()
            << " levels.</p>";
    }

    out << "<h2>Record types</h2><table id=\"type-table\"><tr><th>type</th><th>records</th></tr>";
    for (const auto& type : summary.types) {
        out << "<tr><td>" << HtmlEscape(type.type) << "</td><td>" << type.count << "</td></tr>";
    }
    out << "</table></body></html>";
    return out.str();
}

}  // namespace collector
