#include "CliArguments.h"

#include "SetwellTexts.h"

namespace {
CliArguments Fail(const QString& error) {
    CliArguments a;
    a.error = error;
    return a;
}
} // namespace

CliArguments ParseCliArguments(const QStringList& args) {
    CliArguments a;
    if (args.isEmpty() || args[0] == u"--help" || args[0] == u"-h" || args[0] == u"help")
        return a;
    const QString command = args[0];
    if (command == u"ports")
        a.command = CliArguments::Command::Ports;
    else if (command == u"install")
        a.command = CliArguments::Command::Install;
    else if (command == u"count")
        a.command = CliArguments::Command::Count;
    else if (command == u"remove")
        a.command = CliArguments::Command::Remove;
    else
        return Fail(SetwellTexts::CliUnknownCommand(command));

    const bool install = a.command == CliArguments::Command::Install;
    const bool takesSeries = a.command != CliArguments::Command::Ports;
    for (int i = 1; i < args.size(); ++i) {
        const QString& opt = args[i];
        const bool known = opt == u"--series" || opt == u"--port" || opt == u"--serial" ||
                           opt == u"--usb" || opt == u"--default";
        if (!known)
            return Fail(SetwellTexts::CliUnknownOption(opt));
        const bool allowed = opt == u"--series" ? takesSeries : install;
        if (!allowed)
            return Fail(SetwellTexts::CliOptionNotForCommand(opt, command));
        if (opt == u"--usb") {
            a.usb = true;
            continue;
        }
        if (opt == u"--default") {
            a.makeDefault = true;
            continue;
        }
        if (i + 1 >= args.size() || args[i + 1].isEmpty())
            return Fail(SetwellTexts::CliMissingValue(opt));
        const QString value = args[++i];
        if (opt == u"--series") {
            a.series = SeriesByCliName(value);
            if (!a.series)
                return Fail(SetwellTexts::CliUnknownSeries(value));
        } else if (opt == u"--port") {
            a.port = value;
        } else {
            a.serial = ParseComSettings(value);
            if (!a.serial)
                return Fail(SetwellTexts::CliBadSerialSettings(value));
        }
    }
    if (takesSeries && !a.series)
        return Fail(SetwellTexts::CliMissingSeries());
    if (a.usb && !a.port.isEmpty())
        return Fail(SetwellTexts::CliPortAndUsb());
    return a;
}
