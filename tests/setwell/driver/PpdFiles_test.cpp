// The PPD files ppdc makes: CUPS' own checker passes them, and cupsfilter, with a ServerBin
// that holds the build's filters beside the system's, finds the routes meant for each kind of
// document.

#include "DriverTestKit.h"
#include "PrivateCupsd.h"

namespace {
const std::vector<std::string> kPpds = {"VK300EN.ppd", "VK200_76EN.ppd", "VK200_57EN.ppd",
                                        "VK100EN.ppd"};
} // namespace

TEST(PpdFiles, PassCupsChecks) {
    // A root whose filter folder has the build's filters, so none is reported missing.
    TempDir root;
    PrivateCupsd::MakeServerBin(root.file("usr/lib/cups"));
    for (const std::string& ppd : kPpds) {
        const CommandResult r = RunCommand({"cupstestppd", "-R", root.path(), Ppd(ppd)});
        EXPECT_EQ(r.exitCode, 0) << r.out << r.err;
        EXPECT_TRUE(Has(r.out, ": PASS")) << r.out;
        EXPECT_FALSE(Has(r.out, "Missing")) << r.out;
    }
}

TEST(PpdFiles, RouteEachKindOfDocumentToItsFilter) {
    TempDir dir;
    PrivateCupsd::MakeServerBin(dir.file("bin"));
    WriteFileBytes(dir.file("cups-files.conf"), "ServerBin " + dir.file("bin") + "\n");
    WriteFileBytes(dir.file("receipt.txt"), "Café 11,90 €\n");
    struct Row {
        std::string file, type, filters;
    };
    const std::vector<Row> rows = {
        {PORTWISE_TEST_DATA "/driver_receipt.pdf", "", "pdftosetwell\n"},
        {"/usr/share/cups/data/default-testpage.pdf", "", "pdftosetwell\n"},
        {PORTWISE_TEST_DATA "/driver_logo.png", "", "imagetosetwell\n"},
        {dir.file("receipt.txt"), "", "texttosetwell\n"},
        // Raw data from POS software passes unchanged: no filter at all.
        {dir.file("receipt.txt"), "application/vnd.cups-raw", ""},
    };
    for (const std::string& ppd : kPpds)
        for (const Row& row : rows) {
            std::vector<std::string> argv = {"cupsfilter", "-c",        dir.file("cups-files.conf"),
                                             "-p",         Ppd(ppd),    "-e",
                                             "-m",         "printer/x", "--list-filters"};
            if (!row.type.empty())
                argv.insert(argv.end(), {"-i", row.type});
            argv.push_back(row.file);
            const CommandResult r = RunCommand(argv);
            EXPECT_EQ(r.exitCode, 0) << ppd << " " << row.file << ": " << r.err;
            EXPECT_EQ(r.out, row.filters) << ppd << " " << row.file;
        }
}
