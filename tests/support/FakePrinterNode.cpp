// Serves a one-file FUSE filesystem whose file "node" behaves like a usblp, lp or tty printer
// device; the API version macro has to precede the fuse_lowlevel.h include. The constructor mounts
// a low-level session in a temp folder and starts a loop thread that alternates Service() with a
// poll on the FUSE descriptor and an eventfd. All handlers run on that thread, while the test
// thread's setters change the same Impl state under its mutex and call changedOutside to wake the
// loop. Requests that must wait (a tty's last close with queued output, and opens behind it) are
// held as unanswered requests and answered later by Service. The destructor sets stopping, wakes
// and joins the loop, which answers every waiter first, then unmounts.
#define FUSE_USE_VERSION 35
#include "FakePrinterNode.h"

#include "Process.h"
#include "TempDir.h"

#include <fuse_lowlevel.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <climits>
#include <cstring>
#include <map>
#include <mutex>
#include <poll.h>
#include <set>
#include <sys/eventfd.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <termios.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;
constexpr fuse_ino_t kRootIno = FUSE_ROOT_ID;
// The root holds exactly one entry, this fixed inode under kNodeName.
constexpr fuse_ino_t kNodeIno = 2;
constexpr const char* kNodeName = "node";

} // namespace

struct FakePrinterNode::Impl {
    Kind kind;
    TempDir dir;
    std::string mountPoint, node;
    fuse_session* session = nullptr;
    bool mounted = false;
    // An eventfd; any write to it makes the loop's poll return so Service runs again.
    int wakeFd = -1;
    std::thread loop;

    // Everything below is guarded by mutex; the FUSE handlers run on the loop thread.
    mutable std::mutex mutex;
    bool stopping = false;
    // Handles given out by AnswerOpen and dropped by Release; for Usb and Parallel at most one is
    // ever present.
    std::set<uint64_t> openHandles;
    uint64_t nextHandle = 1;
    bool exclusive = false;
    bool paperOut = false, offline = false, unplugged = false;
    // Upper bound on queue for a Serial node while off-line.
    std::size_t queueSize = 4096;
    int closingWaitMs = 30000;
    // written holds bytes the printer took, queue holds Serial output held while off-line, and
    // answer holds bytes still waiting to be read.
    std::string written, queue, answer;
    int refused = 0;
    long refusedWrites = 0;
    std::size_t flushed = 0;
    // At most one pending kernel poll handle per open file handle, notified and destroyed by
    // Service.
    std::map<uint64_t, fuse_pollhandle*> pollHandles;
    // Set whenever readiness may have changed; Service clears it after notifying pollers.
    bool changed = false;

    // A flush reply held back until the queue drains or the deadline passes.
    struct WaitingClose {
        fuse_req_t req;
        Clock::time_point deadline;
    };
    std::vector<WaitingClose> waitingCloses;
    // The file info is copied by value so AnswerOpen can fill in the handle when the open is
    // finally answered.
    struct WaitingOpen {
        fuse_req_t req;
        fuse_file_info fi;
    };
    std::vector<WaitingOpen> waitingOpens;

    explicit Impl(Kind k) : kind(k) {}

    void wake() const {
        const uint64_t one = 1;
        // The counter only has to become non-zero to wake poll, so the result is ignored.
        [[maybe_unused]] ssize_t n = ::write(wakeFd, &one, sizeof one);
    }
    // After a change made outside a handler: let the loop answer waiters and pollers.
    void changedOutside() {
        changed = true;
        wake();
    }

    // The userdata is the Impl passed to fuse_session_new in the constructor.
    static Impl& Of(fuse_req_t req) { return *static_cast<Impl*>(fuse_req_userdata(req)); }

    struct stat Attr(fuse_ino_t ino) const {
        struct stat st {};
        st.st_ino = ino;
        if (ino == kRootIno) {
            st.st_mode = S_IFDIR | 0755;
            st.st_nlink = 2;
        } else {
            // Mode 0666 lets any user open the node, as a test user must.
            st.st_mode = S_IFREG | 0666;
            st.st_nlink = 1;
        }
        return st;
    }

    unsigned Readiness() const {
        // A Parallel node ignores unplugged here and keeps reporting ready.
        if (unplugged && kind != Kind::Parallel)
            return POLLIN | POLLOUT | POLLHUP | POLLERR;
        switch (kind) {
        case Kind::Parallel:
            return POLLIN | POLLOUT | POLLRDNORM | POLLWRNORM;
        case Kind::Usb: // usblp: "writable" when the last write completed or paper is out
            // POLLOUT is always set for Usb, even with paper out, while the write itself answers
            // EAGAIN.
            return (answer.empty() ? 0u : POLLIN | POLLRDNORM) | POLLOUT | POLLWRNORM;
        case Kind::Serial:
            // Example: Serial off-line with queueSize 4096 and 4096 bytes queued and no answer
            // gives 0, so a poller sleeps until Service notifies it.
            return (answer.empty() ? 0u : POLLIN | POLLRDNORM) |
                   (!offline || queue.size() < queueSize ? POLLOUT | POLLWRNORM : 0u);
        }
        return 0;
    }

    // A tty's open waits for a last close that is still draining the output.
    bool OpenMustWait() const { return kind == Kind::Serial && !waitingCloses.empty(); }

    // Checks run in order: an unplugged node gives ENODEV before any busy test, then Usb and
    // Parallel refuse a second handle and Serial refuses only under TIOCEXCL. Handles count up
    // from 1 and are never reused; direct_io sends every read and write to the handlers uncached,
    // and nonseekable matches a device without a position.
    void AnswerOpen(fuse_req_t req, fuse_file_info fi) {
        if (unplugged) {
            fuse_reply_err(req, ENODEV);
            return;
        }
        const bool single = kind != Kind::Serial;
        if ((single && !openHandles.empty()) || (kind == Kind::Serial && exclusive)) {
            ++refused;
            fuse_reply_err(req, EBUSY);
            return;
        }
        fi.fh = nextHandle++;
        fi.direct_io = 1;
        fi.nonseekable = 1;
        openHandles.insert(fi.fh);
        fuse_reply_open(req, &fi);
    }

    // Answers waiters whose time has come and tells pollers about changes (loop thread only).
    void Service() {
        const auto now = Clock::now();
        for (auto it = waitingCloses.begin(); it != waitingCloses.end();) {
            // The queue is shared, so once one waiting close clears it, the later ones in the same
            // pass count as drained.
            const bool drained = queue.empty() || unplugged || stopping;
            if (drained || now >= it->deadline) {
                if (!drained) {
                    // The closing wait is over: the driver drops what the printer did not take.
                    queue.clear();
                    changed = true;
                }
                fuse_reply_err(it->req, 0);
                it = waitingCloses.erase(it);
            } else {
                ++it;
            }
        }
        // Closes are handled first, so opens held behind a close that just ended are answered in
        // the same pass; when stopping they get ENODEV instead.
        if (!OpenMustWait() || stopping) {
            // The list is taken out and emptied before the loop answers its entries.
            auto opens = std::move(waitingOpens);
            waitingOpens.clear();
            for (auto& w : opens) {
                if (stopping)
                    fuse_reply_err(w.req, ENODEV);
                else
                    AnswerOpen(w.req, w.fi);
            }
        }
        if (changed || stopping) {
            changed = false;
            // Each handle is notified once and destroyed; the kernel polls again and, if it still
            // waits, sends a fresh handle.
            for (auto& [fh, ph] : pollHandles) {
                fuse_lowlevel_notify_poll(ph);
                fuse_pollhandle_destroy(ph);
            }
            pollHandles.clear();
        }
    }

    int NextDeadlineMs() const {
        // -1 lets the loop's poll wait without a time limit when no close is waiting.
        if (waitingCloses.empty())
            return -1;
        auto first = waitingCloses.front().deadline;
        for (const auto& w : waitingCloses)
            first = std::min(first, w.deadline);
        const auto left =
            std::chrono::duration_cast<std::chrono::milliseconds>(first - Clock::now()).count();
        // The cast truncates, so 1 is added to avoid waking just before the deadline: 2.7 ms left
        // gives 2, then 3; a passed deadline gives 0, a far one INT_MAX.
        return static_cast<int>(std::clamp<long long>(left + 1, 0, INT_MAX));
    }

    void Run() {
        fuse_buf buf{};
        const int fuseFd = fuse_session_fd(session);
        while (true) {
            int timeout;
            {
                // The mutex is held only for Service and the deadline; handlers lock it
                // themselves, so holding it across fuse_session_process_buf would deadlock.
                std::lock_guard lock(mutex);
                Service();
                if (stopping)
                    break;
                timeout = NextDeadlineMs();
            }
            pollfd p[2] = {{fuseFd, POLLIN, 0}, {wakeFd, POLLIN, 0}};
            const int r = ::poll(p, 2, timeout);
            if (r < 0 && errno != EINTR)
                break;
            if (p[1].revents) {
                uint64_t v;
                // Reading resets the counter, otherwise the eventfd stays readable and the loop
                // spins.
                [[maybe_unused]] ssize_t n = ::read(wakeFd, &v, sizeof v);
            }
            // The FUSE descriptor failing or hanging up means the connection is gone, so the loop
            // ends.
            if (p[0].revents & (POLLERR | POLLHUP | POLLNVAL))
                break;
            if (p[0].revents & POLLIN) {
                const int got = fuse_session_receive_buf(session, &buf);
                if (got == -EINTR || got == -EAGAIN)
                    continue;
                // Zero from receive means the session has ended.
                if (got <= 0)
                    break;
                fuse_session_process_buf(session, &buf);
            }
        }
        // libfuse allocates buf.mem on the first receive, so it is freed once here after the loop
        // ends.
        std::free(buf.mem);
    }

    // --- FUSE handlers (loop thread) ---

    static void Lookup(fuse_req_t req, fuse_ino_t parent, const char* name) {
        Impl& self = Of(req);
        if (parent != kRootIno || std::strcmp(name, kNodeName) != 0) {
            fuse_reply_err(req, ENOENT);
            return;
        }
        fuse_entry_param e{};
        e.ino = kNodeIno;
        e.attr = self.Attr(kNodeIno);
        // The attributes never change, so the kernel may cache the entry and attributes for an
        // hour.
        e.attr_timeout = 3600;
        e.entry_timeout = 3600;
        fuse_reply_entry(req, &e);
    }

    static void GetAttr(fuse_req_t req, fuse_ino_t ino, fuse_file_info*) {
        Impl& self = Of(req);
        if (ino != kRootIno && ino != kNodeIno) {
            fuse_reply_err(req, ENOENT);
            return;
        }
        const struct stat st = self.Attr(ino);
        fuse_reply_attr(req, &st, 3600);
    }

    static void Open(fuse_req_t req, fuse_ino_t ino, fuse_file_info* fi) {
        Impl& self = Of(req);
        if (ino != kNodeIno) {
            // Only the root is left, so opening anything but the node means opening a directory.
            fuse_reply_err(req, EISDIR);
            return;
        }
        std::lock_guard lock(self.mutex);
        if (self.OpenMustWait())
            self.waitingOpens.push_back({req, *fi});
        else
            self.AnswerOpen(req, *fi);
    }

    static void Read(fuse_req_t req, fuse_ino_t, size_t size, off_t, fuse_file_info*) {
        Impl& self = Of(req);
        std::lock_guard lock(self.mutex);
        if (self.unplugged) {
            // Each kind fails its own way: Serial reads end of file, Usb gets ENODEV, Parallel
            // gets EIO.
            if (self.kind == Kind::Serial)
                fuse_reply_buf(req, nullptr, 0); // a hung-up tty reads as the end
            else
                fuse_reply_err(req, self.kind == Kind::Usb ? ENODEV : EIO);
            return;
        }
        if (self.answer.empty()) {
            // Reads never block: with nothing answered they fail with EAGAIN whatever the open
            // flags, so readers must poll first.
            fuse_reply_err(req, EAGAIN);
            return;
        }
        const std::size_t n = std::min(size, self.answer.size());
        fuse_reply_buf(req, self.answer.data(), n);
        // The bytes handed out are removed, so later reads continue after them.
        self.answer.erase(0, n);
        self.changed = true;
    }

    static void Write(fuse_req_t req, fuse_ino_t, const char* data, size_t size, off_t,
                      fuse_file_info*) {
        Impl& self = Of(req);
        std::lock_guard lock(self.mutex);
        if (self.unplugged) {
            fuse_reply_err(req, self.kind == Kind::Usb ? ENODEV : EIO);
            return;
        }
        const bool refuse =
            (self.kind == Kind::Usb && self.paperOut) ||
            (self.kind == Kind::Parallel && self.offline) ||
            (self.kind == Kind::Serial && self.offline && self.queue.size() >= self.queueSize);
        if (refuse) {
            ++self.refusedWrites;
            fuse_reply_err(req, EAGAIN);
            return;
        }
        std::size_t n = size;
        if (self.kind == Kind::Serial && self.offline) {
            // A partial write: queueSize 4096 with 4000 queued and 200 offered accepts 96 and
            // replies 96.
            n = std::min(size, self.queueSize - self.queue.size());
            self.queue.append(data, n);
        } else {
            self.written.append(data, n);
        }
        self.changed = true;
        fuse_reply_write(req, n);
    }

    static void Flush(fuse_req_t req, fuse_ino_t, fuse_file_info*) {
        Impl& self = Of(req);
        std::lock_guard lock(self.mutex);
        // Only a tty's last close waits for its output.
        if (self.kind == Kind::Serial && self.openHandles.size() == 1 && !self.queue.empty() &&
            !self.unplugged) {
            self.waitingCloses.push_back(
                {req, Clock::now() + std::chrono::milliseconds(self.closingWaitMs)});
            return;
        }
        fuse_reply_err(req, 0);
    }

    static void Release(fuse_req_t req, fuse_ino_t, fuse_file_info* fi) {
        Impl& self = Of(req);
        std::lock_guard lock(self.mutex);
        self.openHandles.erase(fi->fh);
        // A poll handle still waiting for this file handle is destroyed with it.
        if (auto it = self.pollHandles.find(fi->fh); it != self.pollHandles.end()) {
            fuse_pollhandle_destroy(it->second);
            self.pollHandles.erase(it);
        }
        if (self.openHandles.empty())
            self.exclusive = false; // a tty's flags go with its last close
        fuse_reply_err(req, 0);
    }

    static void Ioctl(fuse_req_t req, fuse_ino_t, unsigned int cmd, void* arg, fuse_file_info*,
                      unsigned flags, const void*, size_t, size_t outSize) {
        Impl& self = Of(req);
        std::lock_guard lock(self.mutex);
        // 32-bit compat ioctls and non-Serial nodes get ENOTTY, as a non-tty does.
        if (self.kind != Kind::Serial || (flags & FUSE_IOCTL_COMPAT)) {
            fuse_reply_err(req, ENOTTY);
            return;
        }
        if (self.unplugged) {
            fuse_reply_err(req, EIO);
            return;
        }
        // For TCFLSH the argument is the queue selector itself, not a pointer.
        const auto value = reinterpret_cast<uintptr_t>(arg);
        switch (cmd) {
        case TCGETS:
        case TCSETS:
        case TCSETSW:
        case TCSETSF:
            break; // the settings themselves cannot cross FUSE (no size in these numbers)
        case TIOCEXCL:
            self.exclusive = true;
            break;
        case TIOCNXCL:
            self.exclusive = false;
            break;
        case TCFLSH:
            if (value == TCIFLUSH || value == TCIOFLUSH)
                self.answer.clear();
            if (value == TCOFLUSH || value == TCIOFLUSH) {
                // Flushed output counts in flushedBytes and empties the queue, which also lets a
                // waiting close end on the next Service.
                self.flushed += self.queue.size();
                self.queue.clear();
            }
            self.changed = true;
            break;
        default:
            if (_IOC_DIR(cmd) == _IOC_READ && outSize > 0) {
                // A size-encoded read (termios2 and the like): zeros.
                const std::vector<char> zeros(outSize, 0);
                fuse_reply_ioctl(req, 0, zeros.data(), zeros.size());
                return;
            }
            fuse_reply_err(req, ENOTTY); // TIOCOUTQ, TIOCMGET, TIOCMBIS, ...: no answer
            return;
        }
        // Every accepted command replies success with no data.
        fuse_reply_ioctl(req, 0, nullptr, 0);
    }

    static void Poll(fuse_req_t req, fuse_ino_t, fuse_file_info* fi, fuse_pollhandle* ph) {
        Impl& self = Of(req);
        std::lock_guard lock(self.mutex);
        if (ph) {
            // The kernel sends a new handle on each poll; an older one for the same file handle is
            // destroyed before being replaced.
            auto& slot = self.pollHandles[fi->fh];
            if (slot)
                fuse_pollhandle_destroy(slot);
            slot = ph;
        }
        // The current readiness goes back at once; the stored handle only serves later changes.
        fuse_reply_poll(req, self.Readiness());
    }
};

FakePrinterNode::FakePrinterNode(Kind kind) : impl_(std::make_unique<Impl>(kind)) {
    Impl& m = *impl_;
    m.mountPoint = m.dir.file("mnt");
    m.node = m.mountPoint + "/" + kNodeName;
    MakeDirs(m.mountPoint);
    m.wakeFd = eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC);

    // The table is built once and shared by every instance.
    static const fuse_lowlevel_ops ops = [] {
        fuse_lowlevel_ops o{};
        o.lookup = Impl::Lookup;
        o.getattr = Impl::GetAttr;
        o.open = Impl::Open;
        o.read = Impl::Read;
        o.write = Impl::Write;
        o.flush = Impl::Flush;
        o.release = Impl::Release;
        o.ioctl = Impl::Ioctl;
        o.poll = Impl::Poll;
        return o;
    }();
    // argv needs writable char arrays, hence the local copy of the program name.
    char name[] = "fakeprinter";
    char* argv[] = {name, nullptr};
    fuse_args args = FUSE_ARGS_INIT(1, argv);
    // The Impl lives on the heap behind impl_, so the address handed over as userdata stays fixed
    // for the session's life.
    m.session = fuse_session_new(&args, &ops, sizeof ops, &m);
    fuse_opt_free_args(&args); // the session keeps what it needs
    // Any failure returns early with mounted false, which ok() reports; the loop thread starts
    // only after a successful mount.
    if (!m.session || m.wakeFd < 0)
        return;
    if (fuse_session_mount(m.session, m.mountPoint.c_str()) != 0)
        return;
    m.mounted = true;
    m.loop = std::thread([&m] { m.Run(); });
}

FakePrinterNode::~FakePrinterNode() {
    Impl& m = *impl_;
    if (m.loop.joinable()) {
        {
            std::lock_guard lock(m.mutex);
            // Set under the mutex so the loop's next Service sees it, answers every waiter and
            // breaks out.
            m.stopping = true;
        }
        m.wake();
        // Joined before the session is destroyed, so no handler runs while it goes away.
        m.loop.join();
    }
    if (m.session) {
        // Closing the session's device ends the connection: anything still open on the node
        // fails from now on instead of waiting for an answer.
        if (m.mounted)
            fuse_session_unmount(m.session);
        fuse_session_destroy(m.session);
    }
    // Handles left here come from a loop that ended on its own, such as after an error on the FUSE
    // descriptor.
    for (auto& [fh, ph] : m.pollHandles)
        fuse_pollhandle_destroy(ph);
    if (m.wakeFd >= 0)
        ::close(m.wakeFd);
}

bool FakePrinterNode::ok() const {
    return impl_->mounted;
}

const std::string& FakePrinterNode::path() const {
    return impl_->node;
}

void FakePrinterNode::linkAs(const std::string& linkPath) const {
    // Creates the directory part of the link path first, then links to the node's absolute path.
    const std::string dir = linkPath.substr(0, linkPath.rfind('/'));
    MakeDirs(dir);
    [[maybe_unused]] int r = ::symlink(impl_->node.c_str(), linkPath.c_str());
}

std::string FakePrinterNode::written() const {
    std::lock_guard lock(impl_->mutex);
    return impl_->written;
}

std::string FakePrinterNode::waitWritten(std::size_t n, int timeoutMs) const {
    // Returns what was written by then, which can be fewer than n bytes if the time ran out.
    WaitUntil(timeoutMs, [&] { return written().size() >= n; });
    return written();
}

void FakePrinterNode::answer(const std::string& bytes) {
    std::lock_guard lock(impl_->mutex);
    impl_->answer += bytes;
    // Pollers waiting for input are notified on the loop's next pass.
    impl_->changedOutside();
}

void FakePrinterNode::setPaperOut(bool out) {
    std::lock_guard lock(impl_->mutex);
    impl_->paperOut = out;
    impl_->changedOutside();
}

void FakePrinterNode::setOffline(bool offline) {
    std::lock_guard lock(impl_->mutex);
    Impl& m = *impl_;
    m.offline = offline;
    // Coming back on-line sends the queued bytes to written ahead of any later write; for Parallel
    // the queue is always empty.
    if (!offline) {
        // The printer takes the line again: what waited in the driver goes out first.
        m.written += m.queue;
        m.queue.clear();
    }
    m.changedOutside();
}

void FakePrinterNode::setQueueSize(std::size_t bytes) {
    std::lock_guard lock(impl_->mutex);
    // The new size applies on the next write or poll; no change is signalled.
    impl_->queueSize = bytes;
}

void FakePrinterNode::setClosingWaitMs(int ms) {
    std::lock_guard lock(impl_->mutex);
    // Only closes that start waiting later use it; a waiting close keeps the deadline computed at
    // its flush.
    impl_->closingWaitMs = ms;
}

void FakePrinterNode::unplug() {
    std::lock_guard lock(impl_->mutex);
    // There is no way back; on the next pass Service treats every waiting close as drained.
    impl_->unplugged = true;
    impl_->changedOutside();
}

int FakePrinterNode::opensNow() const {
    std::lock_guard lock(impl_->mutex);
    return static_cast<int>(impl_->openHandles.size());
}

int FakePrinterNode::refusedOpens() const {
    std::lock_guard lock(impl_->mutex);
    return impl_->refused;
}

long FakePrinterNode::refusedWrites() const {
    std::lock_guard lock(impl_->mutex);
    return impl_->refusedWrites;
}

std::size_t FakePrinterNode::queued() const {
    std::lock_guard lock(impl_->mutex);
    return impl_->queue.size();
}

std::size_t FakePrinterNode::flushedBytes() const {
    std::lock_guard lock(impl_->mutex);
    return impl_->flushed;
}

bool FakePrinterNode::closeWaiting() const {
    std::lock_guard lock(impl_->mutex);
    return !impl_->waitingCloses.empty();
}
