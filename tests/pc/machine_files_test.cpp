// SPDX-License-Identifier: GPL-2.0-or-later
// SPDX-FileCopyrightText: 2026-2027 The Snapfit developers
// The DOS file services over real files in a scratch folder: opening, the temporary that
// replaces a file whole, the lock and its patience, the watch that kills or fails a call, and
// the folders and owners that a replacement must cope with.
#include <fcntl.h>
#include <grp.h>
#include <gtest/gtest.h>
#include <sched.h>
#include <sys/file.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <climits>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "pc/current_folder.h"
#include "pc/machine.h"
#include "pc/shared_files.h"
#include "tests/support/real_time_locks.h"

namespace {

class DosFileTest : public ::testing::Test {
  protected:
    pc::Machine& m() { return pc::machine(); }
    void SetUp() override {
        pc::reset_machine();
        dir = std::filesystem::temp_directory_path() / ("snapfit-dos-" + std::to_string(getpid()));
        std::filesystem::create_directories(dir);
        old_ = std::filesystem::current_path();
        std::filesystem::current_path(dir);
        std::ofstream("DATA.DB", std::ios::binary) << "0123456789";
    }
    void TearDown() override {
        std::filesystem::current_path(old_);
        std::filesystem::remove_all(dir);
    }

    std::filesystem::path dir;

  private:
    std::filesystem::path old_;
};

TEST_F(DosFileTest, ReadSeekAndWriteInPlace) {
    const int h = m().dos_open("DATA.DB", pc::OpenMode::read_write);
    ASSERT_GE(h, 5);
    char buf[4] = {};
    EXPECT_EQ(m().dos_seek(h, 6), 0);
    EXPECT_EQ(m().dos_read(h, buf, 4), 4);
    EXPECT_EQ(std::string(buf, 4), "6789");
    EXPECT_EQ(m().dos_read(h, buf, 4), 0);  // at the end
    EXPECT_EQ(m().dos_seek(h, 2), 0);
    EXPECT_EQ(m().dos_write(h, "ab", 2), 2);
    EXPECT_EQ(m().dos_commit(h), 0);
    EXPECT_EQ(m().dos_close(h), 0);
    std::ifstream f("DATA.DB");
    std::string s;
    f >> s;
    EXPECT_EQ(s, "01ab456789");
}

TEST_F(DosFileTest, OpenNeverCreatesAndTakesOnlyBareNames) {
    EXPECT_EQ(m().dos_open("MISSING.DB", pc::OpenMode::read_write), -pc::dos_file_not_found);
    EXPECT_FALSE(std::filesystem::exists("MISSING.DB"));
    EXPECT_EQ(m().dos_open("../DATA.DB", pc::OpenMode::read_only), -pc::dos_path_not_found);
    EXPECT_EQ(m().dos_open("/etc/passwd", pc::OpenMode::read_only), -pc::dos_path_not_found);
}

TEST_F(DosFileTest, ReadOnlyHandleRefusesWritesAndClosedHandlesAreInvalid) {
    const int h = m().dos_open("DATA.DB", pc::OpenMode::read_only);
    ASSERT_GE(h, 5);
    EXPECT_LT(m().dos_write(h, "x", 1), 0);
    EXPECT_EQ(m().dos_close(h), 0);
    EXPECT_EQ(m().dos_close(h), -pc::dos_invalid_handle);
    char c;
    EXPECT_EQ(m().dos_read(h, &c, 1), -pc::dos_invalid_handle);
}

TEST_F(DosFileTest, AnythingButARegularFileIsRefusedWithoutWaiting) {
    std::filesystem::create_directory("FOLDER.DB");
    ASSERT_EQ(mkfifo("PIPE.DB", 0600), 0);
    std::filesystem::create_symlink("/dev/null", "DEVICE.DB");
    std::filesystem::create_symlink("PIPE.DB", "TOPIPE.DB");
    for (const char* name : {"FOLDER.DB", "PIPE.DB", "DEVICE.DB", "TOPIPE.DB"}) {
        EXPECT_EQ(m().dos_open(name, pc::OpenMode::read_only), -pc::dos_access_denied) << name;
        EXPECT_EQ(m().dos_open(name, pc::OpenMode::read_write), -pc::dos_access_denied) << name;
        EXPECT_EQ(m().dos_open_locked(name), -pc::dos_access_denied) << name;
        EXPECT_EQ(m().dos_create_temp(name), -pc::dos_access_denied) << name;
    }
}

std::string contents(const std::filesystem::path& p) {
    std::ifstream f(p, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(f), {});
}

// An install's data, shared by name: read where it is, whatever the current folder holds under
// that name, and never written, locked or replaced through it.
TEST_F(DosFileTest, ASharedFileIsReadWhereItIsAndNeverWritten) {
    const std::filesystem::path shared = dir / "install/DATA.DB";
    std::filesystem::create_directories(shared.parent_path());
    std::ofstream(shared, std::ios::binary) << "installed";
    std::ofstream("OTHER.DB", std::ios::binary) << "other";
    pc::share_file("DATA.DB", shared.string());
    struct Unshare {
        ~Unshare() { pc::unshare_files(); }
    } unshare;
    const auto read_all = [&](const char* name) {
        const int h = m().dos_open(name, pc::OpenMode::read_only);
        if (h < 0) return std::to_string(h);
        char buf[32] = {};
        const long n = m().dos_read(h, buf, sizeof buf);
        m().dos_close(h);
        return std::string(buf, static_cast<size_t>(std::max(n, 0L)));
    };
    EXPECT_EQ(read_all("DATA.DB"), "installed");
    EXPECT_EQ(read_all("OTHER.DB"), "other");  // every other name is the current folder's
    EXPECT_EQ(m().dos_open("DATA.DB", pc::OpenMode::read_write), -pc::dos_access_denied);
    EXPECT_EQ(m().dos_open_locked("DATA.DB"), -pc::dos_access_denied);
    EXPECT_EQ(m().dos_create_temp("DATA.DB"), -pc::dos_access_denied);
    EXPECT_EQ(contents(shared), "installed");
    EXPECT_EQ(contents("DATA.DB"), "0123456789");
    EXPECT_EQ(std::filesystem::path(pc::folder_of("DATA.DB")), shared.parent_path());
    EXPECT_EQ(pc::folder_of("OTHER.DB"), pc::current_folder());

    // A shared file that has gone is missing, as a file of the folder would be.
    std::filesystem::remove(shared);
    EXPECT_EQ(m().dos_open("DATA.DB", pc::OpenMode::read_only), -pc::dos_file_not_found);
    pc::unshare_files();
    EXPECT_EQ(read_all("DATA.DB"), "0123456789");
}

TEST_F(DosFileTest, ATemporaryReplacesTheFileWholeAndALinkStaysALink) {
    std::filesystem::create_directory("elsewhere");
    std::ofstream("elsewhere/REAL.DB", std::ios::binary) << "old";
    std::filesystem::permissions("elsewhere/REAL.DB", std::filesystem::perms::owner_read |
                                                          std::filesystem::perms::owner_write |
                                                          std::filesystem::perms::group_read);
    std::filesystem::create_symlink("elsewhere/REAL.DB", "LINK.DB");
    const int h = m().dos_create_temp("LINK.DB");
    ASSERT_GE(h, 5);
    EXPECT_EQ(m().dos_write(h, "new!", 4), 4);
    EXPECT_EQ(contents("LINK.DB"), "old") << "nothing changes before the rename";
    EXPECT_EQ(m().dos_commit(h), 0);
    EXPECT_EQ(m().dos_rename_over(h), 0);
    EXPECT_EQ(m().dos_rename_over(h), -pc::dos_invalid_handle) << "no longer a temporary";
    EXPECT_EQ(m().dos_commit_folder(h), 0);
    EXPECT_EQ(m().dos_close(h), 0);
    EXPECT_TRUE(std::filesystem::is_symlink("LINK.DB"));
    EXPECT_EQ(contents("elsewhere/REAL.DB"), "new!");
    EXPECT_EQ(std::filesystem::status("elsewhere/REAL.DB").permissions(),
              std::filesystem::perms::owner_read | std::filesystem::perms::owner_write |
                  std::filesystem::perms::group_read);
    // A temporary not wanted after all leaves nothing behind.
    const int t = m().dos_create_temp("DATA.DB");
    ASSERT_GE(t, 5);
    EXPECT_EQ(m().dos_discard_temp(t), 0);
    for (const auto& e : std::filesystem::directory_iterator("."))
        EXPECT_TRUE(e.path().filename() == "DATA.DB" || e.path().filename() == "LINK.DB" ||
                    e.path().filename() == "elsewhere")
            << e.path();
    EXPECT_EQ(contents("DATA.DB"), "0123456789");
}

TEST_F(DosFileTest, TheLockIsWaitedForAndCoversTheFileTheNameGivesNow) {
    // Another program holds the lock, then puts a new file in the name's place and lets go.
    const int other = ::open("DATA.DB", O_RDWR);
    ASSERT_EQ(::flock(other, LOCK_EX), 0);
    std::thread replacer([other] {
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        std::ofstream("NEW.DB", std::ios::binary) << "replaced";
        std::filesystem::rename("NEW.DB", "DATA.DB");
        ::close(other);
    });
    testing_support::RealTimeLocks host;
    m().set_host(&host);
    const int h = m().dos_open_locked("DATA.DB");
    m().set_host(nullptr);
    replacer.join();
    ASSERT_GE(h, 5);
    char buf[8] = {};
    EXPECT_EQ(m().dos_read(h, buf, 8), 8);
    EXPECT_EQ(std::string(buf, 8), "replaced");
    // Held until the handle is closed.
    const int probe = ::open("DATA.DB", O_RDONLY);
    EXPECT_NE(::flock(probe, LOCK_EX | LOCK_NB), 0);
    EXPECT_EQ(m().dos_close(h), 0);
    EXPECT_EQ(::flock(probe, LOCK_EX | LOCK_NB), 0);
    ::close(probe);
}

TEST_F(DosFileTest, TheHostIsToldWhenALockIsTakenAndLetGo) {
    // The host may put a newer file in place while it is told: the program reads that one.
    struct Sharing : pc::HostHooks {
        std::vector<std::string> calls;
        void file_locked(pc::Machine&, const std::string& name) override {
            calls.push_back("locked " + name);
            std::ofstream(name, std::ios::binary | std::ios::trunc) << "shared";
        }
        void file_unlocked(pc::Machine&, const std::string& name) override {
            calls.push_back("unlocked " + name);
        }
    } host;
    m().set_host(&host);
    const int plain = m().dos_open("DATA.DB", pc::OpenMode::read_only);
    ASSERT_GE(plain, 5);
    EXPECT_EQ(m().dos_close(plain), 0);
    EXPECT_TRUE(host.calls.empty()) << "a plain open takes no lock";
    const int h = m().dos_open_locked("DATA.DB");
    ASSERT_GE(h, 5);
    char buf[6] = {};
    EXPECT_EQ(m().dos_read(h, buf, 6), 6);
    EXPECT_EQ(std::string(buf, 6), "shared");
    EXPECT_EQ(host.calls, std::vector<std::string>{"locked DATA.DB"});
    EXPECT_EQ(m().dos_close(h), 0);
    EXPECT_EQ(host.calls, (std::vector<std::string>{"locked DATA.DB", "unlocked DATA.DB"}));
    m().set_host(nullptr);
}

TEST_F(DosFileTest, AKillStopsAWriteHalfWayAndEveryCallAfterIt) {
    const int h = m().dos_open("DATA.DB", pc::OpenMode::read_write);
    ASSERT_GE(h, 5);
    std::vector<pc::FileService> seen;
    m().set_file_watch([&](pc::FileService s) {
        seen.push_back(s);
        return s == pc::FileService::write ? pc::FileFate::kill : pc::FileFate::go;
    });
    EXPECT_LT(m().dos_write(h, "abcd", 4), 0);
    EXPECT_TRUE(m().files_killed());
    EXPECT_LT(m().dos_write(h, "efgh", 4), 0);
    EXPECT_LT(m().dos_close(h), 0);
    EXPECT_LT(m().dos_open("DATA.DB", pc::OpenMode::read_only), 0);
    EXPECT_EQ(seen.size(), 1u) << "a dead program calls nothing";
    EXPECT_EQ(contents("DATA.DB"), "ab23456789");
}

// A host that counts the tries at a lock and lets no real time pass.
class CountingHost : public pc::HostHooks {
  public:
    int tries = 0;
    void file_lock_waits(pc::Machine&) override { ++tries; }
};

// The patience is a number of tries, the host waiting between them: a lock that is never let
// go is given up after them, and the PC's clock has not moved, so a replay does not depend on
// another program's hold.
TEST_F(DosFileTest, ALockNeverLetGoIsGivenUpAfterItsTriesWithoutThePcsTimeMoving) {
    const int other = ::open("DATA.DB", O_RDWR);
    ASSERT_EQ(::flock(other, LOCK_EX), 0);
    CountingHost host;
    m().set_host(&host);
    EXPECT_EQ(m().dos_open_locked("DATA.DB"), -pc::dos_lock_violation);
    m().set_host(nullptr);
    ::close(other);
    EXPECT_EQ(host.tries, static_cast<int>(pc::lock_tries) - 1) << "a wait between two tries";
    EXPECT_EQ(m().now_ns(), 0u);
}

// A folder deeper than any path buffer, made and left one level at a time, as no whole path
// to it can be used.
class DeepFolder {
  public:
    explicit DeepFolder(int levels) : name_(250, 'd') {
        for (int i = 0; i < levels; ++i) {
            if (::mkdir(name_.c_str(), 0755) != 0 || ::chdir(name_.c_str()) != 0) break;
            ++depth_;
        }
    }
    ~DeepFolder() {
        for (; depth_ > 0; --depth_) {
            for (const auto& e : std::filesystem::directory_iterator("."))
                std::filesystem::remove_all(e.path().filename());
            if (::chdir("..") != 0) return;
            ::rmdir(name_.c_str());
        }
    }
    DeepFolder(const DeepFolder&) = delete;
    DeepFolder& operator=(const DeepFolder&) = delete;
    int depth() const { return depth_; }

  private:
    std::string name_;
    int depth_ = 0;
};

// Saves new bytes into name through a temporary, as the library does; the results in order.
std::vector<long> replace_through_temporary(pc::Machine& m, const std::string& name,
                                            const std::string& bytes) {
    const int h = m.dos_create_temp(name);
    if (h < 0) return {h};
    return {m.dos_write(h, bytes.data(), bytes.size()), m.dos_commit(h), m.dos_rename_over(h),
            m.dos_commit_folder(h), m.dos_close(h)};
}

TEST_F(DosFileTest, AFolderDeeperThanAnyPathWorksAsAnyOther) {
    const DeepFolder deep(20);
    ASSERT_EQ(deep.depth(), 20);
    std::ofstream("../REAL.DB", std::ios::binary) << "old";
    std::ofstream("DATA.DB", std::ios::binary) << "old";
    std::filesystem::create_symlink("../REAL.DB", "LINK.DB");
    EXPECT_GT(pc::current_folder().size(), static_cast<size_t>(PATH_MAX));
    const std::vector<long> done = {4, 0, 0, 0, 0};
    for (const char* name : {"DATA.DB", "LINK.DB"}) {
        const int lock = m().dos_open_locked(name);
        EXPECT_GE(lock, 5) << name;
        EXPECT_EQ(replace_through_temporary(m(), name, "new!"), done) << name;
        EXPECT_EQ(m().dos_close(lock), 0) << name;
    }
    EXPECT_EQ(contents("DATA.DB"), "new!");
    EXPECT_EQ(contents("../REAL.DB"), "new!");
    EXPECT_TRUE(std::filesystem::is_symlink("LINK.DB"));
}

// Runs body in a child process; its exit status (0 for all well), or -1 when it did not exit.
int in_child(const std::function<int()>& body) {
    const pid_t pid = ::fork();
    if (pid == 0) ::_exit(body());
    int status = 0;
    if (pid < 0 || ::waitpid(pid, &status, 0) != pid || !WIFEXITED(status)) return -1;
    return WEXITSTATUS(status);
}

// A folder a group shares: the replaced file keeps the group, so that the next player of the
// group may still write it, and the owner where the one who saves may give it (root).
TEST_F(DosFileTest, AReplacedFileKeepsItsGroupAndWhereAllowedItsOwner) {
    if (::geteuid() != 0) GTEST_SKIP() << "giving files to other users needs root";
    const uid_t nobody = 65534, someone = 4243;
    const gid_t players = 4242;
    const struct {
        const char* who;
        uid_t saver;  // 0: root
        uid_t owner;  // of the file before
        uid_t kept;   // of the file after
    } cases[] = {
        {"root keeps the owner and the group", 0, someone, someone},
        {"a player of the group keeps the group", nobody, someone, nobody},
    };
    for (const auto& c : cases) {
        std::filesystem::create_directory("shared");
        ASSERT_EQ(::chown("shared", 0, players), 0);
        ::chmod("shared", 02775);
        std::ofstream("shared/SCORES.DB", std::ios::binary) << "old";
        ASSERT_EQ(::chown("shared/SCORES.DB", c.owner, players), 0);
        ::chmod("shared/SCORES.DB", 0664);
        const int status = in_child([&] {
            if (::chdir("shared") != 0) return 10;
            if (c.saver != 0 &&
                (::setgroups(1, &players) != 0 || ::setgid(nobody) != 0 || ::setuid(c.saver) != 0))
                return 11;
            pc::reset_machine();
            const std::vector<long> done = {4, 0, 0, 0, 0};
            return replace_through_temporary(pc::machine(), "SCORES.DB", "new!") == done ? 0 : 12;
        });
        EXPECT_EQ(status, 0) << c.who;
        struct stat st {};
        ASSERT_EQ(::stat("shared/SCORES.DB", &st), 0);
        EXPECT_EQ(contents("shared/SCORES.DB"), "new!") << c.who;
        EXPECT_EQ(st.st_gid, players) << c.who;
        EXPECT_EQ(st.st_uid, c.kept) << c.who;
        EXPECT_EQ(st.st_mode & 07777, 0664u) << c.who;
        std::filesystem::remove_all("shared");
    }
}

// A real full disk (a tiny file system of the test's own): the program is told so.
TEST_F(DosFileTest, AFullDiskIsToldAsSuch) {
    if (::geteuid() != 0) GTEST_SKIP() << "a file system of its own needs root";
    const std::string here = std::filesystem::current_path();
    const int status = in_child([&] {
        if (::unshare(CLONE_NEWNS) != 0 ||
            ::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0 ||
            ::mount("tmpfs", here.c_str(), "tmpfs", 0, "size=64k") != 0)
            return 77;
        if (::chdir(here.c_str()) != 0) return 10;
        std::ofstream("DATA.DB", std::ios::binary) << "old";
        {
            std::ofstream filler("FILLER", std::ios::binary);
            const std::string block(4096, 'x');
            for (int i = 0; i < 64 && filler; ++i) filler << block;
        }
        pc::reset_machine();
        pc::Machine& m = pc::machine();
        const int h = m.dos_create_temp("DATA.DB");
        if (h == -pc::dos_disk_full) return 0;  // not even room for a new file
        if (h < 0) return 11;
        const std::string bytes(65536, 'n');
        const long put = m.dos_write(h, bytes.data(), bytes.size());
        m.dos_discard_temp(h);
        return put == -pc::dos_disk_full ? 0 : 12;
    });
    if (status == 77) GTEST_SKIP() << "no file system of its own could be mounted here";
    EXPECT_EQ(status, 0);
}

}  // namespace
