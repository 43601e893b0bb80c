/*
 * Runs the doctor command: it examines the queues, tries to mend each mendable finding when fix is
 * asked, and reports as indented JSON or as text lines. It returns the exit status. Outcomes sit
 * in a vector parallel to the findings, so both outputs describe the same attempts.
 */
#include "DoctorCommand.h"

#include "DoctorTexts.h"
#include "PrinterDoctor.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

namespace {

// Exit status when something was found and not all of it was mended.
constexpr int kFound = 1;

// Note leaves the switch for the shared return, which also covers any value the switch does not
// name.
QString SeverityText(Severity s) {
    switch (s) {
    case Severity::Problem:
        return DoctorTexts::Problem();
    case Severity::Warning:
        return DoctorTexts::Warning();
    case Severity::Note:
        break;
    }
    return DoctorTexts::Note();
}

// The stable names scripts read, never translated.
QString SeverityKey(Severity s) {
    switch (s) {
    case Severity::Problem:
        return QStringLiteral("problem");
    case Severity::Warning:
        return QStringLiteral("warning");
    case Severity::Note:
        break;
    }
    return QStringLiteral("note");
}

// One per finding. tried is set only under fix for a mendable finding, and error is filled by Mend
// when it fails.
struct Outcome {
    bool tried = false;
    bool mended = false;
    QString error;
};

} // namespace

int RunDoctor(const DoctorRequest& request, PrintSystem& system, QTextStream& out) {
    PrinterDoctor doctor(system);
    const std::vector<Finding> found = doctor.Examine(request.queues);
    std::vector<Outcome> outcomes(found.size());
    bool allMended = true;
    for (std::size_t i = 0; i < found.size(); ++i) {
        if (request.fix && found[i].remedy != Remedy::None) {
            outcomes[i].tried = true;
            outcomes[i].mended = doctor.Mend(found[i], &outcomes[i].error);
        }
        // A finding never tried counts as unmended, so under fix a single finding without a remedy
        // keeps the status at 1.
        allMended = allMended && outcomes[i].mended;
    }
    // For example, with fix and three findings, two mended and one with Remedy::None, the status
    // is 1. Without fix, any finding gives 1.
    const int status = found.empty() || (request.fix && allMended) ? 0 : kFound;

    if (request.json) {
        QJsonArray list;
        for (std::size_t i = 0; i < found.size(); ++i) {
            const Finding& f = found[i];
            QJsonObject o{{QStringLiteral("code"), f.code},
                          {QStringLiteral("severity"), SeverityKey(f.severity)},
                          {QStringLiteral("queue"), f.queue},
                          {QStringLiteral("text"), f.text},
                          {QStringLiteral("fix"), f.fix},
                          {QStringLiteral("mendable"), f.remedy != Remedy::None}};
            // mended and error appear only for tried findings, so a script can tell an untried
            // finding from a failed mend.
            if (outcomes[i].tried) {
                o.insert(QStringLiteral("mended"), outcomes[i].mended);
                if (!outcomes[i].mended)
                    o.insert(QStringLiteral("error"), outcomes[i].error);
            }
            list.append(o);
        }
        // "ok" is true exactly when the exit status is 0.
        out << QJsonDocument(QJsonObject{{QStringLiteral("findings"), list},
                                         {QStringLiteral("ok"), status == 0}})
                   .toJson(QJsonDocument::Indented);
        out.flush();
        return status;
    }

    if (found.empty())
        out << DoctorTexts::AllWell() << Qt::endl;
    for (std::size_t i = 0; i < found.size(); ++i) {
        const Finding& f = found[i];
        out << SeverityText(f.severity) << " [" << f.code << "] " << f.text << Qt::endl;
        // An untried finding gets its next step, told whether it can be mended. A tried one says
        // it was mended or why it was not.
        if (!outcomes[i].tried)
            out << "    " << DoctorTexts::Step(f.fix, f.remedy != Remedy::None) << Qt::endl;
        else if (outcomes[i].mended)
            out << "    " << DoctorTexts::Mended(f.fix) << Qt::endl;
        else
            out << "    " << DoctorTexts::NotMended(f.fix, outcomes[i].error) << Qt::endl;
    }
    return status;
}
