#pragma once
// The host program's end of the portal link: one end of a connected
// Unix-domain socket pair (SOCK_SEQPACKET) that the host made and handed to
// the game it started. Nothing listens and nothing has a file-system name, so
// only the host can speak. Reads and writes never block.
#include <sys/types.h>

#include <cstddef>

namespace sys::os {

class HostSocket {
 public:
  enum class AdoptResult {
    kAdopted,
    kNotASocket,      // no open descriptor, or not a socket
    kWrongKind,       // not a Unix-domain SOCK_SEQPACKET socket
    kNotConnected,    // no peer
    kForeignPeer,     // the peer runs as another user
    kFailed,          // the descriptor could not be made non-blocking
  };
  enum class IoResult { kDone, kWouldBlock, kClosed, kFailed };
  // Who sent a record, as the system tells it; unknown for a record sent
  // before the socket was adopted (none were asked for then).
  struct Sender {
    bool known = false;
    uid_t user = 0;
  };

  HostSocket() = default;
  ~HostSocket() { Close(); }
  HostSocket(const HostSocket&) = delete;
  HostSocket& operator=(const HostSocket&) = delete;

  // Takes the descriptor when it is a connected Unix-domain SOCK_SEQPACKET
  // socket whose peer runs as the user given (the game's own), and makes it
  // non-blocking and close-on-exec, passing credentials. Anything else is
  // left as it was.
  AdoptResult Adopt(int descriptor, uid_t user);
  bool IsOpen() const { return mFd >= 0; }
  void Close();

  // One datagram out.
  IoResult Send(const void* bytes, size_t size);
  // One datagram in; size is its whole length, also when it was longer than
  // the capacity (the rest is discarded). An empty record is kDone with size
  // 0; the end of the stream (the host closed or shut its end) is kClosed.
  // Descriptors sent along with a record are closed, never kept.
  IoResult Receive(void* buffer, size_t capacity, size_t& size, Sender& sender);

 private:
  int mFd = -1;
};

const char* HostSocketAdoptText(HostSocket::AdoptResult result);

}  // namespace sys::os
