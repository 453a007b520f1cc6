// The portal host's socket: what "-wnd=" may name, records both ways, a full
// or closed link, and a host driving a running engine.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstddef>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

#include "core/gamestate/gamestate.h"
#include "core/gamestate/portalbridge.h"
#include "enginetestkit.h"
#include "platform/hostlink.h"
#include "support/logcapture.h"
#include "support/process.h"

// Initialized for its side effect: the call runs during static initialization, before a test
// starts a child, and the value itself is not read here.
static const bool kChildLeakCheckOff = DisableLeakCheckInChildren();

namespace {

// Gives the form "-wnd=" takes, hexadecimal digits without a prefix: descriptor 26 becomes "1a".
// An int of 32 bits needs at most eight digits and the zero, so 16 bytes are enough.
std::string Hex(int descriptor) {
  char text[16];
  std::snprintf(text, sizeof text, "%x", descriptor);
  return text;
}

// A connected pair: [0] the host's end, [1] the game's.
struct SocketPair {
  // The default type keeps record boundaries, so one send arrives as one recv. A constructor
  // cannot use gtest's ASSERT macros, so the outcome goes into ok and the test has to check it
  // before using the ends.
  explicit SocketPair(int type = SOCK_SEQPACKET) { ok = socketpair(AF_UNIX, type, 0, ends) == 0; }
  // Skips an end set to -1, the mark for one that was handed to a link or already closed.
  ~SocketPair() {
    for (int end : ends)
      if (end >= 0) close(end);
  }
  // A failed ASSERT here returns from Send only; the calling test runs on with the failure
  // recorded.
  void Send(const void* bytes, size_t size) { ASSERT_EQ(send(ends[0], bytes, size, 0), static_cast<ssize_t>(size)); }
  void SendRecord(uint32_t message, uint32_t wParam) {
    uint8_t bytes[kHostRecordSize];
    EncodeHostRecord({message, wParam, 0}, bytes);
    Send(bytes, sizeof bytes);
  }
  // The records waiting at the host's end.
  std::vector<THostRecord> Received() {
    // Empties the queue as it reads, so a second call returns only what was posted since the
    // first.
    std::vector<THostRecord> records;
    uint8_t bytes[64];
    for (;;) {
      // MSG_DONTWAIT makes recv fail instead of block once the queue is empty, and that failure is
      // what ends the loop. A size of 0 ends it too.
      ssize_t size = recv(ends[0], bytes, sizeof bytes, MSG_DONTWAIT);
      if (size <= 0) break;
      THostRecord record;
      EXPECT_TRUE(DecodeHostRecord(bytes, static_cast<size_t>(size), record));
      records.push_back(record);
    }
    return records;
  }
  bool ok = false;
  int ends[2] = {-1, -1};
};

TEST(HostLink, OpensOnlyAConnectedPacketSocketOfThisUser) {
  SocketPair good;
  SocketPair stream(SOCK_STREAM);
  SocketPair datagram(SOCK_DGRAM);
  ASSERT_TRUE(good.ok && stream.ok && datagram.ok);
  // The pipe, the plain file and the unconnected socket are valid open descriptors of the wrong
  // kind, so refusing them takes more than checking that the number is open.
  int pipeEnds[2];
  ASSERT_EQ(pipe(pipeEnds), 0);
  TempDir temp;
  const std::string file = (temp.Path() / "plain").string();
  int fileDescriptor = open(file.c_str(), O_CREAT | O_RDWR, 0600);
  ASSERT_GE(fileDescriptor, 0);
  // The right family and type, but without a peer.
  const int unconnected = socket(AF_UNIX, SOCK_SEQPACKET, 0);
  ASSERT_GE(unconnected, 0);

  // The text cases cover zero, nothing, letters that are no hexadecimal digits, and 17 digits,
  // which at four bits each need 68 bits and overflow a 64-bit number. The one good end comes
  // last.
  const std::vector<std::pair<std::string, bool>> cases = {
      {"0", false},
      {"", false},
      {"zz", false},
      {"fffffffffffffffff", false},
      {Hex(pipeEnds[0]), false},
      {Hex(fileDescriptor), false},
      {Hex(unconnected), false},
      {Hex(stream.ends[1]), false},
      {Hex(datagram.ends[1]), false},
      {"7ffff", false},  // nothing open there
      {Hex(good.ends[1]), true},
  };
  for (const auto& [text, opens] : cases) {
    SCOPED_TRACE(text);
    // A new link for each case, so that one refusal cannot influence the next.
    THostLink link;
    EXPECT_EQ(link.Open(text.c_str()), opens);
    EXPECT_EQ(link.IsOpen(), opens);
    if (!opens) continue;
    // Opening changes the descriptor itself: reads and writes no longer block, and a program
    // started later does not inherit it.
    EXPECT_TRUE(fcntl(good.ends[1], F_GETFL) & O_NONBLOCK);
    EXPECT_TRUE(fcntl(good.ends[1], F_GETFD) & FD_CLOEXEC);
    good.ends[1] = -1;  // the link closes it
  }
  // F_GETFD fails with -1 on a closed number, so any other result shows the pipe is still open.
  EXPECT_GE(fcntl(pipeEnds[0], F_GETFD), 0) << "a refused descriptor is left open";
  for (int descriptor : {pipeEnds[0], pipeEnds[1], fileDescriptor, unconnected}) close(descriptor);
}

// A peer of this process's user, met by a link that serves another: the
// refusal of a host of another user, run as any user.
TEST(HostLink, APeerOfAnotherUserThanTheLinkServesIsRefused) {
  SocketPair pair;
  ASSERT_TRUE(pair.ok);
  // Only a number that differs from this process's user; no account with it has to exist.
  const uid_t other = geteuid() + 1;
  sys::os::HostSocket socket;
  // The check is tried on the socket class first and then through THostLink, with the same end: a
  // refusal must leave it usable for the next attempt.
  EXPECT_EQ(socket.Adopt(pair.ends[1], other), sys::os::HostSocket::AdoptResult::kForeignPeer);
  EXPECT_FALSE(socket.IsOpen());
  THostLink link;
  link.SetUserForTests(other);
  EXPECT_FALSE(link.Open(Hex(pair.ends[1]).c_str()));
  EXPECT_FALSE(link.IsOpen());
  // This also shows that the end is still open: on a closed descriptor fcntl returns -1, which has
  // every bit set, O_NONBLOCK included.
  EXPECT_FALSE(fcntl(pair.ends[1], F_GETFL) & O_NONBLOCK) << "the refused end is left as it was";
  link.SetUserForTests(geteuid());
  // With the user set back the very same end opens, so the user alone caused the refusals.
  EXPECT_TRUE(link.Open(Hex(pair.ends[1]).c_str()));
  pair.ends[1] = -1;  // the link closes it
}

// Joins a socket pair, an open link and the portal bridge: the tests write records at the host's
// end, call Poll by hand in place of the engine's frame loop, and read the result from the bridge,
// the log or the host's end.
class HostLinkRecords : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(mPair.ok);
    ASSERT_TRUE(mLink.Open(Hex(mPair.ends[1]).c_str()));
    // The link owns this end from here on; the pair must not close it as well.
    mPair.ends[1] = -1;
    TPortalBridge& bridge = TPortalBridge::Get();
    bridge.SetCommandLine("-qel");
    bridge.SetupPortalSwitches("-qel");
    // The bridge is given a plain pointer to the member, so it has to be reset before the fixture
    // is destroyed.
    bridge.SetTransport(&mLink);
  }
  // Runs while the members still exist, so the bridge is reset before its transport goes away.
  // Game state and bridge are global and would otherwise carry over into the next test.
  void TearDown() override {
    DeleteGameState();
    TPortalBridge::Reset();
  }

  // Declared first, so it is constructed before the platform and the link and destroyed after
  // them.
  LogCapture mLog;
  TPlatform mPlatform{nullptr};
  SocketPair mPair;
  THostLink mLink;
};

TEST_F(HostLinkRecords, GoodRecordsCommandShortAndForeignOnesAreDropped) {
  // Both arrays begin with the bytes of 0x400 in little-endian order, the value of
  // kHostUserMessage, followed by a 7. Only their sizes, 5 and 16 bytes, are wrong, so a reader
  // that ignored the size could take them for the session command.
  const uint8_t shortRecord[5] = {0, 4, 0, 0, 7};
  uint8_t longRecord[16] = {0, 4, 0, 0, 7};
  mPair.Send(shortRecord, sizeof shortRecord);
  mPair.Send(longRecord, sizeof longRecord);
  mPair.SendRecord(kHostUserMessage + 100, 7);
  // Poll counts the records it read, dropped ones included.
  EXPECT_EQ(mLink.Poll(), 3);
  EXPECT_FALSE(TPortalBridge::Get().IsSessionActive());
  EXPECT_EQ(mLog.Count("Host record of 5 bytes dropped"), 1);
  EXPECT_EQ(mLog.Count("Host record of 16 bytes dropped"), 1);
  // 0x464 is kHostUserMessage, 0x400, plus 100, which is 0x64. The record has a good size and is
  // dropped for its message number alone.
  EXPECT_EQ(mLog.Count("Host message 0x464 dropped"), 1);

  // The value 7 under the right message number is the command that makes the session active.
  mPair.SendRecord(kHostUserMessage, 7);
  EXPECT_EQ(mLink.Poll(), 1);
  EXPECT_TRUE(TPortalBridge::Get().IsSessionActive());
  EXPECT_EQ(mLink.Poll(), 0) << "nothing waiting, and no wait";

  // With the session active, setting a state makes the bridge post text to the host through the
  // link.
  GetGameState()->SetState("gamemode", "x");
  std::vector<THostRecord> posted = mPair.Received();
  // The text and its zero are 41 bytes. At eight bytes a record five records hold 40, so the zero
  // needs a sixth.
  ASSERT_EQ(posted.size(), 6u) << "40 characters and the zero";
  EXPECT_EQ(posted[0].message, kHostUserMessage);
  // The first character sits in the lowest byte: 0x47 is G, then 0x61 a, 0x6d m and 0x65 e.
  EXPECT_EQ(posted[0].wParam, 0x656d6147u) << "\"Game\"";
}

TEST_F(HostLinkRecords, AnEmptyRecordIsDroppedAndTheLinkStaysOpen) {
  // On a packet socket an empty record makes a receive return 0, the same value as the end of the
  // stream. The link has to tell the two apart, or an empty record would close it.
  mPair.Send("", 0);
  mPair.SendRecord(kHostUserMessage, 7);
  EXPECT_EQ(mLink.Poll(), 2);
  EXPECT_EQ(mLog.Count("Host record of 0 bytes dropped"), 1) << mLog.Text();
  EXPECT_TRUE(mLink.IsOpen());
  EXPECT_TRUE(TPortalBridge::Get().IsSessionActive()) << "the command after the empty record arrives";

  // An empty record with a descriptor along: dropped, the descriptor not taken.
  int pipeEnds[2];
  ASSERT_EQ(pipe(pipeEnds), 0);
  // The buffer is read through cmsghdr pointers, so it needs that type's alignment; CMSG_SPACE
  // includes the padding after the descriptor.
  alignas(cmsghdr) char control[CMSG_SPACE(sizeof(int))] = {};
  iovec nothing{nullptr, 0};
  msghdr message{};
  message.msg_iov = &nothing;
  message.msg_iovlen = 1;
  message.msg_control = control;
  message.msg_controllen = sizeof control;
  cmsghdr* header = CMSG_FIRSTHDR(&message);
  header->cmsg_level = SOL_SOCKET;
  header->cmsg_type = SCM_RIGHTS;
  header->cmsg_len = CMSG_LEN(sizeof(int));
  // SCM_RIGHTS passes a copy of the pipe's writing end, which stays open in the queued message
  // even after this process closes its own.
  std::memcpy(CMSG_DATA(header), &pipeEnds[1], sizeof(int));
  // sendmsg returns the number of data bytes, so 0 is success here and -1 would be failure.
  ASSERT_EQ(sendmsg(mPair.ends[0], &message, 0), 0);
  // From here the copy travelling with the record is the only writing end left.
  close(pipeEnds[1]);
  EXPECT_EQ(mLink.Poll(), 1);
  EXPECT_EQ(mLog.Count("Host record of 0 bytes dropped"), 2);
  char byte = 0;
  // A read returns 0 only when no writing end is open anywhere. If the link had kept the copy,
  // this read would block instead of returning.
  EXPECT_EQ(read(pipeEnds[0], &byte, 1), 0) << "no copy of the pipe's writing end is held";
  close(pipeEnds[0]);

  // The host shutting its end is the end of the stream.
  shutdown(mPair.ends[0], SHUT_WR);
  // Unlike the empty records above, the end of the stream does not count as a record, and it
  // closes the link.
  EXPECT_EQ(mLink.Poll(), 0);
  EXPECT_FALSE(mLink.IsOpen());
  EXPECT_EQ(mLog.Count("Host link closed"), 1);
  EXPECT_EQ(mLog.Count("Host record of 0 bytes dropped"), 2);
}

// The host's end handed on: a record is taken only from a process of the
// game's user.
TEST_F(HostLinkRecords, ARecordFromAProcessOfAnotherUserIsDropped) {
  if (geteuid() != 0) GTEST_SKIP() << "only root can send as another user";
  constexpr uid_t kNobody = 65534;
  // Encoded before the fork, so the child has nothing left to do but change its user and send.
  uint8_t bytes[kHostRecordSize];
  EncodeHostRecord({kHostUserMessage, 7, 0}, bytes);
  const pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    // The group goes first: once the user is no longer root, the process may not change its group.
    // The exit codes 3 and 4 tell a failed change of user from a failed send.
    if (setgid(kNobody) != 0 || setuid(kNobody) != 0) _exit(3);
    // _exit leaves without running the destructors and exit handlers the child has copied from the
    // test program.
    _exit(send(mPair.ends[0], bytes, sizeof bytes, 0) == static_cast<ssize_t>(sizeof bytes) ? 0 : 4);
  }
  int status = -1;
  // Waiting for the child makes sure that the record is queued before the link is polled.
  ASSERT_EQ(waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;

  // The pair was made by this process, so the link could open; what counts now is the sender of
  // the single record, not who created the connection.
  EXPECT_EQ(mLink.Poll(), 1);
  EXPECT_EQ(mLog.Count("Host record from user 65534 dropped"), 1) << mLog.Text();
  EXPECT_FALSE(TPortalBridge::Get().IsSessionActive()) << "the foreign command is not taken";
  EXPECT_TRUE(mLink.IsOpen());

  mPair.SendRecord(kHostUserMessage, 7);
  EXPECT_EQ(mLink.Poll(), 1);
  EXPECT_TRUE(TPortalBridge::Get().IsSessionActive()) << "the same command from the game's user is";
}

// The same refusal run as any user: records of this process's user reach a
// link that serves another, and only the link's own user's are taken.
TEST_F(HostLinkRecords, ARecordFromAnotherUserThanTheLinkServesIsDropped) {
  // Changed after the link has opened, so the check made on opening has already passed and only
  // the check of each record can refuse.
  mLink.SetUserForTests(geteuid() + 1);
  mPair.SendRecord(kHostUserMessage, 7);
  EXPECT_EQ(mLink.Poll(), 1);
  EXPECT_EQ(mLog.Count("Host record from user " + std::to_string(geteuid()) + " dropped"), 1) << mLog.Text();
  EXPECT_FALSE(TPortalBridge::Get().IsSessionActive()) << "the foreign command is not taken";
  EXPECT_TRUE(mLink.IsOpen());

  mLink.SetUserForTests(geteuid());
  mPair.SendRecord(kHostUserMessage, 7);
  EXPECT_EQ(mLink.Poll(), 1);
  EXPECT_TRUE(TPortalBridge::Get().IsSessionActive()) << "the same command from the link's user is";
}

// Sent before the game took its end, a record comes without its sender.
TEST(HostLink, ARecordWaitingBeforeTheLinkOpensIsDropped) {
  LogCapture log;
  TPlatform platform(nullptr);
  TPortalBridge& bridge = TPortalBridge::Get();
  bridge.SetCommandLine("-qel");
  bridge.SetupPortalSwitches("-qel");
  SocketPair pair;
  ASSERT_TRUE(pair.ok);
  // Sent before Open on purpose; the same record sent after it, further down, is accepted.
  pair.SendRecord(kHostUserMessage, 7);
  THostLink link;
  ASSERT_TRUE(link.Open(Hex(pair.ends[1]).c_str()));
  pair.ends[1] = -1;
  bridge.SetTransport(&link);
  EXPECT_EQ(link.Poll(), 1);
  EXPECT_EQ(log.Count("Host record from an unknown sender dropped"), 1) << log.Text();
  EXPECT_FALSE(bridge.IsSessionActive());
  pair.SendRecord(kHostUserMessage, 7);
  EXPECT_EQ(link.Poll(), 1);
  EXPECT_TRUE(bridge.IsSessionActive());
  // There is no fixture here, so the test resets the global state itself, while the link the
  // bridge points to still exists.
  DeleteGameState();
  TPortalBridge::Reset();
}

TEST_F(HostLinkRecords, AFrameReadsAtMostSixtyFourRecords) {
  // Six more than one call reads: the first Poll takes 64 and leaves the rest queued, the second
  // takes the remaining 70 - 64 = 6.
  for (int i = 0; i < 70; ++i) mPair.SendRecord(kHostUserMessage, 3);
  EXPECT_EQ(mLink.Poll(), THostLink::kRecordsPerFrame);
  EXPECT_EQ(mLink.Poll(), 6);
}

TEST_F(HostLinkRecords, AFullOrClosedLinkDropsPostsWithoutWaiting) {
  // Nobody reads the host's end during the loop, so the socket's queue fills up and Post returns
  // false instead of waiting. The bound of a million stops the loop should that never happen.
  THostRecord record{kHostUserMessage, 1, 2};
  int sent = 0;
  while (sent < 1000000 && mLink.Post(record)) ++sent;
  EXPECT_LT(sent, 1000000);
  // One line only, because the loop ends at the first refused post.
  EXPECT_EQ(mLog.Count("Host link full: record dropped"), 1);

  close(mPair.ends[0]);
  // Keeps the pair's destructor from closing the number a second time.
  mPair.ends[0] = -1;
  // Polling is what notices that the host has gone; it closes the link, and later posts are
  // refused with a message of their own.
  EXPECT_EQ(mLink.Poll(), 0);
  EXPECT_EQ(mLog.Count("Host link closed"), 1);
  EXPECT_FALSE(mLink.IsOpen());
  EXPECT_FALSE(mLink.Post(record));
  EXPECT_EQ(mLog.Count("Host link closed: record dropped"), 1);
}

// The script is spread over three updates because a record sent during one update is seen by the
// game only in a later frame.
TEST_F(EngineTest, AHostDrivesTheRunningGameOverItsSocket) {
  SocketPair pair;
  ASSERT_TRUE(pair.ok);
  bool sessionActive = false, paused = false;
  std::vector<THostRecord> posted;
  Record().onUpdate = [&](int update) {
    if (update == 1) {
      pair.SendRecord(kHostUserMessage, 7);
    } else if (update == 2) {
      sessionActive = TPortalBridge::Get().IsSessionActive();
      GetGameState()->SetState("sessionready", "1");
      // Collected in the same update as the state change: the text is posted at once, not at the
      // end of the frame.
      posted = pair.Received();
      // Read before the resume command, 5, is sent; update 3 then keeps paused true only if the
      // host's pause has ended by that time.
      paused = GetGameState()->QueryMuteGame();
      pair.SendRecord(kHostUserMessage, 5);
    } else if (update == 3) {
      paused = paused && !TPortalBridge::Get().IsHostPaused();
      TPlatform::GetInstance()->Quit(0);
    }
  };
  EXPECT_EQ(Run("--multiple -qel -wnd=" + Hex(pair.ends[1])), 0);
  EXPECT_TRUE(sessionActive);
  EXPECT_EQ(posted.size(), 4u);
  EXPECT_TRUE(paused) << "the session-ready text pauses until the host resumes";
}

TEST_F(EngineTest, WithoutAPortalSwitchHostCommandsAreOnlyStored) {
  SocketPair pair;
  ASSERT_TRUE(pair.ok);
  TString stored;
  // Starts as true, so the test fails if the callback never reaches the third update.
  bool active = true;
  Record().onUpdate = [&](int update) {
    if (update == 1) pair.SendRecord(kHostUserMessage, 7);
    // The record sent in update 1 has had two frames to arrive before the state is read.
    if (update < 3) return;
    stored = GetGameState()->GetState("windowmessage");
    active = TPortalBridge::Get().IsSessionActive();
    TPlatform::GetInstance()->Quit(0);
  };
  EXPECT_EQ(Run("--multiple -wnd=" + Hex(pair.ends[1])), 0);
  EXPECT_EQ(stored, "7");
  EXPECT_FALSE(active);
}

// The exit code of the engine helper started with "-qel -wnd=" and the
// descriptor text; the descriptor is handed down to it.
int HelperExit(const std::filesystem::path& folder, const std::string& descriptor) {
  // The descriptors these tests pass were made without close-on-exec, so the helper inherits them
  // under the same number and the hexadecimal text stays valid in it.
  pid_t child = SpawnProcess({ENGINE_HELPER, folder.string(), "-qel", "-wnd=" + descriptor});
  return child > 0 ? WaitExit(child, 60) : kProcessKilled;
}

using HostProcessTest = EngineTest;

TEST_F(HostProcessTest, TheHostsSocketEndStartsTheGameAndAnythingElseEndsItWithMinusOne) {
  // With the stop file there from the start, a helper that gets as far as running ends by itself
  // with exit code 0.
  std::ofstream(mTemp.Path() / "stop") << "";
  SocketPair pair;
  ASSERT_TRUE(pair.ok);
  EXPECT_EQ(HelperExit(mTemp.Path(), Hex(pair.ends[1])), 0);

  int pipeEnds[2];
  ASSERT_EQ(pipe(pipeEnds), 0);
  const std::string file = (mTemp.Path() / "plain").string();
  int fileDescriptor = open(file.c_str(), O_CREAT | O_RDWR, 0600);
  ASSERT_GE(fileDescriptor, 0);
  EXPECT_EQ(HelperExit(mTemp.Path(), "0"), -1);
  EXPECT_EQ(HelperExit(mTemp.Path(), Hex(pipeEnds[0])), -1);
  EXPECT_EQ(HelperExit(mTemp.Path(), Hex(fileDescriptor)), -1);
  for (int descriptor : {pipeEnds[0], pipeEnds[1], fileDescriptor}) close(descriptor);
}

// A host end connected from a child process that runs as the user given:
// what the game's side sees of a host program started by that user.
class PeerOf {
 public:
  // Listens, forks a child that switches to the user and connects, then accepts that connection as
  // gameEnd. The system records a peer's user at the moment it connects, so the child has to
  // switch first. If the set-up fails, gameEnd stays -1, which the test checks.
  explicit PeerOf(uid_t user) {
    static int count = 0;
    // The process id and the counter keep the name unique among test processes and among the peers
    // of one process.
    const std::string name = "velmorrow-hostlink-test-" + std::to_string(getpid()) + "-" + std::to_string(++count);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    // An abstract name: no folder whose permissions the other user would need.
    std::memcpy(address.sun_path + 1, name.data(), name.size());
    // An abstract name starts with a zero byte and has no terminator, so the length passed decides
    // where it ends: the offset of sun_path, one for the zero, and the name's own size.
    const socklen_t length = static_cast<socklen_t>(offsetof(sockaddr_un, sun_path) + 1 + name.size());
    const int listening = socket(AF_UNIX, SOCK_SEQPACKET | SOCK_CLOEXEC, 0);
    if (listening < 0 || bind(listening, reinterpret_cast<sockaddr*>(&address), length) != 0 ||
        listen(listening, 1) != 0 || pipe(mHold) != 0)
      return;
    // Forked after listen, so the child's connect cannot come too early.
    mChild = fork();
    if (mChild == 0) {
      // Without this the child would itself hold a writing end of the pipe, and its read below
      // would never see the end.
      close(mHold[1]);
      if (setgid(user) != 0 || setuid(user) != 0) _exit(3);
      const int end = socket(AF_UNIX, SOCK_SEQPACKET, 0);
      if (end < 0 || connect(end, reinterpret_cast<sockaddr*>(&address), length) != 0) _exit(4);
      // Held open until the test lets go.
      char byte;
      (void)!read(mHold[0], &byte, 1);
      _exit(0);
    }
    close(mHold[0]);
    mHold[0] = -1;
    // The game's end: inherited by a helper started from here.
    if (mChild > 0) gameEnd = accept(listening, nullptr, nullptr);
    close(listening);
  }
  // The order matters: closing the pipe's writing end lets the child's read return so that it
  // exits, and only then can waitpid finish.
  ~PeerOf() {
    if (gameEnd >= 0) close(gameEnd);
    for (int end : mHold)
      if (end >= 0) close(end);
    if (mChild > 0) waitpid(mChild, nullptr, 0);
  }

  int gameEnd = -1;

 private:
  pid_t mChild = -1;
  int mHold[2] = {-1, -1};
};

TEST_F(HostProcessTest, AHostThatRunsAsAnotherUserIsRefused) {
  if (geteuid() != 0) GTEST_SKIP() << "only root can run a peer as another user";
  std::ofstream(mTemp.Path() / "stop") << "";
  constexpr uid_t kNobody = 65534;
  // The second child is forked while the first peer's pipe is open and so inherits its writing
  // end. Locals are destroyed in reverse order, so that child is gone before the first peer waits
  // for its own.
  PeerOf foreign(kNobody), own(geteuid());
  ASSERT_GE(foreign.gameEnd, 0);
  ASSERT_GE(own.gameEnd, 0);

  sys::os::HostSocket socket;
  // A refusal leaves the descriptor open, so the same one serves the link and the helper below.
  EXPECT_EQ(socket.Adopt(foreign.gameEnd, geteuid()), sys::os::HostSocket::AdoptResult::kForeignPeer);
  EXPECT_FALSE(socket.IsOpen());
  THostLink link;
  EXPECT_FALSE(link.Open(Hex(foreign.gameEnd).c_str()));
  EXPECT_FALSE(link.IsOpen());
  EXPECT_EQ(HelperExit(mTemp.Path(), Hex(foreign.gameEnd)), -1);

  // The same kind of socket from a peer of this user starts the game.
  EXPECT_EQ(HelperExit(mTemp.Path(), Hex(own.gameEnd)), 0);
}

}  // namespace
