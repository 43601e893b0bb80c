// The installed programs run from a temp prefix: they find everything relative to themselves,
// carry no path of this build, and their menu entries and metadata pass the validators.

#include "FakeDeviceTree.h"
#include "Installed.h"
#include "PrivateCupsd.h"
#include "ScopedEnv.h"
#include "SocatPair.h"

#include <filesystem>
#include <sys/stat.h>

namespace fs = std::filesystem;

namespace {
bool Contains(const std::string& text, const std::string& part) {
    return text.find(part) != std::string::npos;
}
} // namespace

// Builds the full list of paths relative to the prefix, then checks each one. Every entry is
// checked rather than stopping at the first, and the path is streamed into the failure message so
// each missing file is named.
TEST_F(Installed, PutsEveryFileWhereTheProgramsAndTheDesktopLookForIt) {
    // The fixed names come first. The loops below add the entries that repeat for each program and
    // each icon.
    std::vector<std::string> expected = {
        "share/applications/portwise.desktop",
        "share/applications/setwell.desktop",
        "share/metainfo/org.portwise.Portwise.metainfo.xml",
        "share/metainfo/org.setwell.Setwell.metainfo.xml",
        "share/polkit-1/actions/org.setwell.install-printers.policy",
        "share/bash-completion/completions/portwise-cli",
        "share/bash-completion/completions/setwell-cli",
        "share/setwell/ReadMe_en.txt",
        "share/setwell/ReadMe_cn.txt",
        "share/doc/portwise/copyright",
        "share/doc/setwell/copyright",
    };
    // Five programs, each giving a binary and a gzip-compressed section-1 manual page, add ten
    // entries.
    for (const char* program :
         {"portwise", "portwise-cli", "portwise-printer", "setwell", "setwell-cli"}) {
        expected.push_back(std::string("bin/") + program);
        expected.push_back(std::string("share/man/man1/") + program + ".1.gz");
    }
    // Each icon adds one scalable SVG and eight PNG sizes, so 2 × 9 = 18 entries. For example,
    // size 48 gives share/icons/hicolor/48x48/apps/portwise.png.
    for (const char* icon : {"portwise", "setwell"}) {
        expected.push_back(std::string("share/icons/hicolor/scalable/apps/") + icon + ".svg");
        for (int size : {16, 22, 24, 32, 48, 64, 128, 256})
            expected.push_back("share/icons/hicolor/" + std::to_string(size) + "x" +
                               std::to_string(size) + "/apps/" + icon + ".png");
    }
    for (const std::string& file : expected)
        EXPECT_TRUE(fs::is_regular_file(At(file))) << file;
    // access() with X_OK checks that the file can be run by the user running the test, not only
    // that it exists.
    for (const char* program :
         {"portwise", "portwise-cli", "portwise-printer", "setwell", "setwell-cli"})
        EXPECT_EQ(access(Bin(program).c_str(), X_OK), 0) << program;
    // The driver's filters, where CUPS looks for them (lib/cups/filter, whatever the library
    // folder), ready to run.
    for (const char* filter :
         {"rastertosetwell", "texttosetwell", "pdftosetwell", "imagetosetwell"})
        EXPECT_EQ(access(At(std::string("lib/cups/filter/") + filter).c_str(), X_OK), 0) << filter;
    // Runs the filter with the CUPS filter arguments (job id, user, title, copies, options) and an
    // empty option string. No file argument is given, so the sentence handed to RunCommand is the
    // job. The limit is 30 s.
    const auto text = RunCommand({At("lib/cups/filter/texttosetwell"), "1", "u", "t", "1", ""},
                                 30000, "Print test OK!\n");
    EXPECT_EQ(text.exitCode, 0) << text.err;
    // rfind(x, 0) == 0 is a starts-with test: the output must begin with these two bytes, not
    // merely contain them somewhere.
    EXPECT_EQ(text.out.rfind("\x1b@", 0), 0u) << text.out;

    // A PNG of the size its folder names.
    const std::string png = ReadFileBytes(At("share/icons/hicolor/48x48/apps/portwise.png"));
    // Offsets 0 to 23 are read below. These are the 8-byte PNG signature, the IHDR chunk's 4-byte
    // length and 4-byte type, then width and height as 4-byte big-endian numbers at offsets 16 and
    // 20.
    ASSERT_GT(png.size(), 24u);
    // Byte 0 of the PNG signature is 0x89, so the three letters sit at offsets 1 to 3.
    EXPECT_EQ(png.substr(1, 3), "PNG");
    // Width and height must each be 0x30 = 48, the size the 48x48 folder names. The explicit
    // length 8 keeps the embedded zero bytes, which a plain literal would cut at the first one.
    EXPECT_EQ(png.substr(16, 8), std::string("\0\0\0\x30\0\0\0\x30", 8));

    // The polkit action names the program where this install put it; the wizard finds its
    // licence texts from its own folder.
    EXPECT_TRUE(Contains(ReadFileBytes(At("share/polkit-1/actions/"
                                          "org.setwell.install-printers.policy")),
                         ">" + Bin("setwell") + "</annotate>"));
    // Goes up from bin through "..", the same route the wizard takes from its own folder, so the
    // check holds whatever the prefix is.
    EXPECT_TRUE(fs::is_regular_file(At("bin/../share/setwell/ReadMe_en.txt")));

    // Manual pages are roff that man lays out without a warning (man-db comes with lintian).
    for (const char* program :
         {"portwise", "portwise-cli", "portwise-printer", "setwell", "setwell-cli"}) {
        // man -l formats a local file instead of searching the manual path. --warnings makes the
        // formatter report problems on standard error, which must stay empty.
        const auto man =
            RunCommand({"man", "--warnings", "-l", At("share/man/man1/") + program + ".1.gz"});
        EXPECT_EQ(man.exitCode, 0) << program << man.err;
        EXPECT_TRUE(Contains(man.out, "--version")) << program;
        EXPECT_EQ(man.err, "") << program;
    }
}

// Every regular file under the prefix is searched for the absolute build and source directory
// strings. ELF files are first copied without debug sections, so only what the program itself
// carries is searched.
TEST_F(Installed, CarriesNoPathOfThisBuild) {
#ifdef DEBUG_BUILD
    // GTEST_SKIP returns from the test body, so nothing below runs in a Debug build.
    GTEST_SKIP() << "a Debug build keeps its assertions and sanitizer reports, which name their "
                    "source files by design; what is released is an optimised build";
#endif
    // One scratch folder serves the whole loop: each ELF file overwrites the same "stripped" copy
    // before it is read.
    TempDir scratch;
    for (const auto& entry : fs::recursive_directory_iterator(Prefix())) {
        if (!entry.is_regular_file())
            continue;
        std::string bytes = ReadFileBytes(entry.path());
        // Starts-with test for the four-byte ELF magic. The literal is split because "E" is a hex
        // digit, and "\x7fELF" written whole would run it into the escape.
        if (bytes.rfind("\x7f"
                        "ELF",
                        0) == 0) {
            // Debugging information names the sources by design; the program itself must not.
            const std::string stripped = scratch.file("stripped");
            // ASSERT stops at the first file objcopy cannot handle, so the read below never takes
            // a missing or stale copy.
            ASSERT_EQ(RunCommand({"objcopy", "--strip-debug", entry.path(), stripped}).exitCode, 0);
            bytes = ReadFileBytes(stripped);
        }
        EXPECT_FALSE(Contains(bytes, BUILD_DIR)) << entry.path();
        EXPECT_FALSE(Contains(bytes, SOURCE_DIR)) << entry.path();
    }
}

TEST_F(Installed, PortwiseCliSendsOverAPtyPair) {
    // socat links two ptys. The program writes to end a, and PtyPeer reads end b as a printer
    // would.
    SocatPair pair;
    ASSERT_TRUE(pair.ok());
    PtyPeer printer(pair.b());
    const auto r =
        RunCommand({Bin("portwise-cli"), "send", pair.a(), "--newline", "Print test OK!"});
    EXPECT_EQ(r.exitCode, 0) << r.err;
    // The count of 16 is the 14 characters of the text plus the two bytes --newline adds, which
    // the read below shows to be CR LF.
    EXPECT_TRUE(Contains(r.out, "TX:16")) << r.out;
    EXPECT_EQ(printer.read(16, 10000), "Print test OK!\r\n");
}

// setwell-cli talks to a private cupsd through CUPS_SERVER and CUPS_DATADIR. The device tree has
// no USB printer, so the counts see only what this test installs.
TEST_F(Installed, SetwellCliCountsAndInstallsWithItsBuiltInDrivers) {
    FakeDeviceTree noUsbPrinter;
    PrivateCupsd cupsd;
    ASSERT_TRUE(cupsd.ok()) << ReadFileBytes(cupsd.errorLog());
    ScopedEnv server("CUPS_SERVER", cupsd.server());
    ScopedEnv data("CUPS_DATADIR", cupsd.dataDir());
    const std::string cli = Bin("setwell-cli");

    auto r = RunCommand({cli, "count", "--series", "80"}, 120000);
    EXPECT_EQ(r.exitCode, 0) << r.err;
    // With nothing installed the count prints -1, not 0.
    EXPECT_EQ(r.out, "-1\n");

    // The socket URI uses a loopback port that is free at this moment, so it names no other
    // service on the machine.
    const std::string port =
        "socket://127.0.0.1:" + std::to_string(PrivateCupsd::FreeLoopbackPort()) + "/?snmp=false";
    // ASSERT here because the PPD check and the second count depend on the install having worked.
    r = RunCommand({cli, "install", "--series", "80", "--port", port}, 180000);
    ASSERT_EQ(r.exitCode, 0) << r.err;
    EXPECT_EQ(r.out, "Printer driver installation success!\n");
    EXPECT_TRUE(fs::is_regular_file(cupsd.modelDir() + "/setwell/VK300EN.ppd"));

    r = RunCommand({cli, "count", "--series", "80"}, 120000);
    EXPECT_EQ(r.exitCode, 0) << r.err;
    // After one install for series 80, the same query prints 1.
    EXPECT_EQ(r.out, "1\n");
}

// The exit code alone is not enough, so the output is also scanned for "error:".
TEST_F(Installed, MenuEntriesAndMetadataPassTheValidators) {
    for (const char* entry : {"portwise.desktop", "setwell.desktop"}) {
        const auto r = RunCommand({"desktop-file-validate", At("share/applications/") + entry});
        EXPECT_EQ(r.exitCode, 0) << entry << "\n" << r.out << r.err;
        EXPECT_FALSE(Contains(r.out + r.err, "error:")) << r.out << r.err;
    }
    // Valid for the AppStream of every release we build on: a failure says which one.
    std::string appstream = RunCommand({"appstreamcli", "--version"}).out;
    // Drops the trailing newline so the version reads on one line inside the parentheses of the
    // failure message.
    if (!appstream.empty() && appstream.back() == '\n')
        appstream.pop_back();
    for (const char* meta : {"org.portwise.Portwise", "org.setwell.Setwell"}) {
        // --no-net keeps the validator from fetching anything over the network, so the result
        // depends only on the file.
        const auto r = RunCommand({"appstreamcli", "validate", "--no-net",
                                   At("share/metainfo/") + meta + ".metainfo.xml"});
        EXPECT_EQ(r.exitCode, 0) << meta << " (" << appstream << ")\n" << r.out << r.err;
    }
    const std::string portwise = ReadFileBytes(At("share/applications/portwise.desktop"));
    EXPECT_TRUE(Contains(portwise, "Categories=Utility;Development;")) << portwise;
    // The "\n" right after the name requires Exec to be the bare program name, with no path and no
    // arguments.
    EXPECT_TRUE(Contains(portwise, "Exec=portwise\n"));
    const std::string setwell = ReadFileBytes(At("share/applications/setwell.desktop"));
    EXPECT_TRUE(Contains(setwell, "Categories=Settings;HardwareSettings;Printing;")) << setwell;
    EXPECT_TRUE(Contains(setwell, "Exec=setwell\n"));
}
