#include "system/os/hostsocket.h"

#include <fcntl.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/types.h>
#include <unistd.h>

#include <cerrno>

namespace sys::os {

HostSocket::AdoptResult HostSocket::Adopt(int descriptor) {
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
  ucred credentials{};
  length = sizeof credentials;
  if (getsockopt(descriptor, SOL_SOCKET, SO_PEERCRED, &credentials, &length) != 0 || credentials.pid <= 0)
    return AdoptResult::kNotConnected;
  if (credentials.uid != geteuid()) return AdoptResult::kForeignPeer;
  const int flags = fcntl(descriptor, F_GETFL);
  if (flags < 0 || fcntl(descriptor, F_SETFL, flags | O_NONBLOCK) != 0) return AdoptResult::kFailed;
  const int fdFlags = fcntl(descriptor, F_GETFD);
  if (fdFlags < 0 || fcntl(descriptor, F_SETFD, fdFlags | FD_CLOEXEC) != 0) return AdoptResult::kFailed;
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
    if (sent == static_cast<ssize_t>(size)) return IoResult::kDone;
    if (sent >= 0) return IoResult::kFailed;
    if (errno == EINTR) continue;
    if (errno == EAGAIN || errno == EWOULDBLOCK || errno == ENOBUFS) return IoResult::kWouldBlock;
    if (errno == EPIPE || errno == ECONNRESET || errno == ENOTCONN) return IoResult::kClosed;
    return IoResult::kFailed;
  }
}

HostSocket::IoResult HostSocket::Receive(void* buffer, size_t capacity, size_t& size) {
  size = 0;
  if (mFd < 0) return IoResult::kClosed;
  for (;;) {
    // MSG_TRUNC: the answer is the datagram's whole length.
    ssize_t received = ::recv(mFd, buffer, capacity, MSG_DONTWAIT | MSG_TRUNC);
    if (received > 0) {
      size = static_cast<size_t>(received);
      return IoResult::kDone;
    }
    if (received == 0) return IoResult::kClosed;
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
  return "unknown";
}

}  // namespace sys::os
