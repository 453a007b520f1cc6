/*
 * Takes over one end of a connected packet socket and passes whole records through it without
 * waiting. Adopt checks the descriptor step by step and stores it in mFd only at the very end;
 * Send and Receive answer kClosed until then. Both retry interrupted calls themselves and turn
 * errno into an IoResult. A kClosed from either does not close the descriptor: mFd stays set until
 * Close, the next Adopt or the destructor.
 */
#include "system/os/hostsocket.h"

#include <fcntl.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/types.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace sys::os {

HostSocket::AdoptResult HostSocket::Adopt(int descriptor, uid_t user) {
  // The socket held before is given up first, even when the new descriptor is then refused.
  Close();
  struct stat info {};
  if (descriptor < 0 || fstat(descriptor, &info) != 0 || !S_ISSOCK(info.st_mode)) return AdoptResult::kNotASocket;
  int domain = 0, type = 0;
  socklen_t length = sizeof domain;
  if (getsockopt(descriptor, SOL_SOCKET, SO_DOMAIN, &domain, &length) != 0 || domain != AF_UNIX)
    return AdoptResult::kWrongKind;
  length = sizeof type;
  if (getsockopt(descriptor, SOL_SOCKET, SO_TYPE, &type, &length) != 0 || type != SOCK_SEQPACKET)
    return AdoptResult::kWrongKind;
  sockaddr_storage peer{};
  socklen_t peerLength = sizeof peer;
  if (getpeername(descriptor, reinterpret_cast<sockaddr*>(&peer), &peerLength) != 0)
    return AdoptResult::kNotConnected;
  // SO_PEERCRED gives the credentials the kernel noted when the pair was made or the connection
  // was set up, so they do not follow the other end when it is passed to another process.
  ucred credentials{};
  length = sizeof credentials;
  if (getsockopt(descriptor, SOL_SOCKET, SO_PEERCRED, &credentials, &length) != 0 || credentials.pid <= 0)
    return AdoptResult::kNotConnected;
  if (credentials.uid != user) return AdoptResult::kForeignPeer;
  const int flags = fcntl(descriptor, F_GETFL);
  // The flags are read first and added to, since F_SETFL with O_NONBLOCK alone would clear the
  // other status flags.
  if (flags < 0 || fcntl(descriptor, F_SETFL, flags | O_NONBLOCK) != 0) return AdoptResult::kFailed;
  const int fdFlags = fcntl(descriptor, F_GETFD);
  if (fdFlags < 0 || fcntl(descriptor, F_SETFD, fdFlags | FD_CLOEXEC) != 0) return AdoptResult::kFailed;
  // Every record then comes with its sender's credentials, and the end of the
  // stream with none: that is how an empty record is told from it.
  const int on = 1;
  if (setsockopt(descriptor, SOL_SOCKET, SO_PASSCRED, &on, sizeof on) != 0) return AdoptResult::kFailed;
  // Ownership passes here. On each return above, mFd is still -1 and the descriptor remains the
  // caller's to close.
  mFd = descriptor;
  return AdoptResult::kAdopted;
}

void HostSocket::Close() {
  if (mFd < 0) return;
  ::close(mFd);
  mFd = -1;
}

HostSocket::IoResult HostSocket::Send(const void* bytes, size_t size) {
  if (mFd < 0) return IoResult::kClosed;
  for (;;) {
    // No SIGPIPE when the host has gone.
    ssize_t sent = ::send(mFd, bytes, size, MSG_DONTWAIT | MSG_NOSIGNAL);
    // A packet socket sends a record whole or not at all, so any other count is a failure and the
    // rest is never sent as a second record. An empty record gives 0, which equals its size and
    // counts as done.
    if (sent == static_cast<ssize_t>(size)) return IoResult::kDone;
    if (sent >= 0) return IoResult::kFailed;
    if (errno == EINTR) continue;
    // ENOBUFS is a passing shortage of buffers, so it is reported like a full queue and the caller
    // may send the same record again.
    if (errno == EAGAIN || errno == EWOULDBLOCK || errno == ENOBUFS) return IoResult::kWouldBlock;
    if (errno == EPIPE || errno == ECONNRESET || errno == ENOTCONN) return IoResult::kClosed;
    return IoResult::kFailed;
  }
}

HostSocket::IoResult HostSocket::Receive(void* buffer, size_t capacity, size_t& size, Sender& sender) {
  // Both outputs are reset first, so any result but kDone leaves size 0 and an unknown sender.
  size = 0;
  sender = {};
  if (mFd < 0) return IoResult::kClosed;
  for (;;) {
    // Room for the credentials alone: descriptors sent along are not taken.
    alignas(cmsghdr) char control[CMSG_SPACE(sizeof(ucred))];
    iovec part{buffer, capacity};
    // Built afresh for each try, because recvmsg writes the lengths it used back into the header.
    msghdr message{};
    message.msg_iov = &part;
    message.msg_iovlen = 1;
    message.msg_control = control;
    message.msg_controllen = sizeof control;
    // MSG_TRUNC: the answer is the datagram's whole length.
    ssize_t received = ::recvmsg(mFd, &message, MSG_DONTWAIT | MSG_TRUNC | MSG_CMSG_CLOEXEC);
    if (received >= 0) {
      bool record = false;
      for (cmsghdr* header = CMSG_FIRSTHDR(&message); header; header = CMSG_NXTHDR(&message, header)) {
        if (header->cmsg_level != SOL_SOCKET) continue;
        if (header->cmsg_type == SCM_CREDENTIALS && header->cmsg_len >= CMSG_LEN(sizeof(ucred))) {
          // Set before the process number is looked at, so an empty record from process 0 still
          // counts as a record and not as the end of the stream.
          record = true;
          ucred credentials{};
          std::memcpy(&credentials, CMSG_DATA(header), sizeof credentials);
          // A record queued before credentials were asked for comes with none
          // (process 0).
          if (credentials.pid > 0) sender = {true, credentials.uid};
        }
        if (header->cmsg_type == SCM_RIGHTS) {
          // cmsg_len counts the header as well. With two descriptors of 4 bytes, taking off
          // CMSG_LEN(0) leaves 8, and 8 / 4 gives 2.
          const size_t count = (header->cmsg_len - CMSG_LEN(0)) / sizeof(int);
          for (size_t i = 0; i < count; ++i) {
            int descriptor = -1;
            std::memcpy(&descriptor, CMSG_DATA(header) + i * sizeof(int), sizeof descriptor);
            // The kernel has already opened these in this process, so each would leak if it were
            // merely ignored.
            if (descriptor >= 0) ::close(descriptor);
          }
        }
      }
      // recv gives 0 both for an empty record and at the end of the stream;
      // only a record carries credentials.
      if (received == 0 && !record) return IoResult::kClosed;
      // This may exceed capacity: a 300-byte record read into a 256-byte buffer gives 300 with
      // only 256 bytes stored. The caller must compare the two before using the bytes.
      size = static_cast<size_t>(received);
      return IoResult::kDone;
    }
    if (errno == EINTR) continue;
    if (errno == EAGAIN || errno == EWOULDBLOCK) return IoResult::kWouldBlock;
    if (errno == ECONNRESET || errno == ENOTCONN) return IoResult::kClosed;
    return IoResult::kFailed;
  }
}

const char* HostSocketAdoptText(HostSocket::AdoptResult result) {
  switch (result) {
    case HostSocket::AdoptResult::kAdopted:
      return "adopted";
    case HostSocket::AdoptResult::kNotASocket:
      return "not a socket";
    case HostSocket::AdoptResult::kWrongKind:
      return "not a Unix-domain packet socket";
    case HostSocket::AdoptResult::kNotConnected:
      return "not connected";
    case HostSocket::AdoptResult::kForeignPeer:
      return "peer runs as another user";
    case HostSocket::AdoptResult::kFailed:
      return "could not be set up";
  }
  // Reached only by a value outside the enumeration. As the switch has no default, a compiler can
  // warn when a new result lacks its text.
  return "unknown";
}

}  // namespace sys::os
