/*
 * Converts serial line settings between three forms: indices into the port page's lists, the
 * classic "baud,parity,bits,stop,flow" text, and the options of a CUPS serial: URI. Each list's
 * values sit in a fixed array in list order, so a value's position is its index, and Contains and
 * IndexOf search these arrays from the front. Valid accepts the wider classic range, while
 * CupsSerialProblem refuses what the backend's lists lack. WriteComSettings needs both checks to
 * pass before it builds a URI. SettingsFromUri lays the options it recognises over a base and
 * ignores the rest.
 */
#include "ComSettings.h"

#include "SetwellTexts.h"

#include <QRegularExpression>
#include <array>

namespace {
// Index 3 is 9600, the default baud of ComSelection; the order must stay in step with BaudItems.
constexpr std::array<int, 9> kBauds = {1200, 2400, 4800, 9600, 19200, 38400, 57600, 115200, 230400};
// Same order as ParityItems, so 'n' at index 2 matches "NONE", the default parity index.
constexpr std::array<char, 3> kParity = {'e', 'o', 'n'};
// What the lists offer (the CUPS serial backend's own range).
constexpr std::array<int, 2> kDataBits = {7, 8};
constexpr std::array<char, 2> kStop = {'1', '2'};
// 0 means no flow control and sits at index 2, matching "None" in FlowItems.
constexpr std::array<char, 3> kFlow = {'x', 'p', 0};
// What the classic settings text may say.
constexpr std::array<char, 3> kClassicStop = {'1', '5', '2'};
// Valid takes any data bits from 5 to 8, although kDataBits offers only 7 and 8.
constexpr int kFewestDataBits = 5;
constexpr int kMostDataBits = 8;

template <typename A, typename V> bool Contains(const A& a, V v) {
    for (const auto& x : a)
        if (x == v)
            return true;
    return false;
}

// Stop bits are checked against kClassicStop, so '5' (1.5) passes here; only CupsSerialProblem
// refuses it.
bool Valid(const ComSettings& s) {
    return Contains(kBauds, s.baud) && Contains(kParity, s.parity) &&
           s.dataBits >= kFewestDataBits && s.dataBits <= kMostDataBits &&
           Contains(kClassicStop, s.stop) && Contains(kFlow, s.flow);
}

// Returns -1 when the value is absent; for example, 6 data bits gives -1, which makes SelectionOf
// return nullopt.
template <typename A, typename V> int IndexOf(const A& a, V v) {
    for (std::size_t i = 0; i < a.size(); ++i)
        if (a[i] == v)
            return static_cast<int>(i);
    return -1;
}
} // namespace

QStringList BaudItems() {
    QStringList items;
    for (int b : kBauds)
        items << QString::number(b);
    return items;
}
QStringList ParityItems() {
    return {"EVEN", "ODD", "NONE"};
}
QStringList DataBitItems() {
    return {"7", "8"};
}
QStringList StopBitItems() {
    return {"1", "2"};
}
QStringList FlowItems() {
    return {"Xon/Xoff", "Hardware", "None"};
}

std::optional<ComSettings> SettingsFromSelection(const ComSelection& sel) {
    // Every index is range-checked first, because indexing std::array with [] does no bounds
    // check; a negative index is refused too.
    auto in = [](int i, std::size_t n) { return i >= 0 && static_cast<std::size_t>(i) < n; };
    if (!in(sel.baud, kBauds.size()) || !in(sel.parity, kParity.size()) ||
        !in(sel.dataBits, kDataBits.size()) || !in(sel.stop, kStop.size()) ||
        !in(sel.flow, kFlow.size()))
        return std::nullopt;
    return ComSettings{kBauds[sel.baud], kParity[sel.parity], kDataBits[sel.dataBits],
                       kStop[sel.stop], kFlow[sel.flow]};
}

std::optional<ComSelection> SelectionOf(const ComSettings& s) {
    const ComSelection sel{IndexOf(kBauds, s.baud), IndexOf(kParity, s.parity),
                           IndexOf(kDataBits, s.dataBits), IndexOf(kStop, s.stop),
                           IndexOf(kFlow, s.flow)};
    if (sel.baud < 0 || sel.parity < 0 || sel.dataBits < 0 || sel.stop < 0 || sel.flow < 0)
        return std::nullopt;
    return sel;
}

QString CupsSerialProblem(const ComSettings& s) {
    if (!Contains(kDataBits, s.dataBits))
        return SetwellTexts::SerialDataBitsImpossible(s.dataBits);
    if (!Contains(kStop, s.stop))
        return SetwellTexts::SerialStopBitsImpossible();
    return {};
}

ComSettings SettingsFromUri(const QString& uri, const ComSettings& base) {
    ComSettings s = base;
    // Takes everything after the first '?', or nothing when there is none; in that case base comes
    // back unchanged.
    const QString query = uri.section(u'?', 1);
    // The backend reads name=value pairs joined by '+' (or '&').
    for (const QString& option :
         query.split(QRegularExpression(QStringLiteral("[+&]")), Qt::SkipEmptyParts)) {
        const QString name = option.section(u'=', 0, 0).toLower();
        // The value is lowercased, so "parity=EVEN" stores its first letter, 'e'.
        const QString value = option.section(u'=', 1).toLower();
        bool number = false;
        const int n = value.toInt(&number);
        // A value outside the lists, such as baud=300 or bits=6, matches no branch, and base keeps
        // its own value.
        if (name == u"baud" && number && Contains(kBauds, n))
            s.baud = n;
        else if (name == u"bits" && number && Contains(kDataBits, n))
            s.dataBits = n;
        else if (name == u"parity" && (value == u"even" || value == u"odd" || value == u"none"))
            s.parity = value.at(0).toLatin1();
        else if (name == u"flow" && value == u"soft")
            s.flow = 'x';
        else if (name == u"flow" && (value == u"hard" || value == u"rtscts"))
            s.flow = 'p';
        else if (name == u"flow" && value == u"none")
            s.flow = 0;
        else if (name == u"stop" && (value == u"1" || value == u"2"))
            s.stop = value.at(0).toLatin1();
    }
    return s;
}

QString ComSettingsText(const ComSettings& s) {
    // The stop code '5' is written as "1.5"; for example, {9600,'n',8,'5','x'} gives
    // "9600,n,8,1.5,x".
    const QString stop = s.stop == '5' ? QStringLiteral("1.5") : QString(QChar::fromLatin1(s.stop));
    const QString flow = s.flow ? QString(QChar::fromLatin1(s.flow)) : QString();
    return QStringLiteral("%1,%2,%3,%4,%5")
        .arg(s.baud)
        .arg(QChar::fromLatin1(s.parity))
        .arg(s.dataBits)
        .arg(stop, flow);
}

std::optional<ComSettings> ParseComSettings(const QString& text) {
    // "9600,n,8,1," still splits into five fields; the empty last field later becomes flow 0.
    const QStringList f = text.split(u',');
    if (f.size() != 5)
        return std::nullopt;
    ComSettings s;
    bool ok = false;
    // toInt accepts any integer here; a baud that is not in kBauds is refused later by Valid.
    s.baud = f[0].trimmed().toInt(&ok);
    if (!ok)
        return std::nullopt;
    const QString parity = f[1].trimmed().toLower();
    if (parity == u"n" || parity == u"none")
        s.parity = 'n';
    else if (parity == u"e" || parity == u"even")
        s.parity = 'e';
    else if (parity == u"o" || parity == u"odd")
        s.parity = 'o';
    else
        return std::nullopt;
    s.dataBits = f[2].trimmed().toInt(&ok);
    if (!ok)
        return std::nullopt;
    const QString stop = f[3].trimmed();
    if (stop == u"1")
        s.stop = '1';
    else if (stop == u"1.5")
        s.stop = '5';
    else if (stop == u"2")
        s.stop = '2';
    else
        return std::nullopt;
    const QString flow = f[4].trimmed().toLower();
    if (flow == u"x" || flow == u"xon/xoff")
        s.flow = 'x';
    else if (flow == u"p" || flow == u"hardware")
        s.flow = 'p';
    else if (flow.isEmpty() || flow == u"none")
        s.flow = 0;
    else
        return std::nullopt;
    // Valid admits 5 or 6 data bits and 1.5 stop bits, so a parsed result can still fail
    // SelectionOf and WriteComSettings.
    if (!Valid(s))
        return std::nullopt;
    return s;
}

QString WriteComSettings(const QString& serialUri, const ComSettings& s) {
    if (!serialUri.startsWith(QStringLiteral("serial:")) || !Valid(s) ||
        !CupsSerialProblem(s).isEmpty())
        return {};
    const QString base = serialUri.section(u'?', 0, 0);
    // "serial:" is seven characters long, so a URI with no device after the scheme gives an empty
    // result.
    if (base.size() <= 7)
        return {};
    const int bits = s.dataBits;
    const char* parity = s.parity == 'e' ? "even" : s.parity == 'o' ? "odd" : "none";
    const char* flow = s.flow == 'x' ? "soft" : s.flow == 'p' ? "hard" : "none";
    const char stop = s.stop;
    // The backend applies the options in order, and bits=7 switches parity on: parity follows.
    // The path is joined as it is: a '%' in it must never be read as a placeholder.
    return base + QStringLiteral("?baud=%1+bits=%2+parity=%3+flow=%4+stop=%5")
                      .arg(QString::number(s.baud), QString::number(bits), QLatin1String(parity),
                           QLatin1String(flow), QString(QChar::fromLatin1(stop)));
}
