/*
 * Builds and runs the pkexec command that restarts the program with administrator rights.
 * MakeAdminRestartCommand passes the executable alone when it matches the path named by the polkit
 * action, read from the policy XML by PolkitActionExecutable. Otherwise it wraps the executable in
 * /usr/bin/env with the display and locale variables copied. AdminRestartProcess starts one
 * command at a time and turns QProcess outcomes into ended or failed, using AdminRestartFailure to
 * map pkexec's exit status to a reason.
 */
#include "AdminRestart.h"

#include "SetwellTexts.h"

#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>
#include <QXmlStreamReader>

AdminRestartCommand MakeAdminRestartCommand(const QString& executable,
                                            const QString& installedExecutable,
                                            const QProcessEnvironment& environment) {
    AdminRestartCommand c{QStringLiteral("pkexec"), {}};
    // For example, "/usr/bin/setwell" matching itself gives the arguments ["/usr/bin/setwell"] and
    // no environment.
    if (executable == installedExecutable) {
        c.arguments << executable;
        return c;
    }
    c.arguments << QStringLiteral("/usr/bin/env");
    // Only the variables that are set are passed on, so DISPLAY=:0 becomes "DISPLAY=:0" and an
    // unset LC_ALL is left out rather than set empty.
    for (const char* name : {"DISPLAY", "XAUTHORITY", "QT_QPA_PLATFORM", "QT_SCALE_FACTOR", "LANG",
                             "LANGUAGE", "LC_ALL", "LC_MESSAGES"}) {
        const QString key = QString::fromLatin1(name);
        if (environment.contains(key))
            c.arguments << key + u'=' + environment.value(key);
    }
    c.arguments << executable;
    return c;
}

QString PolkitActionExecutable(const QString& policyFile) {
    QFile f(policyFile);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    QXmlStreamReader xml(&f);
    while (!xml.atEnd()) {
        xml.readNext();
        // The first annotate element with the exec.path key decides; its text is trimmed of
        // surrounding whitespace.
        if (xml.isStartElement() && xml.name() == u"annotate" &&
            xml.attributes().value(QLatin1String("key")) == u"org.freedesktop.policykit.exec.path")
            return xml.readElementText().trimmed();
    }
    return {};
}

QString AdminRestartFailure(int exitStatus) {
    switch (exitStatus) {
    case 126:
        return SetwellTexts::RestartCancelled();
    case 127:
        return SetwellTexts::RestartNotGranted();
    // Every other status, 0 included, gives an empty reason, which the finished handler takes as
    // the program having run.
    default:
        return {};
    }
}

AdminRestartProcess::AdminRestartProcess(QObject* parent) : QObject(parent) {
    // pkexec and the program's messages go to this program's terminal.
    process_.setProcessChannelMode(QProcess::ForwardedChannels);
    connect(&process_, &QProcess::errorOccurred, this, [this](QProcess::ProcessError e) {
        // Only a failed start is reported here; a crash arrives through finished with CrashExit.
        if (e != QProcess::FailedToStart)
            return;
        // QProcess says only "execvp: No such file or directory": name what is missing, and
        // the ways to the rights without it.
        const bool missing = QStandardPaths::findExecutable(process_.program()).isEmpty() &&
                             !QFileInfo(process_.program()).isExecutable();
        emit failed(missing ? SetwellTexts::RestartNoPkexec(process_.program())
                            : process_.errorString());
    });
    connect(&process_, &QProcess::finished, this, [this](int code, QProcess::ExitStatus status) {
        const QString why = status == QProcess::CrashExit ? SetwellTexts::RestartEndedUnexpectedly()
                                                          : AdminRestartFailure(code);
        if (why.isEmpty())
            emit ended();
        else
            emit failed(why);
    });
}

bool AdminRestartProcess::Start(const AdminRestartCommand& command) {
    // A second Start while pkexec runs is refused, so one process carries one restart.
    if (Running())
        return false;
    process_.start(command.program, command.arguments);
    return true;
}
