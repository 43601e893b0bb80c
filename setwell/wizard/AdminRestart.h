#pragma once
// Starting Setwell again with administrator rights through pkexec (polkit). The installed
// program has its own polkit action that keeps the display; a program elsewhere (a build
// tree) runs under pkexec's general action, which drops the environment, so the display and
// the language are handed over explicitly.

#include <QObject>
#include <QProcess>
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

// The restart under way: pkexec started, and its end told, once. pkexec runs the program and ends
// with it, so `ended` comes after the program with the rights has run; `failed` says why it did
// not run (pkexec missing, refused, dismissed, or ended by a signal).
class AdminRestartProcess : public QObject {
    Q_OBJECT
public:
    explicit AdminRestartProcess(QObject* parent = nullptr);
    // False when a restart runs already.
    bool Start(const AdminRestartCommand& command);
    bool Running() const { return process_.state() != QProcess::NotRunning; }

signals:
    void ended();
    void failed(const QString& reason);

private:
    QProcess process_;
};
