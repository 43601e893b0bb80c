/*
 * Builds the three machine-readable report forms from a SoakReport: JSON through nlohmann's
 * ordered_json, so keys keep the order written; CSV as RFC 4180 text with CRLF line ends; and
 * JUnit XML through QXmlStreamWriter. Each form judges the run and every target itself with Judge
 * and settings.passRatio. Optional parts become JSON null or empty cells. Texts a person reads
 * come from helpers such as FailureText and StatusLines, while codes such as FailureKindCode and
 * RunEndCode are written for programs.
 */
#include "ReportFormats.h"

#include <QLocale>
#include <QXmlStreamWriter>

#include <nlohmann/json.hpp>

#include <string_view>

using Json = nlohmann::ordered_json;

namespace {

// Goes into the JSON as "version", beside the fixed "format" name.
constexpr int kFormatVersion = 1;

std::string U8(const QString& s) {
    return s.toStdString();
}

// An absent failure becomes JSON null rather than a missing key, so every target object has the
// same keys.
Json Failure(const std::optional<SoakFailure>& f) {
    if (!f)
        return nullptr;
    return {{"cycle", f->cycle},
            {"time", U8(IsoTime(f->time))},
            {"kind", FailureKindCode(f->failure.kind)},
            {"reason", U8(FailureText(f->failure))}};
}

Json Identity(const std::optional<PrinterIdentity>& identity) {
    if (!identity)
        return nullptr;
    // Empty identity fields become null, so a reader can tell a field the printer did not give
    // from one it gave as text.
    const auto field = [&](const std::string& s) { return s.empty() ? Json(nullptr) : Json(s); };
    return {{"answered", identity->answered},        {"model", field(identity->model)},
            {"firmware", field(identity->firmware)}, {"maker", field(identity->maker)},
            {"serial", field(identity->serial)},     {"text", U8(IdentityText(identity))}};
}

Json Status(const std::optional<PrinterStatus>& status) {
    if (!status)
        return nullptr;
    Json answers = Json::array();
    // n runs 1 to 4 while bytes is indexed 0 to 3, so query n's answer sits at n-1, and only
    // queries that answered are listed. An answer byte 0x12 to query 1 goes out as {"query": 1,
    // "byte": "12"}. The hex buffer holds two digits and the terminating NUL.
    for (int n = 1; n <= 4; ++n) {
        if (const auto& byte = status->bytes[static_cast<std::size_t>(n - 1)]) {
            char hex[3];
            std::snprintf(hex, sizeof hex, "%02X", *byte);
            answers.push_back({{"query", n}, {"byte", hex}});
        }
    }
    return {{"answered", status->Answered()},
            {"answers", answers},
            {"text", U8(StatusLines(status).join(QStringLiteral("\n")))}};
}

// Null when the target never showed a problem. Otherwise it gives the first problem, with the
// count of problem answers over the whole run.
Json ProblemDuringRun(const SoakTarget& t) {
    if (!t.firstProblem)
        return nullptr;
    return {{"cycle", t.firstProblem->cycle},
            {"time", U8(IsoTime(t.firstProblem->time))},
            {"count", t.problemAnswers},
            {"status", Status(t.firstProblem->status)}};
}

Json Timeline(const SoakTimeline& t) {
    Json buckets = Json::array();
    for (const SoakTimeline::Bucket& b : t.buckets)
        buckets.push_back({b.reached, b.failed, b.skipped});
    return {{"cyclesPerBucket", t.cyclesPerBucket}, {"buckets", buckets}};
}

// RFC 4180: a field with a comma, quote or line break is quoted, quotes doubled. Cells hold
// what printers and users said (an identity, a port's name): one that a spreadsheet would take
// for a formula (=, +, -, @, a tab or a carriage return first) gets a leading ', which
// spreadsheets show as text and do not display.
std::string CsvField(const std::string& cell) {
    // A cell "=SUM(A1)" becomes "'=SUM(A1)", which has no comma or quote and so comes back
    // unquoted. A cell `say "hi", then` becomes `"say ""hi"", then"`.
    const bool formula =
        !cell.empty() && std::string_view("=+-@\t\r").find(cell[0]) != std::string_view::npos;
    const std::string s = formula ? "'" + cell : cell;
    if (s.find_first_of(",\"\r\n") == std::string::npos)
        return s;
    std::string out = "\"";
    for (char c : s) {
        if (c == '"')
            out += '"';
        out += c;
    }
    return out + "\"";
}

// Fixed notation with a set number of decimals, so 0.5 with 6 decimals gives "0.500000" and never
// an exponent. QString::number uses the C locale, so the decimal point is always '.'.
std::string Number(double value, int decimals) {
    return QString::number(value, 'f', decimals).toStdString();
}

} // namespace

std::string ReportJson(const SoakReport& report, const ReportSettings& settings) {
    const SoakRunInfo& r = report.run;
    // The verdicts come from Judge with settings.passRatio, the same call the CSV, JUnit and HTML
    // writers make, so all four files give the same verdicts.
    const RunJudgement run = Judge(report, settings.passRatio);
    Json targets = Json::array();
    for (const SoakTarget& t : report.targets) {
        const TargetJudgement j = Judge(t, settings.passRatio);
        // BytesPerSecond is negative when there is no rate to give, and such a rate goes out as
        // null.
        const double rate = BytesPerSecond(t);
        targets.push_back({
            {"name", t.name},
            {"settings", t.settings.empty() ? Json(nullptr) : Json(t.settings)},
            {"identity", Identity(t.identity)},
            {"cycles", t.cycles},
            {"reached", t.reached},
            {"failed", t.failed},
            {"skipped", t.skipped},
            {"bytes", t.bytes},
            {"writeSeconds", Seconds(t.writeTime)},
            {"bytesPerSecond", rate < 0 ? Json(nullptr) : Json(rate)},
            {"firstFailure", Failure(t.firstFailure)},
            {"lastFailure", Failure(t.lastFailure)},
            {"longestFailureStreak", t.longestFailureStreak},
            {"endStatus", Status(t.endStatus)},
            {"problemDuringRun", ProblemDuringRun(t)},
            {"verdict", j.verdict.pass ? "PASS" : "FAIL"},
            {"reason", U8(j.reason)},
            {"timeline", Timeline(t.timeline)},
        });
    }
    // A cyclesAsked or netPort of 0 or less becomes null. "language" is the default QLocale's BCP
    // 47 name.
    const Json doc = {
        {"format", "portwise-soak-report"},
        {"version", kFormatVersion},
        {"program", U8(settings.program)},
        {"language", U8(QLocale().bcp47Name())},
        {"run",
         {
             {"kind", r.kind},
             {"start", U8(IsoTime(r.start))},
             {"end", U8(IsoTime(r.end))},
             {"seconds", Seconds(r.end - r.start)},
             {"text",
              {{"bytes", r.textBytes}, {"sha256", r.textDigest}, {"preview", r.textPreview}}},
             {"hex", r.hex},
             {"newLine", r.newLine},
             {"chinese", r.chinese},
             {"mode", r.repeat ? "repeat" : "once"},
             {"intervalMs", r.intervalMs},
             {"cyclesAsked", r.cyclesAsked > 0 ? Json(r.cyclesAsked) : Json(nullptr)},
             {"cyclesDone", r.cyclesDone},
             {"port", r.netPort > 0 ? Json(r.netPort) : Json(nullptr)},
             {"identify", r.identify},
             {"passRatio", settings.passRatio},
             {"ended", RunEndCode(r.ended)},
             {"endedText", U8(RunEndWord(r.ended))},
             {"verdict", run.verdict.pass ? "PASS" : "FAIL"},
             {"reason", U8(run.reason)},
         }},
        {"targets", targets},
    };
    // Texts that are not UTF-8 (a printer's identity) are replaced, never a reason to fail.
    return doc.dump(2, ' ', false, Json::error_handler_t::replace) + "\n";
}

std::string ReportCsv(const SoakReport& report, const ReportSettings& settings) {
    // The header has 20 columns, and each row below must push its cells in this order: 10 fixed
    // values, then cycle, time and reason for the first and the last failure, then the last four.
    std::string out = "target,settings,identity,cycles,reached,failed,skipped,bytes,"
                      "write_seconds,bytes_per_second,first_failure_cycle,first_failure_time,"
                      "first_failure_reason,last_failure_cycle,last_failure_time,"
                      "last_failure_reason,longest_failure_streak,end_status,verdict,reason\r\n";
    for (const SoakTarget& t : report.targets) {
        const TargetJudgement j = Judge(t, settings.passRatio);
        const double rate = BytesPerSecond(t);
        std::vector<std::string> row = {
            t.name,
            t.settings,
            U8(IdentityText(t.identity)),
            std::to_string(t.cycles),
            std::to_string(t.reached),
            std::to_string(t.failed),
            std::to_string(t.skipped),
            std::to_string(t.bytes),
            Number(Seconds(t.writeTime), 6),
            rate < 0 ? std::string() : Number(rate, 1),
        };
        // Pointers to both optionals let one loop fill the same three cells for each. A missing
        // failure leaves three empty cells, so the columns stay aligned.
        for (const auto* f : {&t.firstFailure, &t.lastFailure}) {
            row.push_back(*f ? std::to_string((*f)->cycle) : std::string());
            row.push_back(*f ? U8(IsoTime((*f)->time)) : std::string());
            row.push_back(*f ? U8(FailureText((*f)->failure)) : std::string());
        }
        row.push_back(std::to_string(t.longestFailureStreak));
        // Status lines are joined with " | " to keep the row on one line. CsvField would still
        // quote a line break if one were there.
        row.push_back(U8(StatusLines(t.endStatus).join(QStringLiteral(" | "))));
        row.push_back(j.verdict.pass ? "PASS" : "FAIL");
        row.push_back(U8(j.reason));
        for (std::size_t i = 0; i < row.size(); ++i)
            out += (i ? "," : "") + CsvField(row[i]);
        out += "\r\n";
    }
    return out;
}

std::string ReportJunit(const SoakReport& report, const ReportSettings& settings) {
    const SoakRunInfo& r = report.run;
    const RunJudgement run = Judge(report, settings.passRatio);
    // One failure counts for the run's test case and one for each failing target, matching tests,
    // which is the number of targets plus 1.
    int failures = run.verdict.pass ? 0 : 1;
    for (const SoakTarget& t : report.targets)
        failures += Judge(t, settings.passRatio).verdict.pass ? 0 : 1;
    const QString tests = QString::number(report.targets.size() + 1);
    const QString seconds = QString::number(Seconds(r.end - r.start), 'f', 3);
    const QString suite = QStringLiteral("portwise cycle %1").arg(QString::fromStdString(r.kind));
    const QString className =
        QStringLiteral("portwise.cycle.%1").arg(QString::fromStdString(r.kind));

    QByteArray xml; // UTF-8, as the declaration says
    QXmlStreamWriter w(&xml);
    w.setAutoFormatting(true);
    w.writeStartDocument();
    w.writeStartElement(QStringLiteral("testsuites"));
    w.writeAttribute(QStringLiteral("name"), suite);
    w.writeAttribute(QStringLiteral("tests"), tests);
    w.writeAttribute(QStringLiteral("failures"), QString::number(failures));
    w.writeAttribute(QStringLiteral("errors"), QStringLiteral("0"));
    w.writeAttribute(QStringLiteral("time"), seconds);
    w.writeStartElement(QStringLiteral("testsuite"));
    w.writeAttribute(QStringLiteral("name"), suite);
    w.writeAttribute(QStringLiteral("tests"), tests);
    w.writeAttribute(QStringLiteral("failures"), QString::number(failures));
    w.writeAttribute(QStringLiteral("errors"), QStringLiteral("0"));
    w.writeAttribute(QStringLiteral("skipped"), QStringLiteral("0"));
    w.writeAttribute(QStringLiteral("time"), seconds);
    // left(19) keeps the date and time down to the second and drops whatever IsoTime puts after
    // it.
    w.writeAttribute(QStringLiteral("timestamp"), IsoTime(r.start).left(19));

    w.writeStartElement(QStringLiteral("properties"));
    const auto property = [&](const QString& name, const QString& value) {
        w.writeStartElement(QStringLiteral("property"));
        w.writeAttribute(QStringLiteral("name"), name);
        w.writeAttribute(QStringLiteral("value"), value);
        w.writeEndElement();
    };
    property(QStringLiteral("program"), settings.program);
    property(QStringLiteral("cyclesDone"), QString::number(r.cyclesDone));
    property(QStringLiteral("cyclesAsked"), QString::number(r.cyclesAsked));
    property(QStringLiteral("ended"), QString::fromLatin1(RunEndCode(r.ended)));
    property(QStringLiteral("textBytes"), QString::number(r.textBytes));
    property(QStringLiteral("textSha256"), QString::fromStdString(r.textDigest));
    property(QStringLiteral("passRatio"), QString::number(settings.passRatio));
    w.writeEndElement();

    // A failing case carries its details both in its failure element and in system-out, and a
    // passing one only in system-out. A case with empty details has no system-out at all.
    const auto testCase = [&](const QString& name, double time, bool pass, const QString& reason,
                              const QString& details) {
        w.writeStartElement(QStringLiteral("testcase"));
        w.writeAttribute(QStringLiteral("classname"), className);
        w.writeAttribute(QStringLiteral("name"), name);
        w.writeAttribute(QStringLiteral("time"), QString::number(time, 'f', 3));
        if (!pass) {
            w.writeStartElement(QStringLiteral("failure"));
            w.writeAttribute(QStringLiteral("message"), reason);
            w.writeAttribute(QStringLiteral("type"), QStringLiteral("FAIL"));
            w.writeCharacters(details);
            w.writeEndElement();
        }
        if (!details.isEmpty()) {
            w.writeStartElement(QStringLiteral("system-out"));
            w.writeCharacters(details);
            w.writeEndElement();
        }
        w.writeEndElement();
    };
    // The run comes first as a test case of its own, timed over the whole run, with the end word
    // and the reason as its details.
    testCase(QStringLiteral("run"), Seconds(r.end - r.start), run.verdict.pass, run.reason,
             RunEndWord(r.ended) + QLatin1Char('\n') + run.reason);
    for (const SoakTarget& t : report.targets) {
        const TargetJudgement j = Judge(t, settings.passRatio);
        QStringList details = {j.reason, IdentityText(t.identity)};
        if (t.firstFailure)
            details << FailureLine(*t.firstFailure);
        // The last failure is listed only when it happened on a different cycle from the first, so
        // a single failure does not show twice.
        if (t.lastFailure && t.lastFailure->cycle != t.firstFailure->cycle)
            details << FailureLine(*t.lastFailure);
        details << StatusLines(t.endStatus);
        testCase(QString::fromStdString(t.name), Seconds(t.writeTime), j.verdict.pass, j.reason,
                 details.join(QLatin1Char('\n')));
    }
    w.writeEndElement(); // testsuite
    w.writeEndElement(); // testsuites
    w.writeEndDocument();
    // QXmlStreamWriter on a QByteArray writes UTF-8, so its bytes are returned unchanged.
    return std::string(xml.constData(), static_cast<std::size_t>(xml.size()));
}
