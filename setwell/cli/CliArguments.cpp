/*
 * Reads setwell-cli's argument list into a CliArguments value and stops at the first problem,
 * returning a value that holds only the error and, where known, the command as topic. The command
 * word comes first, and a help option anywhere overrides the rest of the line. Doctor takes its
 * own flags and queue names. The other four commands share one option loop that checks each option
 * against the command and validates each value as it is read. Rules that involve several options
 * are checked once the loop ends.
 */
#include "CliArguments.h"

#include "NetworkPrinter.h"
#include "PortNames.h"
#include "PrinterApplication.h"
#include "SetwellTexts.h"

#include <QFileInfo>
#include <QRegularExpression>

namespace {
// Starts from a default value, so a failed parse carries nothing but the error and the command
// that CliTryHelp is given.
CliArguments Fail(const QString& error, const QString& topic = {}) {
    CliArguments a;
    a.error = error;
    a.topic = topic;
    return a;
}

bool IsHelpOption(const QString& a) {
    return a == u"-h" || a == u"--help";
}

// What is wrong with a typed --port before any queue is made for it; empty when it may be
// tried (schemes this does not know are left to the print system, which names them).
QString TypedPortProblem(const QString& port) {
    // A device node: lpadmin would take it only with a deprecation warning, or not at all.
    if (port.startsWith(u'/')) {
        // The suggested forms skip what the node name rules out. /dev/ttyS0 gets only
        // serial:/dev/ttyS0, /dev/lp0 only parallel:/dev/lp0, and any other name gets both.
        const QString node = QFileInfo(port).fileName();
        QStringList forms;
        if (!node.startsWith(QLatin1String("lp")))
            forms << QStringLiteral("serial:") + port;
        if (!node.startsWith(QLatin1String("tty")))
            forms << QStringLiteral("parallel:") + port;
        return SetwellTexts::CliPortIsADevice(port, forms);
    }
    static const QRegularExpression scheme(QStringLiteral("^[A-Za-z][A-Za-z0-9+.-]*:"));
    if (!scheme.match(port).hasMatch())
        return SetwellTexts::CliPortNotAUri(port);
    // Group 1 is a bracketed host, or everything up to ':', '/' or '?'. Group 2 is an optional ':'
    // with the port after it in group 3.
    static const QRegularExpression socket(
        QStringLiteral("^socket://(\\[[^\\]]*\\]|[^:/?]*)(:([^/?]*))?"),
        QRegularExpression::CaseInsensitiveOption);
    const auto m = socket.match(port);
    if (!m.hasMatch())
        return {};
    const QString host = m.captured(1);
    if (m.hasCaptured(2)) {
        bool ok = false;
        const int number = m.captured(3).toInt(&ok);
        if (!ok || number < 1 || number > kHighestPort)
            return SetwellTexts::CliPortBadTcpPort(port);
    }
    // Digits and dots are meant as an IPv4 address, and must be one (999.1.1.1 is not); a
    // name is made of letters, digits, '-' and '.'; an IPv6 address comes in brackets.
    static const QRegularExpression numeric(QStringLiteral("^[0-9.]+$"));
    static const QRegularExpression name(
        QStringLiteral("^[A-Za-z0-9]([A-Za-z0-9-]*[A-Za-z0-9])?(\\.[A-Za-z0-9]([A-Za-z0-9-]*"
                       "[A-Za-z0-9])?)*\\.?$"));
    // A bracketed host only needs something between the brackets, so "[]" fails. kRawPrintPort
    // only lets ParseNetworkAddress check the host here.
    const bool good = host.startsWith(u'[') ? host.size() > 2
                      : numeric.match(host).hasMatch()
                          ? ParseNetworkAddress(host, kRawPrintPort).has_value()
                          : name.match(host).hasMatch();
    return good ? QString() : SetwellTexts::CliPortBadAddress(port, host);
}

// The five command words, which also serve as the valid help topics.
const QStringList& Commands() {
    static const QStringList commands{QStringLiteral("ports"), QStringLiteral("install"),
                                      QStringLiteral("count"), QStringLiteral("remove"),
                                      QStringLiteral("doctor")};
    return commands;
}
} // namespace

CliArguments ParseCliArguments(const QStringList& args) {
    CliArguments a;
    // An empty list leaves Command::Usage with no error.
    if (args.isEmpty())
        return a;
    const QString command = args[0];
    // "help install" and "--help install" set the topic. A second word that is not a command is an
    // error without a topic, and later words are ignored.
    if (IsHelpOption(command) || command == u"help") {
        a.command = CliArguments::Command::Help;
        if (args.size() > 1) {
            if (!Commands().contains(args[1]))
                return Fail(SetwellTexts::CliUnknownCommand(args[1]));
            a.topic = args[1];
        }
        return a;
    }
    if (command == u"--version") {
        a.command = CliArguments::Command::Version;
        return a;
    }
    // A leading option other than help or --version is reported as an unknown option, not an
    // unknown command.
    if (command.startsWith(u'-'))
        return Fail(SetwellTexts::CliUnknownOption(command));
    if (!Commands().contains(command))
        return Fail(SetwellTexts::CliUnknownCommand(command));
    // -h or --help asks for the command's help, whatever else the line holds.
    for (const QString& arg : args.mid(1)) {
        if (IsHelpOption(arg)) {
            a.command = CliArguments::Command::Help;
            a.topic = command;
            return a;
        }
    }
    if (command == u"doctor") {
        a.command = CliArguments::Command::Doctor;
        // Doctor takes --fix and --json in any order, and every other word not starting with '-'
        // becomes a queue name, duplicates kept.
        for (const QString& arg : args.mid(1)) {
            if (arg == u"--fix")
                a.fix = true;
            else if (arg == u"--json")
                a.json = true;
            else if (arg.startsWith(u'-'))
                return Fail(SetwellTexts::CliUnknownOption(arg), command);
            else
                a.queues << arg;
        }
        return a;
    }
    // Remove is the only command word left by this point.
    if (command == u"ports")
        a.command = CliArguments::Command::Ports;
    else if (command == u"install")
        a.command = CliArguments::Command::Install;
    else if (command == u"count")
        a.command = CliArguments::Command::Count;
    else
        a.command = CliArguments::Command::Remove;

    const bool install = a.command == CliArguments::Command::Install;
    const bool takesSeries = a.command != CliArguments::Command::Ports;
    for (int i = 1; i < args.size(); ++i) {
        const QString& opt = args[i];
        // Any word not listed here fails. A word starting with '-' is an unknown option, and any
        // other is an unexpected argument, so stray positional words are refused.
        const bool known = opt == u"--series" || opt == u"--port" || opt == u"--serial" ||
                           opt == u"--usb" || opt == u"--default" || opt == u"--driverless" ||
                           opt == u"--printer-app";
        if (!known)
            return Fail(opt.startsWith(u'-') ? SetwellTexts::CliUnknownOption(opt)
                                             : SetwellTexts::CliUnexpectedArgument(opt),
                        command);
        // Count, install and remove take --series and --printer-app. Only install takes the other
        // five options, so ports accepts no option at all.
        const bool allowed = opt == u"--series" || opt == u"--printer-app" ? takesSeries : install;
        if (!allowed)
            return Fail(SetwellTexts::CliOptionNotForCommand(opt, command), command);
        if (opt == u"--usb") {
            a.usb = true;
            continue;
        }
        if (opt == u"--default") {
            a.makeDefault = true;
            continue;
        }
        if (opt == u"--driverless") {
            a.driverless = true;
            continue;
        }
        // A value option that ends the line, or is followed by an empty word, lacks its value.
        // Otherwise the next word is consumed whatever it looks like, so in "--port --usb" the
        // port value is "--usb", which then fails as not a URI.
        if (i + 1 >= args.size() || args[i + 1].isEmpty())
            return Fail(SetwellTexts::CliMissingValue(opt), command);
        const QString value = args[++i];
        // Repeating a value option keeps the last value given.
        if (opt == u"--series") {
            a.series = SeriesByCliName(value);
            if (!a.series)
                return Fail(SetwellTexts::CliUnknownSeries(value), command);
        } else if (opt == u"--printer-app") {
            if (!IsPrinterAppUri(value))
                return Fail(SetwellTexts::CliBadPrinterAppUri(value), command);
            a.printerApp = value;
        } else if (opt == u"--port") {
            if (const QString problem = TypedPortProblem(value); !problem.isEmpty())
                return Fail(problem, command);
            a.port = value;
        } else {
            // Install takes --serial whatever the port. A non-serial port is refused later, when
            // the port is chosen.
            a.serial = ParseComSettings(value);
            if (!a.serial)
                return Fail(SetwellTexts::CliBadSerialSettings(value), command);
            // Read, but not for a CUPS port: refused with the reason, never changed.
            if (const QString problem = CupsSerialProblem(*a.serial); !problem.isEmpty())
                return Fail(problem, command);
        }
    }
    // Every command but ports needs --series, --usb and --port exclude each other, and install
    // accepts --printer-app only with --driverless, while count and remove take it alone.
    if (takesSeries && !a.series)
        return Fail(SetwellTexts::CliMissingSeries(), command);
    if (a.usb && !a.port.isEmpty())
        return Fail(SetwellTexts::CliPortAndUsb(), command);
    if (install && !a.printerApp.isEmpty() && !a.driverless)
        return Fail(SetwellTexts::CliPrinterAppWithoutDriverless(), command);
    return a;
}
