// The Debian packages cpack makes from this build: what they hold, what they depend on, what
// lintian says of them, and what the maintainer script does to a throwaway root.

#include "Process.h"
#include "ScopedEnv.h"
#include "TempDir.h"

#include <filesystem>
#include <grp.h>
#include <gtest/gtest.h>
#include <pwd.h>
#include <sstream>
#include <sys/stat.h>

namespace fs = std::filesystem;

namespace {
// Substring test. An empty part matches any text; every caller here passes a non-empty one.
bool Contains(const std::string& text, const std::string& part) {
    return text.find(part) != std::string::npos;
}

// Builds both .deb files once per suite with cpack into a temp folder. Every test then inspects
// them with dpkg-deb or lintian.
class Packages : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        dir_ = std::make_unique<TempDir>();
        // Allows up to 540 s. The result is kept and judged in SetUp, so each test that runs
        // reports cpack's output if the build failed.
        cpack_ = RunCommand({CPACK_COMMAND_PATH, "-G", "DEB", "--config",
                             std::string(BUILD_DIR) + "/CPackConfig.cmake", "-B", dir_->path()},
                            540000);
    }
    static void TearDownTestSuite() { dir_.reset(); }
    void SetUp() override {
        ASSERT_EQ(cpack_.exitCode, 0) << cpack_.out << cpack_.err;
        // File names follow package_version_amd64.deb. Any other version text or architecture
        // fails every test here, with cpack's output shown.
        for (const char* package : {"portwise", "setwell"})
            ASSERT_TRUE(fs::is_regular_file(Deb(package))) << cpack_.out;
    }
    static std::string Deb(const std::string& package) {
        return dir_->file(package + "_" + PROJECT_VERSION_TEXT + "_amd64.deb");
    }
    // dpkg-deb -f prints the field's value followed by a newline, hence the "\n" in the expected
    // values.
    static std::string Field(const std::string& package, const std::string& field) {
        return RunCommand({"dpkg-deb", "-f", Deb(package), field}).out;
    }

    static inline std::unique_ptr<TempDir> dir_;
    static inline CommandResult cpack_;
};
} // namespace

TEST_F(Packages, HoldTheirProgramsUnderUsrWithTheirDependencies) {
    EXPECT_EQ(Field("portwise", "Section"), "comm\n");
    EXPECT_EQ(Field("setwell", "Section"), "admin\n");
    // Worked out from the binaries, plus what the programs run.
    EXPECT_TRUE(Contains(Field("portwise", "Depends"), "libqt6widgets6"));
    EXPECT_TRUE(Contains(Field("portwise", "Depends"), "libudev1"));
    EXPECT_TRUE(Contains(Field("portwise", "Recommends"), "qt6-translations-l10n"));
    EXPECT_TRUE(Contains(Field("setwell", "Depends"), "libcups2"));
    EXPECT_TRUE(Contains(Field("setwell", "Depends"), "cups-client"));
    EXPECT_TRUE(Contains(Field("setwell", "Depends"), "cups-filters")); // the raster route

    // A sample of paths for each package, written as dpkg-deb -c lists them, each starting with
    // "./".
    const std::map<std::string, std::vector<std::string>> holds = {
        {"portwise",
         {"./usr/bin/portwise", "./usr/bin/portwise-cli", "./usr/bin/portwise-printer",
          "./usr/share/applications/portwise.desktop", "./usr/share/man/man1/portwise-cli.1.gz",
          "./usr/share/doc/portwise/copyright"}},
        {"setwell",
         {"./usr/bin/setwell", "./usr/bin/setwell-cli", "./usr/share/setwell/ReadMe_en.txt",
          "./usr/share/polkit-1/actions/org.setwell.install-printers.policy",
          "./usr/lib/cups/filter/rastertosetwell", "./usr/lib/cups/filter/texttosetwell",
          "./usr/lib/cups/filter/pdftosetwell", "./usr/lib/cups/filter/imagetosetwell",
          "./usr/share/doc/setwell/changelog.gz"}},
    };
    for (const auto& [package, files] : holds) {
        // Each line of dpkg-deb -c ends with the path, so " file\n" must match a whole last field.
        // For example, " ./usr/bin/setwell\n" cannot match the line for ./usr/bin/setwell-cli.
        const std::string list = RunCommand({"dpkg-deb", "-c", Deb(package)}).out;
        for (const std::string& file : files)
            EXPECT_TRUE(Contains(list, " " + file + "\n")) << package << ": " << file;
        // Nothing outside /usr (the shared settings folder is made by the maintainer script).
        std::istringstream lines(list);
        for (std::string line; std::getline(lines, line);) {
            // The path is the text after the last space. For a line with no space, rfind gives
            // npos, and npos + 1 wraps to 0, so the whole line is taken.
            const std::string path = line.substr(line.rfind(' ') + 1);
            // Only the root entry "./" and paths starting with "./usr/" pass. A line ending in
            // "./etc/x" would fail with the line shown.
            EXPECT_TRUE(path == "./" || path.rfind("./usr/", 0) == 0) << package << ": " << line;
        }
    }

    // polkit's action names the program where the package puts it.
    TempDir unpacked;
    // The policy file is extracted from the package, so the absolute path it names is the one the
    // package installs, not the temp prefix.
    ASSERT_EQ(RunCommand({"dpkg-deb", "-x", Deb("setwell"), unpacked.path()}).exitCode, 0);
    EXPECT_TRUE(Contains(ReadFileBytes(unpacked.file("usr/share/polkit-1/actions/"
                                                     "org.setwell.install-printers.policy")),
                         ">/usr/bin/setwell</annotate>"));
}

TEST_F(Packages, LintianFindsNoErrorAndNoWarning) {
    // Both packages are checked in one lintian run with up to 540 s. --no-cfg keeps any lintian
    // configuration file from changing the result.
    const auto r = RunCommand({"lintian", "--no-cfg", Deb("portwise"), Deb("setwell")}, 540000);
    // Each release's lintian knows other tags: a failure says which one found it.
    std::string lintian = RunCommand({"lintian", "--version"}).out;
    if (!lintian.empty() && lintian.back() == '\n')
        lintian.pop_back();
    std::istringstream lines(r.out + r.err);
    for (std::string line; std::getline(lines, line);) {
        // lintian starts error and warning lines with "E: " and "W: ". Each such line fails on its
        // own, so every tag is reported with the lintian version.
        EXPECT_NE(line.rfind("E: ", 0), 0u) << line << " (" << lintian << ")";
        EXPECT_NE(line.rfind("W: ", 0), 0u) << line << " (" << lintian << ")";
    }
    // The exit code is checked as well, in case lintian fails without printing a tagged line.
    EXPECT_EQ(r.exitCode, 0) << lintian << "\n" << r.out << r.err;
}

TEST_F(Packages, MaintainerScriptsMakeAndPurgeTheSharedSettingsFolder) {
    TempDir control, root;
    ASSERT_EQ(RunCommand({"dpkg-deb", "-e", Deb("portwise"), control.path()}).exitCode, 0);
    // DPKG_ROOT is dpkg's variable for an alternative root. The scripts then create and remove the
    // folder under root instead of under /var/lib.
    ScopedEnv dpkgRoot("DPKG_ROOT", root.path());
    // Only Portwise has maintainer scripts: the folder for dialout, and its purge.
    EXPECT_FALSE(fs::exists(control.file("preinst")));
    // The scripts are run directly with sh, given the argument dpkg would pass at that stage.
    auto r = RunCommand({"sh", control.file("postinst"), "configure"});
    ASSERT_EQ(r.exitCode, 0) << r.err;
    struct stat st {};
    ASSERT_EQ(stat(root.file("var/lib/portwise").c_str(), &st), 0);
    EXPECT_TRUE(S_ISDIR(st.st_mode));
    // Masking with 07777 keeps the setuid, setgid and sticky bits along with the permissions.
    // 02775 is setgid plus rwxrwxr-x, so files made inside take the folder's group.
    EXPECT_EQ(st.st_mode & 07777, 02775u);
    const group* dialout = getgrnam("dialout");
    ASSERT_NE(dialout, nullptr);
    EXPECT_EQ(st.st_gid, dialout->gr_gid);

    // A settings file inside the folder shows what each postrm stage does to data that is already
    // there.
    WriteFileBytes(root.file("var/lib/portwise/Portwise.ini"), "[Setting]\n");
    r = RunCommand({"sh", control.file("postrm"), "remove"});
    EXPECT_EQ(r.exitCode, 0) << r.err;
    EXPECT_TRUE(fs::exists(root.file("var/lib/portwise/Portwise.ini"))); // kept until purge
    r = RunCommand({"sh", control.file("postrm"), "purge"});
    EXPECT_EQ(r.exitCode, 0) << r.err;
    // Purge removes the whole folder, even with the settings file still inside.
    EXPECT_FALSE(fs::exists(root.file("var/lib/portwise")));

    // An administrator's dpkg-statoverride for the folder is applied, not only respected.
    ASSERT_EQ(RunCommand({"rm", "-rf", root.file("var/lib/portwise")}).exitCode, 0);
    fs::create_directories(root.file("var/lib/dpkg"));
    // The statoverride line is owner, group, mode, path. The path is written as seen from inside
    // the root, without the DPKG_ROOT prefix.
    WriteFileBytes(root.file("var/lib/dpkg/statoverride"),
                   "nobody nogroup 0750 /var/lib/portwise\n");
    r = RunCommand({"sh", control.file("postinst"), "configure"});
    ASSERT_EQ(r.exitCode, 0) << r.err;
    ASSERT_EQ(stat(root.file("var/lib/portwise").c_str(), &st), 0);
    // The override's 0750 replaces the default 02775, and owner and group come from it too.
    EXPECT_EQ(st.st_mode & 07777, 0750u);
    const group* nogroup = getgrnam("nogroup");
    ASSERT_NE(nogroup, nullptr);
    EXPECT_EQ(st.st_gid, nogroup->gr_gid);
    const passwd* nobody = getpwnam("nobody");
    ASSERT_NE(nobody, nullptr);
    EXPECT_EQ(st.st_uid, nobody->pw_uid);

    TempDir setwellControl;
    // setwell's control part is unpacked separately to show it has none of the four maintainer
    // scripts.
    ASSERT_EQ(RunCommand({"dpkg-deb", "-e", Deb("setwell"), setwellControl.path()}).exitCode, 0);
    for (const char* script : {"preinst", "postinst", "prerm", "postrm"})
        EXPECT_FALSE(fs::exists(setwellControl.file(script))) << script;
}
