// Portwise.ini where it is shared and where the disk is full: the package's folder is 2775
// root:dialout, written by every member of dialout, each as another user (setpriv runs this
// test program's "--write-settings" as them); a write that cannot be completed keeps the old
// file; links planted by one member are replaced, never written through.

#include "ConsoleBench.h"
#include "Process.h"
#include "SettingsFile.h"
#include "SmallDisk.h"

#include <filesystem>
#include <grp.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

constexpr uid_t kFirstMember = 4001;
constexpr uid_t kSecondMember = 4002;

gid_t Dialout() {
    const group* g = getgrnam("dialout");
    return g ? g->gr_gid : 20;
}

// This program saving the settings into folder as a member of dialout, with the usual umask.
CommandResult SaveAs(uid_t uid, const std::string& folder, const std::string& content) {
    char self[4096] = "";
    if (readlink("/proc/self/exe", self, sizeof self - 1) <= 0)
        return {};
    return RunCommand({"setpriv", "--reuid=" + std::to_string(uid),
                       "--regid=" + std::to_string(uid),
                       "--groups=" + std::to_string(Dialout()), "--", "sh", "-c",
                       "umask 022; exec \"$0\" \"$@\"", self, "--write-settings", folder,
                       content});
}

struct stat Lstat(const std::string& path) {
    struct stat st {};
    lstat(path.c_str(), &st);
    return st;
}

// A folder other users may reach, holding the shared folder as the package makes it.
struct SharedFolder {
    SharedFolder() {
        chmod(dir.path().c_str(), 0755);
        MakeDirs(shared);
        EXPECT_EQ(chown(shared.c_str(), 0, Dialout()), 0);
        EXPECT_EQ(chmod(shared.c_str(), 02775), 0);
    }
    TempDir dir;
    std::string shared = dir.file("portwise");
    std::string file = shared + "/Portwise.ini";
};

bool LeftoversIn(const std::string& folder) {
    for (const auto& entry : std::filesystem::directory_iterator(folder))
        if (entry.path().filename().string().rfind(".Portwise.ini.", 0) == 0)
            return true;
    return false;
}

} // namespace

TEST(SettingsFileSharing, EveryMemberOfTheGroupCanSaveAfterAnother) {
    SharedFolder f;
    const CommandResult first = SaveAs(kFirstMember, f.shared, "first\n");
    ASSERT_EQ(first.exitCode, 0) << first.out << first.err;
    const struct stat st = Lstat(f.file);
    EXPECT_EQ(st.st_uid, kFirstMember);
    EXPECT_EQ(st.st_gid, Dialout());
    EXPECT_EQ(st.st_mode & 0777, 0664u); // the group may replace it, whatever the umask

    const CommandResult second = SaveAs(kSecondMember, f.shared, "second\n");
    EXPECT_EQ(second.exitCode, 0) << second.out << second.err;
    EXPECT_EQ(ReadFileBytes(f.file), "second\n");
    EXPECT_FALSE(LeftoversIn(f.shared));
}

TEST(SettingsFileSharing, ALinkPlantedByAnotherUserIsReplacedNotWrittenThrough) {
    SharedFolder f;
    // The second member's own file, and a link to it that the first member put in its place.
    const std::string home = f.dir.file("home-b");
    MakeDirs(home);
    const std::string profile = home + "/.profile";
    WriteFileBytes(profile, "# the second member's profile\n");
    ASSERT_EQ(chown(home.c_str(), kSecondMember, kSecondMember), 0);
    ASSERT_EQ(chown(profile.c_str(), kSecondMember, kSecondMember), 0);
    ASSERT_EQ(symlink(profile.c_str(), f.file.c_str()), 0);
    ASSERT_EQ(lchown(f.file.c_str(), kFirstMember, Dialout()), 0);

    const CommandResult saved = SaveAs(kSecondMember, f.shared, "settings\n");
    EXPECT_EQ(saved.exitCode, 0) << saved.out << saved.err;
    EXPECT_EQ(ReadFileBytes(profile), "# the second member's profile\n");
    EXPECT_TRUE(S_ISREG(Lstat(f.file).st_mode));
    EXPECT_EQ(ReadFileBytes(f.file), "settings\n");

    // Root (the window run with sudo): neither read through such a link nor written through it.
    const std::string secret = f.dir.file("secret");
    WriteFileBytes(secret, "root's own\n");
    ASSERT_EQ(chmod(secret.c_str(), 0600), 0);
    std::filesystem::remove(f.file);
    ASSERT_EQ(symlink(secret.c_str(), f.file.c_str()), 0);
    ASSERT_EQ(lchown(f.file.c_str(), kFirstMember, Dialout()), 0);
    ScopedEnv env("PORTWISE_SETTINGS_DIR", f.shared);
    SettingsFileContent content;
    EXPECT_FALSE(ReadSettingsFile(content));
    EXPECT_TRUE(WriteSettingsFile("by root\n").ok);
    EXPECT_EQ(ReadFileBytes(secret), "root's own\n");
    EXPECT_TRUE(S_ISREG(Lstat(f.file).st_mode));

    // A link of the user's own (a dotfile manager's) is followed.
    const std::string mine = f.dir.file("mine.ini");
    WriteFileBytes(mine, "");
    std::filesystem::remove(f.file);
    ASSERT_EQ(symlink(mine.c_str(), f.file.c_str()), 0);
    EXPECT_TRUE(WriteSettingsFile("kept\n").ok);
    EXPECT_TRUE(S_ISLNK(Lstat(f.file).st_mode));
    EXPECT_EQ(ReadFileBytes(mine), "kept\n");
    EXPECT_FALSE(LeftoversIn(f.shared));
}

TEST(SettingsFileSharing, AFullDiskKeepsTheOldFileAndTheWindowSaysSo) {
    TempDir dir;
    const std::string folder = dir.file("disk");
    SmallDisk disk(folder, "64k");
    if (!disk.mounted())
        GTEST_SKIP() << "needs root in a mount namespace of its own to mount a small tmpfs";
    ScopedEnv env("PORTWISE_SETTINGS_DIR", folder);
    ASSERT_TRUE(WriteSettingsFile("the old settings\n").ok);
    // Fill the disk, all but a few blocks.
    WriteFileBytes(folder + "/filler", std::string(40000, 'f'));

    const SettingsWriteResult r = WriteSettingsFile(QByteArray(60000, 'n'));
    EXPECT_FALSE(r.ok);
    EXPECT_EQ(r.path.toStdString(), folder + "/Portwise.ini");
    EXPECT_EQ(r.error, "No space left on device");
    EXPECT_EQ(ReadFileBytes(folder + "/Portwise.ini"), "the old settings\n");
    EXPECT_FALSE(LeftoversIn(folder));

    // The window closing on that disk: its settings are not saved, and it says so.
    ConsoleBench b;
    ScopedEnv here("PORTWISE_SETTINGS_DIR", folder);
    ConsoleCore& c = b.Start();
    c.SetSendPaneText(QString(60000, QLatin1Char('A')));
    c.CloseRequest();
    EXPECT_EQ(b.prompts.messages,
              QStringList{QString::fromStdString("The settings could not be saved to " + folder +
                                                 "/Portwise.ini: No space left on device")});
    EXPECT_EQ(ReadFileBytes(folder + "/Portwise.ini"), "the old settings\n");
}
