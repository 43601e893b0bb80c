#include "DailyLog.h"
#include "ScopedEnv.h"
#include "TempDir.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {
// The log lies in the working directory; each test works in a folder of its own.
class InDirectory {
public:
    explicit InDirectory(const std::string& dir) {
        char buf[4096];
        old_ = getcwd(buf, sizeof buf) ? buf : "/";
        EXPECT_EQ(chdir(dir.c_str()), 0);
    }
    ~InDirectory() { [[maybe_unused]] int r = chdir(old_.c_str()); }

private:
    std::string old_;
};

// The process's time zone for the life of the object; the one before is restored after.
class InTimeZone {
public:
    explicit InTimeZone(const std::string& zone) : env_(std::in_place, "TZ", zone) { tzset(); }
    ~InTimeZone() {
        env_.reset();
        tzset();
    }

private:
    std::optional<ScopedEnv> env_;
};
} // namespace

TEST(DailyLog, NamesTheFileAfterTheLocalDay) {
    InTimeZone utc("UTC");
    EXPECT_EQ(DailyLogFileName(1395100800), "2014-03-18.txt"); // 2014-03-18 00:00 UTC
    EXPECT_EQ(DailyLogFileName(1395187199), "2014-03-18.txt");
    EXPECT_EQ(DailyLogFileName(1395187200), "2014-03-19.txt"); // after midnight: a new file
}

TEST(DailyLog, AppendsInCallOrderAndKeepsEarlierContent) {
    TempDir dir;
    InDirectory in(dir.path());
    const std::string name = DailyLogFileName(std::time(nullptr));
    WriteFileBytes(dir.file(name), "earlier\n");
    ASSERT_TRUE(AppendDailyLog("127.0.0.9 Creat connection failed."));
    ASSERT_TRUE(AppendDailyLog("a\nb\n"));
    // A day may turn between the calls; the texts are then in the next day's file.
    const std::string today = DailyLogFileName(std::time(nullptr));
    if (today == name) {
        EXPECT_EQ(ReadFileBytes(dir.file(name)),
                  "earlier\n127.0.0.9 Creat connection failed.a\nb\n");
    }
}

TEST(DailyLog, ReportsAFolderItCannotWriteIn) {
    TempDir dir;
    const std::string locked = dir.file("locked");
    MakeDirs(locked);
    // Root ignores folder permissions, so make the log's name a folder instead.
    MakeDirs(locked + "/" + DailyLogFileName(std::time(nullptr)));
    InDirectory in(locked);
    EXPECT_FALSE(AppendDailyLog("lost"));
}
