#pragma once
// Starting Setwell again with administrator rights through pkexec (polkit). The installed
// program has its own polkit action that keeps the display; a program elsewhere (a build
// tree) runs under pkexec's general action, which drops the environment, so the display and
// the language are handed over explicitly.

#include <QProcessEnvironment>
#include <QString>
#include <QStringList>

struct AdminRestartCommand {
    QString program; // pkexec
    QStringList arguments;
};

// installedExecutable: where the polkit action expects the program.
AdminRestartCommand MakeAdminRestartCommand(const QString& executable,
                                            const QString& installedExecutable,
                                            const QProcessEnvironment& environment);

// Where polkit reads the program's own action, and the program that action names (its
// exec.path annotation): empty when the file is missing or names none. An installed setwell
// compares itself with it, so no install path is built into the program.
inline constexpr const char* kPolkitActionFile =
    "/usr/share/polkit-1/actions/org.setwell.install-printers.policy";
QString PolkitActionExecutable(const QString& policyFile);

// What pkexec's exit status says when it did not run the program (126: the request was
// dismissed, 127: not authorised or no agent); empty for any other status (the program ran).
QString AdminRestartFailure(int exitStatus);
