/*
 * Renders the soak report as one self-contained HTML page: inline CSS, a verdict banner, a table
 * of run facts, then one row per target with an SVG timeline of its buckets. Text from the report
 * or the user passes through Esc before it is placed in markup. Helpers such as Cell and RunRow
 * take values that are already HTML, so callers escape first. Labels come from PortwiseTexts and
 * numbers are formatted with the default QLocale, so the page follows the user's language.
 */
#include "ReportHtml.h"

#include "PortwiseTexts.h"

#include <QLocale>

#include <algorithm>

namespace T = PortwiseTexts;

namespace {

constexpr int kTimelineWidth = 200; // about, in pixels: bars are 2 to 12 wide
constexpr int kBarGap = 1;
constexpr int kTimelineHeight = 18;

// The font list includes CJK families so Chinese text from the run can show. The rect classes r,
// f, m and s are the ones TimelineSvg assigns, so a rename on one side must also be made on the
// other.
const char* const kStyle = R"css(
body { font-family: "DejaVu Sans", "WenQuanYi Micro Hei", "Noto Sans CJK SC", sans-serif;
       margin: 24px; color: #1d1d1f; background: #fff; font-size: 14px; }
h1 { font-size: 22px; margin: 0 0 12px 0; }
table { border-collapse: collapse; }
th, td { border: 1px solid #c8c8cc; padding: 4px 8px; text-align: left; vertical-align: top; }
th { background: #f0f0f3; font-weight: 600; }
table.run th { width: 11em; }
table.targets { margin-top: 16px; }
table.targets td.n { text-align: right; font-variant-numeric: tabular-nums; white-space: nowrap; }
table.targets td.status { font-size: 12px; min-width: 16em; }
.verdict { font-weight: 700; color: #fff; text-align: center; white-space: nowrap; }
.pass { background: #1e7e34; }
.fail { background: #c62828; }
.banner { display: inline-block; padding: 6px 14px; border-radius: 4px; font-size: 18px;
          margin: 4px 0 12px 0; }
.small { font-size: 12px; color: #555; }
.legend { margin-top: 8px; }
svg rect.r { fill: #2e9d4a; } svg rect.f { fill: #d32f2f; }
svg rect.m { fill: #f2a900; } svg rect.s { fill: #b0b0b5; }
@media print { body { margin: 0; } }
)css";

QString Esc(const QString& s) {
    return s.toHtmlEscaped();
}
QString Esc(const std::string& s) {
    return Esc(QString::fromStdString(s));
}

// text is placed as it is, so callers must escape anything that is not meant as markup.
QString Cell(const QString& text, const char* cls = nullptr) {
    return cls ? QStringLiteral("<td class=\"%1\">%2</td>").arg(QLatin1String(cls), text)
               : QStringLiteral("<td>%1</td>").arg(text);
}

// The label is escaped here but the value is not, since values such as the text-sent row carry
// <br> and <code> tags.
QString RunRow(const QString& label, const QString& value) {
    return QStringLiteral("<tr><th>%1</th><td>%2</td></tr>\n").arg(Esc(label), value);
}

// The reason goes into the title attribute, so it shows when the cell is hovered. toHtmlEscaped
// also escapes double quotes, which keeps the reason inside the attribute.
QString VerdictCell(bool pass, const QString& reason) {
    return QStringLiteral("<td class=\"verdict %1\" title=\"%2\">%3</td>")
        .arg(pass ? QStringLiteral("pass") : QStringLiteral("fail"), Esc(reason),
             Esc(VerdictWord(pass)));
}

// One bar per bucket: green all reached, red all failed, amber both, grey only skipped.
QString TimelineSvg(const SoakTimeline& t) {
    const int bars = static_cast<int>(t.buckets.size());
    // With 50 buckets, 200/50 - 1 gives bars 3 wide and a width of 50*4 = 200. With 500 buckets, 0
    // - 1 is clamped to 2, giving a width of 1500, so many buckets run past kTimelineWidth. With
    // none, max(1, 0) avoids dividing by zero, and the svg is 1 wide and holds no bars.
    const int barWidth = std::clamp(kTimelineWidth / std::max(1, bars) - kBarGap, 2, 12);
    const int width = std::max(1, bars * (barWidth + kBarGap));
    QString svg = QStringLiteral("<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"%1\" "
                                 "height=\"%2\" role=\"img\">")
                      .arg(width)
                      .arg(kTimelineHeight);
    for (int i = 0; i < bars; ++i) {
        const SoakTimeline::Bucket& b = t.buckets[static_cast<std::size_t>(i)];
        // The tests go in order. No failures with something reached is r, and all failed with
        // nothing reached is f. Any other failure is m. What remains, with no failures and nothing
        // reached (skipped only, or empty), is s.
        const char* cls = b.failed == 0 && b.reached > 0   ? "r"
                          : b.reached == 0 && b.failed > 0 ? "f"
                          : b.failed > 0                   ? "m"
                                                           : "s";
        // Cycles count from 1, so with 10 per bucket the third bucket (i = 2) is titled 21-30. The
        // last bucket's end uses the same formula even when the run stopped before it.
        const long first = i * t.cyclesPerBucket + 1;
        svg += QStringLiteral("<rect class=\"%1\" x=\"%2\" y=\"0\" width=\"%3\" height=\"%4\">"
                              "<title>%5-%6: %7 %8, %9 %10</title></rect>")
                   .arg(QLatin1String(cls))
                   .arg(i * (barWidth + kBarGap))
                   .arg(barWidth)
                   .arg(kTimelineHeight)
                   .arg(first)
                   .arg(first + t.cyclesPerBucket - 1)
                   .arg(b.reached)
                   .arg(Esc(T::ReportLabelReached()))
                   .arg(b.failed)
                   .arg(Esc(T::ReportLabelFailed()));
    }
    return svg + QStringLiteral("</svg>");
}

// Each line is escaped on its own before joining, so the <br> between lines stays markup.
QString Lines(const QStringList& lines) {
    QStringList escaped;
    for (const QString& l : lines)
        escaped << Esc(l);
    return escaped.join(QStringLiteral("<br>"));
}

} // namespace

std::string ReportHtml(const SoakReport& report, const ReportSettings& settings) {
    const SoakRunInfo& r = report.run;
    const RunJudgement run = Judge(report, settings.passRatio);
    const QLocale locale;
    // Groups digits as the locale does, so 12345 shows as "12,345" in English.
    const auto n = [&](long long v) { return locale.toString(v); };

    QString targetsText =
        r.kind == "network" ? T::ReportNetworkRun(r.netPort) : T::ReportSerialRun();
    QString mode = r.repeat ? T::ReportRepeatRun(r.intervalMs) : T::ReportOnceRun();
    const QString options = T::ReportOptions(r.hex, r.newLine, r.chinese);
    // data is built escaped piece by piece, since it mixes text with <br> and <code> tags, and it
    // goes to RunRow as markup.
    QString data = Esc(
        T::ReportTextSent(static_cast<qint64>(r.textBytes), QString::fromStdString(r.textDigest)));
    if (!options.isEmpty())
        data += QStringLiteral(" (%1)").arg(Esc(options));
    data += QStringLiteral("<br><code>%1</code>").arg(Esc(r.textPreview));

    QString html;
    html += QStringLiteral("<!DOCTYPE html>\n<html lang=\"%1\">\n<head>\n<meta charset=\"utf-8\">\n"
                           "<title>%2</title>\n<style>%3</style>\n</head>\n<body>\n")
                .arg(locale.bcp47Name(), Esc(T::ReportTitle()), QLatin1String(kStyle));
    html += QStringLiteral("<h1>%1</h1>\n").arg(Esc(T::ReportTitle()));
    html += QStringLiteral("<div class=\"banner verdict %1\">%2 &#8212; %3</div>\n")
                .arg(run.verdict.pass ? QStringLiteral("pass") : QStringLiteral("fail"),
                     Esc(VerdictWord(run.verdict.pass)), Esc(run.reason));
    html += QStringLiteral("<table class=\"run\">\n");
    html += RunRow(T::ReportLabelTargets(), Esc(targetsText));
    html += RunRow(T::ReportLabelStarted(), Esc(LocalTime(r.start)));
    html += RunRow(T::ReportLabelEnded(), Esc(LocalTime(r.end) + QStringLiteral(" (") +
                                              RunEndWord(r.ended) + QLatin1Char(')')));
    html += RunRow(T::ReportLabelDuration(), Esc(T::ReportDuration(Seconds(r.end - r.start))));
    html += RunRow(T::ReportLabelText(), data);
    html += RunRow(T::ReportLabelMode(), Esc(mode));
    html += RunRow(T::ReportLabelCycles(), Esc(T::ReportCycles(r.cyclesDone, r.cyclesAsked)));
    // passRatio is a fraction, and the text shows it as a percentage.
    html += RunRow(T::ReportLabelPassRule(), Esc(T::ReportPassRatio(settings.passRatio * 100)));
    html += RunRow(T::ReportLabelProgram(), Esc(settings.program));
    html += QStringLiteral("</table>\n");

    html += QStringLiteral("<table class=\"targets\">\n<tr>");
    for (const QString& h :
         {T::ReportLabelTarget(), T::ReportLabelIdentity(), T::ReportLabelCycles(),
          T::ReportLabelReached(), T::ReportLabelFailed(), T::ReportLabelBytes(),
          T::ReportLabelWriteTime(), T::ReportLabelRate(), T::ReportLabelFirstFailure(),
          T::ReportLabelLastFailure(), T::ReportLabelLongestStreak(), T::ReportLabelEndStatus(),
          T::ReportLabelVerdict(), T::ReportLabelTimeline()})
        html += QStringLiteral("<th>%1</th>").arg(Esc(h));
    html += QStringLiteral("</tr>\n");
    // The largest bucket size over all targets goes into the legend below the table. Starting at 1
    // keeps the value positive when there are no targets.
    long widest = 1;
    for (const SoakTarget& t : report.targets) {
        const TargetJudgement j = Judge(t, settings.passRatio);
        const double rate = BytesPerSecond(t);
        widest = std::max(widest, t.timeline.cyclesPerBucket);
        html += QStringLiteral("<tr>");
        html += Cell(
            QStringLiteral("<code>%1</code>").arg(Esc(t.name)) +
            (t.settings.empty()
                 ? QString()
                 : QStringLiteral("<br><span class=\"small\">%1</span>").arg(Esc(t.settings))));
        html += Cell(Esc(IdentityText(t.identity)));
        html += Cell(n(t.cycles), "n");
        html += Cell(n(t.reached), "n");
        html += Cell(n(t.failed), "n");
        html += Cell(n(static_cast<long long>(t.bytes)), "n");
        html += Cell(Esc(T::ReportDuration(Seconds(t.writeTime))), "n");
        // Rounded to whole bytes per second by adding 0.5 before the cast truncates. A negative
        // rate means there is none, and the cell is left empty.
        html += Cell(rate < 0 ? QString() : n(static_cast<long long>(rate + 0.5)), "n");
        html += Cell(t.firstFailure ? Esc(FailureLine(*t.firstFailure)) : QString());
        html += Cell(t.lastFailure ? Esc(FailureLine(*t.lastFailure)) : QString());
        html += Cell(n(t.longestFailureStreak), "n");
        html += Cell(Lines(StatusLines(t.endStatus)), "status");
        html += VerdictCell(j.verdict.pass, j.reason);
        html += Cell(TimelineSvg(t.timeline) +
                     QStringLiteral("<br><span class=\"small\">%1</span>").arg(Esc(j.reason)));
        html += QStringLiteral("</tr>\n");
    }
    html += QStringLiteral("</table>\n");
    html += QStringLiteral("<p class=\"small legend\">%1</p>\n</body>\n</html>\n")
                .arg(Esc(T::ReportTimelineLegend(widest)));
    return html.toStdString();
}
